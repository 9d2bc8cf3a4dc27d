// The enemy's state machine and the state base, in the guard room: choosing and replacing states,
// reactivation, the walk to a destination with its stop distance, turning, the door and teleport links,
// the move animation's value and the spoken lines.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/serialization/Json.h"
#include "game/AI/States/EmoteState.h"
#include "game/AI/States/LookingForTarget.h"
#include "game/AI/States/PatrolState.h"
#include "game/Misc/GizmoUtils.h"
#include "tests/game/AI/StateTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;
using TestSupport::ListMachine;
using TestSupport::Make;
using TestSupport::ProbeState;
using TestSupport::RoomGuard;

namespace
{

/// Probe states named "default", "A", "B", ... in list order.
ListMachine::Recipe Probes(int count)
{
    // The lambda copies count, so the recipe still works when it is run after Probes has returned.
    return [count](IAIEntity* e, ListMachine::StateList& states)
    {
        // The default goes in first and so has index 0; A is 1, B is 2 and C is 3. The tests
        // address the probes by these positions.
        states.push_back(std::make_shared<ProbeState>(e, "default"));
        // Probes(3) gives four states: default, A, B and C. The letter is counted up from 'A', so
        // a count above 26 would run past the capitals.
        for (int i = 0; i < count; ++i)
            states.push_back(std::make_shared<ProbeState>(e, std::string(1, static_cast<char>('A' + i))));
    };
}

// Adds access to a guard's probe states by list position and by name. Each test builds its own
// guards from a recipe, sets flags or hooks on the probes and then steps the runtime.
class StateMachineTest : public TestSupport::GuardRoom
{
protected:
    ProbeState* Probe(Enemy* e, size_t i) { return Machine(e)->At<ProbeState>(i); }
    // The cast is unchecked: call this only once the machine has a current state and that state is
    // a ProbeState. The tests therefore tick at least once before asking for the name.
    const std::string& Current(Enemy* e)
    {
        return static_cast<ProbeState*>(Machine(e)->CurrentState())->Name;
    }
};

TEST_F(StateMachineTest, TheFirstStateIsEnteredOnTheFirstUpdate)
{
    Enemy* g = MakeRoomGuard(Probes(2));
    // Making the guard enters nothing; the choice belongs to the machine's first update.
    EXPECT_EQ(Machine(g)->CurrentState(), nullptr);
    Runtime.Tick(1.0f / 60);
    ASSERT_NE(Machine(g)->CurrentState(), nullptr);
    EXPECT_EQ(Current(g), "B") << "the valid state nearest the list's end";
    EXPECT_EQ(Probe(g, 2)->Entered, 1);
    // Entering and updating fall in the same tick: a newly chosen state gets its first update
    // without waiting a frame.
    EXPECT_EQ(Probe(g, 2)->Updates, 1);
}

TEST_F(StateMachineTest, TheDebugViewLabelsTheEnemyWithItsStatesClass)
{
    Enemy* g = MakeRoomGuard(Probes(2));
    std::vector<Game::GizmoShape> labels;
    // The sink writes into the local vector by reference, so it has to be taken out again before
    // the test ends. Shapes other than labels are dropped, so further gizmos drawn by the machine
    // do not disturb the count.
    Game::GizmoUtils::SetSink(
        [&](const Game::GizmoShape& s)
        {
            if (s.Kind == Game::GizmoShape::EKind::Label) labels.push_back(s);
        });
    static_cast<Engine::Component*>(Machine(g))->OnDebugDraw();
    EXPECT_TRUE(labels.empty()) << "no state yet";
    Runtime.Tick(1.0f / 60);
    static_cast<Engine::Component*>(Machine(g))->OnDebugDraw();
    Game::GizmoUtils::SetSink({});
    ASSERT_EQ(labels.size(), 1u);
    // The text is the class name, not the probe's own Name, which would be "B" here.
    EXPECT_EQ(labels[0].Label, "ProbeState");
    EXPECT_GT(labels[0].From.y, g->GetSceneObject()->GetTransform().Position().y + 2);
}

TEST_F(StateMachineTest, AnInvalidStateIsReplacedWithinTheCheckInterval)
{
    // The two flags are set on A and B at the moment C turns invalid. C and the default state are
    // invalid in both rows, so the second row leaves nothing valid at all.
    struct Case
    {
        const char* name;
        bool aValid, bValid;
        const char* next;
    } cases[] = {
        {"by the valid state nearest the list's end", true, false, "A"},
        {"by the default state when nothing is valid, valid or not", false, false, "default"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enemy* g = MakeRoomGuard(Probes(3));
        // The default state is invalid from the start, so when it is chosen in the second row it
        // can only be as the fallback.
        Probe(g, 0)->Valid = false;
        Runtime.Tick(1.0f / 60);
        ASSERT_EQ(Current(g), "C");
        // Half a second spans at least two check intervals of 0.2 s, so C is well into its run
        // when it turns invalid.
        Run(0.5f, 1.0f / 60);
        Probe(g, 1)->Valid = c.aValid;
        Probe(g, 2)->Valid = c.bValid;
        Probe(g, 3)->Valid = false;
        const float left = Engine::Time::TimeSinceLevelLoad();
        ASSERT_TRUE(RunUntil([&] { return Current(g) != "C"; }, 1));
        // The change may come one interval plus one frame after C turned invalid: 0.2 + 0.0167,
        // about 0.217 s.
        EXPECT_LE(Engine::Time::TimeSinceLevelLoad() - left, 0.2f + 1.0f / 60);
        EXPECT_EQ(Current(g), c.next);
        EXPECT_EQ(Probe(g, 3)->Exited, 1);
        // The next row builds its own guard, so this one is destroyed at once and the spawn list
        // is emptied, leaving no entry for a dead object.
        Engine::DestroyImmediate(g->GetSceneObject());
        Spawns->SpawnedEnemies().clear();
    }
}

TEST_F(StateMachineTest, AValidStateIsNeverPreemptedAndAnEmptyListRunsTheDefault)
{
    Enemy* g = MakeRoomGuard(Probes(2));
    // B would win as the state nearer the list's end, so it must be invalid before the first tick
    // for A to be chosen.
    Probe(g, 2)->Valid = false;
    Runtime.Tick(1.0f / 60);
    ASSERT_EQ(Current(g), "A");
    Probe(g, 2)->Valid = true;
    // One second covers about five checks, each of which could have switched to B if priority
    // alone decided.
    Run(1, 1.0f / 60);
    EXPECT_EQ(Current(g), "A") << "B has the higher priority but A is still valid";

    // The recipe adds no states, so the idle state found below does not come from the list the
    // test supplied.
    Enemy* empty = MakeRoomGuard([](IAIEntity*, ListMachine::StateList&) {}, nullptr, "Empty");
    Runtime.Tick(1.0f / 60);
    EXPECT_NE(dynamic_cast<IdleState*>(Machine(empty)->CurrentState()), nullptr);
}

TEST_F(StateMachineTest, AFinishedStateWaitsForItsReactivation)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    ProbeState* a = Probe(g, 1);
    a->Reactivation = 1;
    Runtime.Tick(1.0f / 60);
    ASSERT_EQ(Current(g), "A");
    // The flag is set from outside, as a state would do itself. A remains valid, so finishing
    // alone is what makes the machine leave it at its next check.
    a->IsFinished = true;
    ASSERT_TRUE(RunUntil([&] { return Current(g) == "default"; }, 0.3f));
    const float left = Engine::Time::TimeSinceLevelLoad();
    EXPECT_FALSE(a->IsFinished) << "cleared on exit";
    // The reactivation time is a point in level time, not a duration: exit time plus 1 s. The
    // tolerance is one check interval plus two frames.
    EXPECT_NEAR(a->ReactivationTime(), left + 1, 0.2f + 1.0f / 30);
    // The default state finishing lets the machine choose again; A is back only after its second.
    Probe(g, 0)->Valid = false;
    // The default state is invalid now, but while A waits nothing else is eligible, so the machine
    // stays with the default as its fallback until A's second is over.
    ASSERT_TRUE(RunUntil([&] { return Current(g) == "A"; }, 2));
    EXPECT_GE(Engine::Time::TimeSinceLevelLoad() - left, 1.0f - 1.0f / 30);
    // The upper bound is A's second plus one check interval of 0.2 s, with two frames of slack; A
    // returns at the first check after its wait, not at the exact moment.
    EXPECT_LE(Engine::Time::TimeSinceLevelLoad() - left, 1.2f + 1.0f / 30);
}

TEST_F(StateMachineTest, StatesWaitTheirReactivationDurationsAfterExit)
{
    // Idle, emote and search without a point or fact; patrol draws 2 .. 5 s anew at each exit.
    RoomGuard* g = MakeRoomGuard(Make<IdleState, PatrolState, EmoteState, LookingForTarget>());
    // The index is the state's position in the list made above. Equal bounds mean a fixed wait,
    // different ones a random draw.
    struct Case
    {
        const char* name;
        size_t index;
        float min, max;
    } cases[] = {
        {"idle", 0, 0, 0},
        {"patrol", 1, 2, 5},
        {"emote (the base)", 2, 0.25f, 0.25f},
        {"search (the base)", 3, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AIState* state = Machine(g)->States()[c.index].get();
        std::set<float> drawn;
        for (int i = 0; i < 8; ++i)
        {
            // ExitState is called directly with no tick in between, so level time stands still and
            // the difference below is exactly the wait set by this exit.
            state->ExitState();
            const float wait = state->ReactivationTime() - Engine::Time::TimeSinceLevelLoad();
            // The slack absorbs the float rounding from adding the wait to the level time and
            // subtracting it again.
            EXPECT_GE(wait, c.min - 1e-4f);
            EXPECT_LE(wait, c.max + 1e-4f);
            drawn.insert(wait);
        }
        // Patrol alone has a range. Two different values in eight draws are enough to show that
        // the wait is not drawn once and kept.
        if (c.max > c.min)
        {
            EXPECT_GT(drawn.size(), 1u) << "drawn anew";
        }
    }
}

TEST_F(StateMachineTest, TheMachineFlagsFollowTheListAndTheBlackboardObeysThem)
{
    Enemy* plain = MakeRoomGuard(Probes(1), nullptr, "Plain");
    Enemy* fearful = MakeRoomGuard(
        [](IAIEntity* e, ListMachine::StateList& states)
        {
            states.push_back(std::make_shared<ProbeState>(e, "default"));
            auto fear = std::make_shared<ProbeState>(e, "fear");
            // One state with the flag is enough to make the whole enemy able to fear; charm stays
            // off because no state in the list offers it.
            fear->Fear = true;
            states.push_back(fear);
        },
        nullptr, "Fearful");
    EXPECT_FALSE(plain->CanFear());
    EXPECT_TRUE(fearful->CanFear());
    EXPECT_FALSE(fearful->CanCharm());
    plain->Blackboard()->SetFearTime(5);
    fearful->Blackboard()->SetFearTime(5);
    // Both blackboards got the same call. The plain guard's ignores it, so its fear time stays at
    // 0 instead of becoming 5.
    EXPECT_EQ(plain->Blackboard()->FearTime(), 0);
    EXPECT_EQ(fearful->Blackboard()->FearTime(), 5);
}

TEST_F(StateMachineTest, ADeadGuardsMachineRunsOnAndAnInactiveOnesStops)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    Runtime.Tick(1.0f / 60);
    ASSERT_EQ(Current(g), "A");
    // A's own Valid flag is untouched, so it is the death that makes the machine drop it for the
    // default state.
    g->Kill();
    ASSERT_TRUE(RunUntil([&] { return Current(g) == "default"; }, 0.3f)) << "nothing is valid for the dead";
    const int updates = Probe(g, 0)->Updates;
    Run(0.5f, 1.0f / 60);
    EXPECT_GT(Probe(g, 0)->Updates, updates) << "the default state runs while the body lies";
    g->GetSceneObject()->SetActive(false);
    const int stopped = Probe(g, 0)->Updates;
    // Update is called directly instead of through a tick, so the check covers the machine's own
    // refusal to run on an inactive object, not just the runtime passing it over.
    Machine(g)->Update(1.0f / 60);
    EXPECT_EQ(Probe(g, 0)->Updates, stopped);
}

TEST_F(StateMachineTest, PursuitIsReadFromTheCurrentState)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    Probe(g, 1)->Pursuit = true;
    EXPECT_FALSE(Machine(g)->IsPursuitState()) << "no state yet";
    Runtime.Tick(1.0f / 60);
    EXPECT_TRUE(Machine(g)->IsPursuitState());
    Probe(g, 1)->Valid = false;
    // A quarter of a second is longer than the worst case of a 0.2 s interval plus one frame, so A
    // has been replaced by the default, whose pursuit flag was not set.
    Run(0.25f, 1.0f / 60);
    EXPECT_FALSE(Machine(g)->IsPursuitState());
}

