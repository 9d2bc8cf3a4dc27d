// Patrol waypoints, their claims and the waypoint sensor's planning, with guards of the guard room.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/AI/Sensors/SensorWaypoints.h"
#include "tests/game/AI/StateTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;
using TestSupport::ListMachine;
using TestSupport::ProbeState;

namespace
{

/// Guards that only stand: the tests drive the sensor themselves.
ListMachine::Recipe Standing()
{
    // The recipe gives a guard one state, so no other state plans or finishes waypoints behind the
    // test's back.
    return [](IAIEntity* e, ListMachine::StateList& states)
    { states.push_back(std::make_shared<ProbeState>(e, "stand")); };
}

class PatrolWaypointsTest : public TestSupport::GuardRoom
{
protected:
    static SensorWaypoints* Sensor(Enemy* e) { return e->Sensors()->WayPoints(); }
    /// Plans `count` legs, finishing each, and names the waypoints chosen.
    std::vector<std::string> Plan(Enemy* e, int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
        {
            // A failed plan is recorded as "none" and the loop goes on, so the result has `count`
            // entries whether or not a waypoint was found.
            if (!Sensor(e)->PlanNextWaypoint())
            {
                names.push_back("none");
                continue;
            }
            // The name is read before the leg is finished, while the waypoint is still the current
            // one.
            names.push_back(Sensor(e)->CurrentWaypoint()->GetSceneObject()->Name());
            Sensor(e)->FinishCurrentWaypoint();
        }
        return names;
    }
};

TEST_F(PatrolWaypointsTest, ClaimsAndOwners)
{
    auto* w = Scene->CreateObject("W")->AddComponent<PatrolWaypoint>();
    auto* a = MakeAgent("A");
    auto* b = MakeAgent("B");
    w->RegisterOwner(a);
    // Registering an owner twice adds nothing: three calls leave two owners.
    w->RegisterOwner(a);
    w->RegisterOwner(b);
    EXPECT_EQ(w->Owners().size(), 2u);
    EXPECT_TRUE(w->Lock(a));
    EXPECT_FALSE(w->Lock(a)) << "locked, even by its holder";
    EXPECT_FALSE(w->Lock(b));
    EXPECT_TRUE(w->IsLockOwner(a));
    EXPECT_FALSE(w->ReleaseLock(b));
    EXPECT_TRUE(w->IsLocked());
    w->UnregisterOwner(b);
    EXPECT_TRUE(w->IsLockOwner(a)) << "another owner leaving keeps the lock";
    w->UnregisterOwner(a);
    EXPECT_FALSE(w->IsLocked()) << "the holder leaving frees it";
    EXPECT_TRUE(w->Owners().empty());
    EXPECT_TRUE(w->Lock(b));
    // Force overrides the holder check, so the lock that b holds opens even for a null agent.
    EXPECT_TRUE(w->ReleaseLock(nullptr, true)) << "forced";
    EXPECT_FALSE(w->IsLocked());
}

TEST_F(PatrolWaypointsTest, ARouteIsWalkedInOrderAndStartsOverOnceUsed)
{
    Enemy* g = MakeRoomGuard(Standing());
    EXPECT_TRUE(Sensor(g)->HasPatrolWaypoints());
    // Seven legs are two full cycles of three and the first leg of a third, which is why the last
    // waypoint is W1.
    EXPECT_EQ(Plan(g, 7), (std::vector<std::string>{"W1", "W2", "W3", "W1", "W2", "W3", "W1"}));
    EXPECT_EQ(Sensor(g)->LastWaypoint(), W[0]);
}

TEST_F(PatrolWaypointsTest, ASingleWaypointIsPlannedAgainAtEveryCycle)
{
    // With one waypoint, each finished leg uses up the whole cycle. If the cycle did not start
    // over, the second leg would come back as "none".
    Enemy* g = MakeRoomGuard(Standing(), RoutePoint({0, 0, -8}, {W[1]}));
    EXPECT_EQ(Plan(g, 3), (std::vector<std::string>{"W2", "W2", "W2"}));
}

TEST_F(PatrolWaypointsTest, AWaypointWithoutACompletePathIsSkippedWhileItsNeighboursAreUsed)
{
    // "Locked" lies in the closed cell and asks for a complete path.
    Enemy* g = MakeRoomGuard(Standing(), RoutePoint({0, 0, -8}, {W[0], W[3], W[1]}));
    // The route is W1, Locked, W2. Four legs cover two cycles, showing that the skipped waypoint
    // neither stops the patrol nor yields a "none" leg.
    EXPECT_EQ(Plan(g, 4), (std::vector<std::string>{"W1", "W2", "W1", "W2"}));
    // Without the request it is chosen like any other.
    W[3]->SetValidatePath(false);
    // Forgets the cycle, so the next plan starts again at W1 whatever the earlier legs used.
    g->Sensors()->Clean();
    EXPECT_EQ(Plan(g, 3), (std::vector<std::string>{"W1", "Locked", "W2"}));
}

TEST_F(PatrolWaypointsTest, TwoGuardsOnOneRouteNeverClaimTheSameWaypoint)
{
    Enemy* a = MakeRoomGuard(Standing(), nullptr, "A");
    Enemy* b = MakeRoomGuard(Standing(), nullptr, "B");
    ASSERT_TRUE(Sensor(a)->PlanNextWaypoint());
    EXPECT_EQ(Sensor(a)->CurrentWaypoint(), W[0]);
    EXPECT_TRUE(W[0]->IsLockOwner(a));
    std::vector<Waypoint*> available;
    WaypointManager->GetAvailableWaypoints(b, available);
    EXPECT_EQ(available, (std::vector<Waypoint*>{W[1], W[2]})) << "the claimed one is left out";
    // Three waypoints for two guards leave one free at each plan: while a holds W1, b can take W2
    // or W3. Neither guard finishes a leg here, so claims move by planning alone.
    for (int leg = 0; leg < 6; ++leg)
    {
        SCOPED_TRACE(leg);
        ASSERT_TRUE(Sensor(b)->PlanNextWaypoint());
        EXPECT_NE(Sensor(b)->CurrentWaypoint(), Sensor(a)->CurrentWaypoint());
        ASSERT_TRUE(Sensor(a)->PlanNextWaypoint());
        EXPECT_NE(Sensor(a)->CurrentWaypoint(), Sensor(b)->CurrentWaypoint());
    }
    // Claiming another waypoint frees the guard's old claim.
    Waypoint* held = Sensor(a)->CurrentWaypoint();
    EXPECT_EQ(WaypointManager->ReleaseWaypoint(held, b), false) << "not b's to free";
    // Finishing is what lets go of the claim, after the other guard's attempt was refused.
    Sensor(a)->FinishCurrentWaypoint();
    EXPECT_FALSE(static_cast<PatrolWaypoint*>(held)->IsLocked());
}

TEST_F(PatrolWaypointsTest, ARandomPatrolVisitsEveryWaypointOfACycleOnce)
{
    // The last argument asks for a random order, so the test checks which waypoints a cycle
    // contains and not their sequence.
    Enemy* g = MakeRoomGuard(Standing(), RoutePoint({0, 0, -8}, {W[0], W[1], W[2]}, true));
    std::map<std::string, int> counts;
    for (int cycle = 0; cycle < 4; ++cycle)
    {
        // Three legs are exactly one cycle, so three different names mean none was repeated or
        // left out.
        std::vector<std::string> legs = Plan(g, 3);
        EXPECT_EQ(std::set<std::string>(legs.begin(), legs.end()).size(), 3u) << "cycle " << cycle;
        for (const std::string& leg : legs)
            ++counts[leg];
    }
    EXPECT_EQ(counts.size(), 3u);
}

TEST_F(PatrolWaypointsTest, NoRouteMeansNoPatrol)
{
    Enemy* g = MakeRoomGuardAt(Standing(), {0, 0, -8});
    EXPECT_FALSE(Sensor(g)->HasPatrolWaypoints());
    EXPECT_FALSE(Sensor(g)->PlanNextWaypoint());
    EXPECT_EQ(Sensor(g)->CurrentWaypoint(), nullptr);
}

TEST_F(PatrolWaypointsTest, ACleanedSensorForgetsItsCycle)
{
    Enemy* g = MakeRoomGuard(Standing());
    EXPECT_EQ(Plan(g, 2), (std::vector<std::string>{"W1", "W2"}));
    // The third leg is planned but not finished, so the guard still holds W3 when it despawns.
    ASSERT_TRUE(Sensor(g)->PlanNextWaypoint());
    g->Despawn();
    EXPECT_EQ(Sensor(g)->CurrentWaypoint(), nullptr);
    EXPECT_EQ(Sensor(g)->LastWaypoint(), nullptr);
    EXPECT_TRUE(W[2]->IsLockOwner(g)) << "the clean-up only forgets; the spawn manager frees the route";
    // Done by hand here, since despawning left the claim in place and the route should be free for
    // the next spawn.
    W[2]->ReleaseLock(g);
    g->Spawn(GuardPoint);
    // W1 and not W3: the two legs walked before the despawn no longer count.
    EXPECT_EQ(Plan(g, 1), (std::vector<std::string>{"W1"}));
}

} // namespace
