#pragma once
// What the player has collected in the mission: the mission items (in the order taken, one entry per
// item; keys, key cards, quest items that locks and pickups ask for), the collected loot entries and the
// summed loot value. Nothing of it is reset by a lost life.
#include <string>
#include <vector>

#include "game/Components/AgentComponent.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Settings
{
class InventoryItemSettings;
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
    /// Appends the entry and adds its price to the loot value.
    void CollectLoot(const Game::Settings::LootItem& item);
    /// As above; none is ignored.
    void CollectLoot(const Game::Settings::LootItem* item)
    {
        if (item) CollectLoot(*item);
    }

private:
    std::vector<const Game::Settings::InventoryItemSettings*> m_GameplayInventory;
    int m_LootValue = 0;
    std::vector<Game::Settings::LootItem> m_LootItems;
};

} // namespace Game::Gameplay