TEST_F(StateMachineTest, AStoppedGameFreezesTheAgentAndTheState)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    // The hook asks for the destination as soon as A is entered, so the walk begins with the first
    // tick.
    Probe(g, 1)->Enter = [](ProbeState& s) { s.GoTo({8, 0, -4}, 0, true); };
    Run(0.5f, 1.0f / 60);
    const int updates = Probe(g, 1)->Updates;
    Director->SetIsGameRunning(false);
    // The first half second lets the agent brake; the position is taken only afterwards, so the
    // following second can demand a standstill to within a millimetre.
    Run(0.5f, 1.0f / 60);
    const Vector3 at = g->Position();
    Run(1, 1.0f / 60);
    // The count was taken before the stop, so it covers the whole 1.5 s without an update.
    EXPECT_EQ(Probe(g, 1)->Updates, updates);
    EXPECT_TRUE(g->NavMeshAgent()->IsStopped());
    EXPECT_LT(Vector3::Distance(g->Position(), at), 1e-3f) << "braked and stands";
    Director->SetIsGameRunning(true);
    Run(0.5f, 1.0f / 60);
    EXPECT_GT(Probe(g, 1)->Updates, updates);
    // The test asks for no new destination after the restart, so the guard resumes the walk it had
    // before.
    EXPECT_GT(Vector3::Distance(g->Position(), at), 0.5f) << "walks on";
}

