/*
 * Checks how game events turn into entries of a local analytics service: which ones are sent,
 * under which ids and with which fields. A test sets the consent and makes the hub through one
 * helper, feeds it events, then reads back what the service recorded. Consent counts twice, when
 * the hub is made and again when an event is sent. The hub and the service registry are shared by
 * the whole process, so the fixture resets both around each test. The statistics report and the
 * event names are also checked on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/UserSettings.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"

using namespace Game::Analytics;
using Engine::AnalyticsEvent;
using Engine::EAnalyticsEventType;
using Engine::EProgressionStatus;

namespace
{

// Gives each test a service in a temporary folder, a mission and empty statistics. Folder is
// declared before Service because the service is built from its path, and members are destroyed in
// reverse, so the folder also outlives the service.
class AnalyticsTest : public ::testing::Test
{
protected:
    AnalyticsTest() : Service(Folder.Path)
    {
        // Without latency a single Update(0) is enough to finish the service's start, so the tests
        // need no waiting.
        Service.SetLatency(0);
        Engine::ServiceRegistry::SetAnalytics(&Service);
        // Drops a hub left by an earlier test. The next call to Instance then makes a new one,
        // which finds the service registered just above.
        AnalyticsManager::Shutdown();
        Mission.m_ID = "Tutorial";
        Mission.m_FullID = "Mission.Tutorial";
    }
    ~AnalyticsTest() override
    {
        // The hub goes first, while the registry still points to the service. The service itself
        // is a member and lives until this body has finished.
        AnalyticsManager::Shutdown();
        Engine::ServiceRegistry::Clear();
    }

    /// Makes the hub with the consent preference as given and lets the service finish starting.
    AnalyticsManager& Hub(bool consent)
    {
        // The preference must be set before Instance is called, because a hub made without consent
        // stays silent even if consent follows.
        Game::UserSettings::EnableAnalytics(consent);
        AnalyticsManager& hub = AnalyticsManager::Instance();
        Service.Update(0);
        return hub;
    }
    // Ids of the design events in the order they were recorded. Progression events are left out,
    // so tests about those read the service directly.
    std::vector<std::string> DesignIds() const
    {
        std::vector<std::string> ids;
        for (const AnalyticsEvent& e : Service.Events())
            if (e.Type == EAnalyticsEventType::Design) ids.push_back(e.Id);
        return ids;
    }

    TestSupport::DeviceFixture Device;
    TempFolder Folder;
    Engine::LocalAnalyticsService Service;
    Game::Settings::MissionSettings Mission;
    MissionStatistics Statistics;
};

TEST_F(AnalyticsTest, HubMadeWithoutConsentStaysSilentForTheProcess)
{
    AnalyticsManager& hub = Hub(false);
    EXPECT_FALSE(Service.IsInitializationRequested());
    // Consent arrives after the hub was made, so none of the calls below may reach the service.
    Game::UserSettings::EnableAnalytics(true);
    hub.MissionEvent(EMissionEvent::Started, &Mission, &Statistics);
    hub.TutorialEvent(ETutorialEvent::Started);
    hub.PlayerEvent(EPlayerEvent::Died, Mission.GetFullID(), &Statistics);
    hub.AdsEvent(EAdsEvent::RewardedVideo, Game::Marketing::ERewardedVideoReason::Revive);
    Game::Settings::VendorItem item;
    item.ID = "Item.Crowbar";
    hub.RecordVendorEvent(EVendorEvent::ItemBought, item, 1);
    hub.SendVendorEvents();
    // Gives the service one more turn, so an event that had merely been waiting would show up in
    // the check.
    Service.Update(0);
    EXPECT_TRUE(Service.Events().empty());
    EXPECT_FALSE(hub.Providers().front()->IsInitialized());
}

TEST_F(AnalyticsTest, ConsentWithdrawnAfterStartDropsEvents)
{
    AnalyticsManager& hub = Hub(true);
    hub.TutorialEvent(ETutorialEvent::Started);
    // The hub is already running here, so this shows that the preference is read again for each
    // event: the first tutorial event stays recorded and the second is dropped.
    Game::UserSettings::EnableAnalytics(false);
    hub.TutorialEvent(ETutorialEvent::Completed);
    EXPECT_EQ(DesignIds(), std::vector<std::string>{"Tutorial:Started"});
}

TEST_F(AnalyticsTest, MissionEventsBecomeProgressionEvents)
{
    AnalyticsManager& hub = Hub(true);
    Statistics.MissionID = Mission.GetFullID();
    // Failed and Abandoned share the status Fail, so the second part of the event tells them
    // apart. The three endings carry the statistics report of 20 fields, and a start carries none.
    struct Case
    {
        EMissionEvent Type;
        EProgressionStatus Status;
        std::vector<std::string> Parts;
        bool HasReport;
    };
    const Case cases[] = {
        {EMissionEvent::Started, EProgressionStatus::Start, {"Mission.Tutorial"}, false},
        {EMissionEvent::Failed, EProgressionStatus::Fail, {"Mission.Tutorial", "GameOver"}, true},
        {EMissionEvent::Abandoned, EProgressionStatus::Fail, {"Mission.Tutorial", "Abandoned"}, true},
        {EMissionEvent::Completed, EProgressionStatus::Complete, {"Mission.Tutorial"}, true},
    };
    for (const Case& c : cases)
    {
        // The count is taken before each call to prove that one mission event gives exactly one
        // entry, which makes back() the entry to inspect.
        const size_t before = Service.Events().size();
        hub.MissionEvent(c.Type, &Mission, &Statistics);
        ASSERT_EQ(Service.Events().size(), before + 1) << MissionEventName(c.Type);
        const AnalyticsEvent& e = Service.Events().back();
        EXPECT_EQ(e.Type, EAnalyticsEventType::Progression);
        EXPECT_EQ(e.Status, c.Status);
        EXPECT_EQ(e.Parts, c.Parts);
        EXPECT_EQ(e.Fields.size(), c.HasReport ? 20u : 0u);
    }
    // An unknown type adds nothing, so the total stays at the four entries from the loop.
    hub.MissionEvent(EMissionEvent::Unknown, &Mission, &Statistics);
    EXPECT_EQ(Service.Events().size(), 4u);
}

TEST_F(AnalyticsTest, ReportListsTwentyKeysInOrderWithWholeSeconds)
{
    Statistics.MissionID = "Mission.Bank";
    Statistics.IsDailyMission = true;
    Statistics.Progress = 0.5f;
    Statistics.Attempts = 2;
    Statistics.SneakAttacks = 7;
    // The three durations have fractions on purpose: they are cut, not rounded, so 59.9 becomes
    // 59, 1.99 becomes 1 and 0.4 becomes 0.
    Statistics.MissionDuration = 59.9f;
    Statistics.StealthDuration = 1.99f;
    Statistics.DashDuration = 0.4f;
    const Engine::AnalyticsFields report = Statistics.GenerateReport();
    // The order is part of what is checked. The value checks below address fields by index, so a
    // key added in the middle would shift the ones after it.
    const std::vector<std::string> keys = {"MissionID",
                                           "IsPractice",
                                           "IsDailyMission",
                                           "Progress",
                                           "Attempts",
                                           "HidingPlacesUsed",
                                           "LockpickSuccess",
                                           "LockpickConsumed",
                                           "LockpickFailed",
                                           "VendingMachineStealthUsed",
                                           "VendingMachineSpeedUsed",
                                           "VendingMachineLifeUsed",
                                           "VendingMachineAmmoUsed",
                                           "HintLootUsed",
                                           "TerminalsHacked",
                                           "CameraAlarmsTriggered",
                                           "StealthDuration",
                                           "DashDuration",
                                           "MissionDuration",
                                           "SneakAttacks"};
    // Must stop the test on a mismatch, since the loop and the checks below index the report
    // directly.
    ASSERT_EQ(report.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(report[i].Key, keys[i]) << i;
    EXPECT_EQ(report[0].Value, Engine::AnalyticsValue(std::string("Mission.Bank")));
    // Flags are written as the integers 0 and 1, while Progress keeps its fraction as a float.
    EXPECT_EQ(report[1].Value, Engine::AnalyticsValue(0));
    EXPECT_EQ(report[2].Value, Engine::AnalyticsValue(1));
    EXPECT_EQ(report[3].Value, Engine::AnalyticsValue(0.5f));
    EXPECT_EQ(report[4].Value, Engine::AnalyticsValue(2));
    EXPECT_EQ(report[16].Value, Engine::AnalyticsValue(1));
    EXPECT_EQ(report[17].Value, Engine::AnalyticsValue(0));
    EXPECT_EQ(report[18].Value, Engine::AnalyticsValue(59));
    EXPECT_EQ(report[19].Value, Engine::AnalyticsValue(7));
}

TEST_F(AnalyticsTest, ProgressQuartersAreSentOncePerScene)
{
    AnalyticsManager& hub = Hub(true);
    hub.MissionEvent(EMissionEvent::Progress_25, &Mission, &Statistics);
    // The repeated quarter is dropped. Going straight to 100 also does not fill in the 50 and 75
    // that were skipped.
    hub.MissionEvent(EMissionEvent::Progress_25, &Mission, &Statistics);
    hub.MissionEvent(EMissionEvent::Progress_100, &Mission, &Statistics);
    EXPECT_EQ(DesignIds(), (std::vector<std::string>{"MissionProgress:Mission.Tutorial:25",
                                                     "MissionProgress:Mission.Tutorial:100"}));
    // Clearing the mission data forgets which quarters were sent, so the same quarter is accepted
    // again as the third entry.
    hub.ClearMissionData();
    hub.MissionEvent(EMissionEvent::Progress_25, &Mission, &Statistics);
    EXPECT_EQ(DesignIds().size(), 3u);
}

TEST_F(AnalyticsTest, PracticeSendsOnlyStartAndCompletion)
{
    AnalyticsManager& hub = Hub(true);
    Statistics.IsPractice = true;
    // Five events go in and two come out. They are recorded as design events with a "Practice"
    // prefix, not as the progression events a normal mission gives.
    for (EMissionEvent type : {EMissionEvent::Started, EMissionEvent::Progress_50, EMissionEvent::Failed,
                               EMissionEvent::Abandoned, EMissionEvent::Completed})
        hub.MissionEvent(type, &Mission, &Statistics);
    EXPECT_EQ(DesignIds(), (std::vector<std::string>{"Practice:Started:Mission.Tutorial",
                                                     "Practice:Completed:Mission.Tutorial"}));
    // The quarter reached in practice still counts as reported.
    Statistics.IsPractice = false;
    hub.MissionEvent(EMissionEvent::Progress_50, &Mission, &Statistics);
    EXPECT_EQ(DesignIds().size(), 2u);
}

// Pins the id texts. Died ends with the number of attempts while Revived has no such suffix, and
// the unknown ad event is not sent, so eight calls leave seven ids.
TEST_F(AnalyticsTest, DesignEventTexts)
{
    AnalyticsManager& hub = Hub(true);
    Statistics.Attempts = 1;
    hub.TutorialEvent(ETutorialEvent::LookCompleted);
    hub.TutorialEvent(ETutorialEvent::ShaftBreaked);
    hub.TutorialEvent(ETutorialEvent::DisableGuardFailed);
    hub.PlayerEvent(EPlayerEvent::Died, "Mission.Bank", &Statistics);
    hub.PlayerEvent(EPlayerEvent::Revived, "Mission.Bank", &Statistics);
    hub.AdsEvent(EAdsEvent::RewardedVideo, Game::Marketing::ERewardedVideoReason::Revive);
    hub.AdsEvent(EAdsEvent::RewardedVideo, Game::Marketing::ERewardedVideoReason::VendingMachineAmmo);
    hub.AdsEvent(EAdsEvent::Unknown, Game::Marketing::ERewardedVideoReason::Revive);
    EXPECT_EQ(DesignIds(),
              (std::vector<std::string>{"Tutorial:LookCompleted", "Tutorial:ShaftBreaked",
                                        "Tutorial:DisableGuardFailed", "Died:Mission.Bank:1",
                                        "Revived:Mission.Bank", "RV:Revive", "RV:VendingMachineAmmo"}));
}

TEST_F(AnalyticsTest, PurchasesAreSummedPerItemUntilTheShopCloses)
{
    AnalyticsManager& hub = Hub(true);
    Game::Settings::VendorItem crowbar, lockpick;
    crowbar.ID = "Item.Crowbar";
    lockpick.ID = "Item.Lockpick";
    // The lockpick is bought three times with a crowbar in between, and the purchases still merge
    // into one line. The lockpick also comes first in the result, so the lines are not sorted by
    // id.
    hub.RecordVendorEvent(EVendorEvent::ItemBought, lockpick, 1);
    hub.RecordVendorEvent(EVendorEvent::ItemBought, crowbar, 1);
    hub.RecordVendorEvent(EVendorEvent::ItemBought, lockpick, 1);
    // An unknown event must not count, or the crowbar's sum would be 6 instead of 1.
    hub.RecordVendorEvent(EVendorEvent::Unknown, crowbar, 5);
    hub.RecordVendorEvent(EVendorEvent::ItemBought, lockpick, 1);
    EXPECT_TRUE(DesignIds().empty());
    hub.SendVendorEvents();
    EXPECT_EQ(DesignIds(),
              (std::vector<std::string>{"ShopItemBought:Item.Lockpick:3", "ShopItemBought:Item.Crowbar:1"}));
    // Sending empties the sums, so a second call without new purchases adds nothing.
    hub.SendVendorEvents();
    EXPECT_EQ(DesignIds().size(), 2u);
}

TEST(AnalyticsNames, UnnamedValuesAreWrittenAsNumbers)
{
    EXPECT_EQ(TutorialEventName(ETutorialEvent::Completed), "Completed");
    // No enumerator has the value 42 here, so the name falls back to the number and an event still
    // gets a readable id.
    EXPECT_EQ(TutorialEventName(static_cast<ETutorialEvent>(42)), "42");
    EXPECT_EQ(PlayerEventName(EPlayerEvent::Revived), "Revived");
    EXPECT_EQ(
        Game::Marketing::RewardedVideoReasonName(Game::Marketing::ERewardedVideoReason::MissionBonusReward),
        "MissionBonusReward");
}

} // namespace
