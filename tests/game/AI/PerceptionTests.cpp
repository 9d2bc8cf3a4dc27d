// What guards notice: the blackboard's alert and decoy, suspicion and its marker, the eyes' zones,
// floors, hidden targets and losses, the stealth meter's answer, the ears' footsteps and noises, and
// none of it in practice missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Objects/DecoyObject.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Misc/GizmoUtils.h"
#include "tests/game/AI/AITestSupport.h"
#include "tests/game/MissionContext/MissionContext.h"

using namespace Game::Gameplay;
using Awareness = SensorEyes::EAwareness;

namespace
{

/// Counts the messages perception sends.
class Journal : public Engine::Object
{
public:
    Journal()
    {
        Game::Messages::Subscribe(Game::MessageID::HUD::RadarShowItem, this, &Journal::OnShow);
        Game::Messages::Subscribe(Game::MessageID::HUD::RadarHideItem, this, &Journal::OnHide);
        Game::Messages::Subscribe(Game::MessageID::Enemy::Alerted, this, &Journal::OnAlerted);
    }
    // Mirrors the constructor's three subscriptions; one left behind would go on pointing at a
    // destroyed journal.
    ~Journal() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::HUD::RadarShowItem, this, &Journal::OnShow);
        Game::Messages::Unsubscribe(Game::MessageID::HUD::RadarHideItem, this, &Journal::OnHide);
        Game::Messages::Unsubscribe(Game::MessageID::Enemy::Alerted, this, &Journal::OnAlerted);
    }
    void OnShow(Engine::Object*, const std::any& p)
    {
        ++Shown;
        // any_cast throws if the payload has another type, so this also checks that the message
        // carries a radar item type.
        EXPECT_EQ(std::any_cast<Game::GUI::ERadarItemType>(p), Game::GUI::ERadarItemType::Suspicion);
    }
    void OnHide(Engine::Object*, const std::any&) { ++Hidden; }
    // Sender and duration are pushed together, so the same index in both lists belongs to the same
    // alert.
    void OnAlerted(Engine::Object* sender, const std::any& p)
    {
        AlertedBy.push_back(sender);
        AlertSeconds.push_back(std::any_cast<float>(p));
    }
    // Shown minus Hidden is the number of markers still up, which is why tests compare the two for
    // equality.
    int Shown = 0, Hidden = 0;
    std::vector<Engine::Object*> AlertedBy;
    std::vector<float> AlertSeconds;
};

/// A noise source.
class Noise : public Engine::Object, public IAttractiveObject
{
public:
    Engine::Vector3 At{0, 0, 0};
    // At 0 the source names no range of its own and each guard's hearing range decides; a positive
    // value replaces that.
    float Range = 0;
    Engine::Vector3 Position() const override { return At; }
    float MaxDistance() const override { return Range; }
    void Inspect(Agent*) override {}
    // The noise travels as the sender of the message, with no payload, so listeners must get
    // position and range from the sender.
    void Appear() { Game::Messages::Send(Game::MessageID::Noise::Appeared, this); }
};

/// A camera or alarm zone that sounds: a security device of its own registered kind, as the level's are.
class Alarm : public SecurityObject, public IAttractiveObject
{
public:
    Engine::Vector3 At{0, 0, 0};
    Engine::Vector3 Position() const override { return At; }
    float MaxDistance() const override { return 0; }
    void Inspect(Agent*) override {}
    void Appear() { Game::Messages::Send(Game::MessageID::Noise::Appeared, this); }
};
NJ_REGISTER_TYPE(Alarm, "Tests.AI.Alarm", SecurityObject);

// Degrees are measured from +Z, the way guards face by default, towards +X. At(12, 90) gives about
// (12, 0, 0), and At(8, 0) gives (0, 0, 8).
Engine::Vector3 At(float distance, float degrees)
{
    const float r = degrees * 3.14159265f / 180.0f;
    return {distance * std::sin(r), 0, distance * std::cos(r)};
}

class PerceptionTest : public TestSupport::AITest
{
protected:
    /// Frames of 10 ms until the condition holds or the seconds run out; the seconds it took, or -1.
    template <class F> float RunUntil(F done, float seconds)
    {
        // The condition is tested before each tick, so one that already holds returns 0. The -1
        // for running out fails the callers' checks for at least 0.
        for (float t = 0; t <= seconds; t += 0.01f)
        {
            if (done()) return t;
            Runtime.Tick(0.01f);
        }
        return -1;
    }
    // In the tests the bare name Messages means this journal, so sending needs the full
    // Game::Messages. As a member it starts listening before the test body makes any guard.
    Journal Messages;
};

// Returns the first fact of that type, or null if the enemy has none. The pointer refers to the
// enemy's own memory, so it should not be kept across a Clean or Despawn.
const Fact* FactOf(Enemy* e, EFactType type)
{
    for (const Fact* f : e->Facts()->Facts())
        if (f->Type == type) return f;
    return nullptr;
}

} // namespace

// ---- blackboard ----

