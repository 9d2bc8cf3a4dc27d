// Collect-items progress in a mission built from a scene: the level's collect-items objectives are
// played by their sequences once the game runs, and the items the player takes reach the mission's
// analytics in quarters.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Agents/Player.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Analytics/CollectItemsMissionAnalytics.h"
#include "game/Gameplay/Objectives/ObjectiveCollectItems.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/UserSettings.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/Hints/HintsTestSupport.h"

using Assets::Scripts::Analytics::CollectItemsMissionAnalytics;
using Game::Gameplay::Objectives::GameplayObjective;
using Game::Gameplay::Objectives::ObjectiveCollectItemsGroup;

namespace
{

const std::string WATCH = "Item.GoldWatch";
const std::string PAINTING = "Item.Painting";

// Runs a whole mission against a local analytics service. Start builds the level and discards the
// events of the start-up, Take plays the player's part, and Sent returns what the service received
// since it was last asked.
class CollectItemsMission : public TestSupport::FixtureMission
{
protected:
    // The service has to be registered and analytics switched on before Instance() brings the
    // manager up. The Shutdown before that ends a manager left from earlier, which would not know
    // this service.
    CollectItemsMission() : Service(AnalyticsFolder.Path)
    {
        Service.SetLatency(0);
        Engine::ServiceRegistry::SetAnalytics(&Service);
        Game::Analytics::AnalyticsManager::Shutdown();
        Game::UserSettings::EnableAnalytics(true);
        Game::Analytics::AnalyticsManager::Instance();
        Service.Update(0);
    }
    ~CollectItemsMission() override
    {
        // The manager goes first, while the service is still registered and alive; the members are
        // destroyed only after this body.
        Game::Analytics::AnalyticsManager::Shutdown();
        Engine::ServiceRegistry::Clear();
    }

    /// Four watches and four paintings placed, one collect-items objective for each kind; without
    /// paintings the paintings' objective is switched off before the mission starts.
    void Start(bool withPaintings)
    {
        BuildFixture("CollectItemsMission.json");
        Engine::SceneObject* objectives = DirectorObject->FindChild("Objectives");
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(objectives, nullptr);
        Watches = objectives->FindChild("Watches")->GetComponent<ObjectiveCollectItemsGroup>();
        Paintings = objectives->FindChild("Paintings")->GetComponent<ObjectiveCollectItemsGroup>();
        // Has to happen before StartMission, so that the sequences never activate this objective
        // and the analytics find one objective to listen to instead of two.
        if (!withPaintings) Paintings->GetSceneObject()->SetActive(false);
        Item(WATCH);
        Item(PAINTING);
        Mission.LootPrice = {0, 100000};
        // Four of each kind make one item a quarter of its own objective, and an eighth when both
        // are played.
        Mission.Items = {{WATCH, 4, 4, true, false, 0, 0, nullptr, 0},
                         {PAINTING, 4, 4, true, false, 0, 0, nullptr, 0}};
        StartMission();
        // The sequences activate their objectives in the frames after the game starts.
        Run(0.05f, DT);
        Analytics = DirectorObject->GetComponentInChildren<CollectItemsMissionAnalytics>(false);
        ASSERT_NE(Analytics, nullptr);
        ASSERT_EQ(Watches->State(), GameplayObjective::EState::Active);
        ASSERT_EQ(Watches->ToCollect(), 4);
        // Moves the mark past everything sent during the start, so a test's first Sent() holds
        // only what its own steps caused.
        Sent();
    }
    /// The player takes one more copy of the item, as walking into its pickup does.
    void Take(const std::string& id)
    {
        // Pickups already taken fail CanTake and are passed over, so repeated calls work through
        // the copies one by one. When none is left the test fails instead of quietly taking
        // nothing.
        for (Game::Gameplay::Pickup* pickup : Director->Pickups())
            if (pickup && pickup->CanTake() && pickup->Settings() && pickup->Settings()->ID() == id)
            {
                ASSERT_TRUE(Director->GetPlayer()->TakeItem(pickup, true)) << id;
                return;
            }
        FAIL() << "no " << id << " left to take";
    }
    /// The design events sent since the last call.
    std::vector<std::string> Sent()
    {
        // Lets the service deal with what is waiting; with a latency of 0 no time has to pass.
        Service.Update(0);
        std::vector<std::string> ids;
        for (size_t i = m_Seen; i < Service.Events().size(); ++i)
            if (Service.Events()[i].Type == Engine::EAnalyticsEventType::Design)
                ids.push_back(Service.Events()[i].Id);
        // Events of other types are left out of the result but still count as seen.
        m_Seen = Service.Events().size();
        return ids;
    }
    // Builds the expected ids, so "25" becomes "MissionProgress:Mission.Test:25".
    static std::vector<std::string> Steps(std::initializer_list<const char*> percents)
    {
        std::vector<std::string> ids;
        for (const char* p : percents)
            ids.push_back(std::string("MissionProgress:Mission.Test:") + p);
        return ids;
    }
    float Progress() { return Director->MissionStatistics().Progress; }

