/*
 * Pins down the conventions of the maths, random and date code with small known results. Vectors
 * are compared within a tolerance, while random sequences and dates are compared exactly. The
 * process-wide generator keeps its state between tests, so each random test seeds or resets it
 * before drawing, and equal seeds must then give equal sequences.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace
{
// Compares each axis by itself, so a failure shows which one is off. Angles read back in degrees
// pass a wider tolerance.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Math, RotationConventions)
{
    // Left-handed, Y up, Z forward: a positive yaw turns forward towards +x.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), {1, 0, 0});
    // Facing backwards must be reached by turning about the vertical axis; a pitch over the top
    // would face the same way with up pointing down.
    ExpectNear(Quaternion::LookRotation({0, 0, -1}) * Vector3::Up(), Vector3::Up());
    ExpectNear(Quaternion::Euler(30, 45, 10).EulerAngles(), {30, 45, 10}, 1e-3f);
    // Angles are read back from 0 to 360, so -30 returns as 330.
    ExpectNear(Quaternion::Euler(-30, 0, 0).EulerAngles(), {330, 0, 0}, 1e-3f);
    ExpectNear(Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward()) * Vector3::Up(), Vector3::Forward());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 70, 0)), 70, 1e-3f);
    Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45, 1e-3f);
}

TEST(Math, AnglesAndProjections)
{
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90, 1e-4f);
    // A vector without length has no direction; the answer is zero rather than the NaN a division
    // by its length would give.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    ExpectNear(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::Up()), {1, 0, 3});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    // The step of 3 is longer than the distance of 1, so it stops at the target instead of passing
    // it.
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    // The plain difference is -340; the short way round crosses 360 and is +20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
}

TEST(Math, MatrixInverseRoundTrip)
{
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    // Undoes move, turn and scale together, so a point sent through both matrices comes back to
    // where it started.
    ExpectNear(m.InverseAffine().MultiplyPoint(m.MultiplyPoint({4, -5, 6})), {4, -5, 6});
}

TEST(Random, RangesAndSeeding)
{
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 100));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 100), first[static_cast<size_t>(i)]);

    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 3), 7) << "max <= min gives the minimum";
    bool sawMin = false;
    for (int i = 0; i < 1000; ++i)
    {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the maximum is excluded";
        sawMin |= v == 0;
        // Float arguments pick the other overload, in which the maximum itself may come up.
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    // The width of this range is 4294967295, which does not fit in an int, so working it out in
    // int would overflow. The lowest int is written as a difference because its digits alone
    // exceed the type.
    EXPECT_EQ(Random::Range(-2147483647 - 1, 2147483647) < 2147483647, true);
}

TEST(Random, ResetGoesBackToTheStateANewProcessStartsWith)
{
    const auto draw = []
    {
        std::vector<uint64_t> bits;
        for (int i = 0; i < 8; ++i) bits.push_back(Random::NextBits());
        return bits;
    };
    Random::Reset();
    const std::vector<uint64_t> start = draw();
    // Moves the generator well away from its start, so the reset below has something to undo.
    Random::InitState(42);
    const std::vector<uint64_t> seeded = draw();
    Random::Reset();
    EXPECT_EQ(draw(), start);
    EXPECT_NE(start, seeded);
}

TEST(Random, AStreamOfItsOwnDrawsAsTheProcessGeneratorWouldWithoutMovingIt)
{
    Random::InitState(42);
    std::vector<uint64_t> shared;
    for (int i = 0; i < 8; ++i) shared.push_back(Random::NextBits());
    Random::InitState(7);
    // The first draw after seeding with 7, kept as the answer expected once the stream has done
    // its work.
    const uint64_t nextShared = Random::NextBits();

    // Seeded again just before the stream is used. If any of the stream's draws touched the shared
    // state, the next shared draw would no longer match.
    Random::InitState(7);
    RandomStream stream(42);
    std::vector<uint64_t> own;
    for (int i = 0; i < 8; ++i) own.push_back(stream.NextBits());
    EXPECT_EQ(own, shared) << "the same algorithm, so the same sequence for the same seed";
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_LT(stream.Range(0, 3), 3);
        const float f = stream.Range(1.0f, 2.0f);
        ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
    }
    EXPECT_EQ(Random::NextBits(), nextShared) << "the stream's draws leave the process generator where it was";
    EXPECT_NE(RandomStream::SeedFromName("Guard/Emote"), RandomStream::SeedFromName("Guard/Emote2"));
    // The seed depends on the characters and not on where they are stored, so a literal and a
    // string agree.
    EXPECT_EQ(RandomStream::SeedFromName("Guard/Emote"), RandomStream::SeedFromName(std::string("Guard/Emote")));
}

TEST(DateTime, IsoTextRoundTrip)
{
    DateTime t = DateTime::FromUtc(2024, 3, 1, 8, 5, 3);
    EXPECT_EQ(t.ToIsoString(), "2024-03-01T08:05:03.0000000Z");
    auto back = DateTime::Parse("2024-03-01T08:05:03.0000000Z");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    // One fractional digit is accepted on input, though output writes seven. Half a second more
    // carries through minute, hour and day, and the leap day rolls over into March.
    EXPECT_EQ(DateTime::Parse("2024-02-29T23:59:59.5Z")->AddSeconds(0.5).ToIsoString(),
              "2024-03-01T00:00:00.0000000Z");
    // In turn: no text, a day the month lacks, a month past twelve, a date without a time, a point
    // with no digits after it, and text after the end.
    for (const char* bad : {"", "2024-02-30T00:00:00Z", "2024-13-01T00:00:00Z", "2024-03-01", "2024-03-01T08:05:03.Z",
                            "2024-03-01T08:05:03Zjunk"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    EXPECT_EQ(DateTime::FromUtc(2024, 3, 1).DayNumber() - DateTime::FromUtc(2024, 2, 1).DayNumber(), 29);
    EXPECT_EQ(DateTime::FromUtc(1, 1, 1).Ticks, 0);
}
