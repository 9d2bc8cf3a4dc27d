#pragma once
// What the player has collected in the mission: the mission items (in the order taken, one entry per
// item; keys, key cards, quest items that locks and pickups ask for), the collected loot entries, the
// opened loot chests and the summed loot value. Nothing of it is reset by a lost life. It also answers
// for the items of the saved profile (tools, the scanner) that mission code asks about.
#include <string>
#include <vector>

#include "game/Components/AgentComponent.h"
#include "game/Settings/MissionSettings.h"

#include "engine/core/Object.h"

namespace Game::Settings
{
class InventoryItemSettings;
class LootChestSettings;
} // namespace Game::Settings
namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

class ComponentInventory : public AgentComponent
{
public:
    ComponentInventory();

    const std::vector<const Game::Settings::InventoryItemSettings*>& GameplayInventory() const
    {
        return m_GameplayInventory;
    }
    std::vector<const Game::Settings::InventoryItemSettings*>& GameplayInventory() { return m_GameplayInventory; }
    const std::vector<const Game::Settings::LootChestSettings*>& CollectedChests() const { return m_CollectedChests; }
    /// The profile whose items the profile-item answers read; from the scene data at initialisation.
    Game::User::User* User() const;
    void SetUser(Game::User::User* user);
    /// Summed real price of the loot collected in this mission.
    int LootValue() const { return m_LootValue; }
    void SetLootValue(int value) { m_LootValue = value; }
    const std::vector<Game::Settings::LootItem>& LootItems() const { return m_LootItems; }
    int GetLootItemsCount(const std::string& lootID) const;
    bool HasLootItem(const std::string& lootID) const { return GetLootItemsCount(lootID) > 0; }

    /// Appends the item and says so; false for none.
    bool AddGameplayItem(const Game::Settings::InventoryItemSettings* item);
    /// Entries whose identifier equals the given one.
    int GetGameplayInventoryItemsCount(const std::string& itemID) const;
    bool HasGameplayInventoryItem(const std::string& itemID) const
    {
        return GetGameplayInventoryItemsCount(itemID) > 0;
    }
    /// Removes matching entries, newest first, saying so for each: `amount` of them (0 or less: one).
    /// False when fewer matched; the ones found stay removed.
    bool RemoveGameplayItem(const std::string& itemID, int amount);
    /// Adds the chest's reward at the rank's money rate (rounded up) to the loot value, records the
    /// chest and sends "chest.collected" with the value.
    void CollectChest(const Game::Settings::LootChestSettings* lootChest, int rank);

    // ---- items of the saved profile ----
    bool HasUserItem(const std::string& toolID) const;
    int GetUserItemAmount(const std::string& toolID) const;
    /// One unit less, written with the profile's next reported change; false when none was held.
    bool ConsumeUserItem(const std::string& toolID);
    /// Adds with the change reported (saved and announced).
    void AddUserItem(const std::string& itemID, int amount);
    /// Whether the profile holds the scanner tool.
    bool HasScanner() const;

    void OnInitialize(Agent* agent) override;

    /// Appends the entry and adds its price to the loot value.
    void CollectLoot(const Game::Settings::LootItem& item);
    /// As above; none is ignored.
    void CollectLoot(const Game::Settings::LootItem* item)
    {
        if (item) CollectLoot(*item);
    }

private:
    std::vector<const Game::Settings::InventoryItemSettings*> m_GameplayInventory;
    std::vector<const Game::Settings::LootChestSettings*> m_CollectedChests;
    int m_LootValue = 0;
    Engine::Ref<Game::User::User> m_User;
    std::vector<Game::Settings::LootItem> m_LootItems;
};

} // namespace Game::Gameplay
