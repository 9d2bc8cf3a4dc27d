/*
 * Checks the player's stored settings through two views of the same data: the UserSettings
 * accessors, and the raw keys in Engine::Preferences. Writing through one view and reading through
 * the other pins the key names and stored forms, which must stay stable for existing installs to
 * keep their values. The fixture provides the device state the accessors work on, while the last
 * test opens a real store file, closes it and opens it again to prove that values survive.
 */
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/device/Preferences.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/DeviceFixture.h"

using Game::UserSettings;
using Game::InputModule::EControlType;

namespace
{

class UserSettingsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so this member is set up anew before
    // every test body and destroyed after it.
    TestSupport::DeviceFixture device;
};

TEST_F(UserSettingsTest, FreshInstallDefaults)
{
    EXPECT_EQ(UserSettings::GetMusiVolume(), 0.5f);
    // -1 lies outside the levels counted from 0, so a fresh install can be told apart from a
    // stored choice of level 0.
    EXPECT_EQ(UserSettings::GetQualityLevel(), -1);
    EXPECT_EQ(UserSettings::GetPreferredLanguage(), "");
    EXPECT_EQ(UserSettings::GetVersionOfLastSocialMediaVisit(), "");
    EXPECT_EQ(UserSettings::GetAttempts(), 0);
    EXPECT_EQ(UserSettings::GetRateUsState(), static_cast<int>(UserSettings::ERateUsState::NotSet));
    // Runs through all four pairs of control type and map mode, since each pair has a key of its
    // own.
    for (bool map : {false, true})
        for (EControlType type : {EControlType::Touch, EControlType::KeyboardMouse})
            EXPECT_EQ(UserSettings::GetLookSensitivity(type, map), 0.0f);

    // Plain function pointers fit here because the accessors are static. A new flag that starts
    // out false can be added as one more row.
    bool (*flags[])() = {&UserSettings::GetIsMainMenuTutorialCompleted,
                         &UserSettings::GetIsWeaponTutorialCompleted,
                         &UserSettings::GetIsInteractionQuestItemTutorialCompleted,
                         &UserSettings::GetIsInteractionToolTutorialCompleted,
                         &UserSettings::GetIsInteractionBlockedTutorialCompleted,
                         &UserSettings::GetIsEquipmentTutorialFinished,
                         &UserSettings::GetIsGameMapTutorialDone,
                         &UserSettings::GetIsLegelAccepted,
                         &UserSettings::GetWasAnalyticsOffered,
                         &UserSettings::IsAnalyticsEnabled};
    for (auto flag : flags) EXPECT_FALSE(flag());
}

// Each row ties a setter and a getter to the literal key, so renaming a key, or pairing a getter
// with the wrong one, fails here.
TEST_F(UserSettingsTest, FlagsAreStoredUnderTheirKeys)
{
    struct Case
    {
        void (*set)();
        bool (*get)();
        const char* key;
    };
    const Case cases[] = {
        {&UserSettings::SetIsMainMenuTutorialCompleted, &UserSettings::GetIsMainMenuTutorialCompleted,
         "MenuTutorialCompleted"},
        {&UserSettings::SetIsWeaponTutorialCompleted, &UserSettings::GetIsWeaponTutorialCompleted,
         "WeaponTutorialCompleted"},
        {&UserSettings::SetIsInteractionQuestItemTutorialCompleted,
         &UserSettings::GetIsInteractionQuestItemTutorialCompleted, "InteractionQuestItemTutorialCompleted"},
        {&UserSettings::SetIsInteractionToolTutorialCompleted, &UserSettings::GetIsInteractionToolTutorialCompleted,
         "InteractionToolTutorialCompleted"},
        {&UserSettings::SetIsInteractionBlockedTutorialCompleted,
         &UserSettings::GetIsInteractionBlockedTutorialCompleted, "InteractionBlockedTutorialCompleted"},
        {&UserSettings::SetIsEquipmentTutorialFinished, &UserSettings::GetIsEquipmentTutorialFinished,
         "IsEquipmentTutorialFinished"},
        {&UserSettings::SetIsGameMapTutorialDone, &UserSettings::GetIsGameMapTutorialDone, "IsGameMapTutorialDone"},
        {&UserSettings::SetIsLegalAccepted, &UserSettings::GetIsLegelAccepted, "IsLegalAccepted"},
        {&UserSettings::SetAnalyticsOffered, &UserSettings::GetWasAnalyticsOffered, "AnalyticsOffered"},
    };
    for (const Case& c : cases)
    {
        // Checked before the setter runs: if the key were already there, the checks below would
        // prove nothing about this setter.
        EXPECT_FALSE(Engine::Preferences::HasKey(c.key)) << c.key;
        c.set();
        EXPECT_TRUE(c.get()) << c.key;
        // The fallback -5 is a value no flag stores, so a missing key cannot pass for a stored 1.
        EXPECT_EQ(Engine::Preferences::GetInt(c.key, -5), 1) << c.key;
    }
}

