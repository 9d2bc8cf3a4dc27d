// The spawn manager as the director sets a mission up and starts it: agents built once and moved
// between cache and play, the player's point by attempt, effects only where the camera sees them, and
// the order in which items are placed.
#include <gtest/gtest.h>

#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Spawn/SpawnZone.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;

namespace
{

// Enemy points have to be placed before InitializeDirector, because the agents for them are built
// during that call. A player point can also be added later and handed to the manager by hand, as
// the custom point is below.
class SpawnManagerTest : public TestSupport::MissionSetup
{
protected:
    // Both ends of the attempt range count: a point set to 3 and 5 serves attempts 3, 4 and 5.
    PlayerSpawnPoint* PlayerPoint(const std::string& name, int from, int to, Engine::Vector3 at)
    {
        auto* p = Point<PlayerSpawnPoint>(name, at);
        p->SetAttempt({from, to});
        return p;
    }
    // Without a parent the point hangs directly under the director. Passing a zone's object puts
    // it under the zone instead, and the zone then claims it when the director initialises.
    EnemySpawnPoint* GuardPoint(const std::string& name, Engine::Vector3 at,
                                Engine::SceneObject* parent = nullptr)
    {
        auto* p = Point<EnemySpawnPoint>(name, at, parent);
        p->SetAgentID("Agent.Guard");
        return p;
    }
};

TEST_F(SpawnManagerTest, ThePlayerStartsAtThePointWhoseAttemptsHoldTheCurrentOne)
{
    SpawnManager* spawn = AddSpawnManager();
    auto* first = PlayerPoint("First", 1, 2, {1, 0, 0});
    auto* second = PlayerPoint("Second", 3, 5, {2, 0, 0});
    InitializeDirector();
    ASSERT_NE(spawn->GetPlayer(), nullptr) << "the stand-in player is built at initialisation";
    EXPECT_FALSE(spawn->GetPlayer()->GetSceneObject()->ActiveSelf()) << "placed only when spawned";
    // Attempts 1 and 2 lie in the range of First, 3 and 5 at the two ends of the range of Second.
    // Attempts 6 and 0 lie in neither range, and the first point is expected to serve as the
    // fallback.
    const struct
    {
        int Attempt;
        PlayerSpawnPoint* Expected;
    } cases[] = {{1, first}, {2, first}, {3, second}, {5, second}, {6, first}, {0, first}};
    for (const auto& c : cases)
    {
        Director->MissionStatistics().Attempts = c.Attempt;
        EXPECT_EQ(spawn->GetPlayerSpawnPoint(), c.Expected) << "attempt " << c.Attempt;
    }
    // The range 0 to 0 does not hold attempt 3, which would otherwise choose Second, so this point
    // can be returned only because it was set as the custom one.
    auto* custom = PlayerPoint("Custom", 0, 0, {9, 0, 0});
    spawn->SetCustomPlayerSpawnPoint(custom);
    Director->MissionStatistics().Attempts = 3;
    EXPECT_EQ(spawn->GetPlayerSpawnPoint(), custom) << "a custom point wins over every range";
}

TEST_F(SpawnManagerTest, SpawningAndRespawningThePlayerPlaceItAndSayIt)
{
    SpawnManager* spawn = AddSpawnManager();
    PlayerPoint("Start", 1, 1, {1, 0, 2});
    PlayerPoint("Checkpoint", 2, 9, {5, 0, 6});
    InitializeDirector();
    std::vector<std::string> heard;
    // Both handlers write into the same list, so the comparison at the end checks the order and
    // the number of the messages as well as their arrival.
    struct Listener : Engine::Component
    {
        std::vector<std::string>* Heard = nullptr;
        void Spawned(Engine::Object*, const std::any&) { Heard->push_back("spawned"); }
        void Respawned(Engine::Object*, const std::any&) { Heard->push_back("respawned"); }
    };
    auto* listener = Scene->CreateObject("Listener")->AddComponent<Listener>();
    listener->Heard = &heard;
    Game::Messages::Subscribe(Game::MessageID::Player::Spawned, listener, &Listener::Spawned);
    Game::Messages::Subscribe(Game::MessageID::Player::Respawned, listener, &Listener::Respawned);

    Player* player = spawn->SpawnPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Position(), Engine::Vector3(1, 0, 2));
    EXPECT_TRUE(player->IsSpawned());
    // Attempt 2 leaves the range of Start (1 to 1) and enters that of Checkpoint (2 to 9) before
    // the respawn.
    Director->MissionStatistics().Attempts = 2;
    spawn->RespawnPlayer();
    // A respawn sends its own message and does not repeat the one for a spawn.
    EXPECT_EQ(heard, (std::vector<std::string>{"spawned", "respawned"}));
}

