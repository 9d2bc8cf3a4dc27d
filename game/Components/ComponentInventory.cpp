/*
 * Keeps the mission's pickups in plain lists and passes profile questions on to the user object.
 * Gameplay items and chests are announced by message after the lists have changed, so a listener
 * that reads the component sees the new state; loot is added silently. OnInitialize takes the user
 * from the agent's director and SetUser can replace it. Without a user, profile queries answer
 * false or zero and profile changes do nothing.
 */
#include "game/Components/ComponentInventory.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentInventory, "Game.Gameplay.ComponentInventory", AgentComponent);

ComponentInventory::ComponentInventory()
{
    // Room set aside to avoid early reallocations, not upper limits.
    m_GameplayInventory.reserve(16);
    m_CollectedChests.reserve(2);
    m_LootItems.reserve(32);
}

bool ComponentInventory::AddGameplayItem(const Game::Settings::InventoryItemSettings* item)
{
    if (!item) return false;
    m_GameplayInventory.push_back(item);
    // Cast to the base type because a std::any is read back by exact type; removal sends the same
    // type.
    Messages::Send(MessageID::Player::InventoryItemTaken, this,
                   static_cast<const Game::Settings::ItemSettings*>(item));
    return true;
}

int ComponentInventory::GetGameplayInventoryItemsCount(const std::string& itemID) const
{
    int count = 0;
    // Each copy is its own entry, so an item taken twice counts as two.
    for (const Game::Settings::InventoryItemSettings* item : m_GameplayInventory)
        if (item && item->ID() == itemID) ++count;
    return count;
}

Game::User::User* ComponentInventory::User() const { return m_User.Get(); }

void ComponentInventory::SetUser(Game::User::User* user) { m_User.Reset(user); }

void ComponentInventory::OnInitialize(Agent* agent)
{
    Gameplay::GameplayDirector* director = agent ? agent->GameplayDirector() : nullptr;
    m_User.Reset(director ? director->User() : nullptr);
}

bool ComponentInventory::RemoveGameplayItem(const std::string& itemID, int amount)
{
    // Walking backwards finds the newest entry first, and erasing shifts just the entries already
    // visited. With two matches, amount 2 removes both and returns true; amount 3 also removes
    // both but returns false. Check the count first if a partial removal is not acceptable.
    for (size_t i = m_GameplayInventory.size(); i-- > 0;)
    {
        const Game::Settings::InventoryItemSettings* item = m_GameplayInventory[i];
        if (!item || item->ID() != itemID) continue;
        m_GameplayInventory.erase(m_GameplayInventory.begin() + static_cast<std::ptrdiff_t>(i));
        Messages::Send(MessageID::Player::InventoryItemRemoved, this,
                       static_cast<const Game::Settings::ItemSettings*>(item));
        if (amount <= 1) return true;
        --amount;
    }
    return false;
}

void ComponentInventory::CollectChest(const Game::Settings::LootChestSettings* lootChest, int rank)
{
    if (!lootChest) return;
    const Game::Settings::GameSettings* settings = Game::Settings::SettingsManager::GameSettings();
    // Without settings the reward counts at a rate of 1.
    const float rate = settings ? settings->GetRankToMoneyConversionRate(rank) : 1.0f;
    const int value = Game::Utils::NumericUtils::CalculatePrice(lootChest->Reward().Amount, rate);
    m_LootValue += value;
    // Duplicates are not filtered, so a second call for the same chest adds its value again.
    m_CollectedChests.push_back(lootChest);
    Messages::Send(MessageID::Chest::Collected, this, std::any(static_cast<int>(value)));
}

bool ComponentInventory::HasUserItem(const std::string& toolID) const
{
    const Game::User::User* user = m_User.Get();
    return user && user->Inventory().HasItem(toolID, 1);
}

int ComponentInventory::GetUserItemAmount(const std::string& toolID) const
{
    const Game::User::User* user = m_User.Get();
    return user ? user->Inventory().GetAmount(toolID) : 0;
}

bool ComponentInventory::ConsumeUserItem(const std::string& toolID)
{
    Game::User::User* user = m_User.Get();
    // Succeeds just when exactly one unit was removed. The false flag holds back the report that
    // AddUserItem asks for with true.
    return user && user->Inventory().Remove(toolID, 1, false) == 1;
}

void ComponentInventory::AddUserItem(const std::string& itemID, int amount)
{
    if (Game::User::User* user = m_User.Get()) user->Inventory().Add(itemID, amount, true);
}

bool ComponentInventory::HasScanner() const
{
    const Game::Settings::GameSettings* settings = Game::Settings::SettingsManager::GameSettings();
    return settings && HasUserItem(settings->Tools.ScannerID);
}

int ComponentInventory::GetLootItemsCount(const std::string& lootID) const
{
    int count = 0;
    for (const Game::Settings::LootItem& item : m_LootItems)
        if (item.ItemID == lootID) ++count;
    return count;
}

void ComponentInventory::CollectLoot(const Game::Settings::LootItem& item)
{
    m_LootItems.push_back(item);
    // The total is a running sum, not recomputed from the list, so SetLootValue can make the two
    // differ.
    m_LootValue += item.RealPrice;
}

} // namespace Game::Gameplay