TEST_F(UserSettingsTest, AnalyticsSwitchKeepsTheConsentFlag)
{
    UserSettings::SetAnalyticsOffered();
    UserSettings::EnableAnalytics(true);
    EXPECT_EQ(Engine::Preferences::GetInt("EnableAnalytics", -5), 1);
    UserSettings::EnableAnalytics(false);
    // Switching off writes a 0 and does not remove the key; a removed key would give -5 here.
    EXPECT_EQ(Engine::Preferences::GetInt("EnableAnalytics", -5), 0);
    EXPECT_FALSE(UserSettings::IsAnalyticsEnabled());
    // Having been asked and having agreed are separate facts, so turning analytics off must not
    // make the game treat the question as unasked.
    EXPECT_EQ(Engine::Preferences::GetInt("AnalyticsOffered", -5), 1);
}

TEST_F(UserSettingsTest, AttemptsAdd)
{
    // SetAttempts adds its argument to the stored count despite its name: three calls with 1 give
    // 3, and the call with 4 below brings it to 7, not 4.
    for (int i = 0; i < 3; ++i) UserSettings::SetAttempts(1);
    EXPECT_EQ(UserSettings::GetAttempts(), 3);
    UserSettings::SetAttempts(4);
    EXPECT_EQ(Engine::Preferences::GetInt("Attempts"), 7);
}

TEST_F(UserSettingsTest, LookSensitivityKeys)
{
    struct Case
    {
        EControlType type;
        bool map;
        const char* key;
    };
    const Case cases[] = {
        {EControlType::Touch, false, "TouchLookSensitivity"},
        {EControlType::KeyboardMouse, false, "MouseLookSensitivity"},
        {EControlType::Touch, true, "mapTouchLookSensitivity"},
        {EControlType::KeyboardMouse, true, "mapMouseLookSensitivity"},
    };
    // The value grows by one per row, giving 1, 2, 3 and 4, so two pairs sharing a key would show
    // up as a wrong number.
    float value = 1;
    for (const Case& c : cases)
    {
        EXPECT_EQ(UserSettings::GetLookSensitivityKey(c.type, c.map), c.key);
        UserSettings::SetLookSensitivity(c.type, value, c.map);
        EXPECT_EQ(Engine::Preferences::GetFloat(c.key), value) << c.key;
        value += 1;
    }
    // Read after all four writes, so this also shows that the later map value 3 did not overwrite
    // the 1 stored for normal play.
    EXPECT_EQ(UserSettings::GetLookSensitivity(EControlType::Touch, false), 1);
    EXPECT_EQ(UserSettings::GetLookSensitivity(EControlType::Touch, true), 3);
}

TEST_F(UserSettingsTest, ValuesAreWrittenToTheStoreFile)
{
    auto folder = std::filesystem::temp_directory_path() / ("nightjar_usersettings_test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string file = (folder / Engine::Preferences::FILE_NAME).string();
    ASSERT_TRUE(Engine::Preferences::Open(file));
    UserSettings::SetMusicVolume(0.25f);
    UserSettings::SetQualityLevel(2);
    UserSettings::SetPreferredLanguag("de");
    UserSettings::SetRateUsState(static_cast<int>(UserSettings::ERateUsState::Postponed));
    UserSettings::SetVersionOfLastSocialMediaVisit("2024-01");

    // Closing and opening again makes the reads below depend on what reached the file.
    Engine::Preferences::Close();
    ASSERT_TRUE(Engine::Preferences::Open(file));
    EXPECT_EQ(UserSettings::GetMusiVolume(), 0.25f);
    EXPECT_EQ(UserSettings::GetQualityLevel(), 2);
    EXPECT_EQ(UserSettings::GetPreferredLanguage(), "de");
    // Compared with the plain number because that is what the store holds; renumbering the enum
    // would change the meaning of values already saved.
    EXPECT_EQ(UserSettings::GetRateUsState(), 2);
    EXPECT_EQ(UserSettings::GetVersionOfLastSocialMediaVisit(), "2024-01");
    // The store is closed before its folder is removed, so that it no longer works on a file that
    // is gone.
    Engine::Preferences::Close();
    std::filesystem::remove_all(folder);
}

} // namespace
