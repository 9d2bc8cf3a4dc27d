// The hacking screen's countdown texts, time ratio, indicator choice, warning lights and error colour.
#include <gtest/gtest.h>

#include <string>

#include "game/GUI/Views/InGameViews.h"

using Game::GUI::HackingScreenView;

namespace
{

struct TimeCase
{
    float Seconds;
    const char* Minutes;
    const char* Wholes;
    const char* Hundredths;
};

TEST(HackingScreenTime, TheCountdownShowsMinutesSecondsAndHundredths)
{
    const TimeCase cases[] = {
        {75.3f, "01", "15", "30"},  {5.5f, "00", "05", "50"}, {5.996f, "00", "05", "99"},
        {-2, "00", "00", "00"},     {0, "00", "00", "00"},    {600.25f, "10", "00", "25"},
        {59.999f, "00", "59", "99"}, {6000, "100", "00", "00"},
    };
    for (const TimeCase& c : cases)
    {
        SCOPED_TRACE(c.Seconds);
        const HackingScreenView::TimeTexts texts = HackingScreenView::FormatTime(c.Seconds);
        EXPECT_EQ(texts.Minutes, c.Minutes);
        EXPECT_EQ(texts.Seconds, c.Wholes);
        EXPECT_EQ(texts.Hundredths, c.Hundredths);
    }
}

TEST(HackingScreenTime, TheRatioPicksTheIndicatorAndTheBarWidth)
{
    const HackingScreenView::Indication critical{0.25f, Engine::Color::Red()};
    const HackingScreenView::Indication warning{0.5f, Engine::Color::Yellow()};
    const HackingScreenView::Indication normal{1, Engine::Color::Green()};
    const struct
    {
        float Left, Max, Width;
        const HackingScreenView::Indication* Expected;
    } cases[] = {
        {9, 36, 75, &warning},     {7, 36, 7.0f / 36 * 300, &critical}, {18, 36, 150, &normal},
        {17.9f, 36, 17.9f / 36 * 300, &warning}, {-1, 36, 0, &critical}, {5, 0, 0, &critical},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Left);
        const float ratio = HackingScreenView::TimeRatio(c.Left, c.Max);
        EXPECT_NEAR(ratio * 300, c.Width, 1e-3f);
        EXPECT_EQ(&HackingScreenView::IndicationFor(ratio, critical, warning, normal), c.Expected);
    }
}

TEST(HackingScreenSignals, TheLightsBlinkOnceCriticalAndAWrongPickFlashesForAQuarterSecond)
{
    constexpr float FRAME = 0.125f;
    HackingScreenView::Signals signals;
    signals.Step(FRAME, false);
    EXPECT_FALSE(signals.LightsOn());
    std::string pattern;
    for (int i = 0; i < 12; ++i)
    {
        signals.Step(FRAME, true);
        pattern += signals.LightsOn() ? '#' : '.';
    }
    EXPECT_EQ(pattern, "####....####") << "the first switch shows them, then every 0.5 s";
    signals.Step(FRAME, false);
    EXPECT_FALSE(signals.LightsOn()) << "off once no longer critical";

    signals.Flash();
    EXPECT_TRUE(signals.ErrorShowing());
    signals.Step(FRAME, false);
    EXPECT_TRUE(signals.ErrorShowing());
    signals.Step(FRAME, false);
    EXPECT_FALSE(signals.ErrorShowing()) << "0.25 s";
    signals.Flash();
    signals.Clear();
    EXPECT_FALSE(signals.ErrorShowing());
    EXPECT_FALSE(signals.LightsOn());
}

} // namespace
