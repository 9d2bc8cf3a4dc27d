// The tutorial's workshop and yard booted in process: the bear's gadget, a trap put out on the player's
// path that the guards hear, and a guard whose patrol passes the passage once the planks are down.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"
#include "game/Gameplay/InteractiveObjects/TimedDevices.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Managers/TrapsManager.h"
#include "game/Gameplay/Objects/BearTrap.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;
using Game::MessageID;

namespace
{

class TutorialDevices : public TestSupport::TutorialBoot
{
protected:
    GameplayDirector* Boot()
    {
        StartAtStartScene();
        return RunningDirector();
    }
    Engine::SceneObject* Find(const std::string& path) const
    {
        Engine::SceneObject* o = Runtime->Scenes().ActiveScene()->FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
};

TEST_F(TutorialDevices, TheBearsRoarHandsTheDecoyOverAndOpensItsDen)
{
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    auto* bear = Find("Tutorial/Director/Devices/Bear")->GetComponent<BearInteractiveObject>();
    ASSERT_NE(bear, nullptr);
    EXPECT_FALSE(Find("Tutorial/Director/Devices/Bear/Den")->ActiveSelf());
    TestSupport::BusLog gadgets({std::string(MessageID::Player::GadgetCollected)});
    ASSERT_TRUE(bear->Interact(director->GetPlayer()));
    ASSERT_TRUE(RunUntil([&] { return !gadgets.Senders.empty(); }, 300)) << "the roar state is left";
    EXPECT_EQ(gadgets.Senders[0], bear);
    EXPECT_EQ(std::any_cast<const Game::Settings::GadgetSettings*>(gadgets.Params[0])->ID(), "Gadget.Decoy");
    EXPECT_TRUE(Find("Tutorial/Director/Devices/Bear/Den")->ActiveSelf());
}

TEST_F(TutorialDevices, ATrapOnThePlayersPathSpringsAndTheNearestGuardHearsIt)
{
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    auto* traps = director->GetGameplayManager<TrapsManager>();
    ASSERT_NE(traps, nullptr);
    // In the guards' hall, out of their sight behind the west shelves.
    BearTrap* trap = traps->SpawnTrap({30.6f, 0, 5.4f});
    ASSERT_NE(trap, nullptr);
    EXPECT_TRUE(trap->IsActive());
    TestSupport::OrderLog order({std::string(MessageID::Trap::Triggered), std::string(MessageID::Noise::Appeared)});
    player->TeleportTo({28.5f, 0, 5.4f}, {1, 0, 0}, false, false);
    Frames(5);
    EXPECT_TRUE(order.Lines.empty());
    player->TeleportTo({30.6f, 0, 5.4f}, {1, 0, 0}, false, false);
    ASSERT_TRUE(RunUntil([&] { return order.Lines.size() >= 2; }, 60));
    EXPECT_EQ(order.Lines[0], "trap.triggered");
    EXPECT_EQ(order.Lines[1], "noise.appeared");
    EXPECT_EQ(trap->Victim(), player);
    bool heard = false;
    for (Enemy* guard : director->Enemies())
        for (const Fact* fact : guard->Facts()->Facts())
            heard |= fact->Type == EFactType::TargetObject &&
                     fact->TargetObject.Get() == static_cast<IAttractiveObject*>(trap);
    EXPECT_TRUE(heard) << "a guard takes the trap as the noise to inspect";
    trap->Despawn();
    EXPECT_TRUE(traps->SpawnedTraps().empty());
}

TEST_F(TutorialDevices, AGuardsPatrolPassesThePassageOnceThePlanksAreDown)
{
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    // Out of the passage's line, behind the start room's west end.
    player->TeleportTo({-3, 0, 1}, {0, 0, -1}, false, false);
    Engine::SceneObject* devices = Find("Tutorial/Director/Devices");
    auto waypoint = [&](const char* name, Engine::Vector3 at)
    {
        Engine::SceneObject* o = devices->CreateChild(name);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<PatrolWaypoint>();
    };
    PatrolWaypoint* yard = waypoint("YardEnd", {0, 0, 22.5f});
    PatrolWaypoint* workshop = waypoint("WorkshopEnd", {0, 0, 11.5f});
    Engine::SceneObject* o = devices->CreateChild("YardGuard");
    o->GetTransform().SetPosition({0, 0, 22.5f});
    auto* point = o->AddComponent<EnemySpawnPoint>();
    point->SetAgentID("Agent.Guard");
    point->PatrolWaypoints().emplace_back(yard);
    point->PatrolWaypoints().emplace_back(workshop);
    Enemy* guard = director->GetSpawnManager()->SpawnEnemy(point, true);
    ASSERT_NE(guard, nullptr);

    float nearest = 1e9f;
    for (int i = 0; i < 60 * 20; ++i)
    {
        Frames(1);
        nearest = std::min(nearest, guard->Position().z);
    }
    EXPECT_GT(nearest, 16.2f) << "the planks and their obstacle keep it in the yard";

    auto* wall = Find("Tutorial/Director/Devices/PlankWall")->GetComponent<PlankWallInteractiveObject>();
    ASSERT_NE(wall, nullptr);
    wall->RemoteInteraction(player);
    const bool through = RunUntil([&] { return guard->Position().z < 15.0f; }, 60 * 30);
    EXPECT_TRUE(through) << "the guard at z " << guard->Position().z;
}

} // namespace
