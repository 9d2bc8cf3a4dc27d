/*
 * Completes an objective once the value of the player's loot reaches the director's minimum loot
 * price. The value is read from the inventory each time loot or a chest is collected, not at
 * activation. The tutorial kind builds on this and has the hint manager mark nearby pickups while
 * the objective runs.
 */
#include "game/Gameplay/Objectives/ObjectiveEarnMoney.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/HintManager.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Utils/Format.h"
#include "game/Utils/NumericUtils.h"
#include "game/Utils/RichTextBuilder.h"

namespace Game::Gameplay::Objectives
{

NJ_REGISTER_TYPE(ObjectiveEarnMoney, "Game.Gameplay.Objectives.ObjectiveEarnMoney", GameplayObjective);
NJ_REGISTER_TYPE(ObjectiveEarnMoneyTutorial, "Game.Gameplay.Objectives.ObjectiveEarnMoneyTutorial",
                 ObjectiveEarnMoney);

void ObjectiveEarnMoney::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, resourceID);
}

// Loot and chests share one handler, since either can raise the loot value; OnDeactivated has to
// drop both subscriptions.
void ObjectiveEarnMoney::OnActivated()
{
    GameplayObjective::OnActivated();
    Messages::Subscribe(MessageID::Loot::Collected, this, &ObjectiveEarnMoney::OnCollected);
    Messages::Subscribe(MessageID::Chest::Collected, this, &ObjectiveEarnMoney::OnCollected);
}

void ObjectiveEarnMoney::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::Loot::Collected, this, &ObjectiveEarnMoney::OnCollected);
    Messages::Unsubscribe(MessageID::Chest::Collected, this, &ObjectiveEarnMoney::OnCollected);
}

void ObjectiveEarnMoney::OnCollected(Engine::Object*, const std::any&)
{
    if (State() != EState::Active) return;
    // Progress is announced for each collection, even one that does not reach the minimum.
    OnChanged();
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    // Meeting the minimum exactly is enough: with a minimum of 500, a value of 499 keeps the
    // objective open and 500 completes it. A found inventory implies a director, so that pointer
    // needs no test of its own.
    if (inventory && inventory->LootValue() >= director->MinLootPrice()) Complete();
}

std::string ObjectiveEarnMoney::GetShortDescription()
{
    // Without a director the price in the text is 0.
    const int minimum = Director() ? Director()->MinLootPrice() : 0;
    std::string text = Game::Utils::Format(Localization::LocalizationManager::GetText(m_ShortDescription),
                                           Game::Utils::NumericUtils::ToPriceText(minimum, "."));
    if (resourceID.empty()) return text;
    return WithOptionalPrefix(
        Game::Utils::RichTextBuilder::AddSettingsReference(std::move(text), resourceID));
}

void ObjectiveEarnMoneyTutorial::OnActivated()
{
    // The base activation only subscribes and never completes the objective, so the hints below
    // belong to one that is still running.
    ObjectiveEarnMoney::OnActivated();
    if (Director())
        if (HintManager* hints = Director()->GetGameplayManager<HintManager>())
            hints->ShowNearbyPickups(MARKED_PICKUPS, 0, false);
}

// Completing, failing and plain deactivation all come through here, so the hints are cleaned up
// however the objective ends.
void ObjectiveEarnMoneyTutorial::OnDeactivated()
{
    ObjectiveEarnMoney::OnDeactivated();
    if (Director())
        if (HintManager* hints = Director()->GetGameplayManager<HintManager>()) hints->Clean();
}

} // namespace Game::Gameplay::Objectives