    // Declared before Service, which is constructed from its path, and therefore also destroyed
    // after it.
    TempFolder AnalyticsFolder;
    Engine::LocalAnalyticsService Service;
    ObjectiveCollectItemsGroup* Watches = nullptr;
    ObjectiveCollectItemsGroup* Paintings = nullptr;
    CollectItemsMissionAnalytics* Analytics = nullptr;

private:
    // Index of the first event in the service's list that Sent has not looked at yet.
    size_t m_Seen = 0;
};

TEST_F(CollectItemsMission, TakingTheWantedItemsReportsEachQuarterOnce)
{
    // Only the watches are wanted: each one adds 1/4, and a painting counts for nothing although
    // it can be taken.
    Start(false);
    ASSERT_EQ(Analytics->ListenedObjectives(), 1u);
    Take(WATCH);
    EXPECT_EQ(Sent(), Steps({"25"}));
    EXPECT_FLOAT_EQ(Progress(), 0.25f);
    Take(PAINTING);
    EXPECT_TRUE(Sent().empty()) << "an item no objective wants moves nothing";
    EXPECT_FLOAT_EQ(Progress(), 0.25f);
    // Two takes before one Sent() show that both steps are reported, and in order.
    Take(WATCH);
    Take(WATCH);
    EXPECT_EQ(Sent(), Steps({"50", "75"}));
    Take(WATCH);
    EXPECT_EQ(Sent(), Steps({"100"}));
    EXPECT_FLOAT_EQ(Progress(), 1.0f);
    EXPECT_TRUE(Watches->IsCompleted());
}

TEST_F(CollectItemsMission, ObjectivesPlayedTogetherShareOneProgress)
{
    // The counts are added up over both objectives: 1 of 8 is 0.125 and reaches no step, 2 of 8
    // reaches 25, and 4 of 8 reaches 50, whichever kind was taken.
    Start(true);
    ASSERT_EQ(Analytics->ListenedObjectives(), 2u);
    ASSERT_EQ(Paintings->ToCollect(), 4);
    Take(PAINTING);
    EXPECT_TRUE(Sent().empty()) << "one of eight wanted items";
    EXPECT_FLOAT_EQ(Progress(), 0.125f);
    Take(WATCH);
    EXPECT_EQ(Sent(), Steps({"25"}));
    Take(PAINTING);
    Take(PAINTING);
    EXPECT_EQ(Sent(), Steps({"50"}));
    EXPECT_FLOAT_EQ(Progress(), 0.5f);
}

TEST_F(CollectItemsMission, AnalyticsDestroyedFirstLeaveTheObjectivesWithoutTheirListener)
{
    Start(false);
    ASSERT_EQ(Watches->Changed().ListenerCount(), 1u);
    Engine::Destroy(Analytics->GetSceneObject());
    // Destruction takes effect as the frame runs, and the listener count is checked only after
    // that.
    Run(DT, DT);
    EXPECT_EQ(Watches->Changed().ListenerCount(), 0u);
    Take(WATCH);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FLOAT_EQ(Progress(), 0);
    // Ending the mission has to work with its analytics object already gone.
    Director->Deinitialize();
}

TEST_F(CollectItemsMission, AnObjectiveDestroyedFirstDropsOutOfTheShare)
{
    Start(true);
    // With this objective gone its four paintings leave the total, so one watch is 1 of 4 instead
    // of 1 of 8.
    Engine::Destroy(Paintings->GetSceneObject());
    Run(DT, DT);
    Take(PAINTING);
    Take(WATCH);
    EXPECT_EQ(Sent(), Steps({"25"})) << "one of the four watches";
    // Here the objective outlives the listening: ending the mission has to detach the analytics
    // from the watches that are still there.
    Director->Deinitialize();
    EXPECT_EQ(Watches->Changed().ListenerCount(), 0u);
    Take(WATCH);
    EXPECT_TRUE(Sent().empty()) << "no longer listening";
}

} // namespace