TEST_F(PerceptionTest, AlertingFillsSuspicionEveryFrameAndTellsTheGame)
{
    Enemy* g = MakeGuard({0, 0, 0});
    g->SetAlert(0.5f);
    ASSERT_EQ(Messages.AlertSeconds.size(), 1u);
    EXPECT_EQ(Messages.AlertedBy[0], g);
    EXPECT_EQ(Messages.AlertSeconds[0], 0.5f);
    EXPECT_TRUE(g->IsAlerted());
    // Four frames of 0.1 s reach 0.4 s of the 0.5 s alert. The 0.2 s frame after the loop takes it
    // to 0.6 s, past the end.
    for (int i = 0; i < 4; ++i)
    {
        Runtime.Tick(0.1f);
        EXPECT_EQ(g->Blackboard()->Suspicion(), 1) << "frame " << i;
    }
    Runtime.Tick(0.2f);
    EXPECT_FALSE(g->IsAlerted());
    EXPECT_EQ(g->Blackboard()->Suspicion(), 0) << "with no one in view suspicion starts again from 0";
}

TEST_F(PerceptionTest, TheDecoyCharmsItsKindEverySecond)
{
    Settings->m_FullID = "Agent.Guard";
    Enemy* guard = MakeGuard({0, 0, 0});
    auto other = std::make_unique<Game::Settings::EnemyAgentSettings>();
    other->m_FullID = "Agent.Dog";
    other->Health = 100;
    // MakeGuard works from the fixture's Settings, so the dog's are swapped in while it is made
    // and the guard's put back afterwards.
    std::swap(Settings, other);
    Enemy* dog = MakeGuard({3, 0, 0}, {0, 0, 1}, "Dog");
    std::swap(Settings, other);
    auto* decoy = Scene->CreateObject("Decoy")->AddComponent<DecoyObject>();
    decoy->SetAgentID("Agent.Guard");
    decoy->Initialize(Director);
    Runtime.Tick(0.01f);
    EXPECT_EQ(guard->Blackboard()->Decoy.Get(), decoy);
    // The charm is 3 s. If the guard updates after the decoy in the same frame it has already lost
    // 0.01 s, so both 3 and 2.99 pass.
    EXPECT_NEAR(guard->Blackboard()->CharmTime(), 3, 0.011f) << "whichever ran first in the frame";
    EXPECT_EQ(dog->Blackboard()->Decoy.Get(), nullptr);
    EXPECT_EQ(dog->Blackboard()->CharmTime(), 0);
    const float charm = guard->Blackboard()->CharmTime();
    Runtime.Tick(0.5f);
    EXPECT_FLOAT_EQ(guard->Blackboard()->CharmTime(), charm - 0.5f) << "not again within the second";
    Runtime.Tick(0.5f);
    // Without a renewal about 2 s would be left by now, so a value above 2.9 means the decoy
    // charmed the guard afresh.
    EXPECT_GT(guard->Blackboard()->CharmTime(), 2.9f) << "again after the second";
    Engine::DestroyImmediate(decoy->GetSceneObject());
    EXPECT_EQ(guard->Blackboard()->Decoy.Get(), nullptr) << "a gone decoy reads as none";
}

// ---- suspicion ----

TEST_F(PerceptionTest, SuspicionChargesByPostureAndDistance)
{
    // Expected is the time from 0 to full suspicion. Hiding takes 1.5 times as long as crouching
    // (1.125 s against 0.75 s), and doing both gives the hidden time, not a product of the two.
    struct Case
    {
        const char* name;
        bool crouching, hidden;
        float expected;
    } cases[] = {
        {"crouched at 5 m", true, false, 0.75f},
        {"hidden and moving at 5 m", false, true, 1.125f},
        {"crouched and hidden at 5 m", true, true, 1.125f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The list outlives the guards destroyed at the end of each case, so it is emptied before
        // the next guard is made.
        Spawns->SpawnedEnemies().clear();
        Enemy* g = MakeGuard({0, 0, 0});
        auto* p = MakePlayer({0, 0, 5});
        p->Crouching = c.crouching;
        p->Hidden = c.hidden;
        // A hidden player who keeps still is not seen at all, so the hidden cases have to move for
        // suspicion to charge.
        p->Moving = c.hidden;
        const int shownBefore = Messages.Shown;
        // The first scan sees him; suspicion charges from the next frame.
        Runtime.Tick(0.01f);
        const float full = RunUntil([&] { return g->Blackboard()->Suspicion() >= 1; }, 3);
        EXPECT_NEAR(full, c.expected, 0.03f);
        EXPECT_EQ(Messages.Shown, shownBefore + 1) << "one marker while it charged";
        EXPECT_EQ(Eyes(g)->Target(), nullptr) << "not taken before the enemy is aware";
        // Full suspicion alone does not set the target; the eyes take it at a scan, and 0.2 s is
        // long enough to include one.
        const float aware = RunUntil([&] { return Eyes(g)->Target() == p; }, 0.2f);
        EXPECT_GE(aware, 0) << "taken at the next scan";
        EXPECT_EQ(Messages.Shown, Messages.Hidden) << "the marker went when the enemy became aware";
        Engine::DestroyImmediate(p->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
    }
}

TEST_F(PerceptionTest, AStandingPlayerInViewIsTakenAtOnceWithoutAMarker)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 8});
    Runtime.Tick(0.01f);
    // One tick is enough: a standing player is taken by the first scan, with no time for suspicion
    // to charge and so no marker.
    EXPECT_EQ(Eyes(g)->Target(), p);
    EXPECT_EQ(Messages.Shown, 0);
    EXPECT_TRUE(g->IsAlerted()) << "taking the target alerts for a second";
    ASSERT_FALSE(Messages.AlertSeconds.empty());
    EXPECT_EQ(Messages.AlertSeconds.back(), 1);
}

