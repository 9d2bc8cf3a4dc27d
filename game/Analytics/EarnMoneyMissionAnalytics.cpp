/*
 * Turns changes of the mission's earn-money objective into mission progress. OnRun takes the first
 * such objective from the ObjectivesManager and adds a listener to it. Each change then reads the
 * loot value from the player's inventory, divides it by the director's minimum and hands the
 * fraction to ReportProgress in the base class. StopListening undoes the subscription, both at
 * de-initialisation and before a new run.
 */
#include "game/Analytics/EarnMoneyMissionAnalytics.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/ObjectiveEarnMoney.h"

namespace Assets::Scripts::Analytics
{

NJ_REGISTER_TYPE(EarnMoneyMissionAnalytics, "Assets.Scripts.Analytics.EarnMoneyMissionAnalytics",
                 ::Game::MissionAnalytics);

void EarnMoneyMissionAnalytics::OnLootChanged(int lootValue)
{
    const ::Game::Gameplay::GameplayDirector* director = Director();
    const int target = director ? director->MinLootPrice() : 0;
    if (lootValue <= 0 || target <= 0) return;
    // Cast before dividing, as an int division would give 0 until the target is met: 150 of 200
    // gives 0.75. Nothing clamps the result, so 300 of 200 reports 1.5.
    ReportProgress(static_cast<float>(lootValue) / static_cast<float>(target));
}

void EarnMoneyMissionAnalytics::OnRun()
{
    // A second run would otherwise overwrite the listener's id and leave the old listener
    // attached.
    StopListening();
    ::Game::Gameplay::GameplayDirector* director = Director();
    auto* manager = director ? director->GetGameplayManager<::Game::Gameplay::ObjectivesManager>() : nullptr;
    if (!manager) return;
    for (::Game::Gameplay::Objectives::GameplayObjective* objective : manager->Objectives())
        if (auto* money = dynamic_cast<::Game::Gameplay::Objectives::ObjectiveEarnMoney*>(objective))
        {
            m_Objective.Reset(money);
            // The callback goes through a Ref that it checks on each call, instead of capturing
            // this directly.
            Engine::Ref<EarnMoneyMissionAnalytics> self(this);
            m_Listener = money->Changed().AddListener(
                [self]
                {
                    if (EarnMoneyMissionAnalytics* analytics = self.Get()) analytics->OnObjectiveChanged();
                });
            return;
        }
}

void EarnMoneyMissionAnalytics::OnDeinitialize() { StopListening(); }

void EarnMoneyMissionAnalytics::StopListening()
{
    if (auto* objective = m_Objective.Get()) objective->Changed().RemoveListener(m_Listener);
    m_Objective.Reset(nullptr);
    m_Listener = 0;
}

void EarnMoneyMissionAnalytics::OnObjectiveChanged()
{
    const ::Game::Gameplay::GameplayDirector* director = Director();
    const ::Game::Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    const ::Game::Gameplay::ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    // A missing director, player or inventory counts as loot 0, which OnLootChanged drops, so the
    // last reported progress stands.
    OnLootChanged(inventory ? static_cast<int>(inventory->LootValue()) : 0);
}

} // namespace Assets::Scripts::Analytics
