#include "game/Components/ComponentInventory.h"

#include "engine/core/TypeRegistry.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentInventory, "Game.Gameplay.ComponentInventory", AgentComponent);

ComponentInventory::ComponentInventory()
{
    m_GameplayInventory.reserve(16);
    m_LootItems.reserve(32);
}

bool ComponentInventory::AddGameplayItem(const Game::Settings::InventoryItemSettings* item)
{
    if (!item) return false;
    m_GameplayInventory.push_back(item);
    Messages::Send(MessageID::Player::InventoryItemTaken, this,
                   static_cast<const Game::Settings::ItemSettings*>(item));
    return true;
}

int ComponentInventory::GetGameplayInventoryItemsCount(const std::string& itemID) const
{
    int count = 0;
    for (const Game::Settings::InventoryItemSettings* item : m_GameplayInventory)
        if (item && item->ID() == itemID) ++count;
    return count;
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
    m_LootValue += item.RealPrice;
}

} // namespace Game::Gameplay
