// The host booting a returning player: a data folder whose profile has won the tutorial boots to the city
// map, the run ends once the map's root has started, and today's daily mission is in the profile file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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
#include "engine/serialization/Json.h"
#include "engine/serialization/ObjectStream.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/host/HostRun.h"

namespace fs = std::filesystem;

namespace
{

TEST(HostMapBootTest, AWonTutorialBootsToTheMapWithTodaysDailyMissionRecorded)
{
    const fs::path root = fs::temp_directory_path() / ("nightjar-mapboot-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);

    // A returning player's device and profile, written the way the game writes them.
    ASSERT_TRUE(HostRun::WriteReturningPlayer(data, false, [](Game::User::User& profile) {
        profile.Missions().FinishMission("Mission.Tutorial", true);
    }));

    const int status = HostRun::Run({"--data", data.string(), "--log", "info", "--utc", "2024-03-01T08:05:03Z"},
                               root / "out.txt", root / "err.txt");
    const std::string log = HostRun::ReadAll(root / "out.txt") + HostRun::ReadAll(root / "err.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(log.find("scene 'CityMap' started"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    std::string bytes;
    ASSERT_TRUE(Engine::AtomicFile::Read((data / "user.dat").string(), bytes));
    const std::optional<std::string> json = Engine::ObjectStream::ReadString(bytes);
    ASSERT_TRUE(json);
    const std::optional<Engine::JsonValue> doc = Engine::Json::Parse(*json);
    ASSERT_TRUE(doc && doc->IsObject());
    const std::string history = doc->Get("History").Dump();
    EXPECT_NE(history.find("\"DailyMission."), std::string::npos) << history;
    EXPECT_NE(history.find("2024-03-01T08:05:03"), std::string::npos) << "picked today: " << history;

    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
