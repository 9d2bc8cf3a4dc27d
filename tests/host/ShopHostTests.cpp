// The shops and the equipment screen through the host: a returning player's data folder (2,000 money, no
// gems, analytics consent given) boots to the map; the input script buys a medkit and the beanie at the
// black market, puts the beanie on and unlocks the second gadget slot. The bus trace, the analytics log
// and the profile file show what happened.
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

namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int RunHost(std::vector<std::string> args, const fs::path& out)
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
        if (o < 0 || ::dup2(o, 1) < 0 || ::dup2(o, 2) < 0) ::_exit(120);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

size_t Find(const std::string& log, const std::string& text, size_t from = 0)
{
    return log.find(text, std::min(from, log.size()));
}

/// Every analytics log in the data folder, read together.
std::string AnalyticsLogs(const fs::path& data)
{
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.path().filename() == "analytics.log") all += ReadAll(entry.path());
    return all;
}

TEST(HostShopTest, TheBlackMarketSellsAndTheEquipmentScreenWearsAndUnlocks)
{
    const fs::path root = fs::temp_directory_path() / ("nightjar-shop-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);
    {
        Engine::Device::SetDataPath(data.string());
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        ASSERT_TRUE(Engine::Preferences::Open((data / Engine::Preferences::FILE_NAME).string()));
        Game::UserSettings::SetIsLegalAccepted();
        Game::UserSettings::SetAnalyticsOffered();
        Game::UserSettings::EnableAnalytics(true);
        Game::UserSettings::SetQualityLevel(1);
        Engine::Runtime writer;
        Game::User::User profile;
        profile.Missions().FinishMission("Mission.Tutorial", true);
        profile.Missions().FinishMission("Mission.Docks", true);
        profile.Inventory().Add("Resource.Money", 2000);
        profile.Save(true);
        Engine::Preferences::Close();
        Game::Settings::SettingsManager::Shutdown();
        Engine::Device::Reset();
    }

    const int status =
        RunHost({"--data", data.string(), "--log", "info", "--utc", "2024-03-01T08:05:03Z", "--input",
                 std::string(NIGHTJAR_SOURCE_DIR) + "/tests/fixtures/host/CityMapShop.txt", "--watch",
                 "CityMap/Canvas/BlackMarketView/ItemList/Item0"},
                root / "out.txt");
    const std::string log = ReadAll(root / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    for (const char* fault : {"[error]", "no widget"})
        EXPECT_EQ(Find(log, fault), std::string::npos) << log;

    size_t at = 0;
    for (const char* step :
         {"scene 'CityMap' started", "view 'BlackMarketView' opened", "message 'user.inventory.changed'",
          "object 'CityMap/Canvas/BlackMarketView/ItemList/Item0' inactive", "view 'BlackMarketView' closed",
          "view 'EquipmentView' opened", "view 'PayView' opened", "view 'PayView' closed",
          "view 'EquipmentView' closed"})
    {
        const size_t found = Find(log, step, at);
        ASSERT_NE(found, std::string::npos) << "missing after the earlier steps: " << step << "\n" << log;
        at = found;
    }

    const std::string analytics = AnalyticsLogs(data);
    EXPECT_NE(Find(analytics, "ShopItemBought:Consumable.Medkit:1"), std::string::npos) << analytics;
    EXPECT_NE(Find(analytics, "ShopItemBought:Gear.Beanie:1"), std::string::npos) << analytics;

    std::string bytes;
    ASSERT_TRUE(Engine::AtomicFile::Read((data / "user.dat").string(), bytes));
    const std::optional<std::string> json = Engine::ObjectStream::ReadString(bytes);
    ASSERT_TRUE(json);
    // 2,000 - 150 (medkit) - 300 (beanie) - 800 (the slot).
    EXPECT_NE(json->find("{\"ItemID\":\"Resource.Money\",\"Amount\":750}"), std::string::npos) << *json;
    EXPECT_NE(
        json->find("\"m_Head\":{\"Slots\":[{\"ItemID\":\"Gear.Beanie\",\"Amount\":1,\"IsLocked\":false}"),
        std::string::npos)
        << *json;
    EXPECT_NE(json->find("{\"ItemID\":\"Consumable.Medkit\",\"Amount\":1}"), std::string::npos) << *json;

    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
