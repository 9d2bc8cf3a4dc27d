// Every mission of the content can be left on the loot it always places: the copies marked to spawn
// always are worth at least the loot value the exit asks for, at the mission's own rank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "game/Gameplay/Items/ItemsGenerator.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

using Game::Settings::LootItem;
using Game::Settings::MissionSettings;
using Game::Settings::SettingsManager;

namespace
{

class MissionLoot : public ::testing::Test
{
protected:
    MissionLoot()
    {
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        SettingsManager::Shutdown();
        SettingsManager::Initialize();
    }
    ~MissionLoot() override
    {
        SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }
    std::string m_PreviousRoot;
};

TEST_F(MissionLoot, TheAlwaysSpawnedLootOfEveryMissionReachesItsMinimum)
{
    std::vector<MissionSettings*> missions;
    SettingsManager::GetCategory<MissionSettings>("Mission", missions);
    ASSERT_FALSE(missions.empty());
    int checked = 0;
    for (MissionSettings* mission : missions)
    {
        if (mission->LootPrice.Min <= 0) continue;
        ++checked;
        std::vector<LootItem*> list;
        Game::Gameplay::ItemsGenerator generator;
        generator.GenerateItems(*mission, list);
        int always = 0;
        for (const LootItem* item : list)
            if (item->AlwaysSpawn) always += item->RealPrice;
        EXPECT_GE(always, mission->LootPrice.Min) << mission->ID();
        EXPECT_LE(always, mission->LootPrice.Max) << mission->ID() << ": the budget holds what always spawns";
    }
    EXPECT_GT(checked, 0);
}

} // namespace