// Follows four agents through the two lists. Initialisation puts all of them in the cache, a spawn
// moves one into play, and a despawn moves it back, so the two sizes add up to 4 at the end.
TEST_F(SpawnManagerTest, EnemiesAreBuiltOnceAndMoveBetweenTheCacheAndPlay)
{
    SpawnManager* spawn = AddSpawnManager();
    PlayerPoint("Start", 0, 0, {});
    auto* a = GuardPoint("A", {1, 0, 0});
    auto* b = GuardPoint("B", {2, 0, 0});
    auto* onDemand = GuardPoint("OnDemand", {3, 0, 0});
    onDemand->SetIsOnDemand(true);
    Engine::SceneObject* zoneObject = DirectorObject->CreateChild("Zone");
    auto* zone = zoneObject->AddComponent<SpawnZone>();
    // A manual zone holds its points back from SpawnEnemies. The point can still be spawned by
    // naming it in SpawnEnemy, without force, as happens at the end of this test.
    zone->SetIsManual(true);
    auto* inZone = GuardPoint("InZone", {4, 0, 0}, zoneObject);
    auto* waypoint = Point<PatrolWaypoint>("W");
    // The waypoint is linked to A alone, so its owner list shows when the agent standing for A
    // enters play and when it leaves.
    a->PatrolWaypoints().emplace_back(waypoint);
    InitializeDirector();

    ASSERT_EQ(spawn->AgentCache().size(), 4u) << "one agent per enemy point";
    EXPECT_EQ(inZone->SpawnZone(), zone) << "the zone claimed its point";
    // The pointer is kept before SpawnEnemies takes agents out of the cache, since index 0 may
    // name another agent afterwards.
    Agent* firstBuilt = spawn->AgentCache()[0];
    spawn->SpawnEnemies();
    ASSERT_EQ(spawn->SpawnedEnemies().size(), 2u) << "on-demand and manual-zone points wait";
    EXPECT_EQ(spawn->SpawnedEnemies()[0], firstBuilt) << "the first spawn takes the first built agent";
    EXPECT_EQ(spawn->SpawnedEnemies()[0]->SpawnPoint(), a);
    EXPECT_EQ(spawn->SpawnedEnemies()[1]->SpawnPoint(), b);
    EXPECT_EQ(waypoint->Owners(), (std::vector<Agent*>{spawn->SpawnedEnemies()[0]}));
    // The addresses are compared, not the contents: the director has to expose the manager's own
    // list, so that it sees each later spawn and despawn.
    EXPECT_EQ(&Director->Enemies(), &spawn->SpawnedEnemies());

    // The same on-demand point is tried twice. Without force it gives null and takes nothing from
    // the cache; with force it takes an agent.
    EXPECT_EQ(spawn->SpawnEnemy(onDemand, false), nullptr);
    Enemy* forced = spawn->SpawnEnemy(onDemand, true);
    ASSERT_NE(forced, nullptr) << "a spawn trigger forces an on-demand point";

    // The pointer is copied out first because DespawnAgent removes the entry from the list it was
    // read from.
    Enemy* despawned = spawn->SpawnedEnemies()[0];
    spawn->DespawnAgent(despawned);
    EXPECT_TRUE(waypoint->Owners().empty());
    EXPECT_EQ(spawn->AgentCache().back(), despawned) << "back to the end of the cache";
    EXPECT_FALSE(despawned->GetSceneObject()->ActiveSelf());
    // Before the despawn three agents were in play and one was cached. The despawned agent joined
    // behind that one, so this spawn takes the older entry and leaves one cached and three in
    // play.
    Enemy* again = spawn->SpawnEnemy(inZone, false);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, despawned) << "an earlier cached agent of the same kind is taken first";
    EXPECT_EQ(spawn->AgentCache().size() + spawn->SpawnedEnemies().size(), 4u);
}

// The same Enemy object is checked before and after the respawn, so the guard has to be revived
// itself and not replaced by another agent.
TEST_F(SpawnManagerTest, AfterAFailureADeadEnemyOutsideZonesStandsAgainAtItsPoint)
{
    SpawnManager* spawn = AddSpawnManager();
    PlayerPoint("Start", 0, 0, {});
    GuardPoint("A", {1, 0, 7});
    InitializeDirector();
    spawn->SpawnEnemies();
    ASSERT_EQ(spawn->SpawnedEnemies().size(), 1u);
    Enemy* guard = spawn->SpawnedEnemies()[0];
    guard->Kill();
    // The body is moved away from its point, so that finding it at (1, 0, 7) later proves the
    // respawn put it back.
    guard->SetPosition({20, 0, 0});
    EXPECT_FALSE(guard->IsAlive());
    spawn->RespawnEnemies();
    EXPECT_TRUE(guard->IsAlive());
    EXPECT_EQ(guard->Position(), Engine::Vector3(1, 0, 7));
}