TEST_F(StateMachineTest, CleaningExitsTheStateAndTheNextUpdateChoosesAgain)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    Runtime.Tick(1.0f / 60);
    ProbeState* a = Probe(g, 1);
    // Gives the clean-up a destination to clear.
    a->GoTo({8, 0, -4}, 0, true);
    g->Clean();
    EXPECT_EQ(a->Exited, 1);
    EXPECT_EQ(Machine(g)->CurrentState(), nullptr);
    // An exit normally stamps a time before which the state may not return. With that back at 0, A
    // can be entered again on the very next tick.
    EXPECT_EQ(a->ReactivationTime(), 0) << "the clean-up resets the timers";
    EXPECT_EQ(a->GoToDestination(), Vector3::Zero());
    Runtime.Tick(1.0f / 60);
    EXPECT_EQ(a->Entered, 2);
}

// ---- walking ----

TEST_F(StateMachineTest, TheStopDistanceIsNeverBelowAQuarterMoreThanTheAgentsRadius)
{
    // Asking for 0 takes 1.5, otherwise the asked distance counts; either is then raised to at
    // least 1.25 times the radius. With radius 1.6 the floor of 2.0 beats 1.5; with radius 1.0 and
    // 0.5 asked the result is 1.25, not 1.5.
    struct Case
    {
        float radius, minDistance, stop;
    } cases[] = {
        {1.0f, 0, 1.5f}, // the pursuit stop distance
        {1.6f, 0, 2.0f}, // 1.25 x radius
        {0.5f, 3, 3},    // asked for
        {1.0f, 0.5f, 1.25f},
    };
    Enemy* g = MakeRoomGuard(Probes(1));
    ProbeState* a = Probe(g, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", asked " << c.minDistance);
        g->NavMeshAgent()->SetRadius(c.radius);
        // The goal shifts with the radius to z = -3, -2.4, -3.5 and -3, so no row asks for the
        // same point as the row before it and could be answered as a repeat.
        ASSERT_TRUE(a->GoTo({8, 0, -4 + c.radius}, c.minDistance, false));
        EXPECT_FLOAT_EQ(a->MinGoToDistance(), c.stop);
        EXPECT_FLOAT_EQ(g->NavMeshAgent()->StoppingDistance(), c.stop);
    }
}

