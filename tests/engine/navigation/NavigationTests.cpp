/*
 * Builds a small level from boxes, bakes a navigation mesh over it and checks path queries,
 * agents, links and obstacles against that mesh. The fixture places the objects but does not bake:
 * that happens with the first tick, on an explicit Bake, or by the time a query is answered. The
 * static Navigation calls answer from the baked surface, while agents move when Frames ticks the
 * runtime. Switching a link or obstacle changes query answers at once, but walking agents are
 * given a tick to notice. Positions are compared with tolerances where the voxel grid rounds them,
 * and exactly where something must not move.
 */
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace
{
using namespace Engine;

/// A 20 m x 20 m floor split by a wall along z = 0 with a 2 m door gap at x = 0, a 0.3 m step in the
/// south-west, and a 3 m high platform in the south-east reached by a link from the ground.
class NavLevel : public ::testing::Test
{
protected:
    // Declared before the scene pointer, whose initializer already calls into it; members are
    // initialized in declaration order.
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("NavLevel");
    NavMeshSurface* surface = nullptr;
    OffMeshLink* link = nullptr;

    BoxCollider* Box(const std::string& name, Vector3 center, Vector3 size)
    {
        SceneObject* o = scene->CreateObject(name);
        // The position is the box's centre and the size its full extent, so a box reaches half its
        // size to either side.
        o->GetTransform().SetPosition(center);
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
    void SetUp() override
    {
        // Centred half a metre down with a height of 1, so the walkable top lies at y = 0.
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // Nine metres wide around x = -5.5 spans -10 to -1; the east wall mirrors it from 1 to 10,
        // which leaves the gap from -1 to 1. The wall faces lie at z = -0.2 and 0.2.
        Box("WallWest", {-5.5f, 1.5f, 0}, {9, 3, 0.4f});
        Box("WallEast", {5.5f, 1.5f, 0}, {9, 3, 0.4f});
        Box("Step", {-5, 0.15f, -5}, {2, 0.3f, 2});
        // Covers x 4 to 10 and z -9 to -5 with its top at y = 3, far too high to climb without the
        // link.
        Box("Platform", {7, 1.5f, -7}, {6, 3, 4});
        SceneObject* ladder = scene->CreateObject("Ladder");
        ladder->GetTransform().SetPosition({3.2f, 0, -7});
        link = ladder->AddComponent<OffMeshLink>();
        // Link points are relative to the ladder at (3.2, 0, -7): the start is that spot on the
        // ground, and the end is (4.7, 3, -7), 0.7 m in from the platform's edge.
        link->SetStartPoint({0, 0, 0});
        link->SetEndPoint({1.5f, 3, 0});
        surface = scene->CreateObject("Navigation")->AddComponent<NavMeshSurface>();
    }
    void Frames(int n)
    {
        // A fixed step keeps runs repeatable: Frames(60) is one simulated second whatever the
        // machine's speed.
        for (int i = 0; i < n; ++i) runtime.Tick(1.0f / 60.0f);
    }
    NavMeshAgent* Agent(Vector3 at)
    {
        SceneObject* o = scene->CreateObject("Agent");
        // Placed before the component is added, so the agent never exists at the object's default
        // position.
        o->GetTransform().SetPosition(at);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->SetSpeed(3.5f);
        return a;
    }
};

TEST_F(NavLevel, BakesWhenTheSceneRunsAndSamplesPoints)
{
    // Creating the surface does not bake it; the first tick does.
    EXPECT_FALSE(surface->IsBaked());
    Frames(1);
    ASSERT_TRUE(surface->IsBaked());
    EXPECT_GT(surface->TileCount(), 0);

    struct Case
    {
        Vector3 at;
        float maxDistance;
        int mask;
        bool found;
        float y;
    };
    // The first and third rows differ in height alone: 1 m above the floor is within the 2 m
    // reach, 5 m is not. The last repeats the first point with a mask that leaves out walkable
    // ground.
    const Case cases[] = {
        {{-5, 1, 5}, 2, Navigation::ALL_AREAS, true, 0.0f},   // the open floor
        {{7, 4, -7}, 2, Navigation::ALL_AREAS, true, 3.0f},   // the platform
        {{-5, 5, 5}, 2, Navigation::ALL_AREAS, false, 0},     // too far above
        {{-5, 1, 5}, 2, 1 << Navigation::JUMP_AREA, false, 0}, // area not allowed
    };
    for (const Case& c : cases)
    {
        NavMeshHit hit;
        bool found = Navigation::SamplePosition(c.at, hit, c.maxDistance, c.mask);
        EXPECT_EQ(found, c.found) << c.at.x << "," << c.at.y << "," << c.at.z;
        EXPECT_EQ(hit.m_Hit, c.found);
        // After a miss the remaining hit fields are not compared.
        if (!found) continue;
        EXPECT_NEAR(hit.m_Position.y, c.y, 0.15f);
        // The nearest point lies straight below, so x barely changes, while the height may be off
        // by the voxel rounding.
        EXPECT_NEAR(hit.m_Position.x, c.at.x, 0.01f);
        EXPECT_NEAR(hit.m_Distance, Vector3::Distance(hit.m_Position, c.at), 1e-4f);
        // The mask names the area that was hit, not the mask that was asked for.
        EXPECT_EQ(hit.m_Mask, 1 << Navigation::WALKABLE_AREA);
    }

    // The low step is climbed: a straight path over it.
    NavMeshPath path;
    ASSERT_TRUE(Navigation::CalculatePath({-7.5f, 0, -5}, {-2.5f, 0, -5}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
    // The step covers x -6 to -4 on this line. Two corners are just start and end, so the path
    // went over it and not around.
    EXPECT_EQ(path.Corners().size(), 2u);
}

TEST_F(NavLevel, PathsAreCompletePartialOrInvalid)
{
    NavMeshPath path;
    // Through the door: complete, with a corner at the gap.
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
    // Start, at least one bend at the gap, and end.
    ASSERT_GE(path.Corners().size(), 3u);
    EXPECT_NEAR(path.Corners().front().z, -3, 0.1f);
    EXPECT_NEAR(path.Corners().back().z, 3, 0.1f);
    bool viaGap = false;
    for (Vector3 c : path.Corners()) viaGap = viaGap || (std::fabs(c.x) < 1.0f && std::fabs(c.z) < 0.8f);
    EXPECT_TRUE(viaGap);
    // The two points are 6 m apart, but by way of the middle of the gap it is 2 * sqrt(36 + 9),
    // about 13.4 m. More than 12 shows the detour was taken.
    EXPECT_GT(Navigation::PathLength(path), 12.0f);
    EXPECT_FLOAT_EQ(Navigation::PathLength(path), path.Length());
    Vector3 few[2];
    // A short buffer is filled from the start of the path, and the return value is the number
    // written, not the number of corners.
    EXPECT_EQ(path.GetCornersNonAlloc(few), 2);
    EXPECT_EQ(few[0], path.Corners()[0]);

    // Onto the platform: over the link while it is on, partial while it is off.
    ASSERT_TRUE(Navigation::CalculatePath({0, 0, -7}, {8, 3, -7}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.Corners().back().y, 3, 0.15f);
    // No tick follows: the switch has to count for the very next query.
    link->SetActivated(false);
    ASSERT_TRUE(Navigation::CalculatePath({0, 0, -7}, {8, 3, -7}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathPartial);
    EXPECT_LT(path.Corners().back().y, 0.5f) << "ends at the reachable point nearest the goal";
    link->SetActivated(true);
    // One way only: up, never down.
    link->SetBiDirectional(false);
    // The link runs from ground to platform, so this direction stays open when it is one way.
    ASSERT_TRUE(Navigation::CalculatePath({0, 0, -7}, {8, 3, -7}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
    ASSERT_TRUE(Navigation::CalculatePath({8, 3, -7}, {0, 0, -7}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathPartial);
    link->SetBiDirectional(true);
    ASSERT_TRUE(Navigation::CalculatePath({8, 3, -7}, {0, 0, -7}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);

    // Off the mesh at either end: invalid.
    EXPECT_FALSE(Navigation::CalculatePath({0, 0, -5}, {100, 0, 100}, Navigation::ALL_AREAS, path));
    // A failed query also overwrites the path passed in: the complete one from before is gone,
    // corners included.
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.Corners().empty());
    EXPECT_FALSE(Navigation::CalculatePath({0, 30, 0}, {0, 0, 5}, Navigation::ALL_AREAS, path));
    // Both ends are on the mesh here, but the mask allows no polygon under them.
    EXPECT_FALSE(Navigation::CalculatePath({0, 0, -5}, {0, 0, 5}, 1 << Navigation::JUMP_AREA, path));
}

TEST_F(NavLevel, ARepeatedQuestionGetsTheSameAnswerAndAnotherAreaMaskItsOwn)
{
    NavMeshPath first, again, jumpOnly;
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, first));
    // Asked between two identical questions, so an answer remembered by its end points alone would
    // come back wrong here or in the third query.
    EXPECT_FALSE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, 1 << Navigation::JUMP_AREA, jumpOnly));
    EXPECT_EQ(jumpOnly.Status(), ENavMeshPathStatus::PathInvalid);
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, again));
    EXPECT_EQ(again.Status(), first.Status());
    // Corners are compared exactly: the repeat must give the same path, not a similar one.
    EXPECT_EQ(again.Corners(), first.Corners());
    // A hair's breadth away is another question.
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3.001f}, Navigation::ALL_AREAS, again));
    EXPECT_NE(again.Corners().back(), first.Corners().back());
}