TEST_F(PerceptionTest, SuspicionDrainsAQuarterASecondAndTheMarkerGoesAtZero)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 5});
    p->Crouching = true;
    Runtime.Tick(0.01f);
    RunUntil([&] { return g->Blackboard()->Suspicion() >= 0.5f; }, 2);
    EXPECT_EQ(Messages.Shown, 1);
    // Moving him behind the guard puts him outside the near zone, which reaches 100 degrees to
    // either side, so nothing charges any more.
    p->Place({0, 0, -5}, {0, 0, 1}); // behind the guard
    Run(0.2f, 0.01f);                // past the next scan, which no longer sees him
    const float before = g->Blackboard()->Suspicion();
    Run(0.4f, 0.01f);
    // A quarter a second over 0.4 s is 0.1. Both readings are taken after the scan that lost him,
    // so no charging is mixed in.
    EXPECT_NEAR(g->Blackboard()->Suspicion(), before - 0.1f, 0.002f);
    EXPECT_EQ(Messages.Hidden, 0) << "the marker stays while suspicion remains";
    // From about half full, draining at 0.25 a second takes around 2 s, so the 3 s limit leaves a
    // margin.
    const float empty = RunUntil([&] { return Messages.Hidden == 1; }, 3);
    EXPECT_GE(empty, 0);
    EXPECT_EQ(g->Blackboard()->Suspicion(), 0);
    EXPECT_EQ(Messages.Shown, 1);
}

TEST_F(PerceptionTest, ADeadGuardHidesItsMarkerAndHasNoSuspicion)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 5});
    p->Crouching = true;
    Runtime.Tick(0.01f);
    RunUntil([&] { return Messages.Shown == 1; }, 1);
    g->Kill();
    // Killing clears suspicion at once, before any tick, while the marker is checked only after
    // the next one.
    EXPECT_EQ(g->Blackboard()->Suspicion(), 0);
    EXPECT_EQ(g->Blackboard()->DeadTime, Engine::Time::TimeSinceLevelLoad());
    Runtime.Tick(0.01f);
    EXPECT_EQ(Messages.Hidden, 1);
    // The player is still crouched in plain view, so a guard that went on charging would raise a
    // second marker within this half second.
    Run(0.5f, 0.01f);
    EXPECT_EQ(Messages.Shown, 1);
    EXPECT_EQ(Eyes(g)->Target(), nullptr);
}

// ---- eyes ----