TEST_F(StateMachineTest, GoToSearchesTheMeshNearTheGoalAndReusesARepeatedRequest)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    Runtime.Tick(1.0f / 60);
    ProbeState* a = Probe(g, 1);
    // 1.5 m off the floor's edge: the mesh point within 2 m.
    ASSERT_TRUE(a->GoTo({0, 0, -16}, 0, true));
    const Vector3 snapped = a->GoToDestination();
    EXPECT_GT(snapped.z, -15.0f);
    // The request is remembered as asked, off the floor, while the destination holds the point
    // found on the mesh.
    EXPECT_EQ(a->LastGoTo().RequestedPosition, (Vector3{0, 0, -16}));
    // Inside the closed cell: no reachable point; nothing changes.
    EXPECT_FALSE(a->GoTo({-10, 0, -10}, 0, true));
    // A refused request leaves the earlier destination in force, so a caller has to look at the
    // returned value to learn that nothing changed.
    EXPECT_EQ(a->GoToDestination(), snapped);
    EXPECT_TRUE(a->GoTo({0, 0, -16}, 0, true));
    EXPECT_EQ(a->GoToDestination(), snapped);
    // The own position: reached at once, the enemy stands.
    const int reached = a->Reached;
    ASSERT_TRUE(a->GoTo(g->Position(), 0, true));
    Runtime.Tick(1.0f / 60);
    EXPECT_EQ(a->Reached, reached + 1);
    // A zero vector stands for having no destination, both after arrival and after a clean-up.
    EXPECT_EQ(a->GoToDestination(), Vector3::Zero());
}

