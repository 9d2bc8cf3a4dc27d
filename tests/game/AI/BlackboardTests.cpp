/*
 * Pins down an enemy's short-term memory: the fear, charm, dizziness and alert timers, the
 * suspicion level and the remembered positions. Most tests take the blackboard straight from a
 * freshly created enemy, write through its setters, advance it with explicit frame times and read
 * the flags back, so no runtime ticks are involved. Suspicion is tied to the alert: a running
 * alert holds it at 1, and otherwise it keeps what was last set.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Enemy.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// An enemy whose AI may or may not know fear, charm and dizziness.
class StateEnemy : public Enemy
{
public:
    // All on by default, so tests that are not about missing states get every timer.
    bool Fear = true, Charm = true, Dizzy = true;
    bool CanFear() const override { return Fear; }
    bool CanCharm() const override { return Charm; }
    bool CanDizzy() const override { return Dizzy; }
};

class BlackboardTest : public TestSupport::MissionTest
{
protected:
    // Leaves the enemy uninitialised; its blackboard can be used before Initialize.
    StateEnemy* MakeEnemy() { return Scene->CreateObject("Enemy")->AddComponent<StateEnemy>(); }
};

} // namespace

TEST_F(BlackboardTest, TimersAreKeptOnlyForStatesTheEnemyHas)
{
    struct Case
    {
        const char* name;
        bool fear, charm, dizzy;
    } cases[] = {
        {"all states", true, true, true},
        {"dog: dizzy only", false, false, true},
        {"none", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StateEnemy* e = MakeEnemy();
        // The abilities are set before the timers. For the dog, times of 3 and 4 are asked for
        // fear and charm but both read 0, while dizziness reads 5.
        e->Fear = c.fear;
        e->Charm = c.charm;
        e->Dizzy = c.dizzy;
        Blackboard& b = *e->Blackboard();
        b.SetFearTime(3);
        b.SetCharmTime(4);
        b.SetDizzyTime(5);
        EXPECT_EQ(b.FearTime(), c.fear ? 3 : 0);
        EXPECT_EQ(b.CharmTime(), c.charm ? 4 : 0);
        EXPECT_EQ(b.DizzyTime(), c.dizzy ? 5 : 0);
        EXPECT_EQ(b.IsFear(), c.fear);
        EXPECT_EQ(b.IsCharmed(), c.charm);
        EXPECT_EQ(b.IsDizzy(), c.dizzy);
    }
}

// The rows cover a frame longer than what is left (0.01 - 0.02 gives 0), a frame of zero length,
// which changes nothing, and a timer that is already negative, which comes back as 0.
TEST(BlackboardTimer, CountsDownToZeroAndNeverBelow)
{
    struct Case
    {
        float timer, frame, expected;
    } cases[] = {
        {0, 0.02f, 0}, {0.01f, 0.02f, 0}, {1, 0.25f, 0.75f}, {0.5f, 0, 0.5f}, {-1, 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Blackboard::UpdateTimer(c.timer, c.frame), c.expected) << c.timer << " - " << c.frame;
}

TEST_F(BlackboardTest, UpdateRunsEveryTimerOutAndKeepsSuspicionFullWhileAlerted)
{
    Blackboard& b = *MakeEnemy()->Blackboard();
    b.SetFearTime(0.5f);
    b.SetCharmTime(0.5f);
    b.SetDizzyTime(0.5f);
    b.SetAlertTime(0.5f);
    // Setting an alert time fills suspicion at once, before any update.
    EXPECT_EQ(b.Suspicion(), 1);
    b.SetSuspicion(0.2f); // the suspicion controller zeroes it while alerted; the update fills it again
    // Leaves 0.2 s on each timer, so all states still hold.
    b.Update(0.3f);
    EXPECT_EQ(b.Suspicion(), 1);
    EXPECT_TRUE(b.IsFear() && b.IsCharmed() && b.IsDizzy() && b.IsAlerted());
    b.SetSuspicion(0.2f);
    // The last 0.2 s run out within this update. Suspicion is not refilled here, so the alert that
    // ends in a frame no longer counts for that frame.
    b.Update(0.3f);
    EXPECT_FALSE(b.IsFear() || b.IsCharmed() || b.IsDizzy() || b.IsAlerted());
    EXPECT_FLOAT_EQ(b.Suspicion(), 0.2f); // the alert has run out: suspicion keeps its value
}

TEST_F(BlackboardTest, ResetAndDeathClearTheMemory)
{
    Blackboard& b = *MakeEnemy()->Blackboard();
    b.SetFearTime(2);
    b.SetDizzyTime(2);
    b.SetCharmTime(2);
    b.SetAlertTime(2);
    b.SetIsInjured(true);
    b.GuardPosition = {1, 0, 0};
    b.AttackPosition = {2, 0, 0};
    b.WeaponRange = 7;
    // Guarding has no setter here; giving a guard position is enough.
    EXPECT_TRUE(b.IsGuarding());
    // Stores the time of death and drops the suspicion that the alert had raised to 1.
    b.ReportDead(12);
    EXPECT_EQ(b.DeadTime, 12);
    EXPECT_EQ(b.Suspicion(), 0);
    b.Reset();
    EXPECT_FALSE(b.IsFear() || b.IsCharmed() || b.IsDizzy() || b.IsAlerted() || b.IsInjured() ||
                 b.IsGuarding());
    EXPECT_EQ(b.Suspicion(), 0);
    EXPECT_EQ(b.WeaponRange, 0);
    EXPECT_EQ(b.DeadTime, 0);
    EXPECT_EQ(b.AttackPosition.SqrMagnitude(), 0);
}

TEST_F(BlackboardTest, SetAlertTimeOfZeroLeavesSuspicion)
{
    Blackboard& b = *MakeEnemy()->Blackboard();
    b.SetSuspicion(0.4f);
    // A positive time would have raised suspicion to 1; zero starts no alert and so must not touch
    // it.
    b.SetAlertTime(0);
    EXPECT_FLOAT_EQ(b.Suspicion(), 0.4f);
    EXPECT_FALSE(b.IsAlerted());
}

TEST_F(BlackboardTest, EnemyFindsItsSensorsWithEyesWaypointsAndEars)
{
    StateEnemy* e = MakeEnemy();
    // The component has to be on the object before Initialize, where the enemy picks it up.
    ComponentSensors* sensors = e->GetSceneObject()->AddComponent<ComponentSensors>();
    e->Initialize(Director, nullptr);
    ASSERT_EQ(e->Sensors(), sensors);
    EXPECT_NE(sensors->Eyes(), nullptr);
    EXPECT_NE(sensors->WayPoints(), nullptr);
    EXPECT_NE(sensors->Ears(), nullptr);
    EXPECT_EQ(sensors->Eyes()->Target(), nullptr);
}
