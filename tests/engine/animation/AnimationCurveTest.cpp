/*
 * Checks curve evaluation against values worked out by hand, then clip playback through a ticking
 * Runtime. The curve tests need no engine state; the playback test steps whole frames of 1/60 s
 * and reads the position afterwards.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace Engine;

TEST(AnimationCurve, FlatTangentsFollowTheSmoothStep)
{
    // The walking-bob shape: up, down, back to zero.
    const AnimationCurve bob = AnimationCurve::Flat({{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, -1}, {2, 0}});
    struct Case
    {
        float time, p, q, u;
    };
    // The u column is the fraction of the way between the two neighbouring keys: 0.9 lies between
    // 0.5 and 1, so u = 0.4 / 0.5 = 0.8, the step is 0.896 and the value 1 - 0.896 = 0.104.
    for (Case k : {Case{0.125f, 0, 1, 0.25f}, Case{0.25f, 0, 1, 0.5f}, Case{0.9f, 1, 0, 0.8f}, Case{1.3f, 0, -1, 0.6f}})
    {
        const float expected = k.p + (k.q - k.p) * (3 * k.u * k.u - 2 * k.u * k.u * k.u);
        EXPECT_NEAR(bob.Evaluate(k.time), expected, 1e-6f) << "at " << k.time;
    }
    EXPECT_FLOAT_EQ(bob.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(bob.Evaluate(-3.0f), 0.0f) << "clamped before the first key";
    EXPECT_FLOAT_EQ(bob.Evaluate(9.0f), 0.0f) << "clamped after the last key";
    EXPECT_FLOAT_EQ(bob.EndTime(), 2.0f);
}

TEST(AnimationCurve, TangentsAndKeyOrder)
{
    const AnimationCurve line = AnimationCurve::Linear(0, 2, 4, 10);
    EXPECT_NEAR(line.Evaluate(1), 4.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(3), 8.0f, 1e-5f);
    AnimationCurve unordered({{1, 5, 0, 0}, {0, 1, 0, 0}});
    EXPECT_FLOAT_EQ(unordered.StartTime(), 0.0f);
    EXPECT_FLOAT_EQ(unordered.Evaluate(0.5f), 3.0f);
    // AddKey returns the sorted position, here between the keys at 0 and 1.
    EXPECT_EQ(unordered.AddKey({0.5f, 9, 0, 0}), 1u);
    EXPECT_FLOAT_EQ(unordered.Evaluate(0.5f), 9.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Flat({{2, 7}}).Evaluate(0), 7.0f);
}

TEST(AnimationClipPlayer, PlaysLoopsAndRestsOnTheLastFrame)
{
    Runtime rt;
    auto* obj = rt.Scenes().CreateScene("S")->CreateObject("Lift");
    auto* anim = obj->AddComponent<Animation>();
    anim->AddClip({"Rise", 0.5f, false});
    anim->AddClip({"Idle", 1.0f, true});
    EXPECT_FALSE(anim->Play("Missing"));
    ASSERT_TRUE(anim->Play("Rise"));
    // Forty frames are 0.67 s, past the 0.5 s clip, which must stop at its end.
    for (int i = 0; i < 40; ++i) rt.Tick(1.0f / 60.0f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1.0f);
    ASSERT_TRUE(anim->Play("Idle"));
    // Ninety frames are 1.5 s, so the looping one-second clip has wrapped to 0.5.
    for (int i = 0; i < 90; ++i) rt.Tick(1.0f / 60.0f);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_NEAR(anim->Time(), 0.5f, 1e-3f);
}
