/*
 * Drives the daily mission manager through picking, paying and changing days, with a pinned clock
 * and a seeded random generator. The history in the user profile is the shared state: a manager
 * reads it on Initialize, appends a record when it picks a mission, and a later manager on the
 * same profile continues from there. The scene data passed to Initialize tells whether the player
 * has just come back from a mission, which decides the payment. Tests therefore write the history
 * and set the clock first, then initialise a manager and compare its mission, the money and the
 * records.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/Managers/DailyMissionManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/HistoryUserData.h"
#include "game/User/InventoryUserData.h"
#include "tests/game/User/ProfileFixture.h"

using Engine::Clock;
using Engine::DateTime;
using Game::Gameplay::DailyMissionManager;
using Game::Settings::DailyMissionSettings;
using Game::Settings::MissionSettings;

namespace
{

// The month is fixed to March 2024 in UTC, so At(10, 9) is 09:00 on the 10th and the day changes
// at At(11, 0).
DateTime At(int day, int hour, int minute = 0, int second = 0)
{
    return DateTime::FromUtc(2024, 3, day, hour, minute, second);
}

class DailyMissionTest : public ProfileTest::ProfileFixture
{
protected:
    DailyMissionTest()
    {
        // Four daily missions on three scenes: Docks and Pier share the harbour scene.
        AddMission("Docks", "Harbour");
        AddMission("Pier", "Harbour");
        AddMission("Museum", "Museum");
        AddMission("Bank", "Bank");
        for (const char* id : {"Docks", "Pier", "Museum", "Bank"})
        {
            // The daily mission carries the prefix "Night" that its mission lacks:
            // DailyMission.NightDocks points to Mission.Docks.
            auto& daily = Content.Add<DailyMissionSettings>("DailyMission", std::string("Night") + id);
            daily.m_MissionID = std::string("Mission.") + id;
            daily.m_Rewards.push_back({"Resource.Money", 300});
        }
        // The clock starts on day 10, so records dated 7 to 9 count as earlier days in the tests
        // below.
        Clock::SetUtcNow(At(10, 9));
        Engine::Random::InitState(7);
        Profile = std::make_unique<Game::User::User>();
    }

    void AddMission(const std::string& id, const std::string& scene)
    {
        Content.Add<MissionSettings>("Mission", id).Scene = scene;
    }
    static DailyMissionSettings* Daily(const std::string& id)
    {
        return Game::Settings::SettingsManager::GetSettings<DailyMissionSettings>("DailyMission." + id);
    }
    static MissionSettings* Mission(const std::string& id)
    {
        return Game::Settings::SettingsManager::GetSettings<MissionSettings>("Mission." + id);
    }
    // Takes the identifier without its "DailyMission." prefix. The record has to exist before it
    // can be marked finished, hence the order of the two calls.
    void Offered(const std::string& id, DateTime when, bool finished = false)
    {
        Profile->History().AddDailyMissionRecord("DailyMission." + id, when);
        if (finished) Profile->History().FinishDailyMission("DailyMission." + id);
    }
    /// The record of a return from a mission.
    static Game::SceneData Return(MissionSettings* mission, bool success, DailyMissionSettings* daily)
    {
        Game::SceneData data;
        data.SetPreviousMissionSettings(mission);
        data.SetPreviousMissionSuccess(success);
        data.SetDailyMissionSettings(daily);
        return data;
    }
    int Money() const { return Profile->Inventory().GetAmount("Resource.Money"); }

    // Members are destroyed in reverse order, so Manager goes before the profile and the scene
    // data whose addresses it was given.
    std::unique_ptr<Game::User::User> Profile;
    Game::SceneData MapEntry;
    DailyMissionManager Manager;
};

TEST_F(DailyMissionTest, ThreeOfFourOfferedPicksTheFourth)
{
    Offered("NightDocks", At(7, 10));
    Offered("NightMuseum", At(8, 10));
    Offered("NightBank", At(9, 10));
    // Docks, Museum and Bank are used up, which leaves Pier whatever the random state is. Its
    // scene also differs from that of Bank, the last one offered.
    Manager.Initialize(Profile.get(), &MapEntry);
    ASSERT_EQ(Manager.DailyMission(), Daily("NightPier"));
    const auto& records = Profile->History().DailyMissions();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.back().ID, "DailyMission.NightPier");
    EXPECT_EQ(records.back().DateTime, At(10, 9));
    EXPECT_FALSE(records.back().IsFinished);

    DailyMissionManager again;
    // The record dated today is found and reused, so the history stays at four entries.
    again.Initialize(Profile.get(), &MapEntry);
    EXPECT_EQ(again.DailyMission(), Daily("NightPier")) << "the same day keeps its daily mission";
    EXPECT_EQ(Profile->History().DailyMissions().size(), 4u);
}

TEST_F(DailyMissionTest, AllOfferedStartsANewCycleAwayFromTheLastScene)
{
    std::set<std::string> picked;
    // Many seeds are tried because a single pick would show one outcome. The set must end up equal
    // to both permitted missions, so each has to turn up at least once in the 24 runs.
    for (uint64_t seed = 1; seed <= 24; ++seed)
    {
        Profile->History().ClearDailyMissions();
        Offered("NightMuseum", At(6, 10));
        Offered("NightBank", At(7, 10));
        Offered("NightPier", At(8, 10));
        // Docks is the latest record, so its scene, Harbour, is barred for the next pick. That
        // rules out Pier as well as Docks itself.
        Offered("NightDocks", At(9, 10));
        Engine::Random::InitState(seed);
        DailyMissionManager manager;
        manager.Initialize(Profile.get(), &MapEntry);
        ASSERT_NE(manager.DailyMission(), nullptr);
        picked.insert(manager.DailyMission()->ID());
        // The four old records are dropped and the new pick is the one that remains.
        EXPECT_EQ(Profile->History().DailyMissions().size(), 1u) << "the history starts over";
    }
    EXPECT_EQ(picked, (std::set<std::string>{"DailyMission.NightMuseum", "DailyMission.NightBank"}))
        << "neither harbour mission follows the docks";
}

TEST_F(DailyMissionTest, AWonDailyMissionPaysOnceAndLeavesTheDayWithoutOne)
{
    Manager.Initialize(Profile.get(), &MapEntry);
    DailyMissionSettings* today = Manager.DailyMission();
    ASSERT_NE(today, nullptr);
    // The first manager is shut down before the next one starts on the same profile, as happens
    // when the map is left for a mission.
    Manager.Deinitialize();
    const int before = Money();

    DailyMissionManager back;
    // Dropping 8 characters removes "Mission.", so "Mission.Docks" becomes the "Docks" that the
    // helper expects.
    const Game::SceneData won = Return(Mission(today->MissionID().substr(8)), true, today);
    back.Initialize(Profile.get(), &won);
    EXPECT_EQ(Money(), before + 300);
    EXPECT_EQ(back.ClaimedDailyMission(), today);
    // The finished record still belongs to today, so it blocks a new pick until the date changes.
    EXPECT_EQ(back.DailyMission(), nullptr);
    EXPECT_TRUE(Profile->History().GetDailyMission(today->ID())->IsFinished);
    back.Deinitialize();

    DailyMissionManager later;
    Clock::SetUtcNow(At(10, 22, 30));
    later.Initialize(Profile.get(), &MapEntry);
    EXPECT_EQ(Money(), before + 300) << "paid once";
    EXPECT_EQ(later.ClaimedDailyMission(), nullptr);
    EXPECT_EQ(later.DailyMission(), nullptr);
    // The wait runs to midnight UTC: from 22:30 that is 1 hour 30 minutes.
    EXPECT_EQ(later.GetTimeToNextDailyMission(), std::chrono::hours(1) + std::chrono::minutes(30));
}

TEST_F(DailyMissionTest, LossPracticeAndOtherMissionsPayNothing)
{
    Manager.Initialize(Profile.get(), &MapEntry);
    DailyMissionSettings* today = Manager.DailyMission();
    ASSERT_NE(today, nullptr);
    MissionSettings* mission = Mission(today->MissionID().substr(8));
    // Picks a mission that is certain to differ from today's, whichever one the seed produced.
    MissionSettings* other = mission == Mission("Bank") ? Mission("Museum") : Mission("Bank");
    struct Case
    {
        const char* name;
        Game::SceneData data;
    };
    // Each case breaks one condition for payment: success, a daily mission in the scene data, or a
    // match between the mission played and the one the daily mission names.
    const Case cases[] = {
        {"lost", Return(mission, false, today)},
        {"won in practice: no daily mission passed", Return(mission, true, nullptr)},
        {"another mission won", Return(other, true, today)},
    };
    const int before = Money();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DailyMissionManager back;
        back.Initialize(Profile.get(), &c.data);
        EXPECT_EQ(Money(), before);
        EXPECT_EQ(back.ClaimedDailyMission(), nullptr);
        EXPECT_EQ(back.DailyMission(), today) << "the daily mission stays open";
        // TimeSpan::min() is the answer while a daily mission is open, as there is nothing to wait
        // for.
        EXPECT_EQ(back.GetTimeToNextDailyMission(), DailyMissionManager::TimeSpan::min());
    }
}

TEST_F(DailyMissionTest, ANewUtcDayWhileTheMapStaysOpenSetsUpTodaysDailyMission)
{
    Clock::SetUtcNow(At(10, 23, 59));
    // A finished record for today leaves the manager without a mission, so it reports the one
    // minute left from 23:59.
    Offered("NightDocks", At(10, 8), true);
    Manager.Initialize(Profile.get(), &MapEntry);
    EXPECT_EQ(Manager.DailyMission(), nullptr);
    EXPECT_EQ(Manager.GetTimeToNextDailyMission(), std::chrono::minutes(1));

    Clock::SetUtcNow(At(11, 0, 0, 30));
    // No second Initialize happens here. Asking for the remaining time after midnight is enough
    // for the manager to hold a new mission, and the result is already the "open" value.
    EXPECT_EQ(Manager.GetTimeToNextDailyMission(), DailyMissionManager::TimeSpan::min());
    ASSERT_NE(Manager.DailyMission(), nullptr);
    EXPECT_NE(Manager.DailyMission(), Daily("NightDocks"));
    EXPECT_NE(Manager.DailyMission(), Daily("NightPier")) << "not the docks' scene again";
    // The record carries the moment of the pick, 30 seconds past midnight, and not the start of
    // the day.
    EXPECT_EQ(Profile->History().DailyMissions().back().DateTime, At(11, 0, 0, 30));
}

TEST_F(DailyMissionTest, ACloudImportSetsUpTodayFromTheImportedHistory)
{
    Manager.Initialize(Profile.get(), &MapEntry);
    DailyMissionSettings* picked = Manager.DailyMission();
    ASSERT_NE(picked, nullptr);
    // The imported mission must differ from the picked one, otherwise the switch after the message
    // could not be seen.
    DailyMissionSettings* imported = picked == Daily("NightBank") ? Daily("NightMuseum") : Daily("NightBank");
    Profile->History().ClearDailyMissions();
    // Dropping 13 characters removes "DailyMission.", the prefix Offered() adds again.
    Offered(imported->ID().substr(13), At(10, 7));
    // The result is checked straight after sending, so the manager has to respond within the call.
    Game::Messages::Send(Game::MessageID::User::DataImported);
    EXPECT_EQ(Manager.DailyMission(), imported);

    Manager.Deinitialize();
    Profile->History().ClearDailyMissions();
    // A finished record for today would leave a listening manager without a mission, so keeping
    // the old value shows that the message no longer reaches it.
    Offered(picked->ID().substr(13), At(10, 7), true);
    Game::Messages::Send(Game::MessageID::User::DataImported);
    EXPECT_EQ(Manager.DailyMission(), imported) << "no longer listening once de-initialised";
}

TEST_F(DailyMissionTest, ARecordWhoseSettingsAreGoneCountsAsNone)
{
    Profile->History().AddDailyMissionRecord("DailyMission.Gone", At(10, 7));
    Manager.Initialize(Profile.get(), &MapEntry);
    EXPECT_NE(Manager.DailyMission(), nullptr);
    // The orphaned record stays in the history and the new pick is added behind it.
    EXPECT_EQ(Profile->History().DailyMissions().size(), 2u);
}

} // namespace
