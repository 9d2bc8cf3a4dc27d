/*
 * Implements three objectives that watch what the player has collected. None of them counts
 * messages: a collection message only prompts a fresh look at the player's inventory, so the order
 * of pickups does not matter. On activation each one first tests its condition and completes at
 * once if it holds; otherwise it subscribes and tests again on each message. Completing leads
 * through the base class to OnDeactivated, which drops the subscription. The group kind also fixes
 * its wanted number at activation.
 */
#include "game/Gameplay/Objectives/ObjectiveCollectItems.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/Format.h"
#include "game/Utils/RichTextBuilder.h"

namespace Game::Gameplay::Objectives
{

NJ_REGISTER_TYPE(ObjectiveCollectInventoryItems, "Game.Gameplay.Objectives.ObjectiveCollectInventoryItems",
                 GameplayObjective);
NJ_REGISTER_TYPE(ObjectiveCollectItems, "Game.Gameplay.Objectives.ObjectiveCollectItems", GameplayObjective);
NJ_REGISTER_TYPE(ObjectiveCollectItemsGroup, "Game.Gameplay.Objectives.ObjectiveCollectItemsGroup",
                 GameplayObjective);

namespace
{

// Gives null while there is no director, player or inventory; the callers below treat that as
// nothing collected.
ComponentInventory* InventoryOf(const GameplayObjective& objective)
{
    GameplayDirector* director = objective.Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    return player ? player->Inventory() : nullptr;
}

// Adds one settings reference per listed identifier, in list order, each to the result of the one
// before.
std::string WithReferences(std::string text, const std::vector<std::string>& items)
{
    for (const std::string& id : items)
        text = Game::Utils::RichTextBuilder::AddSettingsReference(std::move(text), id);
    return text;
}

} // namespace

// ---- inventory items ----

void ObjectiveCollectInventoryItems::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_Items);
    NJ_FIELD(v, m_FindNavigationPoint);
}

// Tests presence only, so listing an identifier twice asks for nothing more. An empty list counts
// as held even without an inventory, which completes the objective on activation and makes it
// invalid for a sequence.
bool ObjectiveCollectInventoryItems::AllHeld() const
{
    ComponentInventory* inventory = InventoryOf(*this);
    for (const std::string& id : m_Items)
        if (!inventory || !inventory->HasGameplayInventoryItem(id)) return false;
    return true;
}

void ObjectiveCollectInventoryItems::OnActivated()
{
    GameplayObjective::OnActivated();
    if (AllHeld())
    {
        Complete();
        // Complete has already run OnDeactivated by now; going on would subscribe an objective
        // that is over.
        return;
    }
    // Gathers the matching pickups that can be taken at this moment. One that appears or becomes
    // takeable later is not added until the next activation.
    if (m_FindNavigationPoint && Director())
        for (Pickup* pickup : Director()->Pickups())
            if (pickup && pickup->CanTake() && pickup->Settings() &&
                std::find(m_Items.begin(), m_Items.end(), pickup->Settings()->ID()) != m_Items.end())
                m_PickupsToNavigate.emplace_back(pickup);
    Messages::Subscribe(MessageID::Player::InventoryItemTaken, this,
                        &ObjectiveCollectInventoryItems::OnItemTaken);
}

// Also runs when activation completed at once, before any subscription was made. Clearing the list
// lets the next activation gather pickups without duplicates.
void ObjectiveCollectInventoryItems::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::Player::InventoryItemTaken, this,
                          &ObjectiveCollectInventoryItems::OnItemTaken);
    m_PickupsToNavigate.clear();
}

void ObjectiveCollectInventoryItems::OnItemTaken(Engine::Object*, const std::any&)
{
    // The message's content is ignored and the whole list is checked again. The state test drops a
    // message that arrives when the objective is not running.
    if (State() == EState::Active && AllHeld()) Complete();
}

// Replaces the base version, so the description parameters are not used here; the references go on
// first and the optional prefix last.
std::string ObjectiveCollectInventoryItems::GetShortDescription()
{
    return WithOptionalPrefix(
        WithReferences(Localization::LocalizationManager::GetText(m_ShortDescription), m_Items));
}

// Points at the first gathered pickup that can still be taken, in the director's order and not by
// distance, and moves on as pickups are taken. With none left it uses the base target. This steers
// the radar item only: the marker effect stays at GetNavigationPosition, which is not overridden.
Engine::Transform* ObjectiveCollectInventoryItems::GetNavigationTarget() const
{
    for (const auto& p : m_PickupsToNavigate)
        if (Pickup* pickup = p.Get(); pickup && pickup->CanTake())
            return &pickup->GetSceneObject()->GetTransform();
    return GameplayObjective::GetNavigationTarget();
}

// ---- loot items ----

void ObjectiveCollectItems::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_Items);
}

// Same rule as for inventory items, but asked of the loot: an empty list is held, and a missing
// inventory fails any non-empty list.
bool ObjectiveCollectItems::AllHeld() const
{
    ComponentInventory* inventory = InventoryOf(*this);
    for (const std::string& id : m_Items)
        if (!inventory || !inventory->HasLootItem(id)) return false;
    return true;
}

