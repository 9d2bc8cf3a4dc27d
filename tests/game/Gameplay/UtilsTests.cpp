/*
 * Tests small gameplay helpers: layer masks, picking and sorting ray hits, head bob offsets, and
 * scene behaviours that turn, toggle or describe objects. The plain helpers are checked against
 * inputs with known results and need no scene. The LevelBehaviours tests use a mission fixture,
 * add components by hand or build a level from JSON text, and then drive it through direct calls,
 * ticks or named events. The random seed and the ray hit buffer are shared state, so tests that
 * depend on them set them up first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics/Layers.h"
#include "engine/render/Light.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Wiring.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Objects/HUDRadarInfo.h"
#include "game/Gameplay/Objects/LightsController.h"
#include "game/Gameplay/Objects/NavMeshObjectHelper.h"
#include "game/Gameplay/Objects/OutOfPlayerTurningObject.h"
#include "game/Gameplay/Objects/RandomObjectActivator.h"
#include "game/Gameplay/Utils/CurveControlledBob.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

using namespace Game::Gameplay;
using Game::Gameplay::Utils::LayerMasks;
using Game::Gameplay::Utils::Layers;
using Game::Gameplay::Utils::RaycastUtils;

namespace
{
// The x value does not affect the distance, so it can mark hits that are equally far away and show
// which one was chosen.
Engine::RaycastHit Hit(float distance, float x = 0)
{
    Engine::RaycastHit h;
    h.m_Distance = distance;
    h.m_Point = {x, 0, distance};
    return h;
}
std::vector<float> Distances(const std::vector<Engine::RaycastHit>& hits)
{
    std::vector<float> out;
    for (const auto& h : hits)
        out.push_back(h.m_Distance);
    return out;
}
} // namespace

TEST(Layers, CompositeMasksAndTheirLayerTests)
{
    // The two projectile masks share 0x8401 and differ in one bit each, 0x0200 here and 0x0100 in
    // the next. That is why the cases below expect each mask to accept either the player or the
    // enemy, but not both.
    EXPECT_EQ(LayerMasks::TargetOfEnemyProjectiles, 0x8601);
    EXPECT_EQ(LayerMasks::TargetOfPlayersProjectiles, 0x8501);
    EXPECT_EQ(LayerMasks::FPV, 0x20000);
    // One shared bit is enough: Breakable | Weapon matches although the enemy projectile mask
    // contains Breakable and not Weapon. A second argument of 0 shares no bit and gives false.
    const struct
    {
        int A, B;
        bool Has;
    } cases[] = {
        {LayerMasks::TargetOfPlayersProjectiles, LayerMasks::Enemy, true},
        {LayerMasks::TargetOfPlayersProjectiles, LayerMasks::Player, false},
        {LayerMasks::TargetOfEnemyProjectiles, LayerMasks::Player, true},
        {LayerMasks::TargetOfEnemyProjectiles, LayerMasks::Enemy, false},
        {LayerMasks::TargetOfEnemyProjectiles, LayerMasks::Breakable | LayerMasks::Weapon, true},
        {LayerMasks::Default, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerMasks::HasLayer(c.A, c.B), c.Has) << std::hex << c.A << " & " << c.B;
}

TEST(Layers, AreNamedWithNoSceneLoaded)
{
    const struct
    {
        const char* Name;
        int Layer;
    } names[] = {{"Default", Layers::Default},
                 {"Enemy", Layers::Enemy},
                 {"Player", Layers::Player},
                 {"Interaction", Layers::Interaction},
                 {"Pickup", Layers::Pickup},
                 {"Decoy", Layers::Decoy},
                 {"PostProcessing", Layers::PostProcessing},
                 {"Weapon", Layers::Weapon},
                 {"Breakable", Layers::Breakable},
                 {"Fragment", Layers::Fragment},
                 {"FPV", Layers::FPV}};
    for (const auto& n : names)
        EXPECT_EQ(Engine::LayerMask::NameToLayer(n.Name), n.Layer) << n.Name;
    // Building the mask from names must give the same bits as the constant, so the two cannot
    // drift apart unnoticed.
    EXPECT_EQ(Engine::LayerMask::GetMask({"Default", "Player", "Interaction", "Breakable"}),
              LayerMasks::TargetOfEnemyProjectiles);
}

TEST(RaycastUtils, FirstHitIsTheNearestAndTheLaterOfEqualOnes)
{
    const std::vector<Engine::RaycastHit> hits = {Hit(3), Hit(1, 1), Hit(2), Hit(1, 2), Hit(0.5f)};
    // The first four distances are 3, 1, 2 and 1. The hit at 0.5 lies past the count, and of the
    // two at 1 the later, marked x = 2, wins.
    EXPECT_FLOAT_EQ(RaycastUtils::GetFirstHitInfo(hits, 4).m_Point.x, 2) << "the later of two at 1";
    EXPECT_FLOAT_EQ(RaycastUtils::GetFirstHitInfo(hits, 5).m_Distance, 0.5f);
    EXPECT_FLOAT_EQ(RaycastUtils::GetFirstHitInfo(hits, 1).m_Distance, 3) << "only the first counted";
    EXPECT_FLOAT_EQ(RaycastUtils::GetFirstHitInfo(hits, 99).m_Distance, 0.5f) << "count clamped";
    // A count of zero or less yields a default hit, so callers can recognise a miss by its null
    // collider.
    for (int count : {0, -1})
    {
        const Engine::RaycastHit empty = RaycastUtils::GetFirstHitInfo(hits, count);
        EXPECT_EQ(empty.m_Collider, nullptr);
        EXPECT_EQ(empty.m_Distance, 0);
        EXPECT_EQ(empty.m_Point, Engine::Vector3::Zero());
    }
}

TEST(RaycastUtils, SortHitsOrdersByDistanceKeepingTiesAndReusesTheList)
{
    // Starts with an unrelated entry to show that the output list is refilled and not appended to.
    std::vector<Engine::RaycastHit> result = {Hit(9)};
    RaycastUtils::SortHits(std::vector<Engine::RaycastHit>{Hit(3), Hit(1), Hit(2)}, 3, result);
    EXPECT_EQ(Distances(result), (std::vector<float>{1, 2, 3}));

    // The marks should come out as 3, 1, 2, 4: the hit at distance 1 moves to the front and the
    // three at distance 2 stay in input order.
    const std::vector<Engine::RaycastHit> ties = {Hit(2, 1), Hit(2, 2), Hit(1, 3), Hit(2, 4)};
    RaycastUtils::SortHits(ties, 4, result);
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0].m_Point.x, 3);
    EXPECT_EQ(result[1].m_Point.x, 1) << "equal distances keep their order";
    EXPECT_EQ(result[2].m_Point.x, 2);
    EXPECT_EQ(result[3].m_Point.x, 4);

    // The count limits the input before sorting, so the nearer hit at index 2 is not considered.
    RaycastUtils::SortHits(ties, 1, result);
    EXPECT_EQ(Distances(result), (std::vector<float>{2}));
    RaycastUtils::SortHits(ties, 0, result);
    EXPECT_TRUE(result.empty());

    // The shared buffer: a count past its end stops at its 32 entries.
    RaycastUtils::ClearCache();
    // The 31 cleared entries are sorted along with this one, and the hit at 5 has to end up last.
    RaycastUtils::RaycastHits()[0] = Hit(5);
    RaycastUtils::SortHits(RaycastUtils::RaycastHits(), 40, result);
    EXPECT_EQ(result.size(), static_cast<size_t>(RaycastUtils::HIT_BUFFER_SIZE));
    EXPECT_EQ(result.back().m_Distance, 5);
    // The buffer outlives this test, so it is emptied again for whichever test uses it next.
    RaycastUtils::ClearCache();
}

TEST(CurveControlledBob, FollowsTheCurveAndWrapsOnce)
{
    CurveControlledBob bob;
    bob.Setup(1);
    // One cycle spans positions 0 to 2, with the peak of 0.33 at 0.5 and the trough of -0.33 at
    // 1.5.
    const struct
    {
        float Position;
        Engine::Vector3 Offset;
    } cases[] = {{0, {0, 0, 0}}, {0.5f, {0.33f, 0.33f, 0}}, {1.5f, {-0.33f, -0.33f, 0}}};
    for (const auto& c : cases)
    {
        bob.SetCyclePositions(c.Position, c.Position);
        // Speed 0 makes the step zero, so the curve is sampled exactly at the position just set.
        const Engine::Vector3 offset = bob.DoHeadBob(0, 0.1f);
        EXPECT_NEAR(offset.x, c.Offset.x, 1e-5f) << c.Position;
        EXPECT_NEAR(offset.y, c.Offset.y, 1e-5f) << c.Position;
        EXPECT_EQ(offset.z, 0);
    }

    // With an interval of 1 the step is speed times time, 2 * 0.2 = 0.4. The sum 2.3 passes the
    // end of the cycle at 2 and wraps to 0.3.
    bob.SetCyclePositions(1.9f, 1.9f);
    bob.DoHeadBob(2, 0.2f); // a step of 0.4
    EXPECT_NEAR(bob.CyclePositionX(), 0.3f, 1e-5f);
    EXPECT_NEAR(bob.CyclePositionY(), 0.3f, 1e-5f);

    // The ratio scales the vertical step alone: x advances by 1 * 0.25, while y advances by twice
    // that, 0.5.
    bob.VerticaltoHorizontalRatio = 2;
    bob.SetCyclePositions(0, 0);
    bob.DoHeadBob(1, 0.25f);
    EXPECT_NEAR(bob.CyclePositionX(), 0.25f, 1e-6f);
    EXPECT_NEAR(bob.CyclePositionY(), 0.5f, 1e-6f);
}

TEST(CurveControlledBob, WithoutAStepIntervalItHoldsStill)
{
    // Dividing by an interval of 0 would give an infinite step, and a negative one would run the
    // cycle backwards. Both must leave the position at 0.5, while the offset is still read from
    // the curve.
    for (float interval : {0.0f, -1.0f})
    {
        CurveControlledBob bob;
        bob.Setup(interval);
        bob.SetCyclePositions(0.5f, 0.5f);
        const Engine::Vector3 offset = bob.DoHeadBob(3, 0.1f);
        EXPECT_NEAR(offset.x, 0.33f, 1e-5f);
        EXPECT_TRUE(std::isfinite(bob.CyclePositionX()));
        EXPECT_EQ(bob.CyclePositionX(), 0.5f) << interval;
    }
}

// Supplies the runtime, scene and director that the tests below attach their objects to.
class LevelBehaviours : public TestSupport::MissionTest
{
};

TEST_F(LevelBehaviours, TurningObjectTurnsAwayOnlyWithinItsDistance)
{
    auto* player = Scene->CreateObject("Player")->AddComponent<Player>();
    Director->SetPlayer(player);
    Engine::SceneObject* statue = Scene->CreateObject("Statue");
    auto* turning = statue->AddComponent<OutOfPlayerTurningObject>();
    Runtime.Tick(0.1f);
    Engine::Vector3 facing = {0, 0, 1}; // the player stands to its side, at +x
    statue->GetTransform().SetRotation(Engine::Quaternion::LookRotation(facing));

    player->SetPosition({3.01f, 5, 0}); // heights do not count
    Runtime.Tick(0.1f);
    EXPECT_NEAR(Engine::Vector3::Angle(statue->GetTransform().Forward(), facing), 0, 1e-3f)
        << "no director yet, then too far";
    // Without a director the object has no player to turn away from. From here on, distance alone
    // keeps it still.
    turning->Initialize(Director);
    Runtime.Tick(0.1f);
    EXPECT_NEAR(Engine::Vector3::Angle(statue->GetTransform().Forward(), facing), 0, 1e-3f) << "3.01 m away";

    // Exactly 3 still counts as near. With height included the distance would be about 5.83 and
    // the statue would not turn.
    player->SetPosition({3, 5, 0});
    Runtime.Tick(0.1f);
    // Angle gives degrees, hence the conversion. The whole turn from +z to -x is about 1.57 rad,
    // so one tick at this speed has to stop partway.
    const float turned =
        Engine::Vector3::Angle(statue->GetTransform().Forward(), facing) * Engine::Mathf::Deg2Rad;
    EXPECT_NEAR(turned, 1.0f, 1e-3f) << "10 rad/s for 0.1 s";
    // The player is 5 units up, yet the turn must stay level; a tilt would show up as a y
    // component.
    EXPECT_NEAR(statue->GetTransform().Forward().y, 0, 1e-5f);
    // The remaining 0.57 rad take about 0.06 s at 10 rad/s, so this run is ample, and it also
    // shows that the statue stops at its goal without overshooting.
    Run(1, 0.1f);
    EXPECT_NEAR(Engine::Vector3::Angle(statue->GetTransform().Forward(), {-1, 0, 0}), 0, 1e-2f)
        << "ends facing away from the player";
}

namespace
{
/// A small level: three alternatives, a passage that swaps with a wall, a light group, and a switch
/// whose events the scene wires to their operations.
constexpr const char* LEVEL = R"({"objects": [
  {"name": "Alternatives",
   "components": [{"type": "Game.Gameplay.RandomObjectActivator",
                   "fields": {"m_Objects": ["Alternatives/A", "Alternatives/B", "Alternatives/C"]}}],
   "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "C"}]},
  {"name": "Switch", "bindings": [
     {"event": "Open", "target": "Passage", "component": "Game.Gameplay.NavMeshObjectHelper", "operation": "Activate"},
     {"event": "Close", "target": "Passage", "component": "Game.Gameplay.NavMeshObjectHelper", "operation": "Deactivate"},
     {"event": "Dark", "target": "Lights", "component": "Game.Gameplay.LightsController", "operation": "TurnOff"},
     {"event": "Bright", "target": "Lights", "component": "Game.Gameplay.LightsController", "operation": "TurnOn"}]},
  {"name": "Passage", "active": false,
   "components": [{"type": "Game.Gameplay.NavMeshObjectHelper", "fields": {"m_ToDeactivate": ["Wall", ""]}}]},
  {"name": "Wall"},
  {"name": "Lights", "components": [{"type": "Game.Gameplay.LightsController"}],
   "children": [{"name": "Lamp", "components": [{"type": "Engine.Light"}]},
                {"name": "Sun", "components": [{"type": "Engine.Light", "fields": {"m_Type": 1}}]},
                {"name": "Spare", "active": false, "components": [{"type": "Engine.Light", "fields": {"m_Type": 1}}]}]}
]})";
} // namespace

TEST_F(LevelBehaviours, RandomActivatorLeavesExactlyOneAlternativeActive)
{
    // Several seeds give the random choice a chance to vary. The level starts with A and C active
    // and B off, so ending with exactly one means switching objects off and, if B is picked,
    // switching it on.
    for (int seed = 1; seed <= 12; ++seed)
    {
        // Seeded before Initialize makes its pick, so a seed reported by a failure can be
        // replayed.
        Engine::Random::InitState(static_cast<uint64_t>(seed));
        Engine::Scene* level = Runtime.Scenes().CreateScene("Level" + std::to_string(seed));
        ASSERT_TRUE(Engine::SceneFiles::BuildFromText(LEVEL, "Level.json", *level));
        Engine::SceneObject* root = level->FindRoot("Alternatives");
        ASSERT_NE(root, nullptr);
        auto* activator = root->GetComponent<RandomObjectActivator>();
        // Counts the children's own active flags, which do not depend on whether a parent is
        // active.
        auto active = [root]
        {
            int n = 0;
            for (size_t i = 0; i < root->ChildCount(); ++i)
                n += root->Child(i)->ActiveSelf() ? 1 : 0;
            return n;
        };
        activator->Initialize(Director);
        EXPECT_EQ(active(), 1) << seed;
        const bool firstShown = root->Child(0)->ActiveSelf();
        activator->Reset();
        EXPECT_EQ(active(), 1) << "a reset keeps the pick";
        EXPECT_EQ(root->Child(0)->ActiveSelf(), firstShown);
    }
}

TEST_F(LevelBehaviours, SceneEventsSwitchPassagesAndLights)
{
    Engine::Scene* level = Runtime.Scenes().CreateScene("Level");
    std::vector<std::string> problems;
    ASSERT_TRUE(Engine::SceneFiles::BuildFromText(LEVEL, "Level.json", *level, &problems));
    Engine::SceneObject* sw = level->FindRoot("Switch");
    Engine::SceneObject* passage = level->FindRoot("Passage");
    Engine::SceneObject* wall = level->FindRoot("Wall");
    Engine::SceneObject* lights = level->FindRoot("Lights");

    // One binding is attached to this event, and the returned count reflects it. The passage
    // starts inactive, so its operation has to work on an object that is switched off.
    EXPECT_EQ(Engine::Wiring::Raise(sw, "Open"), 1u);
    EXPECT_TRUE(passage->ActiveSelf());
    EXPECT_FALSE(wall->ActiveSelf());
    // Closing has to undo both halves of the swap: the passage goes off and the wall comes back.
    Engine::Wiring::Raise(sw, "Close");
    EXPECT_FALSE(passage->ActiveSelf());
    EXPECT_TRUE(wall->ActiveSelf());

    auto* controller = lights->GetComponent<LightsController>();
    // Gathers the lights that the checks below rely on. Of the three in the level Spare is
    // inactive, which leaves Lamp and Sun. Spare has the same type as Sun, so leaving it out also
    // settles which one is the directional light.
    controller->Initialize();
    EXPECT_EQ(controller->Lights().size(), 2u) << "the inactive light is left out";
    ASSERT_NE(controller->GetDirectionalLight(), nullptr);
    EXPECT_EQ(controller->GetDirectionalLight()->Name(), "Sun");
    Engine::Wiring::Raise(sw, "Dark");
    // Looks at the hierarchy, so the lamp counts as off whether it or its parent was deactivated.
    EXPECT_FALSE(lights->FindChild("Lamp")->ActiveInHierarchy());
    Engine::Wiring::Raise(sw, "Bright");
    EXPECT_TRUE(lights->FindChild("Lamp")->GetComponent<Engine::Light>()->IsLit());
}

TEST_F(LevelBehaviours, HUDAnchorsListTheirMarkerKinds)
{
    Engine::Scene* level = Runtime.Scenes().CreateScene("Level");
    ASSERT_TRUE(Engine::SceneFiles::BuildFromText(
        R"({"objects": [{"name": "Guard", "children": [{"name": "Head",
             "components": [{"type": "Game.Gameplay.HUDRadarInfo", "fields": {"m_Types": [3, 6]}}]}]}]})",
        "Guard.json", *level));
    // The component sits on the child Head, so the search from Guard has to include children. Its
    // kinds are stored as the numbers 3 and 6, which must match the enum values of the two kinds
    // expected below.
    auto* info = level->FindRoot("Guard")->GetComponentInChildren<HUDRadarInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->Contains(Game::GUI::ERadarItemType::Enemy));
    EXPECT_TRUE(info->Contains(Game::GUI::ERadarItemType::Suspicion));
    EXPECT_FALSE(info->Contains(Game::GUI::ERadarItemType::Health));
}