TEST_F(NavLevel, RayStopsAtTheWallButPassesTheDoor)
{
    NavMeshHit hit;
    // True means the ray was blocked. It runs at x = -5, where the west wall stands.
    EXPECT_TRUE(Navigation::Raycast({-5, 0, -5}, {-5, 0, 5}, hit, Navigation::ALL_AREAS));
    EXPECT_TRUE(hit.m_Hit);
    // The mesh ends an agent radius short of the wall face at z = -0.2, so the ray stops there and
    // not at the wall itself.
    EXPECT_NEAR(hit.m_Position.z, -0.2f - surface->AgentRadius(), 0.2f);
    // The normal faces back towards the start, which lies on the negative z side.
    EXPECT_LT(hit.m_Normal.z, -0.9f);
    EXPECT_NEAR(hit.m_Distance, 5 - 0.2f - surface->AgentRadius(), 0.2f);

    EXPECT_FALSE(Navigation::Raycast({0, 0, -5}, {0, 0, 5}, hit, Navigation::ALL_AREAS));
    EXPECT_FALSE(hit.m_Hit);
    // An unblocked ray still fills in the hit, with the end point as its position.
    EXPECT_EQ(hit.m_Position, Vector3(0, 0, 5));
}

TEST_F(NavLevel, AgentWalksToItsDestinationAndStops)
{
    NavMeshAgent* agent = Agent({-6, 0, -3});
    agent->SetStoppingDistance(0.5f);
    // One tick bakes the mesh, so the agent has ground to plan on before it gets a destination.
    Frames(1);
    // Raised 0.7 m off the floor so that a snapped destination would differ from the one given.
    const Vector3 target{-6, 0.7f, 3};
    ASSERT_TRUE(agent->SetDestination(target));
    EXPECT_EQ(agent->Destination(), target) << "kept as set, not snapped";
    EXPECT_TRUE(agent->HasPath());
    // The path is worked out inside SetDestination, so it can be read without a tick in between.
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), ENavMeshPathStatus::PathComplete);
    EXPECT_GT(agent->RemainingDistance(), 12.0f);

    // Half a second is enough to gain speed but at 3.5 m/s at most 1.75 m, so the agent is still
    // well short of the door.
    Frames(30);
    EXPECT_GT(agent->Velocity().Magnitude(), 1.0f);
    EXPECT_LE(agent->Velocity().Magnitude(), agent->Speed() + 1e-3f);
    EXPECT_GT(agent->DesiredVelocity().Magnitude(), 1.0f);
    EXPECT_NE(agent->SteeringTarget(), agent->NextPosition());
    EXPECT_EQ(agent->GetTransform().Position(), agent->NextPosition());
    EXPECT_GT(Vector3::Dot(agent->GetTransform().Forward(), agent->Velocity().Normalized()), 0.5f)
        << "turns to face its way";

    // Eight seconds at 3.5 m/s allow up to 28 m, ample for a path of about 13 m plus speeding up
    // and braking.
    Frames(60 * 8);
    EXPECT_LE(agent->RemainingDistance(), agent->StoppingDistance() + 1e-3f);
    // The stopping distance of 0.5 m plus a little slack, measured to the floor point under the
    // raised target.
    EXPECT_LT(Vector3::Distance(agent->NextPosition(), {-6, 0, 3}), 0.6f);
    EXPECT_LT(agent->Velocity().Magnitude(), 0.1f);
    EXPECT_GT(agent->GetTransform().Position().z, 2.0f);
}

