#include "game/Components/ComponentInventory.h"

#include "engine/core/TypeRegistry.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentInventory, "Game.Gameplay.ComponentInventory", AgentComponent);

void ComponentInventory::CollectLoot(const Game::Settings::LootItem* item)
{
    if (!item) return;
    m_Loot.push_back(item);
    m_LootValue += item->RealPrice;
}

int ComponentInventory::GetLootItemsCount(const std::string& lootID) const
{
    int n = 0;
    for (const Game::Settings::LootItem* item : m_Loot)
        if (item->ItemID == lootID) ++n;
    return n;
}

bool ComponentInventory::AddGameplayItem(const Game::Settings::InventoryItemSettings* item)
{
    if (!item) return false;
    m_Items.push_back(item);
    Messages::Send(MessageID::Player::InventoryItemTaken, this, std::any(item));
    return true;
}

int ComponentInventory::GetGameplayInventoryItemsCount(const std::string& itemID) const
{
    int n = 0;
    for (const Game::Settings::InventoryItemSettings* item : m_Items)
        if (item->ID() == itemID) ++n;
    return n;
}

} // namespace Game::Gameplay