TEST_F(PerceptionTest, SightZonesScaleWithStealthPostureAndAlert)
{
    // The cases stand on either side of a limit: 29 and 31 m for the long reach, 99 and 101
    // degrees for the near zone, 14 and 16 m for the reach halved by full stealth, 20 and 22 m for
    // a crouched player once the guard is alerted.
    struct Case
    {
        const char* name;
        float distance, degrees, stealth;
        bool crouching, alerted, seen;
    } cases[] = {
        {"20 m at 70 degrees", 20, 70, 0, false, false, false},
        {"8 m at 80 degrees", 8, 80, 0, false, false, true},
        {"29 m ahead", 29, 0, 0, false, false, true},
        {"31 m ahead", 31, 0, 0, false, false, false},
        {"4 m at 99 degrees", 4, 99, 0, false, false, true},
        {"4 m at 101 degrees", 4, 101, 0, false, false, false},
        {"full stealth, crouched, 2 m ahead", 2, 0, 1, true, false, false},
        {"full stealth, standing, 14 m ahead", 14, 0, 1, false, false, true},
        {"full stealth, standing, 16 m ahead", 16, 0, 1, false, false, false},
        {"full stealth, crouched, alerted, 20 m ahead", 20, 0, 1, true, true, true},
        {"full stealth, crouched, alerted, 22 m ahead", 22, 0, 1, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Spawns->SpawnedEnemies().clear();
        Enemy* g = MakeGuard({0, 0, 0});
        auto* p = MakePlayer(At(c.distance, c.degrees));
        p->SetStealth(c.stealth);
        p->Crouching = c.crouching;
        // Set directly on the blackboard; as no tick follows, the alert cannot run down before the
        // query.
        if (c.alerted) g->Blackboard()->SetAlertTime(10);
        // Asks the eyes directly without running a frame, so scan timing and suspicion play no
        // part in the answer.
        EXPECT_EQ(Eyes(g)->CanSeeValidTarget(false), c.seen);
        Engine::DestroyImmediate(p->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
    }
}

TEST_F(PerceptionTest, TheEyesDrawTheirThreeZonesAsTheyUseThem)
{
    std::vector<Game::GizmoShape> shapes;
    Game::GizmoUtils::SetSink([&](const Game::GizmoShape& s) { shapes.push_back(s); });
    // Each pair is a stealth value and the longest reach expected for it: full stealth halves 30 m
    // to 15 m.
    for (const auto& [stealth, reach] : {std::pair{0.0f, 30.0f}, std::pair{1.0f, 15.0f}})
    {
        SCOPED_TRACE(stealth);
        shapes.clear();
        Spawns->SpawnedEnemies().clear();
        Enemy* g = MakeGuard({0, 0, 0});
        // At 50 m he is beyond all zones; he is there to supply the stealth value that scales
        // them.
        auto* p = MakePlayer(At(50, 0));
        p->SetStealth(stealth);
        static_cast<Engine::Component*>(g->Sensors())->OnDebugDraw();
        // Three fans: 13 points on the arc, a line to each from the one before, and one back.
        ASSERT_EQ(shapes.size(), 3u * 14u);
        float farthest = 0, widest = 0;
        // The first line of the first fan starts at the eyes, so every end point below is measured
        // from there.
        const Engine::Vector3 eyes = shapes.front().From;
        for (const Game::GizmoShape& s : shapes)
        {
            EXPECT_EQ(s.Kind, Game::GizmoShape::EKind::Line);
            EXPECT_FALSE(s.Gizmo) << "drawn while the game runs";
            const Engine::Vector3 to = s.To - eyes;
            farthest = std::max(farthest, to.Magnitude());
            // The closing line of a fan ends at the eyes, where the offset is nearly zero and has
            // no meaningful angle.
            if (to.SqrMagnitude() > 0.01f)
                widest = std::max(widest, Engine::Vector3::Angle(Engine::Vector3::Forward(), to));
        }
        EXPECT_NEAR(farthest, reach, 0.01f);
        EXPECT_NEAR(widest, stealth == 0 ? 100.0f : 50.0f, 0.1f) << "the near zone's half angle";
        Engine::DestroyImmediate(p->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
    }
    // The sink holds a reference to the local list, so it is removed before the list goes out of
    // scope.
    Game::GizmoUtils::SetSink({});
}

TEST_F(PerceptionTest, WallsGhostsTheInvisibleAndTheStillHiddenAreNotSeen)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 6});
    EXPECT_TRUE(Eyes(g)->CanSeeValidTarget(false));
    p->Hidden = true;
    EXPECT_FALSE(Eyes(g)->CanSeeValidTarget(false)) << "hidden and still";
    EXPECT_TRUE(Eyes(g)->CanSeeValidTarget(true)) << "unless asked to see the hidden";
    Eyes(g)->CanSeeHiddenTarget = true;
    EXPECT_TRUE(Eyes(g)->CanSeeValidTarget(false)) << "or seen hiding";
    // Put back so that the next check passes because he moves and not because of this flag. The
    // later checks likewise undo one condition before setting the next.
    Eyes(g)->CanSeeHiddenTarget = false;
    p->Moving = true;
    EXPECT_TRUE(Eyes(g)->CanSeeValidTarget(false)) << "hidden but moving";
    p->Hidden = p->Moving = false;
    p->IsGhostMode = true;
    EXPECT_FALSE(Eyes(g)->CanSeeValidTarget(false));
    p->IsGhostMode = false;
    p->IsInvisible = true;
    EXPECT_FALSE(Eyes(g)->CanSeeValidTarget(false));
    p->IsInvisible = false;
    Wall({0, 1.5f, 3}, {2, 3, 0.2f});
    EXPECT_FALSE(Eyes(g)->CanSeeValidTarget(false)) << "behind a wall";
    EXPECT_FALSE(Eyes(g)->IsValidLineOfSight(0.4f));
}

TEST_F(PerceptionTest, ALossIsReportedAfterMoreThanThreeScanTenthsAheadOfTheLastSighting)
{
    Enemy* g = MakeGuard({0, 0, 0});
    // Faces away from the player, so any sighting it knows of must have come from the other guard.
    Enemy* near = MakeGuard({15, 0, 0}, {0, 0, -1}, "Near");
    auto* p = MakePlayer({3, 0, 8}, {1, 0, 0});
    // The wall covers x from -1 to 1 at z = 5. The line to the player at x = 3 passes it at about
    // x = 1.9 and is clear; once he stands at x = 0 it is blocked.
    Wall({0, 1.5f, 5}, {2, 3, 0.2f});
    Runtime.Tick(0.01f);
    ASSERT_EQ(Eyes(g)->Target(), p);
    const Fact* shared = FactOf(near, EFactType::TargetVisual);
    ASSERT_NE(shared, nullptr) << "the sighting reaches the guard 15 m away";
    EXPECT_EQ(shared->Sender.Get(), static_cast<IAIEntity*>(g));
    p->Place({0, 0, 8}, {1, 0, 0});
    // The first scan that misses him marks the loss; it is reported at the first scan past 0.3 s.
    const float lost = RunUntil([&] { return FactOf(g, EFactType::TargetLost) != nullptr; }, 1);
    EXPECT_GT(lost, 0.3f);
    EXPECT_LT(lost, 0.5f);
    const Fact* f = FactOf(g, EFactType::TargetLost);
    ASSERT_NE(f, nullptr);
    // He was last seen at (3, 0, 8) facing +X, so the reported spot is 1.5 m ahead of that
    // sighting. His real place, (0, 0, 8), must not leak into the fact.
    EXPECT_EQ(f->Position, (Engine::Vector3{4.5f, 0, 8}));
    EXPECT_EQ(f->TargetVisual.Get(), p);
    EXPECT_EQ(Eyes(g)->Target(), nullptr);
    EXPECT_NE(FactOf(near, EFactType::TargetLost), nullptr) << "the loss is shared too";
    Runtime.Tick(0.01f);
    // With the eyes' target gone, the guard falls back on the remembered position as its target.
    EXPECT_EQ(g->Targets()->Target()->Type(), ETargetType::Position);
}