TEST_F(NavLevel, StopWarpResetAndPositionSwitch)
{
    NavMeshAgent* agent = Agent({-6, 0, -3});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({6, 0, 5}));
    Frames(20);
    agent->SetIsStopped(true);
    // A second to brake first; the position taken afterwards must then hold exactly.
    Frames(60);
    Vector3 held = agent->NextPosition();
    Frames(30);
    EXPECT_EQ(agent->NextPosition(), held);
    // Stopping pauses the agent without dropping its path, which is why it can go on below without
    // a new destination.
    EXPECT_TRUE(agent->HasPath());
    agent->SetIsStopped(false);
    Frames(30);
    EXPECT_NE(agent->NextPosition(), held);

    // Position updates off: the simulation moves, the object does not.
    agent->SetUpdatePosition(false);
    Vector3 objectAt = agent->GetTransform().Position();
    Frames(30);
    EXPECT_EQ(agent->GetTransform().Position(), objectAt);
    EXPECT_NE(agent->NextPosition(), objectAt);
    // Switched back on before the object is moved, since the agent takes up a moved object when
    // position updates are on.
    agent->SetUpdatePosition(true);

    // Moved by game code: the agent follows onto the mesh and keeps its destination.
    agent->GetTransform().SetPosition({-6, 0, 6});
    Frames(1);
    EXPECT_NEAR(agent->NextPosition().x, -6, 0.2f);
    EXPECT_NEAR(agent->NextPosition().z, 6, 0.2f);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->Destination(), Vector3(6, 0, 5));

    ASSERT_TRUE(agent->Warp({5, 0, 6}));
    // Unlike the move through the transform above, a warp drops the path.
    EXPECT_FALSE(agent->HasPath());
    EXPECT_NEAR(agent->GetTransform().Position().x, 5, 1e-3f);
    // No mesh near the point, so the warp is refused.
    EXPECT_FALSE(agent->Warp({100, 0, 100}));

    ASSERT_TRUE(agent->Warp({5, 0, 6}));
    ASSERT_TRUE(agent->SetDestination({-5, 0, 6}));
    // Reset before a tick has passed, so the agent must still be at x = 5 half a second later.
    agent->ResetPath();
    EXPECT_FALSE(agent->HasPath());
    Frames(30);
    EXPECT_NEAR(agent->NextPosition().x, 5, 0.01f);

    // A path computed beforehand.
    NavMeshPath path;
    ASSERT_TRUE(Navigation::CalculatePath(agent->NextPosition(), {2, 0, -4}, Navigation::ALL_AREAS, path));
    ASSERT_TRUE(agent->SetPath(path));
    // The destination comes from the path: the goal it was calculated for.
    EXPECT_EQ(agent->Destination(), Vector3(2, 0, -4));
    Frames(60 * 8);
    EXPECT_LT(Vector3::Distance(agent->NextPosition(), {2, 0.1f, -4}), 0.2f);
    NavMeshPath invalid;
    // A path that was never calculated is invalid and is not taken.
    EXPECT_FALSE(agent->SetPath(invalid));
}