TEST_F(StateMachineTest, AGuardWalksToItsDestinationFacingTheWayAndStops)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    Probe(g, 1)->Enter = [](ProbeState& s) { s.GoTo({8, 0, -4}, 0, true); };
    ASSERT_TRUE(RunUntil([&] { return Probe(g, 1)->Reached == 1; }, 10));
    // Asking for 0 stops the guard at 1.5 m; the rest is slack for the last step.
    EXPECT_LT(Vector3::Distance(g->Position(), {8, 0, -4}), 1.5f + 0.1f);
    // A dot product above 0.9 allows about 26 degrees between the guard's facing and the line of
    // its walk.
    EXPECT_GT(Vector3::Dot(g->Forward(), (Vector3{8, 0, 4}).Normalized()), 0.9f) << "faced its way";
    EXPECT_TRUE(g->NavMeshAgent()->UpdateRotation()) << "given back to the agent";
    const Vector3 stood = g->Position();
    Run(1, 1.0f / 60);
    EXPECT_LT(Vector3::Distance(g->Position(), stood), 0.3f);
}

TEST_F(StateMachineTest, TurningEndsWithinTenDegreesAndSpeedZeroTurnsAtOnce)
{
    Enemy* g = MakeRoomGuard(Probes(1));
    Runtime.Tick(1.0f / 60);
    ProbeState* a = Probe(g, 1);
    // The turns below are measured from this starting direction, so the test ends here if the
    // guard faces elsewhere.
    ASSERT_GT(Vector3::Dot(g->Forward(), {0, 0, 1}), 0.99f);
    a->RotateToDiraction(Engine::Quaternion::AngleAxis(8, Vector3::Up()) * Vector3::Forward(), 90);
    Runtime.Tick(1.0f / 60);
    EXPECT_EQ(a->Rotated, 1) << "8 degrees count as reached";
    EXPECT_GT(Vector3::Dot(g->Forward(), {0, 0, 1}), 0.99f) << "without turning";

    // A speed of 0 means no turning over time: the facing is set at once.
    a->RotateToDiraction({1, 0, 0}, 0);
    Runtime.Tick(1.0f / 60);
    EXPECT_GT(Vector3::Dot(g->Forward(), {1, 0, 0}), 0.999f) << "faced in one frame";

    // From +x to +z is a quarter turn, one second at this speed. Half a second gives 45 degrees,
    // and the last 10 degrees count as reached, so the turn ends after about 0.89 s, within the
    // second run.
    a->RotateToDiraction({0, 0, 1}, 90);
    Run(0.5f, 1.0f / 60);
    EXPECT_NEAR(Vector3::Angle(g->Forward(), {1, 0, 0}), 45, 2) << "90 degrees a second";
    Run(0.5f, 1.0f / 60);
    EXPECT_EQ(a->Rotated, 2);
}

