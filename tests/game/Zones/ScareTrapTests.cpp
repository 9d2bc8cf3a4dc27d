// Scare traps of a fixture level: at once or after a drawn delay, once or every time, and the scary
// objects they set off, one of which is thrown towards a random force point.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/Gameplay/Traps/ScareTrap.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

// Each test starts from a freshly loaded level with the player spawned. A fatal failure in SetUp
// keeps googletest from running the test body, so the tests can use Player and Director without
// checking them.
class ScareTraps : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadAndSpawn("ScareTraps.json")); }
};

TEST_F(ScareTraps, AnInstantTrapFiresOnEveryEntryButItsOneShotObjectOnlyOnce)
{
    auto* trap = Get<ScareTrap>("Director/Instant");
    auto* ghost = Get<AnimatedScaryObject>("Director/Ghost");
    // Just one frame is stepped, so the ghost is seen well before its one-second duration can end.
    WalkTo({0, 0, 5}, DT);
    EXPECT_TRUE(ghost->IsActive()) << "a 0-0 delay activates at entry";
    EXPECT_FALSE(trap->IsDelayedActivation());
    Run(1.1f, DT);
    EXPECT_FALSE(ghost->IsActive()) << "its one-second duration is over";
    EXPECT_TRUE(ghost->IsFinished());
    // The player has to leave first, since the trap answers to an entry and not to his standing
    // inside.
    WalkTo({0, 0, 0});
    WalkTo({0, 0, 5}, DT);
    EXPECT_FALSE(trap->IsFinished()) << "the trap itself may fire again";
    EXPECT_FALSE(ghost->IsActive()) << "the object works once";
}

TEST_F(ScareTraps, ADelayedOneShotTrapActivatesOneToTwoSecondsAfterEntryAndNeverAgain)
{
    auto* trap = Get<ScareTrap>("Director/Delayed");
    auto* crate = Get<PhysicalScaryObject>("Director/Crate");
    WalkTo({0, 0, -5}, DT);
    EXPECT_TRUE(trap->IsDelayedActivation());
    // With the frame spent in WalkTo, 1 s - DT has passed since the move, one frame under the
    // shortest delay. The next run brings the total to 2 s + DT, one frame over the longest. A
    // crate set off at the earliest moment must therefore stay active for more than a second to
    // pass the later check.
    Run(1.0f - 2 * DT, DT);
    EXPECT_FALSE(crate->IsActive()) << "not before a second";
    Run(1.0f + 2 * DT, DT);
    EXPECT_TRUE(crate->IsActive()) << "by two seconds";
    EXPECT_TRUE(trap->IsFinished());
    // Lets the crate's first activation run out, so that an active crate at the end could come
    // from the second entry alone.
    Run(3, DT);
    WalkTo({0, 0, 0});
    WalkTo({0, 0, -5}, DT);
    EXPECT_FALSE(trap->IsDelayedActivation()) << "a finished trap ignores entries";
    EXPECT_FALSE(crate->IsActive());
}

TEST_F(ScareTraps, APhysicalObjectIsThrownTowardsOneOfItsForcePointsWithImpulseHundred)
{
    auto* crate = Get<PhysicalScaryObject>("Director/Crate");
    auto* body = Find("Director/Crate")->GetComponent<Engine::Rigidbody>();
    ASSERT_EQ(crate->ForceDirections().size(), 2u);
    // The fixed seed makes the sixteen draws the same on every run, so whether both points come up
    // does not depend on luck.
    Engine::Random::InitState(7);
    std::set<int> targets;
    for (int i = 0; i < 16; ++i)
    {
        // Each round starts from a kinematic body at rest, so Activate has to free the body itself
        // and the speed read afterwards holds nothing from the round before.
        body->SetIsKinematic(true);
        body->SetVelocity(Engine::Vector3::Zero());
        crate->Activate();
        EXPECT_FALSE(body->IsKinematic());
        // No frame is stepped after Activate, so nothing but the impulse has acted: 100 / 1 kg
        // gives a speed of 100.
        const Engine::Vector3 v = body->Velocity();
        EXPECT_NEAR(v.Magnitude(), 100, 0.01f) << "one impulse of 100 on a 1 kg body";
        // A throw at one point gives (100, 0, 0), at the other (0, 0, 100). Comparing the two
        // flags with != demands that exactly one holds, so a throw between the points fails.
        const bool east = std::abs(v.x - 100) < 0.01f, north = std::abs(v.z - 100) < 0.01f;
        EXPECT_TRUE(east != north) << "straight at one of the points";
        targets.insert(east ? 0 : 1);
        crate->Reset();
    }
    EXPECT_EQ(targets.size(), 2u) << "the point is drawn per activation";
}

TEST_F(ScareTraps, AResetEndsARunningDurationAndNothingElse)
{
    auto* ghost = Get<AnimatedScaryObject>("Director/Ghost");
    auto* trap = Get<ScareTrap>("Director/Delayed");
    // Activated directly, with no trap involved. No frame runs before the checks, so the duration
    // cannot end by itself and the Reset must be what ended it.
    ghost->Activate();
    ASSERT_TRUE(ghost->IsActive());
    ghost->Reset();
    trap->Reset();
    EXPECT_FALSE(ghost->IsActive());
    EXPECT_TRUE(ghost->IsFinished()) << "a reset does not re-arm a finished object";
}

} // namespace