TEST_F(PerceptionTest, DizzyOrCharmedGuardsLoseTheirTargetAtOnce)
{
    for (int charmed = 0; charmed < 2; ++charmed)
    {
        SCOPED_TRACE(charmed ? "charmed" : "dizzy");
        Spawns->SpawnedEnemies().clear();
        Enemy* g = MakeGuard({0, 0, 0});
        auto* p = MakePlayer({0, 0, 6});
        Runtime.Tick(0.01f);
        ASSERT_EQ(Eyes(g)->Target(), p);
        if (charmed)
            g->Blackboard()->SetCharmTime(2);
        else
            g->Blackboard()->SetDizzyTime(2);
        // A single 10 ms frame is enough: the delay of more than 0.3 s for a player who slips out
        // of view does not apply here.
        Runtime.Tick(0.01f);
        EXPECT_EQ(Eyes(g)->Target(), nullptr);
        EXPECT_NE(FactOf(g, EFactType::TargetLost), nullptr);
        Engine::DestroyImmediate(p->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
    }
}

TEST_F(PerceptionTest, TheStealthMeterAnswersByZoneAndLine)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 0});
    // Danger lies inside a sight zone, Warning in a wider margin around it. Straight ahead, 25 m
    // is Danger, 35 m is Warning and 40 m is already Hidden.
    struct Case
    {
        const char* name;
        float distance, degrees;
        Awareness expected;
    } cases[] = {
        {"25 m ahead: long danger", 25, 0, Awareness::Danger},
        {"35 m ahead: long warning", 35, 0, Awareness::Warning},
        {"40 m ahead", 40, 0, Awareness::Hidden},
        {"12 m at 90 degrees: middle warning", 12, 90, Awareness::Warning},
        {"4 m at 95 degrees: near danger", 4, 95, Awareness::Danger},
        {"7 m at 140 degrees: near warning", 7, 140, Awareness::Warning},
        {"8 m at 160 degrees", 8, 160, Awareness::Hidden},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One guard serves all cases: no frame runs in between, so it takes no target that would
        // turn later answers into Danger.
        p->Place(At(c.distance, c.degrees), {0, 0, 1});
        EXPECT_EQ(Eyes(g)->GetAwarnessState(p), c.expected);
    }
    p->Place({0, 0, 8}, {0, 0, 1});
    Wall({0, 1.5f, 4}, {2, 3, 0.2f});
    EXPECT_EQ(Eyes(g)->GetAwarnessState(p), Awareness::Hidden) << "behind a wall";
}

TEST_F(PerceptionTest, TheCurrentTargetIsInDanger)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 6});
    Runtime.Tick(0.01f);
    ASSERT_EQ(Eyes(g)->Target(), p);
    Wall({0, 1.5f, 3}, {2, 3, 0.2f});
    // No frame has run since the wall went up, so he is still the current target, and that
    // outweighs the blocked line which gives Hidden in the test above.
    EXPECT_EQ(Eyes(g)->GetAwarnessState(p), Awareness::Danger);
}

// ---- ears ----

class EarsTest : public PerceptionTest
{
protected:
    EarsTest()
    {
        Wall({0, -0.5f, 0}, {40, 1, 40});
        // The surface is created but not baked, so a test can add walls first and then call Bake.
        Surface = Scene->CreateObject("Navigation")->AddComponent<Engine::NavMeshSurface>();
    }
    void Bake() { EXPECT_TRUE(Surface->Bake()); }
    Engine::NavMeshSurface* Surface = nullptr;
};

