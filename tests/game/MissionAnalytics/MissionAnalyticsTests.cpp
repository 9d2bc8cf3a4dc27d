/*
 * Calls the handlers of the mission analytics directly with chosen numbers and checks which design
 * events reach a local analytics service and what progress the mission statistics hold. The
 * fixture brings up the service and then the manager; Make attaches an analytics component to the
 * director and starts it, and Sent collects the events since the previous call. The tutorial
 * events are instead sent through the operation registry, by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/ServiceRegistry.h"
#include "engine/wiring/Operations.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Analytics/CollectItemsMissionAnalytics.h"
#include "game/Analytics/EarnMoneyMissionAnalytics.h"
#include "game/Analytics/TutorialAnalytics.h"
#include "game/Settings/UserSettings.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/MissionContext/MissionContext.h"

using Assets::Scripts::Analytics::CollectItemsMissionAnalytics;
using Assets::Scripts::Analytics::EarnMoneyMissionAnalytics;

namespace
{

class MissionAnalyticsTest : public TestSupport::MissionContextTest
{
protected:
    MissionAnalyticsTest() : Service(Folder.Path)
    {
        // With no latency, an Update(0) is enough for the tests to see their events.
        Service.SetLatency(0);
        Engine::ServiceRegistry::SetAnalytics(&Service);
        // A manager still running from earlier is ended first, so that Instance() starts one with
        // this service registered and analytics switched on.
        Game::Analytics::AnalyticsManager::Shutdown();
        Game::UserSettings::EnableAnalytics(true);
        Game::Analytics::AnalyticsManager::Instance();
        Service.Update(0);
    }
    ~MissionAnalyticsTest() override
    {
        // Ends the manager while its service is still registered and alive.
        Game::Analytics::AnalyticsManager::Shutdown();
        Engine::ServiceRegistry::Clear();
    }

    // Initialize hands over the director before Run starts the component. The component is added
    // to the director's object, which owns it, so callers only borrow the pointer.
    template <class T> T* Make()
    {
        T* analytics = DirectorObject->AddComponent<T>();
        analytics->Initialize(Director);
        analytics->Run();
        return analytics;
    }
    /// The design events sent since the last call.
    std::vector<std::string> Sent()
    {
        Service.Update(0);
        std::vector<std::string> ids;
        // Starts at the first event not yet looked at; events of other types are skipped but count
        // as seen.
        for (size_t i = m_Seen; i < Service.Events().size(); ++i)
            if (Service.Events()[i].Type == Engine::EAnalyticsEventType::Design)
                ids.push_back(Service.Events()[i].Id);
        m_Seen = Service.Events().size();
        return ids;
    }
    // Expected ids for this fixture's mission, such as "MissionProgress:Mission.Docks:25".
    static std::vector<std::string> Steps(std::initializer_list<const char*> percents)
    {
        std::vector<std::string> ids;
        for (const char* p : percents)
            ids.push_back(std::string("MissionProgress:Mission.Docks:") + p);
        return ids;
    }

    // Has to stand before Service, whose constructor takes the folder's path.
    TempFolder Folder;
    Engine::LocalAnalyticsService Service;

private:
    size_t m_Seen = 0;
};

TEST_F(MissionAnalyticsTest, LootPastTheMinimumInOneChangeReportsEveryStepInOrder)
{
    Director->SetMinLootPrice(200);
    auto* analytics = Make<EarnMoneyMissionAnalytics>();
    EXPECT_EQ(analytics->MissionSettings(), &Mission);
    // 240 of 200 is 1.2, past all four steps at once. The progress is not capped at 1, and the
    // later rise to 260 finds no step left to report.
    analytics->OnLootChanged(240);
    EXPECT_EQ(Sent(), Steps({"25", "50", "75", "100"}));
    EXPECT_FLOAT_EQ(Director->MissionStatistics().Progress, 1.2f);
    analytics->OnLootChanged(260);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MissionAnalyticsTest, NoLootOrNoMinimumReportsNothing)
{
    auto* analytics = Make<EarnMoneyMissionAnalytics>();
    // A value neither call would produce, so an untouched progress can be told from one set to 0.
    Director->MissionStatistics().Progress = 0.4f;
    // No minimum is set yet, so there is nothing to measure 100 against. The second call has a
    // minimum but no loot.
    analytics->OnLootChanged(100);
    Director->SetMinLootPrice(200);
    analytics->OnLootChanged(0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FLOAT_EQ(Director->MissionStatistics().Progress, 0.4f) << "left as it was";
}

TEST_F(MissionAnalyticsTest, CollectedItemsReportEachQuarterOnceWhateverLivesAreLost)
{
    auto* analytics = Make<CollectItemsMissionAnalytics>();
    analytics->OnCollectChanged(1, 4);
    EXPECT_EQ(Sent(), Steps({"25"}));
    analytics->OnCollectChanged(2, 4);
    analytics->OnCollectChanged(3, 4);
    EXPECT_EQ(Sent(), Steps({"50", "75"}));
    EXPECT_FLOAT_EQ(Director->MissionStatistics().Progress, 0.75f);

    // A lost life resets the mission's objects, not what was reported.
    analytics->OnCollectChanged(0, 4);
    // Back at 3 of 4, which passes 25, 50 and 75 again; all three were reported before, so nothing
    // is sent.
    analytics->OnCollectChanged(3, 4);
    EXPECT_TRUE(Sent().empty());
    // A wanted count of 0 sets the progress to 0 instead of dividing by it.
    analytics->OnCollectChanged(2, 0);
    EXPECT_FLOAT_EQ(Director->MissionStatistics().Progress, 0) << "nothing wanted yet";
}

TEST_F(MissionAnalyticsTest, TutorialStepsGoThroughTheWiring)
{
    auto* analytics = Make<Game::Gameplay::TutorialAnalytics>();
    EXPECT_TRUE(analytics->IsAnalyticsEnabled()) << "no profile has won the tutorial";
    // Looks the operation up by name, as wired data would, so renaming it breaks this test.
    const Engine::OperationInfo* op =
        Engine::OperationRegistry::Instance().Find(*analytics, "SendTutorialEvent");
    ASSERT_NE(op, nullptr);
    // Checks that the operation takes an integer before it is invoked with one; step 4 is sent as
    // InteractionCompleted.
    ASSERT_TRUE(op->Accepts(Engine::WireValue(4)));
    op->Invoke(*analytics, Engine::WireValue(4));
    EXPECT_EQ(Sent(), std::vector<std::string>{"Tutorial:InteractionCompleted"});
}

} // namespace
