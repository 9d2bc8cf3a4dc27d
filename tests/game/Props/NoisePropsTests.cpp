// The props that answer the player's body, in a small level built from a scene file with the game's
// player: the plank his step drops, the can he bumps, the bucket that falls when touched and the hanging
// figure that jerks as he comes near.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Objects/HangingBody.h"
#include "game/Gameplay/Objects/NoiseProps.h"
#include "tests/game/Security/NoiseLog.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

// Takes its props from the level file by name, so positions and times expected in these tests have
// to match that file.
class NoiseProps : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadAndSpawn("Props.json")); }
    /// Steps until `done` or `seconds` have passed; the seconds it took, or -1.
    float RunUntil(const std::function<bool()>& done, float seconds)
    {
        // The condition is checked before each step, so one that already holds returns 0 without a
        // tick. The check after the loop catches a condition met by the very last step.
        for (float t = 0; t <= seconds; t += DT)
        {
            if (done()) return t;
            Runtime.Tick(DT);
        }
        return done() ? seconds : -1;
    }
    /// Out of the can's volume and back in, `after` seconds after the last entry.
    void BumpCan(float after)
    {
        // Puts the can back first; the last bump pushed it away from the place the player walks
        // to.
        Get<NoiseMakingItem>("Director/Can")->Reset();
        // The walk back in takes the last 0.2 s, so the two walks together last `after` seconds:
        // 1.9 + 0.2 for 2.1. `after` has to be greater than 0.2.
        WalkTo({0, 0, 0}, after - 0.2f);
        WalkTo({0, 0, 5.3f}, 0.2f);
    }
};

} // namespace

TEST_F(NoiseProps, ThePlayersStepRattlesThePlankWhichFallsASecondLaterAndIsGoneAfterItsGroundTime)
{
    auto* plank = Get<FallingObject>("Director/Plank");
    EXPECT_TRUE(plank->IsInitialized());
    auto* body = plank->GetComponent<Engine::Rigidbody>();
    EXPECT_TRUE(body->IsKinematic());
    // Puts him on top of the plank; no call to Activate is made, so the plank has to be set off by
    // his own footsteps.
    Player->GetTransform().SetPosition({6, 1.1f, 0});
    const float stepped = RunUntil([&] { return plank->State() != FallingObject::EState::Ready; }, 2);
    ASSERT_GE(stepped, 0) << "the footsteps find the plank under the player";
    // Timed from the rattle and not from the moment he was placed, because RunUntil starts
    // counting anew.
    const float fell = RunUntil([&] { return plank->State() == FallingObject::EState::Falling; }, 2);
    EXPECT_NEAR(fell, 1.0f, 2 * DT);
    EXPECT_FALSE(body->IsKinematic());
    // The plank stops colliding as soon as it falls.
    EXPECT_FALSE(plank->GetComponent<Engine::Collider>()->Enabled());
    const float gone = RunUntil([&] { return !plank->GetSceneObject()->ActiveSelf(); }, 2);
    EXPECT_NEAR(gone, 1.0f + DT, 2 * DT) << "the frame after its ground time";
    plank->Reset();
    EXPECT_FALSE(plank->GetSceneObject()->ActiveSelf()) << "a fallen plank stays gone";
}

TEST_F(NoiseProps, OnlyThePlayerSetsAPlankOffAndAFallTimeOfZeroNeverFalls)
{
    auto* plank = Get<FallingObject>("Director/Plank");
    // A real agent that is not the player, to show that the plank checks who stepped on it; null
    // is ignored as well.
    Enemy* guard = DirectorObject->CreateChild("Guard")->AddComponent<Enemy>();
    plank->Activate(guard);
    plank->Activate(nullptr);
    EXPECT_EQ(plank->State(), FallingObject::EState::Ready);
    plank->SetFallTime(0);
    plank->Activate(Player);
    EXPECT_EQ(plank->State(), FallingObject::EState::Activation);
    // Three times the one-second delay seen in the level, so a countdown that was running would
    // have ended.
    Run(3, DT);
    EXPECT_EQ(plank->State(), FallingObject::EState::Activation) << "a zero countdown is not running";
}