TEST_F(EarsTest, FootstepsAreHeardFromARunningStandingPlayerWithinRange)
{
    // Both stealth values fit a range of 5 m times (1 - stealth): 0.2 gives 4 m, which still
    // includes a player at 4 m, and 0.25 gives 3.75 m, which does not.
    struct Case
    {
        const char* name;
        float stealth;
        bool crouching, hidden, silent, moving, wall, heard;
    } cases[] = {
        {"running at 4 m", 0, false, false, false, true, false, true},
        {"stealth 0.2: range exactly 4 m", 0.2f, false, false, false, true, false, true},
        {"stealth 0.25: range 3.75 m", 0.25f, false, false, false, true, false, false},
        {"crouching", 0, true, false, false, true, false, false},
        {"hidden", 0, false, true, false, true, false, false},
        {"silent", 0, false, false, true, true, false, false},
        {"standing still", 0, false, false, false, false, false, false},
        {"the mesh does not join them", 0, false, false, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Spawns->SpawnedEnemies().clear();
        // Spans the full 40 m of the floor between the two, cutting the mesh in half. It must
        // stand before the bake to have that effect.
        Engine::BoxCollider* wall = c.wall ? Wall({0, 1.5f, -2}, {40, 3, 0.6f}) : nullptr;
        Bake();
        // Behind the guard, out of the eyes' cones.
        Enemy* g = MakeGuard({0, 0, 0});
        auto* p = MakePlayer({0, 0, -4});
        p->SetStealth(c.stealth);
        p->Crouching = c.crouching;
        p->Hidden = c.hidden;
        p->IsSilent = c.silent;
        p->Moving = c.moving;
        Runtime.Tick(0.01f);
        // Footsteps are stored as a TargetLost fact: the guard learns a place to look at, not a
        // sighting.
        const Fact* f = FactOf(g, EFactType::TargetLost);
        EXPECT_EQ(f != nullptr, c.heard);
        if (f)
        {
            EXPECT_EQ(f->Position, (Engine::Vector3{0, 0, -4}));
        }
        Engine::DestroyImmediate(p->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
        // Removed so that a later bake would join the floor again.
        if (wall) Engine::DestroyImmediate(wall->GetSceneObject());
    }
}

TEST_F(EarsTest, ALostPositionOnTheMeshIsAValidTarget)
{
    Bake();
    Enemy* g = MakeGuard({0, 0, 0});
    Fact* f = NewFact(g, EFactType::TargetLost);
    f->Position = {3, 0, 3};
    g->Facts()->AddFact(f, false);
    // Picks the target from the facts without running a frame, so the eyes and ears cannot add
    // anything of their own.
    g->Targets()->Update(0);
    EXPECT_TRUE(g->Targets()->HasValidTarget());
}

TEST_F(PerceptionTest, ANoiseAlertsTheGuardsInRangeAndAFarOneOnlyTheNearestLivingGuard)
{
    Enemy* a = MakeGuard({0, 0, 0});
    Enemy* b = MakeGuard({10, 0, 0});
    Enemy* c = MakeGuard({100, 0, 0});
    for (Enemy* e : {a, b, c})
        Config(e)->AlertState.Duration = {5, 5};
    Noise noise;
    noise.At = {5, 0, 0};
    noise.Appear();
    EXPECT_EQ(a->Blackboard()->AlertTime(), 5);
    EXPECT_EQ(b->Blackboard()->AlertTime(), 5);
    EXPECT_EQ(c->Blackboard()->AlertTime(), 0) << "95 m off";
    const Fact* heard = FactOf(a, EFactType::TargetObject);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->TargetObject.Get(), static_cast<IAttractiveObject*>(&noise));
    // The noise names no range, so the fact carries the guard's own hearing range of 60 m. That
    // includes a and b at 5 m and leaves out c at 95 m.
    EXPECT_EQ(heard->MaxDistance, 60);
    EXPECT_EQ(FactOf(b, EFactType::TargetObject)->Sender.Get(), static_cast<IAIEntity*>(b)) << "not shared";

    // Alert times and facts go back to nothing, so what is read after the next noise comes from
    // that noise alone.
    for (Enemy* e : {a, b, c})
        e->Clean();
    Noise far;
    // The guards are 200, 210 and 300 m away, all beyond 60 m, so the rule for the nearest one
    // applies.
    far.At = {-200, 0, 0};
    far.Appear();
    EXPECT_EQ(a->Blackboard()->AlertTime(), 5) << "the nearest";
    EXPECT_EQ(b->Blackboard()->AlertTime() + c->Blackboard()->AlertTime(), 0);

    a->Clean();
    a->Kill();
    const size_t alerts = Messages.AlertSeconds.size();
    far.Appear();
    EXPECT_EQ(FactOf(a, EFactType::TargetObject), nullptr) << "a body takes no noise";
    EXPECT_EQ(b->Blackboard()->AlertTime(), 5) << "the nearest living guard";
    // Exactly one more alert was sent, so neither the body nor the third guard raised one.
    EXPECT_EQ(Messages.AlertSeconds.size(), alerts + 1);

    b->Clean();
    Noise ranged;
    // The noise is right where b stands and would be within its 2 m, so b stays out because it is
    // despawned. With a dead, c is the one left, although 90 m away.
    ranged.At = {10, 0, 0};
    ranged.Range = 2;
    b->Despawn();
    ranged.Appear();
    EXPECT_EQ(FactOf(b, EFactType::TargetObject), nullptr) << "an unspawned guard takes no noise";
    EXPECT_NE(FactOf(c, EFactType::TargetObject), nullptr) << "the nearest living guard in play";
}

TEST_F(PerceptionTest, AFarNoiseAlertsOnlyTheNearestOfTheGuardsOutOfHearing)
{
    // One row is a guard's place, his hearing range, whether he is dead, and whether the noise
    // should alert him.
    struct Guard
    {
        Engine::Vector3 At;
        float Hearing;
        bool Dead, Alerted;
    };
    // The noise is at the origin and names no range: each guard hears as far as his own range.
    const struct
    {
        const char* Name;
        std::vector<Guard> Guards;
    } cases[] = {
        {"the nearest made last",
         {{{10, 0, 0}, 5, false, false}, {{8, 0, 0}, 5, false, false}, {{6, 0, 0}, 5, false, true}}},
        {"the nearest made first",
         {{{6, 0, 0}, 5, false, true}, {{8, 0, 0}, 5, false, false}, {{10, 0, 0}, 5, false, false}}},
        {"equal distances: the first in the list",
         {{{0, 0, 7}, 5, false, false}, {{-6, 0, 0}, 5, false, true}, {{6, 0, 0}, 5, false, false}}},
        {"the nearest is a body",
         {{{6, 0, 0}, 5, true, false}, {{8, 0, 0}, 5, false, true}, {{10, 0, 0}, 5, false, false}}},
        {"one hears it, the nearest is out of his range",
         {{{12, 0, 0}, 20, false, true}, {{8, 0, 0}, 5, false, true}, {{10, 0, 0}, 5, false, false}}},
    };
    Noise noise;
    for (const auto& c : cases)
    {
        std::vector<Enemy*> guards;
        for (const Guard& g : c.Guards)
        {
            Enemy* e = MakeGuard(g.At);
            Config(e)->AlertState.Duration = {5, 5};
            // The ears read their range when they initialise.
            Config(e)->Ears.HearingRange = g.Hearing;
            // Restarting the ears makes them pick up the range set above; without it they would
            // keep the one read when the guard was made.
            e->Sensors()->Ears()->Deinitialze();
            e->Sensors()->Ears()->Initialize();
            if (g.Dead) e->Kill();
            guards.push_back(e);
        }
        noise.Appear();
        // Guards were made in the order of the rows, so index i means the same guard in both
        // lists.
        for (size_t i = 0; i < guards.size(); ++i)
        {
            EXPECT_EQ(guards[i]->Blackboard()->AlertTime(), c.Guards[i].Alerted ? 5 : 0)
                << c.Name << ", guard " << i;
            EXPECT_EQ(FactOf(guards[i], EFactType::TargetObject) != nullptr, c.Guards[i].Alerted)
                << c.Name << ", guard " << i;
        }
        // Out of play for the next case.
        for (Enemy* e : guards)
            e->Despawn();
    }

    // Each noise finds its own nearest: the same source at the same spot, after the nearest walked off.
    Enemy* first = MakeGuard({6, 0, 0});
    Enemy* second = MakeGuard({8, 0, 0});
    for (Enemy* e : {first, second})
    {
        Config(e)->AlertState.Duration = {5, 5};
        Config(e)->Ears.HearingRange = 5;
        e->Sensors()->Ears()->Deinitialze();
        e->Sensors()->Ears()->Initialize();
    }
    noise.Appear();
    EXPECT_EQ(first->Blackboard()->AlertTime(), 5);
    EXPECT_EQ(second->Blackboard()->AlertTime(), 0);
    // Resets the first guard's alert to 0, so the 0 checked below shows that the second noise
    // passed him by.
    first->Clean();
    // At 20 m he is now farther from the origin than the second guard at 8 m, so a remembered
    // earlier answer would pick the wrong one.
    first->GetSceneObject()->GetTransform().SetPosition({20, 0, 0});
    noise.Appear();
    EXPECT_EQ(first->Blackboard()->AlertTime(), 0);
    EXPECT_EQ(second->Blackboard()->AlertTime(), 5) << "now the nearest";
}

TEST_F(PerceptionTest, GuardsThatIgnoreAlarmsDoNotAnswerSecurityNoises)
{
    Enemy* a = MakeGuard({0, 0, 0});
    Enemy* b = MakeGuard({2, 0, 0});
    Config(a)->AlertState.Duration = Config(b)->AlertState.Duration = {5, 5};
    // The ears read the flag when they initialise.
    Config(b)->Ears.IgnoreAlarms = true;
    b->Sensors()->Ears()->Deinitialze();
    b->Sensors()->Ears()->Initialize();
    auto* alarm = Scene->CreateObject("Camera")->AddComponent<Alarm>();
    alarm->At = {1, 0, 0};
    alarm->Appear();
    const Fact* heard = FactOf(a, EFactType::TargetObject);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->TargetObject.Get(), static_cast<IAttractiveObject*>(alarm));
    EXPECT_EQ(a->Blackboard()->AlertTime(), 5);
    EXPECT_EQ(FactOf(b, EFactType::TargetObject), nullptr);
    EXPECT_EQ(b->Blackboard()->AlertTime(), 0);
    // Sounds from the same spot as the alarm, so the kind of source is the one difference b can
    // react to.
    Noise noise;
    noise.At = {1, 0, 0};
    noise.Appear();
    EXPECT_NE(FactOf(b, EFactType::TargetObject), nullptr) << "other noises still count";
}

