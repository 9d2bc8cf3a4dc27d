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
#include "tests/host/HostRun.h"

namespace fs = std::filesystem;

namespace
{

// The host runs as a process of its own, so the test judges it only by what it leaves behind: its
// exit status, its captured output and the files in the data folder.
TEST(HostShopTest, TheBlackMarketSellsAndTheEquipmentScreenWearsAndUnlocks)
{
    // The process id keeps test processes that run at the same time apart. Clearing the folder
    // first matters because a failed ASSERT returns before the cleanup at the end, and a later
    // process may get the same id.
    const fs::path root = fs::temp_directory_path() / ("nightjar-shop-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);
    ASSERT_TRUE(HostRun::WriteReturningPlayer(data, true,
                                              [](Game::User::User& profile)
                                              {
                                                  profile.Missions().FinishMission("Mission.Tutorial", true);
                                                  profile.Missions().FinishMission("Mission.Docks", true);
                                                  // This is the balance that the sum near the end
                                                  // starts from; changing it, or a price, changes the
                                                  // 750 expected there.
                                                  profile.Inventory().Add("Resource.Money", 2000);
                                              }));

    const int status =
        HostRun::Run({"--data", data.string(), "--log", "info", "--utc", "2024-03-01T08:05:03Z", "--input",
                      std::string(NIGHTJAR_SOURCE_DIR) + "/tests/fixtures/host/CityMapShop.txt", "--watch",
                      "CityMap/Canvas/BlackMarketView/ItemList/Item0"},
                     root / "out.txt");
    const std::string log = HostRun::ReadAll(root / "out.txt");
    // The status is in wait form: WEXITSTATUS means something only after WIFEXITED holds, so a
    // host ended by a signal stops the test here and prints its log.
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_EQ(HostRun::FirstFault(log, {"[error]", "no widget"}), "") << log;

    std::string missing;
    // The steps must appear in this order, not merely somewhere in the log: the inventory changes
    // while the black market is open, and the pay view opens and closes inside the equipment
    // view's span. On a miss, the missing step is named in the failure text.
    const size_t at = HostRun::FindInOrder(
        log,
        {"scene 'CityMap' started", "view 'BlackMarketView' opened", "message 'user.inventory.changed'",
         "object 'CityMap/Canvas/BlackMarketView/ItemList/Item0' inactive", "view 'BlackMarketView' closed",
         "view 'EquipmentView' opened", "view 'PayView' opened", "view 'PayView' closed",
         "view 'EquipmentView' closed"},
        missing);
    ASSERT_NE(at, std::string::npos) << "missing after the earlier steps: " << missing << "\n" << log;

    const std::string analytics = HostRun::AnalyticsLogs(data);
    EXPECT_NE(HostRun::Find(analytics, "ShopItemBought:Consumable.Medkit:1"), std::string::npos) << analytics;
    EXPECT_NE(HostRun::Find(analytics, "ShopItemBought:Gear.Beanie:1"), std::string::npos) << analytics;

    std::string bytes;
    ASSERT_TRUE(Engine::AtomicFile::Read((data / "user.dat").string(), bytes));
    const std::optional<std::string> json = Engine::ObjectStream::ReadString(bytes);
    // An ASSERT, because the checks below dereference the optional.
    ASSERT_TRUE(json);
    // 2,000 - 150 (medkit) - 300 (beanie) - 800 (the slot).
    EXPECT_NE(json->find("{\"ItemID\":\"Resource.Money\",\"Amount\":750}"), std::string::npos) << *json;
    // The match is on exact text, so field order and spacing count. It begins at the opening of
    // the head's slot list, which ties the beanie to the first slot.
    EXPECT_NE(
        json->find("\"m_Head\":{\"Slots\":[{\"ItemID\":\"Gear.Beanie\",\"Amount\":1,\"IsLocked\":false}"),
        std::string::npos)
        << *json;
    EXPECT_NE(json->find("{\"ItemID\":\"Consumable.Medkit\",\"Amount\":1}"), std::string::npos) << *json;

    std::error_code ec;
    // With the error code overload a failed removal does not throw, so leftover files cannot fail
    // a test that has passed.
    fs::remove_all(root, ec);
}

} // namespace