TEST_F(StateMachineTest, AClosedDoorIsForcedOpenThenTheGuardStandsASecondThenCrosses)
{
    RoomGuard* g = MakeRoomGuardAt(Probes(1), {-5, 0, 0});
    ProbeState* a = Probe(g, 1);
    a->Enter = [](ProbeState& s) { s.GoTo({-5, 0, 10}, 0, true); };
    // Stops on the frame in which the door opens, so the waiting flag and the position below are
    // read right at the start of the guard's pause.
    ASSERT_TRUE(RunUntil([&] { return Door->Open; }, 5));
    ASSERT_EQ(Door->OpenedBy.size(), 1u);
    EXPECT_EQ(Door->OpenedBy[0], g);
    EXPECT_TRUE(a->IsWaiting());
    const Vector3 at = g->Position();
    EXPECT_LT(at.z, 5.0f);
    // Just short of the full second, so the guard must still be on its spot to within a
    // millimetre.
    Run(0.95f, 1.0f / 60);
    EXPECT_LT(Vector3::Distance(g->Position(), at), 1e-3f) << "stands still for a second";
    // Past z = 6 the guard is through the doorway; it started at z = 0 and was still below 5 when
    // the door opened.
    ASSERT_TRUE(RunUntil([&] { return g->Position().z > 6; }, 3));
    EXPECT_EQ(Door->OpenedBy.size(), 1u) << "forced once";
    ASSERT_TRUE(RunUntil([&] { return a->Reached == 1; }, 5));
    EXPECT_LT(Vector3::Distance(g->Position(), {-5, 0, 10}), 1.6f);
}

TEST_F(StateMachineTest, ATeleportLinkPutsTheGuardAtItsEndAndItWalksOn)
{
    RoomGuard* g = MakeRoomGuardAt(Probes(1), {10, 0, 0});
    ProbeState* a = Probe(g, 1);
    a->Enter = [](ProbeState& s) { s.GoTo({10, 0, 10}, 0, true); };
    ASSERT_TRUE(RunUntil([&] { return !g->Teleports.empty(); }, 5));
    ASSERT_EQ(g->Teleports.size(), 1u);
    EXPECT_LT(Vector3::Distance(g->Teleports[0], {10, 0, 6.5f}), 0.2f);
    // The position is read in the same frame in which the teleport was recorded, so a guard
    // walking along the link would still be far from its end.
    EXPECT_LT(Vector3::Distance(g->Position(), {10, 0, 6.5f}), 0.2f) << "no walk over the wall";
    EXPECT_FALSE(g->NavMeshAgent()->IsOnOffMeshLink());
    // No second GoTo is made: the destination survives the jump and the agent, now off the link,
    // continues to it.
    ASSERT_TRUE(RunUntil([&] { return a->Reached == 1; }, 5)) << "goes on to its destination";
    EXPECT_LT(Vector3::Distance(g->Position(), {10, 0, 10}), 1.6f);
}

