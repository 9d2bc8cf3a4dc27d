#pragma once
// Draws a mission's loot list from its loot table under its price budget: always-spawn copies first,
// then the shuffled rest while the budget allows, leaving out items that exclude one already drawn.
// The same table entry stands once per copy drawn.
#include <string>
#include <vector>

namespace Game::Settings
{
class LootItem;
class MissionSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class ItemsGenerator
{
public:
    ItemsGenerator() { m_LootItems.reserve(128); }

    /// Appends the drawn entries to `results`, filling their settings and real price; does not clear it.
    void GenerateItems(Game::Settings::MissionSettings& mission,
                       std::vector<Game::Settings::LootItem*>& results);
    /// `itemID` is not empty and some entry of the list has it.
    static bool IsConflict(const std::string& itemID, const std::vector<Game::Settings::LootItem*>& list);

private:
    std::vector<Game::Settings::LootItem*> m_LootItems;
};

} // namespace Game::Gameplay