/// A practice mission: the director takes the flag from the scene record it initialises with.
class PracticeTest : public EarsTest
{
protected:
    PracticeTest()
    {
        // The flag has to be in the record before Initialize, which is when the director reads it.
        Root.Record.SetIsPracticeMode(true);
        Director->Initialize(&Root);
        Bake();
    }
    // Root is destroyed right after this body, while the base fixture's director lives on, so the
    // director must let go of the scene first.
    ~PracticeTest() override { Director->SetScene(nullptr); }
    TestSupport::SceneStub Root;
};

TEST_F(PracticeTest, InPracticeNoGuardSeesHearsOrSuspects)
{
    ASSERT_TRUE(Director->IsPraticeMode());
    // Outside practice each case is noticed: standing at 8 m is taken at once, crouching at 5 m
    // fills suspicion in 0.75 s, and running 4 m behind is heard.
    struct Case
    {
        const char* name;
        Engine::Vector3 at;
        bool crouching, moving;
    } cases[] = {
        {"standing 8 m ahead", {0, 0, 8}, false, false},
        {"crouched 5 m ahead", {0, 0, 5}, true, false},
        {"running 4 m behind", {0, 0, -4}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Spawns->SpawnedEnemies().clear();
        Enemy* g = MakeGuard({0, 0, 0});
        Config(g)->AlertState.Duration = {5, 5};
        auto* p = MakePlayer(c.at);
        p->Crouching = c.crouching;
        p->Moving = c.moving;
        // Twice the 0.75 s a crouched player needs to be noticed at this distance, so a guard that
        // still suspected would show it.
        Run(1.5f, 0.01f);
        EXPECT_EQ(Eyes(g)->Target(), nullptr);
        EXPECT_FALSE(Eyes(g)->CanSeeValidTarget(false));
        EXPECT_EQ(g->Blackboard()->Suspicion(), 0);
        EXPECT_TRUE(g->Facts()->Facts().empty());
        Noise noise;
        noise.At = {1, 0, 0};
        noise.Appear();
        EXPECT_TRUE(g->Facts()->Facts().empty()) << "nor heard";
        EXPECT_FALSE(g->IsAlerted());
        Engine::DestroyImmediate(p->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
    }
    // Checked after the loop, so it covers the markers and alerts of all three cases together.
    EXPECT_EQ(Messages.Shown, 0);
    EXPECT_TRUE(Messages.AlertSeconds.empty());
}

TEST_F(PracticeTest, TheStealthMeterStillAnswersInPractice)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 8});
    // The meter only reports where the player stands in the zones, so practice leaves its answer
    // the same while the guards do not react.
    EXPECT_EQ(Eyes(g)->GetAwarnessState(p), Awareness::Danger);
}

