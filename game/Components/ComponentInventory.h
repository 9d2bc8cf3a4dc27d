#pragma once
// The player's mission inventory: the loot collected in this mission with its summed value, and the
// inventory items taken (keys, key cards, quest items) that locks and pickups ask for.
#include <string>
#include <vector>

#include "game/Components/AgentComponent.h"

namespace Game::Settings
{
class InventoryItemSettings;
class LootItem;
} // namespace Game::Settings

namespace Game::Gameplay
{

class ComponentInventory : public AgentComponent
{
public:
    /// Summed real price of the loot collected in this mission.
    int LootValue() const { return m_LootValue; }
    /// Adds a non-null entry and its real price.
    void CollectLoot(const Game::Settings::LootItem* item);
    int GetLootItemsCount(const std::string& lootID) const;
    bool HasLootItem(const std::string& lootID) const { return GetLootItemsCount(lootID) > 0; }
    /// False for none; otherwise appends it and announces it.
    bool AddGameplayItem(const Game::Settings::InventoryItemSettings* item);
    int GetGameplayInventoryItemsCount(const std::string& itemID) const;
    bool HasGameplayInventoryItem(const std::string& itemID) const
    {
        return GetGameplayInventoryItemsCount(itemID) > 0;
    }

private:
    std::vector<const Game::Settings::LootItem*> m_Loot;
    std::vector<const Game::Settings::InventoryItemSettings*> m_Items;
    int m_LootValue = 0;
};

} // namespace Game::Gameplay