TEST_F(NavLevel, AgentWaitsAtALinkUntilGameCodeCompletesIt)
{
    NavMeshAgent* agent = Agent({0, 0, -7});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({8, 3, -7}));
    EXPECT_EQ(agent->PathStatus(), ENavMeshPathStatus::PathComplete);
    int frames = 0;
    // Capped at 600 frames, ten seconds, so an agent that never arrives fails the assertion below
    // and does not hang the run.
    while (!agent->IsOnOffMeshLink() && frames < 600)
    {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(agent->IsOnOffMeshLink());
    const OffMeshLinkData& data = agent->CurrentOffMeshLinkData();
    EXPECT_TRUE(data.m_Valid);
    EXPECT_TRUE(data.m_Activated);
    EXPECT_EQ(data.m_OffMeshLink.Get(), link);
    EXPECT_EQ(data.Owner(), link->GetSceneObject());
    // The link's ends in world space: 3.2 + 0 and 3.2 + 1.5 = 4.7.
    EXPECT_NEAR(data.m_StartPos.x, 3.2f, 0.3f);
    EXPECT_NEAR(data.m_EndPos.x, 4.7f, 0.3f);
    EXPECT_NEAR(data.m_EndPos.y, 3.0f, 0.2f);

    Vector3 waiting = agent->NextPosition();
    Frames(60);
    EXPECT_EQ(agent->NextPosition(), waiting) << "waits for game code";
    EXPECT_TRUE(agent->IsOnOffMeshLink());

    // Completing puts the agent at the link's far end straight away; the 3.3 m left across the
    // platform are then walked as usual.
    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->IsOnOffMeshLink());
    EXPECT_NEAR(agent->NextPosition().y, 3.0f, 0.2f);
    Frames(60 * 3);
    EXPECT_LT(Vector3::Distance(agent->NextPosition(), {8, 3, -7}), 0.3f);
}

TEST_F(NavLevel, ObstacleBlocksTheDoorWhileOn)
{
    Frames(1);
    SceneObject* o = scene->CreateObject("Crate");
    o->GetTransform().SetPosition({0, 1, 0});
    auto* obstacle = o->AddComponent<NavMeshObstacle>();
    // At 2.4 m the box is wider than the 2 m gap and overlaps both walls, so no strip is left to
    // squeeze through.
    obstacle->SetSize({2.4f, 2, 1});
    NavMeshPath path;
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathPartial);

    // An agent that was walking there stops short.
    NavMeshAgent* agent = Agent({-6, 0, -3});
    Frames(1);
    // The destination is accepted with a partial path, so the agent walks to the near side and
    // waits there.
    agent->SetDestination({-6, 0, 3});
    Frames(60 * 6);
    EXPECT_LT(agent->NextPosition().z, 0.0f);

    // An inactive obstacle gives its hole back, and the next query already sees the way open.
    o->SetActive(false);
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
    agent->SetDestination({-6, 0, 3});
    Frames(60 * 8);
    EXPECT_GT(agent->NextPosition().z, 2.5f);

    // Carving off keeps the object but opens the way.
    o->SetActive(true);
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathPartial);
    obstacle->SetCarving(false);
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
}

TEST_F(NavLevel, ObstacleEnabledBeforeTheSurfaceStillCarves)
{
    // Off while the obstacle is created, so the surface has to find it by itself when it comes on,
    // not hear of it as it is added.
    surface->SetEnabled(false);
    SceneObject* o = scene->CreateObject("Crate");
    o->GetTransform().SetPosition({0, 1, 0});
    auto* obstacle = o->AddComponent<NavMeshObstacle>();
    obstacle->SetSize({2.4f, 2, 1});
    // As large as the obstacle: had it been baked in, the door would stay shut even with carving
    // off.
    o->AddComponent<BoxCollider>()->SetSize({2.4f, 2, 1});
    surface->SetEnabled(true);
    Frames(1);
    NavMeshPath path;
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathPartial);
    // Its collider was left out of the bake: with carving off the door is open.
    obstacle->SetCarving(false);
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
}

