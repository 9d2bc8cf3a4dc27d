/*
 * Checks the lookup rules and built-in defaults of the global settings structures. Each test
 * builds its own settings objects, fills the fields its rule depends on and compares the answers,
 * so no loaded content is needed. Where a rule has several branches, a table of cases runs through
 * one loop and the input is streamed into the failure message.
 */
#include <gtest/gtest.h>

#include "game/Settings/GameSettings.h"

using namespace Game::Settings;

namespace
{

TEST(GameSettingsTest, TrophiesByAttempt)
{
    BonusSettings bonus;
    bonus.VictoryBonuses = {10, 20, 30};
    struct Case
    {
        int attempt;
        float bonus;
        int trophies;
    };
    // Bonuses are read from the end: attempt 1 takes the last entry, 30, and attempt 3 the first,
    // 10. Trophies are the entry count plus one minus the attempt, floored at 0 but not capped, so
    // with three entries attempt 0 gives 4 and -2 gives 6, while the bonus is 0 outside 1 to 3.
    const Case cases[] = {{1, 30, 3}, {2, 20, 2}, {3, 10, 1}, {4, 0, 0}, {0, 0, 4}, {-2, 0, 6}, {9, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(bonus.GetTrophyBonus(c.attempt), c.bonus) << c.attempt;
        EXPECT_EQ(bonus.GetNumberOfTrophies(c.attempt), c.trophies) << c.attempt;
    }
    // With no entries the same sum gives 0 + 1 - 1 = 0, and there is no bonus to index.
    EXPECT_EQ(BonusSettings().GetNumberOfTrophies(1), 0);
    EXPECT_EQ(BonusSettings().GetTrophyBonus(1), 0);
    EXPECT_FLOAT_EQ(BonusSettings().MissionAdsBonus, 0.25f);
}

TEST(GameSettingsTest, LootWithTrophyBonusRoundsUp)
{
    BonusSettings bonus;
    bonus.VictoryBonuses = {5, 12.5f};
    EXPECT_EQ(bonus.GetLootWithTrophyBonus(150, 1), 19); // 18.75
    // Attempt 2 takes the 5, and 5% of 200 is already whole, so rounding up must add nothing.
    EXPECT_EQ(bonus.GetLootWithTrophyBonus(200, 2), 10);
    EXPECT_EQ(bonus.GetLootWithTrophyBonus(200, 3), 0);
}

TEST(GameSettingsTest, RarityColours)
{
    RaritySettings rarity;
    EXPECT_EQ(rarity.GetColor(0), Engine::Color(0, 0, 0, 0));
    rarity.Colors = {Engine::Color::White(), Engine::Color::Green(), Engine::Color::Blue()};
    struct Case
    {
        int rarity;
        Engine::Color color;
    };
    // With three colours, index 2 is the last. Legendary must get that same last colour, whereas a
    // negative index gets the all-zero colour and not the first entry.
    const Case cases[] = {
        {0, Engine::Color::White()},
        {2, Engine::Color::Blue()},
        {static_cast<int>(ERarity::Legendary), Engine::Color::Blue()},
        {-1, Engine::Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(rarity.GetColor(c.rarity), c.color) << c.rarity;
}

TEST(GameSettingsTest, Lookups)
{
    GameSettings game;
    // Easy is listed twice to pin that the first match wins: label 10, not 12.
    game.Dificulties = {{EDifficulty::Easy, 10}, {EDifficulty::Hard, 11}, {EDifficulty::Easy, 12}};
    ASSERT_NE(game.GetDificultySettings(EDifficulty::Easy), nullptr);
    EXPECT_EQ(game.GetDificultySettings(EDifficulty::Easy)->LabelID, 10);
    EXPECT_EQ(game.GetDificultySettings(EDifficulty::Frenzia), nullptr);

    game.Money.RankToMoneyConversionRate = {{1, 0.5f}, {3, 2.5f}, {3, 4}};
    EXPECT_EQ(game.GetRankToMoneyConversionRate(1), 0.5f);
    EXPECT_EQ(game.GetRankToMoneyConversionRate(3), 2.5f);
    // A rank without an entry converts at 1; it is not interpolated, which would give 1.5 between
    // ranks 1 and 3.
    EXPECT_EQ(game.GetRankToMoneyConversionRate(2), 1);

    EXPECT_EQ(game.GetLocalization("en"), nullptr);
    game.Localizations = {{"en", "en", "English", ""}, {"de", "de", "Deutsch", ""}};
    ASSERT_NE(game.GetLocalization("de"), nullptr);
    EXPECT_EQ(game.GetLocalization("de")->Name, "Deutsch");
    // Language identifiers are matched with their case.
    EXPECT_EQ(game.GetLocalization("DE"), nullptr);
}

TEST(GameSettingsTest, LookSensitivityByControlType)
{
    GameSettings game;
    EXPECT_EQ(game.Player.LookTouch.Range.Min, 1);
    EXPECT_EQ(game.Player.LookTouch.Range.Max, 50);
    EXPECT_EQ(game.Player.LookTouch.Default, 15);
    // Two different values, so that each result shows which of the two settings was read.
    game.Player.LookTouch.Default = 7;
    game.Player.LookMouse.Default = 3;
    using Game::InputModule::EControlType;
    EXPECT_EQ(game.GetLookSensitivity(EControlType::Touch).Default, 7);
    EXPECT_EQ(game.GetLookSensitivity(EControlType::KeyboardMouse).Default, 3);
    // A value that is neither of the two above falls back to the mouse setting.
    EXPECT_EQ(game.GetLookSensitivity(static_cast<EControlType>(5)).Default, 3);
}

// The literals here repeat the defaults on purpose, so changing a default means changing this test
// as well.
TEST(GameSettingsTest, Defaults)
{
    GameSettings game;
    EXPECT_EQ(GameSettings::TARGET_FPS, 60);
    EXPECT_EQ(game.BasicStartLives, 3);
    EXPECT_EQ(game.MaxLives, 4);
    EXPECT_EQ(game.InteractiveObjects.ScanDistance, 3);
    EXPECT_EQ(game.InteractiveObjects.EffectRange, 10);
    EXPECT_EQ(game.Pickups.EffectRange, 15);
    EXPECT_EQ(game.RateUs.DisplayAfter, 6);
    EXPECT_EQ(game.RateUs.PostponeBy, 9);
    EXPECT_EQ(game.Security.AlarmDuration, 10);
    EXPECT_EQ(game.Security.DeactivationDuration, 120);
    EXPECT_EQ(game.Security.DeactivationReuseDuration, 120);
    EXPECT_EQ(game.Security.ExploitReuseDuration, 60);
    EXPECT_EQ(game.Coins.MaxConinsToSpawn, 3);
    EXPECT_EQ(game.Surface.ScanInterval, 0.5f);
    EXPECT_STREQ(SurfaceSettings::Shaft, "Shaft");
}

} // namespace
