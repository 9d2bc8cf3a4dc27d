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

namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs the host to its end with its output in files; the wait status.
int RunHost(std::vector<std::string> args, const fs::path& out, const fs::path& err)
{
    args.insert(args.begin(), NIGHTJAR_HOST);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(120);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(HostMapBootTest, AWonTutorialBootsToTheMapWithTodaysDailyMissionRecorded)
{
    const fs::path root = fs::temp_directory_path() / ("nightjar-mapboot-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);

    {
        // A returning player's device and profile, written the way the game writes them.
        Engine::Device::SetDataPath(data.string());
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        ASSERT_TRUE(Engine::Preferences::Open((data / Engine::Preferences::FILE_NAME).string()));
        Game::UserSettings::SetIsLegalAccepted();
        Game::UserSettings::SetAnalyticsOffered();
        Game::UserSettings::EnableAnalytics(false);
        Game::UserSettings::SetQualityLevel(1);
        Engine::Runtime writer;
        Game::User::User profile;
        profile.Missions().FinishMission("Mission.Tutorial", true);
        profile.Save(true);
        Engine::Preferences::Close();
        Game::Settings::SettingsManager::Shutdown();
        Engine::Device::Reset();
    }

    const int status = RunHost({"--data", data.string(), "--log", "info", "--utc", "2024-03-01T08:05:03Z"},
                               root / "out.txt", root / "err.txt");
    const std::string log = ReadAll(root / "out.txt") + ReadAll(root / "err.txt");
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