TEST_F(NavLevel, AgentAtALadderWhoseFarTileIsRebuiltWhileItWaitsArrives)
{
    // Each change rebuilds the tile holding both ends of the ladder while the agent waits on it.
    enum class EChange
    {
        ObstacleOn,
        ObstacleOff,
        OtherLinkEnabled,
        OtherLinkDisabled,
        OtherLinkSwitchedOff,
    };
    for (EChange change : {EChange::ObstacleOn, EChange::ObstacleOff, EChange::OtherLinkEnabled,
                           EChange::OtherLinkDisabled, EChange::OtherLinkSwitchedOff})
    {
        SCOPED_TRACE(static_cast<int>(change));
        SceneObject* crate = scene->CreateObject("Crate");
        // On the platform but off the agent's straight line at z = -7, so it forces a rebuild
        // without blocking the way.
        crate->GetTransform().SetPosition({8.5f, 3.5f, -8.3f});
        crate->AddComponent<NavMeshObstacle>()->SetSize({0.6f, 1, 0.6f});
        // Starts on just for the case that switches it off, so the later switch is a real change
        // in both obstacle cases.
        crate->SetActive(change == EChange::ObstacleOff);
        SceneObject* hop = scene->CreateObject("Hop");
        auto* other = hop->AddComponent<OffMeshLink>();
        other->SetStartPoint({6, 3, -6});
        other->SetEndPoint({9, 3, -8.5f});
        // Starts on except where enabling it is the change. Both of its ends lie on the platform.
        hop->SetActive(change != EChange::OtherLinkEnabled);

        NavMeshAgent* agent = Agent({0, 0, -7});
        Frames(1);
        ASSERT_TRUE(agent->SetDestination({8, 3, -7}));
        for (int i = 0; i < 600 && !agent->IsOnOffMeshLink(); ++i)
            Frames(1);
        ASSERT_TRUE(agent->IsOnOffMeshLink());
        // Kept to prove afterwards that a rebuild took place.
        const int generation = surface->Generation();

        switch (change)
        {
        case EChange::ObstacleOn:
        case EChange::ObstacleOff:
            crate->SetActive(change == EChange::ObstacleOn);
            break;
        case EChange::OtherLinkEnabled:
            hop->SetActive(true);
            break;
        case EChange::OtherLinkDisabled:
            hop->SetActive(false);
            break;
        case EChange::OtherLinkSwitchedOff:
            other->SetActivated(false);
            break;
        }
        Frames(2);
        // Guards the test itself: with no rebuild, the checks after it would prove nothing.
        EXPECT_NE(surface->Generation(), generation);
        EXPECT_TRUE(agent->IsOnOffMeshLink()) << "still waits for game code";
        EXPECT_TRUE(agent->HasPath());
        // From the link's end at x = 4.7 to the goal at x = 8 is 3.3 m, so the rest of the path
        // must have survived.
        EXPECT_GT(agent->RemainingDistance(), 3.0f);

        // The crossing: game code moves the object up the ladder step by step; the agent goes with it.
        const Vector3 end = agent->CurrentOffMeshLinkData().m_EndPos;
        for (int i = 0; i < 300 && agent->IsOnOffMeshLink(); ++i)
        {
            Transform& t = agent->GetTransform();
            // Two metres per second. The climb is sqrt(1.5 * 1.5 + 3 * 3), about 3.35 m, or some
            // 101 steps, well within the 300 allowed.
            Vector3 p = Vector3::MoveTowards(t.Position(), end, 2.0f / 60.0f);
            t.SetPosition(p);
            Frames(1);
            EXPECT_EQ(agent->NextPosition(), p);
            EXPECT_EQ(agent->GetTransform().Position(), p) << "the agent does not pull its object back";
            // The loop counts on MoveTowards returning the end point itself on its last step, so
            // exact equality is enough.
            if (p == end) agent->CompleteOffMeshLink();
        }
        ASSERT_FALSE(agent->IsOnOffMeshLink());
        Frames(60 * 3);
        EXPECT_LT(Vector3::Distance(agent->NextPosition(), {8, 3, -7}), 0.3f);
        EXPECT_LT(agent->RemainingDistance(), 0.05f);
        // Removed at once so that the next change starts with the plain level and a single agent.
        DestroyImmediate(agent->GetSceneObject());
        DestroyImmediate(crate);
        DestroyImmediate(hop);
    }
}

TEST_F(NavLevel, NewDestinationWhileOnALinkIsPlannedFromItsEnd)
{
    NavMeshAgent* agent = Agent({0, 0, -7});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({8, 3, -7}));
    for (int i = 0; i < 600 && !agent->IsOnOffMeshLink(); ++i)
        Frames(1);
    ASSERT_TRUE(agent->IsOnOffMeshLink());
    ASSERT_TRUE(agent->SetDestination({9, 3, -5.5f}));
    EXPECT_TRUE(agent->IsOnOffMeshLink());
    EXPECT_EQ(agent->PathStatus(), ENavMeshPathStatus::PathComplete);
    // The rest of the link plus the way from its end: about 3.35 m up to (4.7, 3, -7) and 4.55 m
    // from there, near 7.9 m in all.
    EXPECT_NEAR(agent->RemainingDistance(),
                Vector3::Distance(agent->NextPosition(), {4.7f, 3, -7}) +
                    Vector3::Distance({4.7f, 3, -7}, {9, 3, -5.5f}),
                0.3f);
    EXPECT_NEAR(agent->SteeringTarget().x, 4.7f, 0.3f) << "the link's end";
    // Off the mesh: refused, and the agent still waits on the link, without a path.
    EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
    EXPECT_TRUE(agent->IsOnOffMeshLink());
    EXPECT_FALSE(agent->HasPath());
    // The refusal dropped the path, so a new one is needed before the link is completed; otherwise
    // the agent would have nowhere to go from its end.
    ASSERT_TRUE(agent->SetDestination({9, 3, -5.5f}));
    agent->CompleteOffMeshLink();
    Frames(60 * 3);
    EXPECT_LT(Vector3::Distance(agent->NextPosition(), {9, 3, -5.5f}), 0.3f);

    // Position updates off: moving the object on a link leaves the agent where it is.
    ASSERT_TRUE(agent->SetDestination({0, 0, -7}));
    for (int i = 0; i < 600 && !agent->IsOnOffMeshLink(); ++i)
        Frames(1);
    ASSERT_TRUE(agent->IsOnOffMeshLink());
    Vector3 waiting = agent->NextPosition();
    agent->SetUpdatePosition(false);
    // A metre lower, far enough that an agent following its object would show it.
    agent->GetTransform().SetPosition(waiting + Vector3{0, -1, 0});
    Frames(1);
    EXPECT_EQ(agent->NextPosition(), waiting);
}