TEST_F(SpawnManagerTest, AnEnemyDestroyedInPlayOrInTheCacheLeavesBothLists)
{
    SpawnManager* spawn = AddSpawnManager();
    PlayerPoint("Start", 0, 0, {});
    GuardPoint("A", {1, 0, 7});
    GuardPoint("B", {3, 0, 7});
    InitializeDirector();
    spawn->SpawnEnemies();
    ASSERT_EQ(spawn->SpawnedEnemies().size(), 2u);
    Enemy* inPlay = spawn->SpawnedEnemies()[0];
    // One of the two guards goes back to the cache, which leaves one agent in each list to be
    // destroyed.
    spawn->DespawnAgent(spawn->SpawnedEnemies()[1]);
    ASSERT_EQ(spawn->AgentCache().size(), 1u);
    Engine::Destroy(inPlay->GetSceneObject());
    Engine::Destroy(spawn->AgentCache()[0]->GetSceneObject());
    // The destroyed objects are given a tick to go before the lists are read.
    Runtime.Tick(1.0f / 60);
    EXPECT_TRUE(spawn->SpawnedEnemies().empty());
    EXPECT_TRUE(spawn->AgentCache().empty());
    // The director's pursuit poll walks the enemies in play.
    for (int i = 0; i < 120; ++i)
        Director->OnFrame(1.0f / 60);
    // The settings still know the guard, but with both of its agents destroyed the cache has none
    // left to offer.
    EXPECT_FALSE(spawn->CanSpawnAgent("Agent.Guard"));
}

TEST_F(SpawnManagerTest, AMissingAgentIsLoggedAndNothingSpawns)
{
    SpawnManager* spawn = AddSpawnManager();
    PlayerPoint("Start", 0, 0, {});
    // The point names an agent that cannot be built, so initialisation has to get past it and
    // leave the cache empty.
    auto* unknown = Point<EnemySpawnPoint>("Unknown");
    unknown->SetAgentID("Agent.Nobody");
    InitializeDirector();
    EXPECT_TRUE(spawn->AgentCache().empty());
    EXPECT_EQ(spawn->SpawnEnemy(unknown, false), nullptr);
    EXPECT_FALSE(spawn->CanSpawnAgent("Agent.Nobody"));
}

TEST_F(SpawnManagerTest, EffectsShowOnlyNearAndInFrontOfTheCamera)
{
    SpawnManager* spawn = AddSpawnManager();
    PlayerPoint("Start", 0, 0, {});
    Engine::SceneObject* camera = DirectorObject->CreateChild("Camera");
    camera->AddComponent<PlayerCamera>();
    InitializeDirector();
    spawn->SpawnPlayer();
    // Measured from the camera, wherever the spawned player put it (on its head).
    const Engine::Vector3 eye = camera->GetTransform().Position();
    // The offsets are tried from the camera's position. The distance limit includes 30 and
    // excludes 30.01. An effect straight to the side, at (29, 0, 0), or at the camera itself still
    // counts as in front; one a metre behind does not.
    const struct
    {
        Engine::Vector3 At;
        bool Shown;
    } cases[] = {{{0, 0, 30}, true},
                 {{0, 0, 30.01f}, false},
                 {{0, 0, -1}, false},
                 {{0, 0, 0}, true},
                 {{29, 0, 0}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(spawn->CanSpawnEffect(eye + c.At), c.Shown) << c.At.x << " " << c.At.z;
}

TEST_F(SpawnManagerTest, TheDirectorPlacesLootThenTheItemsTheLevelsLocksNeed)
{
    SpawnManager* spawn = AddSpawnManager();
    PlayerPoint("Start", 0, 0, {});
    Item("Item.GoldWatch");
    Item("Item.Cash");
    // The minimum of 0 asks for no loot, and the high maximum leaves room in the budget for the
    // watch.
    Mission.LootPrice = {0, 10000};
    Mission.Items = {{"Item.GoldWatch", 1, 1, true, false, 0, 0, nullptr, 0}};
    auto* loot = Point<ItemSpawnPoint>("Loot");
    loot->SetAllowedItems({"Item.GoldWatch"});
    // A lock needs the cash, and the watch's point wants the jewels held first.
    loot->SetRequiredItems({"Item.Jewels"});
    auto* lockObject = Point<InteractiveObject>("Lock");
    lockObject->SetActivationItems({"Item.Cash", ""});
    auto* keyPoint = Point<InventoryItemSpawnPoint>("KeyPoint");
    keyPoint->SetAllowedItems({"Item.Cash"});
    auto* jewelPoint = Point<InventoryItemSpawnPoint>("JewelPoint");
    jewelPoint->SetAllowedItems({"Item.Jewels"});
    Item("Item.Jewels");
    InitializeDirector();

    std::vector<std::string> placed;
    for (Pickup* p : Director->Pickups())
        placed.push_back(p->Settings()->ID());
    // The watch comes first as loot. The cash follows because the lock needs it, and the jewels
    // last because the watch's own point requires them.
    EXPECT_EQ(placed, (std::vector<std::string>{"Item.GoldWatch", "Item.Cash", "Item.Jewels"}));
    // Only the watch counts as loot. The cash and the jewels are among the pickups but stay out of
    // this list.
    ASSERT_EQ(Director->LootItems().size(), 1u);
    EXPECT_GT(Director->LootItems()[0]->RealPrice, 0);
    (void)spawn;
}

} // namespace
