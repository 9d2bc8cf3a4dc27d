// The states of a guard that is not fighting, in the guard room: idle with its variants, the patrol
// legs, the emote at an emote point, and the search around an inspected fact.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/AI/Facts/Fact.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/Sensors/SensorWaypoints.h"
#include "game/AI/States/EmoteState.h"
#include "game/AI/States/LookingForTarget.h"
#include "game/AI/States/PatrolState.h"
#include "tests/game/AI/StateTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;
using TestSupport::ListMachine;
using TestSupport::Make;
using TestSupport::ProbeState;

namespace
{

// One frame at 60 fps. It also serves as the tolerance where a time is only known to the frame.
constexpr float DT = 1.0f / 60;

/// Distance on the floor: the mesh lies a little above it.
float Flat(Vector3 a, Vector3 b)
{
    a.y = b.y = 0;
    return Vector3::Distance(a, b);
}

/// An invalid probe as the default, then the state under test: the machine leaves the state for the
/// probe as soon as the state's own test says no.
template <class S> ListMachine::Recipe Alone()
{
    // The recipe runs for the entity it is given and makes new state objects each time, so guards
    // built from it share none.
    return [](IAIEntity* e, ListMachine::StateList& states)
    {
        auto fallback = std::make_shared<ProbeState>(e, "fallback");
        // As the default, the probe is still entered while invalid; being invalid, it does not
        // compete with the state under test.
        fallback->Valid = false;
        states.push_back(fallback);
        states.push_back(std::make_shared<S>(e));
    };
}

class CalmStatesTest : public TestSupport::GuardRoom
{
protected:
    // Null when the machine is in a state of another type, so the tests use it both as a question
    // and as access to the state.
    template <class S> static S* Current(Enemy* e) { return dynamic_cast<S*>(Machine(e)->CurrentState()); }
    static bool InFallback(Enemy* e) { return Current<ProbeState>(e) != nullptr; }
    /// A fact of the guard's own, as a sense would store it.
    Fact* Remember(Enemy* e, EFactType type, Vector3 at, bool inspected, float lifetime = 30)
    {
        Fact* f = NewFact(e, type, 20, lifetime);
        f->Position = at;
        e->Facts()->AddFact(f, false);
        // The record is read back from the guard's facts, and the flag is set on what is really
        // stored. The pointer is good only while the fact lives: an expired record returns to the
        // pool and may be handed out again.
        Fact* stored = e->Facts()->GetFact(type);
        stored->IsInspected = inspected;
        return stored;
    }
    /// The guard sees the player (a visual fact of him).
    void Sees(Enemy* e, Agent* player)
    {
        Fact* f = NewFact(e, EFactType::TargetVisual);
        f->TargetVisual.Reset(player);
        // A snapshot of where he stands now; it does not follow him if he moves.
        f->Position = player->Position();
        e->Facts()->AddFact(f, false);
    }
};

// ---- idle ----

TEST_F(CalmStatesTest, AnIntegerIdleAlternatesAVariantWithTwoSecondsOfPlainIdle)
{
    // With a variant 3 of 1.5 s, the integer row shows 3 at 0.1 and 1.0 s, plain idle from 1.5 to
    // 3.5 s (so 0 at 1.6 and 3.0), and 3 again at 3.7 s. The other parameter types stay at 0
    // throughout.
    struct Case
    {
        const char* name;
        int type;
        std::vector<int> seen; // at 0.1, 1.0, 1.6, 3.0, 3.7 s
    } cases[] = {
        {"integer", 3, {3, 3, 0, 0, 3}},
        {"boolean", 4, {0, 0, 0, 0, 0}},
        {"trigger", 9, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enemy* g = MakeRoomGuardAt(Make<IdleState>(), {0, 0, -8});
        AIConfig* config = g->AIConfig();
        // Far longer than the 3.7 s observed, so that the idle does not end and start its variants
        // afresh.
        config->IdleState.Duration = {100, 100};
        config->IdleState.Params = {{3, 1.5f}};
        config->AnimMapping.Idle = {"Idle", 42, c.type};
        std::vector<int> seen;
        float at = 0;
        for (float t : {0.1f, 1.0f, 1.6f, 3.0f, 3.7f})
        {
            // Run takes a span, not a moment, so only the time since the last sample is added.
            Run(t - at, DT);
            at = t;
            seen.push_back(Current<IdleState>(g)->IdleParam());
        }
        EXPECT_EQ(seen, c.seen);
        // The guard goes at once and the spawn list is emptied with it, or the next row would run
        // with a destroyed enemy still listed.
        Engine::DestroyImmediate(g->GetSceneObject());
        Spawns->SpawnedEnemies().clear();
    }
}

TEST_F(CalmStatesTest, IdleEndsForAReachableTargetButNotForOneOutOfReach)
{
    struct Case
    {
        const char* name;
        Vector3 player;
        bool leaves;
    } cases[] = {
        {"in the room", {0, 0, -4}, true},
        {"inside the closed cell", {-10, 0, -10}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enemy* g = MakeRoomGuardAt(Alone<IdleState>(), {0, 0, -8});
        g->AIConfig()->IdleState.Duration = {100, 100};
        Runtime.Tick(DT);
        ASSERT_NE(Current<IdleState>(g), nullptr);
        auto* player = MakePlayer(c.player);
        // The fact is given in both rows, so only whether the player can be reached tells them
        // apart.
        Sees(g, player);
        // Long enough to include one of the machine's checks, which come every 0.2 s.
        Run(0.25f, DT);
        EXPECT_EQ(InFallback(g), c.leaves);
        Engine::DestroyImmediate(player->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
        Spawns->SpawnedEnemies().clear();
    }
}

TEST_F(CalmStatesTest, IdleStopsTheGuardAndLastsItsDuration)
{
    Enemy* g = MakeRoomGuardAt(Make<IdleState>(), {0, 0, -8});
    g->AIConfig()->IdleState.Duration = {1, 1};
    Runtime.Tick(DT);
    IdleState* idle = Current<IdleState>(g);
    ASSERT_NE(idle, nullptr);
    // The tick that enters the state already counts against its duration.
    EXPECT_NEAR(idle->StateEndTimer(), 1 - DT, 1e-4f);
    Run(1.1f, DT);
    // The first duration would be used up by now; a value near 0.9 can only come from a second
    // entry.
    EXPECT_GT(idle->StateEndTimer(), 0.5f) << "finished, left and entered again with a new duration";
    EXPECT_LT(Flat(g->Position(), {0, 0, -8}), 1e-3f);
}

// ---- patrol ----

TEST_F(CalmStatesTest, AGuardPatrolsItsRouteOneLegAtATimeIdlingTwoToFiveSecondsBetween)
{
    Enemy* g = MakeRoomGuard(Make<IdleState, PatrolState>());
    SensorWaypoints* sensor = g->Sensors()->WayPoints();
    std::vector<std::string> legs;
    std::vector<float> pauses;
    // Negative until a leg has ended, so the wait before the first leg is not recorded as a pause
    // between legs.
    float left = -1;
    bool patrolling = false;
    // Stops after five legs, or after 3600 frames (60 s) so that a stuck guard fails the
    // comparison below instead of hanging the test.
    for (int i = 0; i < 60 * 60 && legs.size() < 5; ++i)
    {
        Runtime.Tick(DT);
        const bool now = Current<PatrolState>(g) != nullptr;
        // A leg is counted on the frame the patrol state is entered, when the sensor already names
        // the waypoint being walked to.
        if (now && !patrolling)
        {
            ASSERT_NE(sensor->CurrentWaypoint(), nullptr);
            legs.push_back(sensor->CurrentWaypoint()->GetSceneObject()->Name());
            if (left >= 0) pauses.push_back(Engine::Time::TimeSinceLevelLoad() - left);
        }
        // On the frame the patrol is left, the waypoint has moved from current to last, and the
        // pause starts.
        if (!now && patrolling)
        {
            left = Engine::Time::TimeSinceLevelLoad();
            ASSERT_NE(sensor->LastWaypoint(), nullptr);
            EXPECT_LT(Vector3::Distance(g->Position(), sensor->LastWaypoint()->Position()), 1.6f)
                << "arrived";
            EXPECT_FALSE(static_cast<PatrolWaypoint*>(sensor->LastWaypoint())->IsLocked()) << "released";
        }
        patrolling = now;
    }
    // After W3 the route starts over at W1.
    EXPECT_EQ(legs, (std::vector<std::string>{"W1", "W2", "W3", "W1", "W2"}));
    for (float p : pauses)
    {
        EXPECT_GE(p, 2 - DT);
        // The idle lasts up to 5 s, and its end may be noticed one 0.2 s check and one frame
        // later.
        EXPECT_LE(p, 5.2f + DT);
    }
}

TEST_F(CalmStatesTest, NoRouteOrAnAlertKeepsAGuardFromPatrolling)
{
    Enemy* unrouted = MakeRoomGuardAt(Make<IdleState, PatrolState>(), {0, 0, -8}, {0, 0, 1}, "Unrouted");
    Enemy* alerted = MakeRoomGuard(Make<IdleState, PatrolState>(), nullptr, "Alerted");
    // Outlasts the 5 s watched below.
    alerted->SetAlert(100);
    for (int i = 0; i < 5 * 60; ++i)
    {
        Runtime.Tick(DT);
        // Asked on every frame, so even a patrol that is entered and left again at once would be
        // caught.
        ASSERT_EQ(Current<PatrolState>(unrouted), nullptr);
        ASSERT_EQ(Current<PatrolState>(alerted), nullptr);
    }
}

TEST_F(CalmStatesTest, ALegThatCannotBeWalkedFinishesAtOnceAndWaits)
{
    // The only waypoint lies in the closed cell and does not ask for a path: planned, never reachable.
    W[3]->SetValidatePath(false);
    Enemy* g = MakeRoomGuard(Make<IdleState, PatrolState>(), RoutePoint({0, 0, -8}, {W[3]}));
    std::vector<float> entries;
    bool patrolling = false;
    // 12 s hold at least two entries even at the longest spacing of about 5.4 s.
    for (int i = 0; i < 12 * 60; ++i)
    {
        Runtime.Tick(DT);
        const bool now = Current<PatrolState>(g) != nullptr;
        if (now && !patrolling) entries.push_back(Engine::Time::TimeSinceLevelLoad());
        patrolling = now;
    }
    ASSERT_GE(entries.size(), 2u);
    for (size_t i = 1; i < entries.size(); ++i)
    {
        // At most 0.2 s in the leg, then 2 .. 5 s of waiting, caught at the next 0.2 s check.
        EXPECT_GE(entries[i] - entries[i - 1], 2.0f);
        EXPECT_LE(entries[i] - entries[i - 1], 5.4f + DT);
    }
    // Giving up on a leg must also release its waypoint, and the guard has not left its place for
    // it.
    EXPECT_FALSE(W[3]->IsLocked());
    EXPECT_LT(Vector3::Distance(g->Position(), {0, 0, -8}), 0.5f);
}

// ---- emote ----

class EmoteStateTest : public CalmStatesTest
{
protected:
    EmoteStateTest()
    {
        // No reuse delay, so the bench can be handed out without waiting.
        Settings->EmoteReuseTime = {0, 0};
        // Differs from the default forward of the guards, which makes turning to the point's
        // direction measurable.
        Bench->GetTransform().SetForward({1, 0, 0});
        Lamp = Scene->CreateObject("Lamp");
        // Starts inactive, so that only a running emote can be what switches it on.
        Lamp->SetActive(false);
    }
    /// The guard's configuration knows the bench's emote, with the recovery time.
    void Knows(Enemy* g, float recovery)
    {
        AIConfig::EmoteData yawn;
        yawn.ID = "Emote.Yawn";
        yawn.RecoveryTime = recovery;
        yawn.ObjectsToActivate.emplace_back(Lamp);
        // Replaces the whole list, leaving this one emote.
        g->AIConfig()->EmoteState.Emotes = {yawn};
    }
    Engine::SceneObject* Lamp = nullptr;
};

TEST_F(EmoteStateTest, AGuardWalksToThePointEmotesFacingItsWayAndStandsOnceMore)
{
    Enemy* g = MakeRoomGuardAt(Make<IdleState, EmoteState>(), {-4, 0, 0});
    Knows(g, 1);
    ASSERT_TRUE(RunUntil([&] { return Current<EmoteState>(g) != nullptr; }, 1.5f));
    // The machine keeps its state objects, so this pointer also identifies the recovery run
    // further down.
    EmoteState* emote = Current<EmoteState>(g);
    EXPECT_EQ(g->Emotes()->EmotePoint(), Bench);
    // Set while the guard is still on his way, before the point is given back.
    Bench->Data().ReuseTime = {20, 20}; // not handed out again during the test
    ASSERT_TRUE(RunUntil([&] { return emote->IsPositionReached(); }, 8));
    EXPECT_LT(Vector3::Distance(g->Position(), Bench->Position()), 0.7f);
    EXPECT_TRUE(Lamp->ActiveSelf());
    EXPECT_NEAR(g->Emotes()->Duration(), 3, 0.05f);
    Run(0.1f, DT);
    EXPECT_GT(Vector3::Dot(g->Forward(), {1, 0, 0}), 0.99f) << "faces the point's forward";
    // The 3 s are measured from arrival; the walk is not part of them.
    const float reached = Engine::Time::TimeSinceLevelLoad();
    ASSERT_TRUE(RunUntil([&] { return g->Emotes()->EmotePoint() == nullptr; }, 4));
    EXPECT_NEAR(Engine::Time::TimeSinceLevelLoad() - reached, 3, 0.25f);
    EXPECT_FALSE(Lamp->ActiveSelf());
    EXPECT_EQ(Bench->Owner(), nullptr);
    // The recovery: the emote state once more without a point, for its 1 s.
    Run(0.25f + 0.2f + DT, DT);
    // The run before this line spans one 0.2 s check with some margin, so the state is seen again
    // after the point is gone.
    EXPECT_EQ(Current<EmoteState>(g), emote);
    // The recovery of 1 s has to be over within 1.5 s.
    ASSERT_TRUE(RunUntil([&] { return Current<IdleState>(g) != nullptr; }, 1.5f));
    Run(2, DT);
    EXPECT_NE(Current<IdleState>(g), nullptr) << "no third run";
}

TEST_F(EmoteStateTest, AnEmoteMissingFromTheConfigurationStillRunsAndEndsWithoutARecovery)
{
    // Knows is deliberately not called, so the configuration has neither a recovery time nor
    // objects for this emote.
    Enemy* g = MakeRoomGuardAt(Make<IdleState, EmoteState>(), {-10, 0, 0});
    ASSERT_TRUE(
        RunUntil([&] { return Current<EmoteState>(g) && Current<EmoteState>(g)->IsPositionReached(); }, 6));
    Bench->Data().ReuseTime = {20, 20};
    EXPECT_NEAR(g->Emotes()->Duration(), 3, 0.05f);
    ASSERT_TRUE(RunUntil([&] { return Current<IdleState>(g) != nullptr; }, 4));
    // A recovery run would show up in this time, as it does in the test above.
    Run(1.5f, DT);
    EXPECT_NE(Current<IdleState>(g), nullptr);
    EXPECT_EQ(g->Emotes()->EmotePoint(), nullptr);
}

TEST_F(EmoteStateTest, AnyValidTargetBreaksAGuardsEmoteButOnlyThePlayerADogs)
{
    // A lost target gives a guard something to search for, which ends his emote; a dog carries on
    // unless it is the player.
    struct Case
    {
        const char* name;
        bool dog, player, breaks;
    } cases[] = {
        {"guard, a search point", false, false, true},
        {"guard, the player", false, true, true},
        {"dog, a search point", true, false, false},
        {"dog, the player", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enemy* g = MakeRoomGuardAt(c.dog ? Alone<DogEmoteState>() : Alone<EmoteState>(), {-10, 0, 0});
        // Waits for arrival, so that what gets interrupted is the emote itself and not the walk to
        // it.
        ASSERT_TRUE(RunUntil(
            [&] { return Current<EmoteState>(g) && Current<EmoteState>(g)->IsPositionReached(); }, 6));
        TestSupport::StandInPlayer* player = nullptr;
        if (c.player)
        {
            player = MakePlayer({-10, 0, 3});
            Sees(g, player);
        }
        else
        {
            // Not inspected, so it is still a place to go to.
            Remember(g, EFactType::TargetLost, {-8, 0, 2}, false);
        }
        Run(0.25f, DT);
        EXPECT_EQ(InFallback(g), c.breaks);
        if (c.breaks)
        {
            EXPECT_EQ(Bench->Owner(), nullptr) << "the point is freed";
        }
        if (player) Engine::DestroyImmediate(player->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
        Spawns->SpawnedEnemies().clear();
        // In the row where the dog keeps emoting nobody gives the bench back, so it is freed here
        // for the next guard.
        Bench->Reset();
    }
}

// ---- search ----

class SearchTest : public CalmStatesTest
{
protected:
    Enemy* Searcher(Vector3 at)
    {
        Enemy* g = MakeRoomGuardAt(Alone<LookingForTarget>(), at);
        AIConfig* config = g->AIConfig();
        // Ranges with equal ends take the chance out: legs of 4 m, at most 6 s to walk each and 2
        // s to look around.
        config->AlertState.SeekingRange = {4, 4};
        config->AlertState.GoToDuration = {6, 6};
        config->AlertState.LookAtDuration = {2, 2};
        return g;
    }
};

TEST_F(SearchTest, NoSearchWithoutAnInspectedLostTargetOrNoise)
{
    Enemy* g = Searcher({0, 0, -8});
    // Alerted from the start, so the missing inspection is the one thing that holds the search
    // back.
    g->SetAlert(30);
    Remember(g, EFactType::TargetLost, {0, 0, -6}, false);
    Run(1, DT);
    EXPECT_TRUE(InFallback(g)) << "not inspected yet";
    // The same fact, with nothing changed but this flag, now starts the search.
    g->Facts()->GetFact(EFactType::TargetLost)->IsInspected = true;
    Run(0.25f, DT);
    EXPECT_NE(Current<LookingForTarget>(g), nullptr);
}

TEST_F(SearchTest, TheFirstLegFollowsTheFactsDirectionAndTheSearchLastsTheAlert)
{
    Enemy* g = Searcher({0, 0, -8});
    // This bounds the whole search, however many legs fit into it.
    g->SetAlert(8);
    Fact* fact = Remember(g, EFactType::TargetLost, {0, 0, -8}, true);
    fact->Direction = {1, 0, 0};
    ASSERT_TRUE(RunUntil([&] { return Current<LookingForTarget>(g) != nullptr; }, 0.3f));
    LookingForTarget* search = Current<LookingForTarget>(g);
    Runtime.Tick(DT);
    // The fact's position (0, 0, -8) plus 4 m along (1, 0, 0) gives (4, 0, -8).
    EXPECT_LT(Flat(search->GoToPosition(), {4, 0, -8}), 1e-3f);
    EXPECT_FALSE(search->IsLooking());
    ASSERT_TRUE(RunUntil([&] { return search->IsLooking(); }, 4)) << "arrived and looks around";
    EXPECT_LT(Vector3::Distance(g->Position(), {4, 0, -8}), 1.6f);
    // Later legs: random directions, 4 m from where the search began.
    ASSERT_TRUE(RunUntil([&] { return !search->IsLooking(); }, 7));
    // Only the distance can be checked, since the direction is random. It is measured from the
    // alert position, not from the end of the previous leg, so legs do not drift away.
    EXPECT_NEAR(Vector3::Distance(search->GoToPosition(), search->AlertPosition()), 4, 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return InFallback(g); }, 8)) << "over once the alert has run out";
    EXPECT_FALSE(g->IsAlerted());
    // The fact's 30 s lifetime is far from over, so it is the end of the search that invalidates
    // it; otherwise the guard would start on it again.
    EXPECT_FALSE(fact->IsValid) << "not searched again";
}

TEST_F(SearchTest, AnUnreachableSearchPointMakesTheGuardLookAroundAndRetrySoon)
{
    // Beside the closed cell, the fact's direction points into it.
    Enemy* g = Searcher({-10, 0, -6});
    g->AIConfig()->AlertState.SeekingRange = {4, 4};
    g->SetAlert(30);
    Fact* fact = Remember(g, EFactType::TargetLost, {-10, 0, -6}, true);
    // 4 m along this direction from (-10, 0, -6) is (-10, 0, -10), inside the cell.
    fact->Direction = {0, 0, -1};
    ASSERT_TRUE(RunUntil([&] { return Current<LookingForTarget>(g) != nullptr; }, 0.3f));
    LookingForTarget* search = Current<LookingForTarget>(g);
    Runtime.Tick(DT);
    EXPECT_TRUE(search->IsLooking());
    // Zero stands for having no place to go; the wait below relies on that.
    EXPECT_EQ(search->GoToPosition(), Vector3::Zero());
    // Retries come every 1 to 2 s, in random directions, until one leads somewhere reachable.
    Engine::Random::InitState(7);
    const float tried = Engine::Time::TimeSinceLevelLoad();
    ASSERT_TRUE(RunUntil([&] { return search->GoToPosition() != Vector3::Zero(); }, 10));
    // The first retry may not come before its shortest delay of 1 s, less one frame.
    EXPECT_GE(Engine::Time::TimeSinceLevelLoad() - tried, 1 - DT);
    EXPECT_NEAR(Flat(search->GoToPosition(), search->AlertPosition()), 4, 1e-3f);
}

TEST_F(SearchTest, WithoutAnAlertASearchEndsAtOnce)
{
    Enemy* g = Searcher({0, 0, -8});
    Remember(g, EFactType::TargetLost, {0, 0, -8}, true);
    // The search may be entered for a moment, as its fact is inspected, but whenever it is current
    // it must already report that it is finished.
    for (int i = 0; i < 60; ++i)
    {
        Runtime.Tick(DT);
        if (LookingForTarget* search = Current<LookingForTarget>(g))
        {
            EXPECT_TRUE(search->IsFinished);
        }
    }
}

TEST_F(SearchTest, ASearchWhoseFactExpiredEndsAndLeavesTheRecycledRecordAlone)
{
    Enemy* g = Searcher({0, 0, -8});
    g->SetAlert(30);
    // A lifetime of 1 s lets the fact expire in the middle of the search, while the 30 s alert
    // goes on.
    Fact* fact = Remember(g, EFactType::TargetLost, {0, 0, -8}, true, 1);
    ASSERT_TRUE(RunUntil([&] { return Current<LookingForTarget>(g) != nullptr; }, 0.3f));
    ASSERT_TRUE(RunUntil([&] { return g->Facts()->Facts().empty(); }, 1.2f));
    // The expired record is back in the pool; another enemy takes it at once.
    Fact* reused = FactsManager::GetCachedFact();
    // Makes sure the case really arises: the search still points at a record that now belongs to
    // someone else.
    EXPECT_EQ(reused, fact);
    reused->Type = EFactType::TargetLost;
    ASSERT_TRUE(RunUntil([&] { return InFallback(g); }, 0.3f));
    // A search normally invalidates its fact when it ends, and doing so here would wipe out a fact
    // it no longer owns.
    EXPECT_TRUE(reused->IsValid) << "the other enemy's fact is not invalidated";
    // No guard's facts hold this record, so the test returns it to the pool itself.
    FactsManager::ReturnFact(reused);
}

TEST_F(SearchTest, ASearchWhoseRecordCameBackToTheSameGuardEnds)
{
    Enemy* g = Searcher({0, 0, -8});
    g->SetAlert(30);
    Fact* fact = Remember(g, EFactType::TargetLost, {0, 0, -8}, true, 1);
    ASSERT_TRUE(RunUntil([&] { return Current<LookingForTarget>(g) != nullptr; }, 0.3f));
    LookingForTarget* search = Current<LookingForTarget>(g);
    ASSERT_TRUE(RunUntil([&] { return g->Facts()->Facts().empty(); }, 1.2f));
    // The expiry must go unnoticed up to here, or the search would end before the record is
    // reused.
    ASSERT_EQ(Current<LookingForTarget>(g), search) << "the search has not looked at its fact since";
    // The guard learns of a new loss at once, stored in the very record that just expired.
    Fact lost;
    lost.Type = EFactType::TargetLost;
    lost.Lifetime = 30;
    lost.Position = {3, 0, -8};
    // The guard stores the news in a pooled record, not in this local object, as the comparison
    // with the old pointer shows.
    g->Facts()->ReceiveFact(lost);
    Fact* stored = g->Facts()->GetFact(EFactType::TargetLost);
    ASSERT_EQ(stored, fact);
    // Now the record looks just like one worth searching: same address, type and flag. The search
    // can end only by noticing that it is a different fact.
    stored->IsInspected = true;
    Runtime.Tick(DT);
    EXPECT_EQ(search->SearchedFact(), nullptr) << "the expired search ends instead of carrying on with it";
    EXPECT_TRUE(search->IsFinished);
}

} // namespace