TEST_F(NavLevel, WalkingAgentReroutesAroundAPropCarvedAheadOfIt)
{
    NavMeshAgent* agent = Agent({-6, 0, -3});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({6, 0, 5}));
    Frames(10);
    // A prop across the straight line beyond the door, in a tile the agent has not reached.
    SceneObject* prop = scene->CreateObject("Prop");
    // Off while it is placed and sized, so it carves once, at its final spot.
    prop->SetActive(false);
    // The line from the middle of the door to (6, 5) passes exactly through (3, 2.5), so the agent
    // has to go around.
    prop->GetTransform().SetPosition({3, 0.5f, 2.5f});
    prop->AddComponent<NavMeshObstacle>()->SetSize({1, 1, 1});
    prop->SetActive(true);
    Frames(1);
    EXPECT_EQ(agent->PathStatus(), ENavMeshPathStatus::PathComplete);
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i)
    {
        Frames(1);
        Vector3 p = agent->NextPosition();
        // Distance from the agent to the prop's 1 m square footprint. At (3, 4) dx is 0 and dz is
        // 1.5 - 0.5 = 1; inside the square both are 0.
        float dx = std::max(std::fabs(p.x - 3) - 0.5f, 0.0f),
              dz = std::max(std::fabs(p.z - 2.5f) - 0.5f, 0.0f);
        // Checked after every frame, since an agent that cut through would look fine at the end.
        closest = std::min(closest, std::sqrt(dx * dx + dz * dz));
    }
    EXPECT_LT(Vector3::Distance(agent->NextPosition(), {6, 0, 5}), 0.3f);
    // The carved hole keeps the agent's centre about a radius away; 0.15 m allows for rounding.
    EXPECT_GT(closest, surface->AgentRadius() - 0.15f) << "walks round the prop, not through it";
}

TEST_F(NavLevel, WalkingAgentReplansWhenAnObstacleShutsAndOpensItsWay)
{
    NavMeshAgent* agent = Agent({-6, 0, -3});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({-6, 0, 3}));
    // Half a second in, the agent is on its way but has not reached the door.
    Frames(30);
    SceneObject* o = scene->CreateObject("Crate");
    o->GetTransform().SetPosition({0, 1, 0});
    o->AddComponent<NavMeshObstacle>()->SetSize({2.4f, 2, 1});
    // One tick is enough for the agent to notice the change and plan again.
    Frames(1);
    EXPECT_EQ(agent->PathStatus(), ENavMeshPathStatus::PathPartial);
    Frames(60 * 6);
    EXPECT_LT(agent->NextPosition().z, 0.0f) << "stops short of the shut door";
    // Opened again: the agent goes on by itself, its destination not sent again.
    o->SetActive(false);
    Frames(60 * 6);
    EXPECT_EQ(agent->PathStatus(), ENavMeshPathStatus::PathComplete);
    EXPECT_LT(Vector3::Distance(agent->NextPosition(), {-6, 0, 3}), 0.3f);
}

TEST_F(NavLevel, SetDestinationAnswersWhetherTheAgentCanPathTowardsThePoint)
{
    struct Case
    {
        const char* what;
        Vector3 target;
        // What SetDestination returns. A partial path counts as accepted: the agent can at least
        // get nearer.
        bool accepted;
        ENavMeshPathStatus status;
    };
    const Case cases[] = {
        {"through the door", {-6, 0, 3}, true, ENavMeshPathStatus::PathComplete},
        {"onto the platform with the ladder off", {8, 3, -7}, true, ENavMeshPathStatus::PathPartial},
        {"far off the level", {100, 0, 100}, false, ENavMeshPathStatus::PathInvalid},
        {"high above the level", {0, 40, 0}, false, ENavMeshPathStatus::PathInvalid},
    };
    // Off for all rows, so the platform can be approached but not reached.
    link->SetActivated(false);
    NavMeshAgent* agent = Agent({-6, 0, -3});
    Frames(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(agent->Warp({-6, 0, -3}));
        // Gives the agent a good path first, so that a refusal has something to drop. The warp
        // before it puts every row at the same start.
        ASSERT_TRUE(agent->SetDestination({-2, 0, -6}));
        Frames(10);
        EXPECT_EQ(agent->SetDestination(c.target), c.accepted);
        EXPECT_EQ(agent->HasPath(), c.accepted);
        EXPECT_EQ(agent->PathStatus(), c.status);
        // The point is remembered even when it is refused.
        EXPECT_EQ(agent->Destination(), c.target);
        if (c.accepted) continue;
        // Refused: the old path is dropped and the agent comes to a stop.
        EXPECT_EQ(agent->RemainingDistance(), 0.0f);
        // A second to brake, then the position must hold exactly.
        Frames(60);
        Vector3 held = agent->NextPosition();
        Frames(10);
        EXPECT_EQ(agent->NextPosition(), held);
    }
    // An agent whose areas hold no polygon cannot path anywhere.
    agent->SetAreaMask(1 << Navigation::JUMP_AREA);
    // The bake made walkable ground here, so with a jump-only mask even a spot on the floor is no
    // place for the agent.
    ASSERT_TRUE(agent->Warp({-6, 0, -3}) == false);
    EXPECT_FALSE(agent->SetDestination({-6, 0, 3}));
}