TEST_F(StateMachineTest, DestroyingTheGuardWhileItCrossesALinkLeavesNothingBehind)
{
    RoomGuard* g = MakeRoomGuardAt(Probes(1), {-5, 0, 0});
    // With the door already open the guard goes straight into the crossing, without forcing it or
    // standing for a second first.
    Door->Open = true;
    Probe(g, 1)->Enter = [](ProbeState& s) { s.GoTo({-5, 0, 10}, 0, true); };
    ASSERT_TRUE(RunUntil([&] { return Probe(g, 1)->IsCrossingLink(); }, 5));
    // The list is emptied before the guard is destroyed, so it keeps no entry for the enemy during
    // the frames that follow.
    Spawns->SpawnedEnemies().clear();
    Engine::Destroy(g->GetSceneObject());
    Run(0.5f, 1.0f / 60); // the crossing would step a freed state under ASan
}

// ---- animation and speech ----

TEST(MoveAnimation, TheValueSpansWalkingToHalfAndRunningToOne)
{
    using Game::Utils::FloatRange;
    // Walking maps 0 to walk onto 0 to 0.5, running maps walk to run onto 0.5 to 1. For walk 2,
    // run 4, speed 3 that is 0.5 + 0.5 * (3 - 2) / (4 - 2) = 0.75, and speed 5 gives 1.25. With no
    // walking speed the value does stop at 1: speed 5 of 4 gives 1.0, not 1.125.
    struct Case
    {
        float walk, run, speed, value;
    } cases[] = {
        {2, 4, 1, 0.25f}, {2, 4, 2, 0.5f},  {2, 4, 3, 0.75f},
        {2, 4, 4, 1.0f},  {2, 4, 5, 1.25f}, // above the run range: not clamped
        {3, 3, 3, 0.5f},                    // run speed equal to walk speed
        {0, 4, 2, 0.75f}, {0, 4, 5, 1.0f},  // no walking speed
        {0, 0, 0, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "walk " << c.walk << " run " << c.run << " at " << c.speed);
        EXPECT_FLOAT_EQ(AIState::MoveAnimValue(c.speed, FloatRange(0, c.walk), FloatRange(c.walk, c.run)),
                        c.value);
    }
}

/// A model whose animator has the move, alerted move and emote parameters.
constexpr const char* MOVE_CONTROLLER = R"({
  "m_Name": "Moves",
  "m_Parameters": [{"m_Name": "Move", "m_Type": 1}, {"m_Name": "MoveAlerted", "m_Type": 1},
                   {"m_Name": "Yawn", "m_Type": 4}],
  "m_Layers": [{"m_Name": "Base", "m_DefaultState": "Idle", "m_States": [{"m_Name": "Idle", "m_Length": 1}]}]
})";