TEST_F(PerceptionTest, DestroyedSensorsTakeNoMoreNoises)
{
    Enemy* a = MakeGuard({0, 0, 0});
    // Emptied before the guard is destroyed, so the list does not keep a pointer to it.
    Spawns->SpawnedEnemies().clear();
    Engine::DestroyImmediate(a->GetSceneObject());
    Noise noise;
    noise.At = {1, 0, 0};
    noise.Appear(); // would reach freed ears under ASan
    Game::Messages::Send(Game::MessageID::HidingPlace::PlayerLeave, nullptr); // and freed eyes
    // Nothing is left to compare; getting here without touching the destroyed sensors is the
    // result.
    SUCCEED();
}

TEST_F(PerceptionTest, SeenHidingCloseByTheGuardKeepsSeeingHimUntilHeLeaves)
{
    struct Case
    {
        const char* name;
        float distance;
        bool seesHidden;
    } cases[] = {{"at 5 m", 5, true}, {"at 7 m", 7, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Spawns->SpawnedEnemies().clear();
        Enemy* g = MakeGuard({0, 0, 0});
        auto* p = MakePlayer({0, 0, c.distance});
        Runtime.Tick(0.01f);
        ASSERT_EQ(Eyes(g)->Target(), p);
        // He hides before the message goes out, so the eyes judge a player who is already hidden
        // while still their target.
        p->Hidden = true;
        Game::Messages::Send(Game::MessageID::HidingPlace::PlayerEnter, nullptr);
        EXPECT_EQ(Eyes(g)->CanSeeHiddenTarget, c.seesHidden);
        // Longer than the 0.5 s within which a loss is reported, so a guard that did not see him
        // hide has dropped him by now.
        Run(0.6f, 0.01f);
        EXPECT_EQ(Eyes(g)->Target() == p, c.seesHidden) << "kept while seen hiding, else lost";
        Game::Messages::Send(Game::MessageID::HidingPlace::PlayerLeave, nullptr);
        EXPECT_FALSE(Eyes(g)->CanSeeHiddenTarget);
        if (c.seesHidden)
        {
            EXPECT_EQ(Eyes(g)->Target(), nullptr) << "leaving drops the sighting";
            EXPECT_FALSE(g->Targets()->HasTarget());
        }
        Engine::DestroyImmediate(p->GetSceneObject());
        Engine::DestroyImmediate(g->GetSceneObject());
    }
}

TEST_F(PerceptionTest, SpawningAgainCleansMemorySensesAndMarker)
{
    Enemy* g = MakeGuard({0, 0, 0});
    auto* p = MakePlayer({0, 0, 5});
    p->Crouching = true;
    // Crouching brings up the marker; standing up afterwards gets him taken and leaves facts. The
    // guard then has something of each sort to forget.
    Runtime.Tick(0.01f);
    RunUntil([&] { return Messages.Shown == 1; }, 1);
    p->Crouching = false;
    Run(0.3f, 0.01f);
    ASSERT_EQ(Eyes(g)->Target(), p);
    ASSERT_FALSE(g->Facts()->Facts().empty());
    g->Despawn();
    EXPECT_TRUE(g->Facts()->Facts().empty());
    EXPECT_FALSE(g->Targets()->HasTarget());
    EXPECT_EQ(Eyes(g)->Target(), nullptr);
    EXPECT_EQ(g->Blackboard()->AlertTime(), 0);
    EXPECT_EQ(g->Blackboard()->Suspicion(), 0);
    // Equal counts mean the marker was taken down too and does not outlast the despawn.
    EXPECT_EQ(Messages.Shown, Messages.Hidden);
    // The new point faces -Z, so the player at z = 5 is directly behind. A target or fact after
    // the run could then only be left over from the life before.
    g->Spawn(MakePoint({0, 0, 0}, {0, 0, -1}));
    Run(0.3f, 0.01f);
    EXPECT_EQ(Eyes(g)->Target(), nullptr) << "now facing away";
    EXPECT_TRUE(g->Facts()->Facts().empty());
}
