// The city map through the host: a returning player's data folder (the tutorial and the docks won, 12
// gems) boots to the map; the input script taps the markers, the lists and the dialogs by path, pays the
// gallery's unlock, drags the map and plays the gallery. The bus trace, the watched objects and the
// profile file show what happened.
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
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/ObjectStream.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/host/HostRun.h"

namespace fs = std::filesystem;

namespace
{

/// Where `text` first stands in `log` from `from` on, or npos. (Plain text: std::regex draws a false
/// warning from the sanitizer build's compiler.)
TEST(HostCityMapTest, TheMapsMenusUnlockTheGalleryPanTheMapAndPlayIt)
{
    const fs::path root = fs::temp_directory_path() / ("nightjar-citymap-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);
    ASSERT_TRUE(HostRun::WriteReturningPlayer(data, false,
                                              [](Game::User::User& profile)
                                              {
                                                  profile.Missions().FinishMission("Mission.Tutorial", true);
                                                  profile.Missions().FinishMission("Mission.Docks", true);
                                                  profile.Inventory().Add("Resource.Gems", 12);
                                              }));

    const int status =
        HostRun::Run({"--data", data.string(), "--log", "info", "--utc", "2024-03-01T08:05:03Z", "--input",
                      std::string(NIGHTJAR_SOURCE_DIR) + "/tests/fixtures/host/CityMapUnlock.txt", "--watch",
                      "CityMap/MapCamera/Rig", "--watch", "CityMap/Canvas/HUDMap/Downtown/TagNew"},
                     root / "out.txt");
    const std::string log = HostRun::ReadAll(root / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_EQ(HostRun::FirstFault(log), "") << log;

    // In order: the requirements of the downtown, the old town's list, the dialogs, the unlock, the
    // downtown's marker lit (a new mission behind it), the pan to the rig's right limit, the gallery.
    std::string missing;
    const size_t at =
        HostRun::FindInOrder(log,
                             {"scene 'CityMap' started", "view 'RequiredMissionsView' opened",
                              "view 'RequiredMissionsView' closed", "view 'MissionSelectionView' opened",
                              "view 'UnlockMissionView' opened", "view 'PayView' opened",
                              "message 'user.missions.unlocked' from 'MissionSelectionView'",
                              "object 'CityMap/Canvas/HUDMap/Downtown/TagNew' active",
                              "object 'CityMap/MapCamera/Rig' rests at 5.00 0.00 0.00",
                              "message 'mission.started' from 'Warehouse'", "message 'player.spawned'"},
                             missing);
    ASSERT_NE(at, std::string::npos) << "missing after the earlier steps: " << missing << "\n" << log;

    std::string bytes;
    ASSERT_TRUE(Engine::AtomicFile::Read((data / "user.dat").string(), bytes));
    const std::optional<std::string> json = Engine::ObjectStream::ReadString(bytes);
    ASSERT_TRUE(json);
    EXPECT_NE(json->find("{\"ItemID\":\"Resource.Gems\",\"Amount\":2}"), std::string::npos) << *json;
    EXPECT_NE(json->find("{\"MissionID\":\"Mission.Museum\",\"Success\":true}"), std::string::npos) << *json;

    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST(HostCityMapTest, TheDailyButtonOpensTodaysMissionAndItsPlayButtonLoadsIt)
{
    const fs::path root =
        fs::temp_directory_path() / ("nightjar-citymap-daily-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);
    ASSERT_TRUE(HostRun::WriteReturningPlayer(
        data, false,
        [](Game::User::User& profile) { profile.Missions().FinishMission("Mission.Tutorial", true); }));

    const int status =
        HostRun::Run({"--data", data.string(), "--log", "info", "--utc", "2024-03-01T08:05:03Z", "--input",
                      std::string(NIGHTJAR_SOURCE_DIR) + "/tests/fixtures/host/CityMapDaily.txt"},
                     root / "out.txt");
    const std::string log = HostRun::ReadAll(root / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_EQ(HostRun::FirstFault(log), "") << log;
    std::string missing;
    const size_t at =
        HostRun::FindInOrder(log,
                             {"scene 'CityMap' started", "view 'DailyMissionView' opened",
                              "message 'mission.started' from 'Warehouse'", "message 'player.spawned'"},
                             missing);
    ASSERT_NE(at, std::string::npos) << "missing after the earlier steps: " << missing << "\n" << log;
    EXPECT_EQ(HostRun::Find(log, "message 'mission.started'", at + 1), std::string::npos)
        << "one load: " << log;

    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