TEST_F(NoiseProps, BumpingTheCanPushesItEveryTimeButMakesANoiseAtMostEveryTwoSeconds)
{
    auto* can = Get<NoiseMakingItem>("Director/Can");
    TestSupport::NoiseLog noises;
    // The push follows his facing, so it is fixed here to make the can move along z alone.
    Player->GetTransform().SetForward({0, 0, 1});
    WalkTo({0, 0, 5.3f}, 0.2f);
    EXPECT_EQ(noises.Count("Can"), 1);
    // The can rests at z = 6, so it must have moved by at least 5 cm.
    EXPECT_GT(can->Position().z, 6.05f) << "pushed along the player's facing";
    EXPECT_NEAR(can->Position().x, 0, 1e-3f);

    can->Reset();
    EXPECT_NEAR((can->Position() - Engine::Vector3{0, 0.3f, 6}).Magnitude(), 0, 1e-4f) << "back in place";
    BumpCan(1.0f);
    EXPECT_EQ(noises.Count("Can"), 1) << "1 s later: pushed, silent";
    // 2.1 s is more than the two-second gap even if counted from the silent bump, so this one must
    // be heard.
    BumpCan(2.1f);
    EXPECT_EQ(noises.Count("Can"), 2);
}

TEST_F(NoiseProps, ANoiseBeforeTheGameRunsIsSwallowedWithoutDelayingTheNext)
{
    auto* can = Get<NoiseMakingItem>("Director/Can");
    TestSupport::NoiseLog noises;
    Director->SetIsGameRunning(false);
    // Kept for comparison: a swallowed noise must not start the two-second wait, or the call made
    // once the game runs would be silent too.
    const float next = can->NextActivationTime();
    can->MakeNoise();
    EXPECT_EQ(noises.Count("Can"), 0);
    EXPECT_EQ(can->NextActivationTime(), next);
    Director->SetIsGameRunning(true);
    can->MakeNoise();
    EXPECT_EQ(noises.Count("Can"), 1);
}

TEST_F(NoiseProps, TheBucketDropsWhenTouchedAndClangsOnceWhenItLandsUntilItIsHungUpAgain)
{
    auto* bucket = Get<HangingNoiseMakingItem>("Director/Bucket");
    TestSupport::NoiseLog noises;
    WalkTo({-6, 0, 0}, DT);
    ASSERT_TRUE(bucket->IsFinished());
    EXPECT_FALSE(bucket->GetComponent<Engine::Rigidbody>()->IsKinematic());
    EXPECT_EQ(noises.Count("Bucket"), 0) << "not before it lands";
    const float landed = RunUntil([&] { return noises.Count("Bucket") > 0; }, 3);
    ASSERT_GE(landed, 0);
    // The limit lies below two seconds so that a clang from the fallback timer cannot pass for a
    // landing.
    EXPECT_LT(landed, 1.9f) << "on the ground hit, not the two-second fallback";
    // Leaves and comes back, then waits 3 s, longer than the fallback, so a second fall would have
    // had time to clang.
    WalkTo({-12, 0, 0}, 0.5f);
    WalkTo({-6, 0, 0}, 3);
    EXPECT_EQ(noises.Count("Bucket"), 1) << "once until reset";

    bucket->Reset();
    EXPECT_FALSE(bucket->IsFinished());
    EXPECT_TRUE(bucket->GetComponent<Engine::Rigidbody>()->IsKinematic());
    EXPECT_NEAR((bucket->Position() - Engine::Vector3{-6, 2, 0}).Magnitude(), 0, 1e-4f);
}

TEST_F(NoiseProps, ABucketThatNeverLandsClangsTwoSecondsAfterTheTouch)
{
    auto* bucket = Get<HangingNoiseMakingItem>("Director/Bucket");
    // Without gravity the bucket stays in the air, which leaves the timer as the only source of
    // the noise.
    bucket->GetComponent<Engine::Rigidbody>()->SetUseGravity(false);
    TestSupport::NoiseLog noises;
    WalkTo({-6, 0, 0}, DT);
    ASSERT_TRUE(bucket->IsFalling());
    const float t = RunUntil([&] { return noises.Count("Bucket") > 0; }, 3);
    EXPECT_NEAR(t, 2.0f, 3 * DT);
    // Another full fallback period, to show that the timer fires once and does not repeat.
    Run(2, DT);
    EXPECT_EQ(noises.Count("Bucket"), 1);
}

TEST_F(NoiseProps, TheHangingFigureJerksForTheFrameThePlayerComesNear)
{
    auto* figure = Get<HangingBody>("Director/Figure");
    auto* animator = figure->GetComponent<Engine::Animator>();
    // Sets the state the figure must return to after the jerk.
    figure->Idle();
    EXPECT_EQ(animator->GetInteger("state"), 1);
    // Called directly with the player's collider, so the test does not depend on physics contacts
    // and can read the state before any frame runs.
    figure->OnTriggerEnter(Player->GetComponent<Engine::Collider>());
    EXPECT_EQ(animator->GetInteger("state"), 2);
    Runtime.Tick(DT);
    EXPECT_EQ(animator->GetInteger("state"), 1) << "the kept state after the frame";
    figure->Stop();
    EXPECT_EQ(animator->GetInteger("state"), 0);
}
