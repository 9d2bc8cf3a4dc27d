// The city map's options through the host: the options button, the language list switching to German,
// and the cloud view saving the profile to the local cloud folder behind its confirmation and loading it
// back. The bus trace, the preferences and the cloud folder show what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/host/HostRun.h"

namespace fs = std::filesystem;

namespace
{

// Prepares a data folder, lets one host process play a scripted input file to its end, then judges
// the run only by its exit status, its log and the files it left.
TEST(HostOptionsTest, TheMapsOptionsSwitchToGermanAndTheCloudViewSavesAndLoadsTheProfile)
{
    // The process id keeps test processes running side by side apart; the removal clears what an
    // earlier process with the same id left.
    const fs::path root = fs::temp_directory_path() / ("nightjar-options-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);
    ASSERT_TRUE(HostRun::WriteReturningPlayer(
        data, false,
        [](Game::User::User& profile) { profile.Missions().FinishMission("Mission.Tutorial", true); }));

    // With no error path given, standard error lands in the same file, so the fault check below
    // sees both streams.
    const int status =
        HostRun::Run({"--data", data.string(), "--log", "info", "--utc", "2024-03-01T08:05:03Z", "--input",
                      std::string(NIGHTJAR_SOURCE_DIR) + "/tests/fixtures/host/CityMapOptions.txt"},
                     root / "out.txt");
    const std::string log = HostRun::ReadAll(root / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_EQ(HostRun::FirstFault(log), "") << log;

    std::string missing;
    // Each search starts where the previous step was found, not after it, so equal neighbours
    // would match the same text. The 'YesNoView' closed step between the two opened ones forces
    // the second match to be a later, separate opening.
    const size_t at = HostRun::FindInOrder(
        log,
        {"scene 'CityMap' started", "message 'hud.pausemenu.request' from 'HUDPauseControl'",
         "view 'OptionsView' opened", "view 'SelectLanguageView' opened", "view 'SelectLanguageView' closed",
         "view 'CloudSaveView' opened", "view 'YesNoView' opened", "view 'YesNoView' closed",
         "view 'YesNoView' opened", "message 'user.cloud.data.loaded'"},
        missing);
    ASSERT_NE(at, std::string::npos) << "missing after the earlier steps: " << missing << "\n" << log;
    EXPECT_TRUE(fs::exists(data / "cloud" / "userData.sav")) << "the save reached the cloud folder";
    {
        ASSERT_TRUE(Engine::Preferences::Open((data / Engine::Preferences::FILE_NAME).string()));
        EXPECT_EQ(Game::UserSettings::GetPreferredLanguage(), "de");
        Engine::Preferences::Close();
    }

    // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
