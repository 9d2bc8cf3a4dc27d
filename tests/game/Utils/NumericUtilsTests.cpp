/*
 * Checks the number, price, range, vector, colour and text helpers against hand-worked results,
 * with the weight on rounding, the ends of the int range and odd input. Several tests run a table
 * of rows through one helper and attach the input to the failure message. The tests share no data,
 * but those that draw random values seed the engine's generator first, which makes their draws
 * repeatable.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Random.h"
#include "game/Utils/ColorUtils.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/IntRange.h"
#include "game/Utils/MathUtils.h"
#include "game/Utils/NumericUtils.h"
#include "game/Utils/Price.h"
#include "game/Utils/RichTextBuilder.h"

using namespace Game::Utils;

TEST(NumericUtils, PriceTextGroupsDigitsInThrees)
{
    struct Case
    {
        int Amount;
        const char* Separator;
        const char* Expected;
    };
    // The minus sign must not count as a digit: -100 stays whole while -1000 is split. INT_MIN has
    // no positive counterpart in int, so a plain negation before grouping would overflow.
    const std::vector<Case> cases = {
        {0, ".", "0"},
        {7, ".", "7"},
        {999, ".", "999"},
        {1000, ".", "1.000"},
        {100000, ".", "100.000"},
        {1234567, ".", "1.234.567"},
        {1234567, ", ", "1, 234, 567"},
        {-100, ".", "-100"},
        {-1000, ".", "-1.000"},
        {-100000, ".", "-100.000"},
        {INT_MIN, ".", "-2.147.483.648"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumericUtils::ToPriceText(c.Amount, c.Separator), c.Expected) << c.Amount;

    // The float overload takes the ceiling before it groups: 999.01 becomes 1000 and gains a
    // separator, while -1.5 goes up to -1.
    EXPECT_EQ(NumericUtils::ToPriceText(1000.2f, "."), "1.001") << "rounded up first";
    EXPECT_EQ(NumericUtils::ToPriceText(999.01f, "."), "1.000");
    EXPECT_EQ(NumericUtils::ToPriceText(0.0f, "."), "0");
    EXPECT_EQ(NumericUtils::ToPriceText(-1.5f, "."), "-1");
    // Converting a float outside the int range is undefined in C++, so the clamp has to come
    // before the cast.
    EXPECT_EQ(NumericUtils::ToPriceText(3e9f, "."), "2.147.483.647") << "beyond int the amount is clamped";
}

TEST(NumericUtils, TimeTextShowsHoursMinutesAndSecondsButNoDays)
{
    struct Case
    {
        float Seconds;
        const char* Expected;
    };
    // 90000 s is a day and an hour, and the day is dropped. 59.9996 counts as a full minute but
    // 4.7 is cut to 4, so neither plain truncation nor plain rounding to seconds satisfies the
    // table.
    const std::vector<Case> cases = {
        {3725, "1:02:05"}, {65, "1:05"},        {5, "05"},      {0, "00"},
        {90000, "1:00:00"}, {86399, "23:59:59"}, {3600, "1:00:00"}, {59.9996f, "1:00"},
        {4.7f, "04"},       {600, "10:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumericUtils::ToTimeText(c.Seconds), c.Expected) << c.Seconds;
}

TEST(NumericUtils, PriceAndLootAreComputedInSinglePrecision)
{
    // 100 x 1.1f is 110 in float but just above 110 in double.
    ASSERT_GT(std::ceil(100.0 * static_cast<double>(1.1f)), 110.0);
    EXPECT_EQ(NumericUtils::CalculatePrice(100, 1.1f), 110);
    EXPECT_EQ(NumericUtils::CalculatePrice(100, 1.5f), 150);
    EXPECT_EQ(NumericUtils::CalculatePrice(3, 0.5f), 2);
    EXPECT_EQ(NumericUtils::CalculatePrice(0, 2.0f), 0);

    // 10 / 100 x 150 is 15 in float but just above 15 in double.
    ASSERT_GT(std::ceil(static_cast<double>(10.0f / 100.0f) * 150.0), 15.0);
    struct Case
    {
        int Loot;
        float Bonuses;
        int Expected;
    };
    // The bonus is a percentage and fractions go up to the next whole number: 1 % of 150 is 1.5,
    // which gives 152.
    const std::vector<Case> cases = {
        {150, 10, 165}, {150, 1, 152}, {150, 0, 150}, {150, 100, 300}, {0, 50, 0}, {999, 33.3f, 1332},
        // A sum beyond the int range stays at its end instead of wrapping.
        {2000000000, 10, INT_MAX}, {100, 1e30f, INT_MAX}, {-2000000000, 10, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumericUtils::CalculateLoot(c.Loot, c.Bonuses), c.Expected) << c.Loot << " " << c.Bonuses;
}

TEST(Ranges, DrawsTestsAndTexts)
{
    Engine::Random::InitState(7);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(IntRange(3, 3).GetRandomValue(), 3);
        drawn.insert(IntRange(0, 2).GetRandomValue());
    }
    // Drawing leaves out the upper end, so 0 to 2 yields 0 and 1, while IsInRange accepts 2.
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    EXPECT_TRUE(IntRange(0, 2).IsInRange(2));
    EXPECT_FALSE(IntRange(0, 2).IsInRange(3));

    EXPECT_TRUE(FloatRange(0, 0).IsEmpty());
    EXPECT_FALSE(FloatRange(0, 1).IsEmpty());
    EXPECT_TRUE(FloatRange(1, 2).IsInRange(2.0f));
    for (int i = 0; i < 200; ++i)
    {
        float v = FloatRange(-1.5f, 2.5f).GetRandomValue();
        EXPECT_TRUE(v >= -1.5f && v <= 2.5f) << v;
    }

    EXPECT_EQ(FloatRange(1.5f, 2), FloatRange(1.5f, 2));
    EXPECT_FALSE(FloatRange(1.5f, 2) == FloatRange(1.5f, 3));
    // Swapped ends make a different range, so the three entries collapse to two.
    std::unordered_set<IntRange> set = {IntRange(1, 2), IntRange(1, 2), IntRange(2, 1)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(FloatRange(1.5f, 2).ToString(), "Min: [1.5] Max: [2]");
    EXPECT_EQ(IntRange(-3, 40).ToString(), "Min: [-3] Max: [40]");
}

TEST(Price, EmptyWithoutAResource)
{
    EXPECT_TRUE(PriceExtensions::IsEmpty(nullptr));
    Price p;
    // The missing resource decides, not the amount: 5 of nothing is still empty.
    p.Amount = 5;
    EXPECT_TRUE(PriceExtensions::IsEmpty(p));
    p.ResourceID = "Resource.Money";
    EXPECT_FALSE(PriceExtensions::IsEmpty(&p));
}

TEST(MathUtils, SinCosFollowsTheLibraryFunctionsInEveryQuadrant)
{
    // The sweep covers a little over three full turns on both sides of zero, so large and negative
    // angles are tested too.
    for (float x = -20.0f; x <= 20.0f; x += 0.01f)
    {
        float s, c;
        MathUtils::SinCos(x, s, c);
        ASSERT_NEAR(s, std::sin(x), 2e-6f) << x;
        ASSERT_NEAR(c, std::cos(x), 2e-6f) << x;
    }
    float s, c;
    MathUtils::SinCos(0.0f, s, c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
}

TEST(MathUtils, RandomVectorsStayInsideTheCone)
{
    Engine::Random::InitState(11);
    // The last axis has a squared length of 0.94, so the results must be normalised whatever
    // length comes in.
    const Engine::Vector3 axes[] = {{0, 0, 1}, {1, 0, 0}, {0.3f, -0.2f, -0.9f}};
    for (Engine::Vector3 axis : axes)
    {
        Engine::Vector3 exact = MathUtils::RandomVectorInsideCone(axis, 0.0f);
        EXPECT_NEAR(Engine::Vector3::Distance(exact, axis.Normalized()), 0.0f, 1e-5f);
        float widest = 0;
        for (int i = 0; i < 500; ++i)
        {
            Engine::Vector3 v = MathUtils::RandomVectorInsideCone(axis, 10.0f);
            EXPECT_NEAR(v.Magnitude(), 1.0f, 1e-5f);
            float angle = Engine::Vector3::Angle(axis, v);
            EXPECT_LE(angle, 10.01f);
            widest = std::max(widest, angle);
        }
        // The angle is measured from the axis, not across the cone; a draw beyond 9 degrees shows
        // that the outer part is reached as well.
        EXPECT_GT(widest, 9.0f);
    }
    Engine::Quaternion rot = Engine::Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Engine::Vector3::Distance(MathUtils::RandomVectorInsideCone(rot, 0.0f), {1, 0, 0}), 0.0f, 1e-5f);
}

TEST(ColorUtils, FromRGBDividesBy255)
{
    Engine::Color c = ColorUtils::FromRGB(255, 0, 51, 102);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
}

TEST(RichTextBuilder, ReferencesAreAddedAndTakenOutInOrder)
{
    using namespace RichTextBuilder;
    EXPECT_EQ(AddSettingsReference("Take [id=] now [id=]", "Item.Key"), "Take [id=Item.Key] now [id=]");
    EXPECT_EQ(AddSettingsReference("Take ", "Item.Key"), "Take [id=Item.Key]");
    // A reference that already has an id is not a placeholder, so the new one goes at the end.
    EXPECT_EQ(AddSettingsReference("Full [id=A]", "B"), "Full [id=A][id=B]");

    std::vector<std::string> ids;
    EXPECT_EQ(GetSettingsReferences("Get [id=Item.Key] and [id=Resource.Money]!", ids, "$image$"),
              "Get $image$ and $image$!");
    EXPECT_EQ(ids, (std::vector<std::string>{"Item.Key", "Resource.Money"}));

    ids.clear();
    EXPECT_EQ(GetSettingsReferences("[id=]x", ids, "#"), "#x");
    EXPECT_EQ(ids, (std::vector<std::string>{""})) << "an empty identifier is listed too";

    // Inputs the texts never hold end the scan instead of looping.
    ids.clear();
    // A tag without its closing bracket stays in the text and adds no id.
    EXPECT_EQ(GetSettingsReferences("a [id=A] b [id=open", ids, "#"), "a # b [id=open");
    EXPECT_EQ(ids, (std::vector<std::string>{"A"}));
    ids.clear();
    // The replacement is itself a tag, so the scan has to go on behind the inserted text or it
    // would find it again forever.
    EXPECT_EQ(GetSettingsReferences("[id=A][id=B]", ids, "[id=]"), "[id=][id=]");
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B"}));
}