void ObjectiveCollectItems::OnActivated()
{
    GameplayObjective::OnActivated();
    // Loot picked up before the objective started counts, since the inventory is read and not a
    // tally kept from activation.
    if (AllHeld())
    {
        Complete();
        return;
    }
    Messages::Subscribe(MessageID::Loot::Collected, this, &ObjectiveCollectItems::OnLootCollected);
}

void ObjectiveCollectItems::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::Loot::Collected, this, &ObjectiveCollectItems::OnLootCollected);
}

void ObjectiveCollectItems::OnLootCollected(Engine::Object*, const std::any&)
{
    // The last missing piece completes the objective; earlier ones leave it waiting.
    if (State() == EState::Active && AllHeld()) Complete();
}

std::string ObjectiveCollectItems::GetShortDescription()
{
    return WithOptionalPrefix(
        WithReferences(Localization::LocalizationManager::GetText(m_ShortDescription), m_Items));
}

// ---- a share of one item ----

void ObjectiveCollectItemsGroup::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_ItemID);
    NJ_FIELD(v, m_AmountPercentual);
}

// The item's settings category decides which store is counted. An identifier in neither category
// gives 0, as does a missing inventory.
int ObjectiveCollectItemsGroup::CollectedAmount() const
{
    ComponentInventory* inventory = InventoryOf(*this);
    if (!inventory) return 0;
    if (Game::Settings::SettingsManager::IsCategory(m_ItemID, "InventoryItem"))
        return inventory->GetGameplayInventoryItemsCount(m_ItemID);
    if (Game::Settings::SettingsManager::IsCategory(m_ItemID, "Item"))
        return inventory->GetLootItemsCount(m_ItemID);
    return 0;
}

// With a positive share, reaching or passing the number is enough: 3 collected of 2 wanted counts.
// With a share of 0 the wanted number is 0 and the match must be exact, so an empty inventory
// passes and a single copy does not.
bool ObjectiveCollectItemsGroup::IsReached(int toCollect) const
{
    const int collected = CollectedAmount();
    return m_AmountPercentual <= 0 ? collected == toCollect : collected >= toCollect;
}

bool ObjectiveCollectItemsGroup::OnIsValid()
{
    // The wanted amount is counted at activation; before it, judge by what the objective would ask
    // for, so that a sequence does not skip a step still to play.
    return !IsReached(State() == EState::Active ? m_ToCollect : WantedAmount());
}

// Works from two numbers: the copies among the director's pickups and the amount the loot table
// calls available. With a share of 0.5, 10 available and 3 spawned, half of 10 is 5, which is then
// capped to 3.
int ObjectiveCollectItemsGroup::WantedAmount() const
{
    int spawned = 0;
    GameplayDirector* director = Director();
    if (director)
        for (Pickup* pickup : director->Pickups())
            if (pickup && pickup->Settings() && pickup->Settings()->ID() == m_ItemID) ++spawned;
    // An item the loot table does not list counts every copy placed as available.
    int available = spawned;
    if (Game::Settings::MissionSettings* mission = director ? director->MissionSettings() : nullptr)
        for (const Game::Settings::LootItem& entry : mission->Items)
            if (entry.ItemID == m_ItemID)
            {
                available = entry.Available;
                // The first matching entry wins; later ones for the same item are ignored.
                break;
            }
    // The cast drops the fraction: half of 5 gives 2.5 and so 2, and half of a single copy gives
    // 0, which counts as reached at once.
    const int wanted = static_cast<int>(m_AmountPercentual * static_cast<float>(available));
    // Keeps the objective from asking for more copies than the level holds.
    return std::min(wanted, spawned);
}

void ObjectiveCollectItemsGroup::OnActivated()
{
    GameplayObjective::OnActivated();
    // Stored once so that the goal stays put while the player collects; it must be set before the
    // test below and before any message arrives.
    m_ToCollect = WantedAmount();
    if (IsReached(m_ToCollect))
    {
        Complete();
        return;
    }
    Messages::Subscribe(MessageID::Loot::Collected, this, &ObjectiveCollectItemsGroup::OnLootCollected);
}

void ObjectiveCollectItemsGroup::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::Loot::Collected, this, &ObjectiveCollectItemsGroup::OnLootCollected);
}

void ObjectiveCollectItemsGroup::OnLootCollected(Engine::Object*, const std::any&)
{
    if (State() != EState::Active) return;
    // Raised before the test, so listeners can refresh the progress while the objective is still
    // active, the final piece included.
    OnChanged();
    if (IsReached(m_ToCollect)) Complete();
}

// The text receives two numbers, the live count first and then the goal stored at activation.
std::string ObjectiveCollectItemsGroup::GetShortDescription()
{
    const std::string text = Localization::LocalizationManager::GetText(m_ShortDescription);
    return WithOptionalPrefix(Game::Utils::Format(text, CollectedAmount(), m_ToCollect));
}

} // namespace Game::Gameplay::Objectives