TEST_F(NavLevel, BakeLeavesOutCollidersOfCharactersAndBodiesPhysicsMoves)
{
    // A 1 m crate at a spot of the open floor, on objects of each kind.
    enum class EOwner
    {
        // The two "Under" kinds put the collider on a child that has no agent or body of its own,
        // so the bake has to look at its parents.
        Plain,
        KinematicBody,
        Agent,
        UnderAnAgent,
        Controller,
        DynamicBody,
        UnderADynamicBody,
    };
    struct Case
    {
        EOwner owner;
        bool baked;
    };
    const Case cases[] = {
        {EOwner::Plain, true},
        {EOwner::KinematicBody, true},
        {EOwner::Agent, false},
        {EOwner::UnderAnAgent, false},
        {EOwner::Controller, false},
        {EOwner::DynamicBody, false},
        {EOwner::UnderADynamicBody, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.owner));
        SceneObject* owner = scene->CreateObject("Owner");
        owner->GetTransform().SetPosition({-5, 0.5f, 5});
        SceneObject* holder = owner;
        switch (c.owner)
        {
        case EOwner::Plain:
            break;
        case EOwner::KinematicBody:
            // A kinematic body is not moved by the simulation, so its collider is baked like plain
            // level geometry.
            owner->AddComponent<Rigidbody>()->SetIsKinematic(true);
            break;
        case EOwner::Agent:
            owner->AddComponent<NavMeshAgent>();
            break;
        case EOwner::UnderAnAgent:
            owner->AddComponent<NavMeshAgent>();
            holder = scene->CreateObject("Bone");
            holder->SetParent(owner, false);
            break;
        case EOwner::Controller:
            owner->AddComponent<CharacterController>();
            break;
        case EOwner::DynamicBody:
            owner->AddComponent<Rigidbody>()->SetUseGravity(false);
            break;
        case EOwner::UnderADynamicBody:
            owner->AddComponent<Rigidbody>()->SetUseGravity(false);
            holder = scene->CreateObject("Part");
            holder->SetParent(owner, false);
            break;
        }
        // Added to the holder, which is the owner itself or its child.
        holder->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        // Baked directly, without a tick, so no body or agent moves before the floor is sampled.
        ASSERT_TRUE(surface->Bake());
        NavMeshHit hit;
        // A baked crate leaves a hole in the floor, and its top at 1 m is out of the 0.2 m reach.
        // Finding a point therefore means the crate was left out.
        EXPECT_EQ(!Navigation::SamplePosition({-5, 0, 5}, hit, 0.2f, Navigation::ALL_AREAS), c.baked);
        NavMeshPath path;
        ASSERT_TRUE(Navigation::CalculatePath({-8, 0, 5}, {-2, 0, 5}, Navigation::ALL_AREAS, path));
        EXPECT_EQ(path.Corners().size() > 2, c.baked) << "a straight way over the spot only when left out";
        // Clears the spot, or the next row would be judged with this crate still standing there.
        DestroyImmediate(owner);
    }
}

TEST_F(NavLevel, ObstaclesBeyondTheOldLimitCarveAndAFullCacheRefusesLoudly)
{
    std::vector<std::string> errors;
    // Keeps errors alone, so other messages do not count. It writes to a local vector and is
    // therefore taken out again at the end.
    Log::SetSink(
        [&errors](ELogLevel level, std::string_view m)
        {
            if (level == ELogLevel::Error) errors.emplace_back(m);
        });
    Frames(1);
    // A level's worth of props: 300 small obstacles over the north half.
    for (int i = 0; i < 300; ++i)
    {
        SceneObject* o = scene->CreateObject("Prop");
        // Fifteen rows of twenty: x runs from -9 to 8.1 in steps of 0.9, z from 1.5 to 9.2 in
        // steps of 0.55.
        o->GetTransform().SetPosition(
            {-9.0f + static_cast<float>(i % 20) * 0.9f, 0.5f, 1.5f + static_cast<float>(i / 20) * 0.55f});
        o->AddComponent<NavMeshObstacle>()->SetSize({0.1f, 1, 0.1f});
    }
    Frames(1);
    EXPECT_TRUE(errors.empty());

    // A surface sized for three: the fourth is refused with an error and carves nothing.
    std::vector<SceneObject*> props;
    // The big surface goes first so that the small one answers the queries, and the 300 props go
    // too, as they would compete for its three slots.
    DestroyImmediate(surface->GetSceneObject());
    for (SceneObject* root : scene->Roots())
        if (root->Name() == "Prop") DestroyImmediate(root);
    surface = scene->CreateObject("Navigation")->AddComponent<NavMeshSurface>();
    surface->SetMaxObstacles(3);
    ASSERT_TRUE(surface->Bake());
    for (int i = 0; i < 4; ++i)
    {
        // Set up before it is switched on, as a scene file does.
        SceneObject* o = scene->CreateObject("Door");
        o->SetActive(false);
        // The first three stand on open floor at x = -8, -6 and -4 and use up the slots; the
        // fourth is the one that would close the gap.
        o->GetTransform().SetPosition(i < 3 ? Vector3{-8.0f + 2.0f * static_cast<float>(i), 1, 6}
                                            : Vector3{0, 1, 0});
        o->AddComponent<NavMeshObstacle>()->SetSize({2.4f, 2, 1});
        o->SetActive(true);
        props.push_back(o);
    }
    // Counted without a tick: the refusal is logged while the door is being switched on.
    ASSERT_EQ(errors.size(), 1u) << "one refusal for the one door that did not fit";
    EXPECT_NE(errors[0].find("'Door' not carved, the tile cache is full (3 obstacles"), std::string::npos)
        << errors[0];
    NavMeshPath path;
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete) << "the refused door does not shut the way";
    // A slot freed: the door carves when switched on again.
    props[0]->SetActive(false);
    props[3]->SetActive(false);
    // Off and on again gives the refused door a new try, now that the first has given up its slot.
    props[3]->SetActive(true);
    ASSERT_TRUE(Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathPartial);
    // The second try fits, so no further error is logged.
    EXPECT_EQ(errors.size(), 1u) << errors.back();
    Log::SetSink({});
}

