#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("nj-prefs-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_File = (m_Dir / Preferences::FILE_NAME).string();
        m_OldLevel = Log::Level();
        Log::SetLevel(ELogLevel::Off);
    }
    void TearDown() override
    {
        Preferences::Close();
        Log::SetLevel(m_OldLevel);
        fs::remove_all(m_Dir);
    }
    void WriteFile(const std::string& text)
    {
        std::ofstream(m_File, std::ios::binary) << text;
    }
    fs::path m_Dir;
    std::string m_File;
    ELogLevel m_OldLevel = ELogLevel::Info;
};
} // namespace

TEST_F(PreferencesTest, AbsentKeysGiveDefaultsAndEverySetIsSaved)
{
    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_EQ(Preferences::GetFloat("Music", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetInt("QualityLevel", -1), -1);
    EXPECT_EQ(Preferences::GetString("PreferredLanguage"), "");
    EXPECT_FALSE(fs::exists(m_File));

    Preferences::SetInt("Attempts", 3);
    EXPECT_TRUE(fs::exists(m_File)) << "a set saves at once";
    Preferences::SetFloat("Music", 0.1f);
    Preferences::SetString("PreferredLanguage", "de");
    Preferences::SetInt("Attempts", 4);

    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_EQ(Preferences::GetInt("Attempts"), 4);
    EXPECT_EQ(Preferences::GetFloat("Music"), 0.1f);
    EXPECT_EQ(Preferences::GetString("PreferredLanguage"), "de");
    // A key holding another type reads as the default.
    EXPECT_EQ(Preferences::GetInt("Music", 7), 7);
    EXPECT_EQ(Preferences::GetString("Attempts", "none"), "none");

    Preferences::DeleteKey("Attempts");
    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_FALSE(Preferences::HasKey("Attempts"));
    EXPECT_TRUE(Preferences::HasKey("Music"));
}

TEST_F(PreferencesTest, InvalidFileIsReportedAndGivesAnEmptyStore)
{
    const std::string cases[] = {
        "",
        "{\"ints\":{\"a\":1},",
        std::string("\x00\x01\x02", 3),
        "[1,2]",
        "{\"ints\":{\"a\":1.5}}",
        "{\"ints\":{\"a\":1,\"b\":4294967296}}",
        "{\"strings\":{\"a\":3}}",
        "{\"floats\":{\"a\":1e300}}",
        "{\"bools\":{}}",
    };
    for (const std::string& text : cases)
    {
        WriteFile(text);
        std::string error;
        EXPECT_FALSE(Preferences::Open(m_File, &error)) << text;
        EXPECT_NE(error.find(m_File), std::string::npos) << text;
        EXPECT_FALSE(Preferences::HasKey("a")) << "nothing half-loaded: " << text;
        EXPECT_EQ(Preferences::GetInt("a", -5), -5);
    }
    // The store still works and replaces the bad file on the next set.
    Preferences::SetInt("a", 2);
    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_EQ(Preferences::GetInt("a"), 2);
}

TEST(Device, FactsScreenQualityAndLinksAreSettable)
{
    Device::Reset();
    EXPECT_EQ(Device::SystemLanguage(), "en");
    ASSERT_TRUE(Device::QueryApiLevel().has_value());

    DeviceFacts facts;
    facts.Language = "pl";
    facts.SystemMemoryMB = 1999;
    facts.ApiLevel.reset();
    facts.OperatingSystem = "Android OS 9 / API-28";
    Device::SetFacts(facts);
    EXPECT_EQ(Device::SystemLanguage(), "pl");
    EXPECT_EQ(Device::SystemMemorySize(), 1999);
    EXPECT_FALSE(Device::QueryApiLevel().has_value());
    EXPECT_EQ(Device::OperatingSystem(), "Android OS 9 / API-28");
    EXPECT_EQ(Device::GraphicsDeviceType(), EGraphicsDeviceType::Null) << "headless draws nothing";
    facts.GraphicsDeviceType = EGraphicsDeviceType::OpenGLES2;
    facts.GraphicsDeviceName = "Adreno (TM) 306";
    Device::SetFacts(facts);
    EXPECT_EQ(Device::GraphicsDeviceType(), EGraphicsDeviceType::OpenGLES2);
    EXPECT_EQ(Device::GraphicsDeviceName(), "Adreno (TM) 306");
    for (const char* bad : {"", "english", "EN", "e1"})
    {
        facts.Language = bad;
        Device::SetFacts(facts);
        EXPECT_EQ(Device::SystemLanguage(), "en") << bad;
    }

    Screen::SetResolution(720, 1280);
    Screen::SetSleepTimeout(Screen::NEVER_SLEEP);
    Screen::SetTargetFrameRate(60);
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NEVER_SLEEP);
    EXPECT_EQ(Screen::TargetFrameRate(), 60);

    QualitySettings::SetQualityLevel(0, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(QualitySettings::LastChangeAppliedExpensive());
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(QualitySettings::LastChangeAppliedExpensive());
    EXPECT_EQ(QualitySettings::ChangeCount(), 2);

    Device::OpenUrl("market://details?id=com.nightjar.game");
    ASSERT_EQ(Device::OpenedUrls().size(), 1u);
    EXPECT_EQ(Device::OpenedUrls()[0], "market://details?id=com.nightjar.game");
    Device::Reset();
    EXPECT_TRUE(Device::OpenedUrls().empty());
    EXPECT_EQ(Device::GraphicsDeviceType(), EGraphicsDeviceType::Null);
}
