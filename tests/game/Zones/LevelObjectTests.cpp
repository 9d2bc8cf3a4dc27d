// The exit and the pooled bear trap of a fixture level, as the mission uses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Objects/BearTrap.h"
#include "game/Gameplay/Objects/ExitInteractiveObject.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

using LevelObjects = TestSupport::ZoneLevel;

// Both uses act on the same exit and just the loot value changes between them, so the loot alone
// decides whether the game ends.
TEST_F(LevelObjects, TheExitEndsTheMissionOnlyOnceTheLootReachesTheMinimum)
{
    // Set before the load, because LoadAndSpawn initialises the director with the mission record.
    // The 100 given to the player below equals the lower price, so reaching the minimum exactly is
    // enough.
    Mission.LootPrice = {100, 200};
    ASSERT_TRUE(LoadAndSpawn("ExitAndTrap.json"));
    auto* exit = Get<ExitInteractiveObject>("Director/Exit");
    exit->Interact(Player);
    EXPECT_TRUE(Director->IsGameRunning()) << "no loot yet: the exit refuses";
    Player->Inventory()->SetLootValue(100);
    exit->Interact(Player);
    EXPECT_FALSE(Director->IsGameRunning()) << "the use finishes the game";
}

TEST_F(LevelObjects, AnExitOnInteractionNeedsNoLoot)
{
    Mission.LootPrice = {100, 200};
    ASSERT_TRUE(LoadAndSpawn("ExitAndTrap.json"));
    // No loot value is set here, so the player stands as he does at the first, refused use in the
    // test above.
    Get<ExitInteractiveObject>("Director/Hatch")->Interact(Player);
    EXPECT_FALSE(Director->IsGameRunning());
}

TEST_F(LevelObjects, ABearTrapLiesOutThirtySecondsThenReturnsToItsPoolAndSaysSo)
{
    ASSERT_TRUE(LoadAndSpawn("ExitAndTrap.json"));
    auto* trap = Get<BearTrap>("Director/BearTrap");
    ASSERT_TRUE(trap->IsInitialized()) << "initialised with the director, inactive as it is";
    EXPECT_EQ(trap->ID(), "trap");
    // A null director makes a second initialisation visible: had it taken effect, the check below
    // would read null.
    trap->Initialize(nullptr);
    EXPECT_EQ(trap->Director(), Director) << "only the first initialisation counts";
    std::vector<std::string> order;
    // Both callbacks append to one list, so the final comparison checks their order as well as
    // that each came once.
    trap->SetReturnToCache([&](Game::ICacheableObject*) { order.push_back("returned"); });
    trap->SetDespawned([&](BearTrap* t) { order.push_back(t == trap ? "despawned" : "other"); });
    const float spawnedAt = Engine::Time::TimeSinceLevelLoad();
    trap->Spawn();
    EXPECT_TRUE(trap->IsActive());
    // DT is 1/32 s, so 30 s are 960 frames. This stops two frames short, and the three frames run
    // below end one frame past the mark.
    Run(30.0f - 2 * DT, DT);
    EXPECT_TRUE(trap->IsActive());
    EXPECT_TRUE(order.empty());
    Run(3 * DT, DT);
    EXPECT_FALSE(trap->IsActive());
    EXPECT_GE(Engine::Time::TimeSinceLevelLoad() - spawnedAt, 30.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"returned", "despawned"}));
    EXPECT_EQ(trap->Victim(), nullptr);
}

} // namespace