TEST_F(NavLevel, PathsMadeFromGivenCorners)
{
    NavMeshPath path = NavMeshPath::FromCorners({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.Corners().size(), 3u);
    EXPECT_EQ(path.Corners()[2], Vector3(3, 0, 4));
    // The two legs are 3 m and 4 m.
    EXPECT_FLOAT_EQ(Navigation::PathLength(path), 7.0f);
    Vector3 two[2];
    EXPECT_EQ(path.GetCornersNonAlloc(two), 2);
    // The status is complete unless the caller passes another one, as here.
    EXPECT_EQ(NavMeshPath::FromCorners({{0, 0, 0}, {1, 0, 0}}, ENavMeshPathStatus::PathPartial).Status(),
              ENavMeshPathStatus::PathPartial);

    // No corners: invalid whatever the status asked for.
    NavMeshPath empty = NavMeshPath::FromCorners({});
    EXPECT_EQ(empty.Status(), ENavMeshPathStatus::PathInvalid);
    EXPECT_EQ(empty.Length(), 0.0f);
    // It runs through no mesh polygons: an agent does not follow it.
    NavMeshAgent* agent = Agent({-6, 0, -3});
    Frames(1);
    EXPECT_FALSE(agent->SetPath(NavMeshPath::FromCorners({{-6, 0, -3}, {-6, 0, -1}})));
    EXPECT_FALSE(agent->HasPath());
}

/// Writes one numeric field of a component the way a scene file would.
class SetField : public FieldVisitor
{
public:
    SetField(const char* name, double value) : m_Name(name), m_Value(value) {}
    // Integers and floats are the two kinds of field handled here. A field whose name does not
    // match is left as it was.
    void Visit(const char* name, int32_t& v) override
    {
        if (std::string_view(name) == m_Name) v = static_cast<int32_t>(m_Value);
    }
    void Visit(const char* name, float& v) override
    {
        if (std::string_view(name) == m_Name) v = static_cast<float>(m_Value);
    }

private:
    // A view, not a copy: the name must live as long as the visitor, which the string literals in
    // the table do.
    std::string_view m_Name;
    double m_Value;
};

TEST_F(NavLevel, BakeRefusesUnusableSettingsFromTheSceneFile)
{
    struct Case
    {
        const char* field;
        // A double, so that one table can hold values for both whole-number and float fields.
        double value;
    };
    // The rows are zero or negative values, apart from the tile size of 300, which is refused for
    // being too large.
    const Case cases[] = {
        {"m_CellSize", 0},     {"m_CellSize", -0.1},   {"m_CellHeight", 0}, {"m_TileSize", 0},
        {"m_TileSize", -64},   {"m_TileSize", 300},    {"m_AgentRadius", -5}, {"m_AgentHeight", 0},
        {"m_AgentClimb", -1},
    };
    for (const Case& c : cases)
    {
        // A fresh surface for each row, so a refusal can come from that one field alone.
        auto* s = scene->CreateObject("Bad")->AddComponent<NavMeshSurface>();
        SetField set(c.field, c.value);
        // Writes straight into the field by reference, so the bad value reaches Bake without
        // passing through a setter.
        s->Reflect(set);
        EXPECT_FALSE(s->Bake()) << c.field << " " << c.value;
        EXPECT_FALSE(s->IsBaked());
        NavMeshHit hit;
        // Asks this surface and not the static Navigation, which could answer from the fixture's
        // own. The point itself is over open floor.
        EXPECT_FALSE(s->SamplePosition({-5, 1, 5}, hit, 2, Navigation::ALL_AREAS));
        s->SetEnabled(false);
    }
    // The scene's own surface is untouched.
    EXPECT_TRUE(surface->Bake());
}

TEST_F(NavLevel, DumpsCollidersAndMeshAsObj)
{
    Frames(1);
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("nj_navdump-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string file = (dir / "level.obj").string();
    // The folder was just removed, so the dump has to create it along with the file.
    ASSERT_TRUE(Navigation::DumpObj(*scene, file));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    EXPECT_NE(s.find("o colliders\n"), std::string::npos);
    EXPECT_NE(s.find("o navmesh\n"), std::string::npos);
    size_t faces = 0, verts = 0;
    std::istringstream lines(s);
    for (std::string line; std::getline(lines, line);)
    {
        // rfind with position 0 tests for a prefix; the result adds as 0 or 1. The trailing space
        // keeps other line kinds out.
        faces += line.rfind("f ", 0) == 0;
        verts += line.rfind("v ", 0) == 0;
    }
    // A box has 12 triangles and 8 corners, so the five boxes account for 60 faces. Anything
    // beyond that is the mesh.
    EXPECT_GT(faces, 5u * 12u) << "the five boxes and the mesh";
    EXPECT_GE(verts, 5u * 8u);

    // A folder in the way of the file: reported, not thrown.
    std::filesystem::create_directories(dir / "blocked.obj");
    EXPECT_FALSE(Navigation::DumpObj(*scene, (dir / "blocked.obj").string()));
    std::filesystem::remove_all(dir);
}

} // namespace

TEST_F(NavLevel, LinksOfAnotherSceneStayOutOfTheSurface)
{
    // With the level's own ladder gone, the one in the other scene is the only link that could
    // lead up.
    DestroyImmediate(link->GetSceneObject());
    SceneObject* foreign = runtime.Scenes().CreateScene("Other")->CreateObject("Ladder");
    // Same place and same points as the removed ladder, so the scene it belongs to is the one
    // difference.
    foreign->GetTransform().SetPosition({3.2f, 0, -7});
    auto* other = foreign->AddComponent<OffMeshLink>();
    other->SetStartPoint({0, 0, 0});
    other->SetEndPoint({1.5f, 3, 0});
    Frames(1);
    ASSERT_TRUE(surface->IsBaked());
    NavMeshPath path;
    // The ground part of the way still works, so the query succeeds but ends below the platform.
    ASSERT_TRUE(Navigation::CalculatePath({0, 0, -7}, {8, 3, -7}, Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), ENavMeshPathStatus::PathPartial) << "the other scene's link is not this level's";
}