TEST_F(StateMachineTest, TheMoveParameterFollowsTheSpeedAndTheAlert)
{
    Engine::AnimatorController controller;
    ASSERT_TRUE(Engine::Json::Read(MOVE_CONTROLLER, controller));
    // The controller is registered before the guard is made, because the setup hook below refers
    // to it by this path.
    Engine::AnimatorControllers::Register("Tests/Moves", std::move(controller));
    Engine::Animator* animator = nullptr;
    Enemy* g = MakeRoomGuard(Probes(1), nullptr, "Guard",
                             [&](Engine::SceneObject* o)
                             {
                                 animator = o->CreateChild("Model")->AddComponent<Engine::Animator>();
                                 animator->SetControllerPath("Tests/Moves");
                             });
    AIConfig* config = g->AIConfig();
    // The name and the hash must belong to the same parameter; the test reads the value back by
    // name.
    config->AnimMapping.Move = {"Move", Engine::AnimatorStringToHash("Move"), 1};
    config->AnimMapping.MoveAlerted = {"MoveAlerted", Engine::AnimatorStringToHash("MoveAlerted"), 1};
    // The goal has to be far enough away that the guard is still walking at the last check, after
    // three seconds at up to 2, 1 and 3 m/s, some 6 m.
    Probe(g, 1)->Enter = [](ProbeState& s) { s.GoTo({8, 0, 6}, 0, true); };
    Run(1, 1.0f / 60);
    EXPECT_NEAR(animator->GetFloat("Move"), 0.5f, 0.02f) << "walking at 2 m/s";
    g->NavMeshAgent()->SetSpeed(1);
    Run(1, 1.0f / 60);
    // Half the walking speed gives half of the walking share: 0.5 * 1 / 2 = 0.25.
    EXPECT_NEAR(animator->GetFloat("Move"), 0.25f, 0.02f);
    g->SetAlert(10);
    g->NavMeshAgent()->SetSpeed(3);
    Run(1, 1.0f / 60);
    EXPECT_NEAR(animator->GetFloat("MoveAlerted"), 0.75f, 0.02f) << "the alerted walk, in the run range";
    // Once alerted, the guard drives the other parameter, and the one it leaves is reset instead
    // of keeping its last 0.25.
    EXPECT_EQ(animator->GetFloat("Move"), 0) << "back to its default";
}

TEST_F(StateMachineTest, ThreeLinesAreAllSaidBeforeAnyIsRepeated)
{
    auto lines = {Clip("Audio/Agents/Hurt1"), Clip("Audio/Agents/Hurt2"), Clip("Audio/Agents/Step")};
    Enemy* g = MakeRoomGuard(Probes(1));
    auto* speaker = g->Speaker();
    // With no interval of its own, the speaker pauses just for the length of each line, so nine
    // lines can follow one another quickly.
    speaker->SetSpeakInterval({0, 0});
    ProbeState* a = Probe(g, 1);
    a->Speeches.assign(lines.begin(), lines.end());
    ASSERT_TRUE(RunUntil([&] { return speaker->GetCanSpeak(); }, 11)) << "the pause drawn at spawn";
    std::vector<std::shared_ptr<const Engine::AudioClip>> said;
    for (int i = 0; i < 9; ++i)
    {
        a->Speak();
        // Speak only plans a line; the plan turns null once the speaker has taken it. Waiting for
        // that before reading the clip makes each entry the line just spoken.
        ASSERT_TRUE(RunUntil([&] { return a->PlannedSpeech() == nullptr; }, 2));
        said.push_back(speaker->Audio()->Clip());
    }
    // The nine lines are checked as entries 0 to 2, 3 to 5 and 6 to 8. Each group must hold all
    // three clips; the same clip may still end one round and begin the next.
    for (int round = 0; round < 3; ++round)
    {
        std::set<const Engine::AudioClip*> distinct;
        for (int i = 0; i < 3; ++i)
            distinct.insert(said[static_cast<size_t>(round * 3 + i)].get());
        EXPECT_EQ(distinct.size(), 3u) << "round " << round;
    }
    // A planned line waits for the speaker's pause.
    ASSERT_TRUE(RunUntil([&] { return speaker->GetCanSpeak(); }, 1))
        << "the pause was the last line's length";
    // Set before the next line is spoken, so that line starts a pause of 5 s, far longer than the
    // one second watched below.
    speaker->SetSpeakInterval({5, 5});
    a->Speak();
    Runtime.Tick(1.0f / 60);
    // The speaker was ready, so the line is taken within one tick; the one planned next is the
    // line that has to wait.
    ASSERT_EQ(a->PlannedSpeech(), nullptr);
    a->Speak();
    Run(1, 1.0f / 60);
    EXPECT_NE(a->PlannedSpeech(), nullptr) << "offered again every frame until the pause is over";
}

} // namespace
