/*
 * Follows the collecting objectives of a mission and reports their combined progress as a
 * fraction. OnRun subscribes to each such objective; any change then recomputes the totals over
 * all of them and passes the result to ReportProgress. The list of objective and listener pairs is
 * what lets the subscriptions be undone.
 */
#include "game/Analytics/CollectItemsMissionAnalytics.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/ObjectiveCollectItems.h"

namespace Assets::Scripts::Analytics
{

NJ_REGISTER_TYPE(CollectItemsMissionAnalytics, "Assets.Scripts.Analytics.CollectItemsMissionAnalytics",
                 ::Game::MissionAnalytics);

void CollectItemsMissionAnalytics::OnCollectChanged(int collected, int toCollect)
{
    // The zero test avoids dividing by zero when nothing is to be collected. Otherwise 3 of 4
    // gives 0.75; the casts prevent integer division, which would give 0.
    const float progress = collected == 0 || toCollect == 0
                               ? 0.0f
                               : static_cast<float>(collected) / static_cast<float>(toCollect);
    ReportProgress(progress);
}

void CollectItemsMissionAnalytics::OnRun()
{
    // A second run would otherwise subscribe twice to the same objectives and count each of them
    // double.
    StopListening();
    ::Game::Gameplay::GameplayDirector* director = Director();
    auto* manager = director ? director->GetGameplayManager<::Game::Gameplay::ObjectivesManager>() : nullptr;
    if (!manager) return;
    // The listeners hold the analytics weakly: an objective may outlive them.
    const Engine::Ref<CollectItemsMissionAnalytics> self(this);
    for (::Game::Gameplay::Objectives::GameplayObjective* objective : manager->Objectives())
        if (auto* group = dynamic_cast<Group*>(objective))
        {
            const int listener = group->Changed().AddListener(
                [self]
                {
                    if (CollectItemsMissionAnalytics* analytics = self.Get()) analytics->OnObjectiveChanged();
                });
            // The listener number is kept because RemoveListener needs it later.
            m_CollectObjectives.emplace_back(Engine::Ref<Group>(group), listener);
        }
}

void CollectItemsMissionAnalytics::OnDeinitialize() { StopListening(); }

// May follow OnDeinitialize; the list is then already empty and nothing happens.
void CollectItemsMissionAnalytics::OnDestroyed() { StopListening(); }

void CollectItemsMissionAnalytics::StopListening()
{
    for (auto& [objective, listener] : m_CollectObjectives)
        if (Group* group = objective.Get()) group->Changed().RemoveListener(listener);
    m_CollectObjectives.clear();
}

void CollectItemsMissionAnalytics::OnObjectiveChanged()
{
    // An objective destroyed since the run no longer counts.
    int collected = 0;
    int toCollect = 0;
    // Sums before dividing, so larger objectives weigh more: 2 of 3 and 1 of 5 make 3 of 8, or
    // 0.375.
    for (const auto& [objective, listener] : m_CollectObjectives)
        if (const Group* group = objective.Get())
        {
            collected += group->CollectedAmount();
            toCollect += group->ToCollect();
        }
    OnCollectChanged(collected, toCollect);
}

} // namespace Assets::Scripts::Analytics
