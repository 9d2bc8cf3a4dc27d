/*
 * Drives the job queue, the callback list and the local back-ends for adverts and online play in
 * steps of one frame. The fixture's Tick carries time to the services, so a latency in seconds
 * becomes a countable number of frames: 0.5 s is 30. Tests stop one frame short of an answer and
 * then step over it. The registry is how other code finds the back-ends, and it follows their
 * lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/CallbackList.h"
#include "engine/services/LocalServices.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/ServiceRegistry.h"
#include "tests/engine/services/TempFolder.h"

using namespace Engine;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

class ServicesOnFrames : public ::testing::Test
{
protected:
    TempFolder m_Temp;
    Runtime m_Runtime;
    // Built from the runtime and the folder above it, so it must stay below them: it is then
    // constructed after both and destroyed before them.
    LocalServices m_Services{m_Runtime, m_Temp.Path, m_Temp.Path / "cloud"};
    Scene* m_Scene = m_Runtime.Scenes().CreateScene("Level");

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Runtime.Tick(FRAME);
    }
    // The log is captured by reference and has to outlive the events. The name is copied, because
    // the argument may be a temporary that ends with the call. Activity is set before the
    // component is added, so the placement starts in the state asked for.
    AdPlacement* MakePlacement(const std::string& name, bool active, std::vector<std::string>& log)
    {
        SceneObject* o = m_Scene->CreateObject(name);
        o->SetActive(active);
        auto* p = o->AddComponent<AdPlacement>();
        p->ContentLoaded.Subscribe([&log, name](AdPlacement&) { log.push_back(name + " loaded"); });
        p->ContentFailed.Subscribe([&log, name](AdPlacement&) { log.push_back(name + " failed"); });
        return p;
    }
};
} // namespace

TEST(ServiceQueue, DueJobsRunInOrderAndNeverInsidePost)
{
    ServiceQueue q;
    std::vector<std::string> log;
    q.Post(0.5f, [&] { log.push_back("half"); });
    q.Post(0.25f, [&] { log.push_back("quarter"); });
    q.Post(0.25f,
           [&]
           {
               log.push_back("quarter 2");
               // Posted from within a running job with no delay. It runs after that job has
               // returned, not inside it.
               q.Post(0, [&] { log.push_back("posted by a job"); });
           });
    q.Post(0, [&] { log.push_back("now"); });
    EXPECT_TRUE(log.empty());
    // 29 frames make about 0.483 s. Jobs run by due time, not by order of posting; the two due at
    // 0.25 s keep the order they were posted in.
    for (int frame = 1; frame <= 29; ++frame)
        q.Update(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "quarter", "quarter 2", "posted by a job"}));
    // Thirty float steps of 1/60 may miss 0.5 by a rounding error, and the job still has to run in
    // this frame.
    q.Update(FRAME);
    EXPECT_EQ(log.back(), "half") << "0.5 s is exactly 30 frames";
    q.Post(1.0f, [&] { log.push_back("late"); });
    q.Update(2.0f);
    // Posted in the reverse of their due order, so a queue that went by posting order would end
    // with "sooner".
    q.Post(1.0f, [&] { log.push_back("later"); });
    q.Post(0.5f, [&] { log.push_back("sooner"); });
    q.Update(5.0f);
    EXPECT_EQ(log.back(), "later") << "a long frame runs the earlier-due job first";
    EXPECT_EQ(q.Pending(), 0u);
}

TEST(CallbackList, SubscriberThatLeavesDuringACallIsNotCalledAfterIt)
{
    CallbackList<int> list;
    std::vector<std::string> log;
    // Declared ahead of its subscription, so the first subscriber can capture it before the id is
    // known.
    int second = 0;
    list.Subscribe([&](int) {
        log.push_back("first");
        list.Unsubscribe(second);
        list.Subscribe([&](int) { log.push_back("joined"); });
    });
    second = list.Subscribe([&](int) { log.push_back("second"); });
    list.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // The first subscriber runs again: removing the same id twice does no harm, and it adds
    // another "joined". Only the one added during the first call is heard, so the log grows by two
    // entries, not three.
    list.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "joined"}));
}

TEST_F(ServicesOnFrames, RegistryPointsAtTheBackEndsWhileTheyLive)
{
    EXPECT_EQ(ServiceRegistry::CloudSavedGames(), &m_Services.Cloud());
    EXPECT_EQ(ServiceRegistry::Analytics(), &m_Services.Analytics());
    EXPECT_EQ(ServiceRegistry::Adverts(), &m_Services.Adverts());
    EXPECT_EQ(ServiceRegistry::AdPlacements(), &m_Services.AdPlacements());
    EXPECT_EQ(ServiceRegistry::OnlineServices(), &m_Services.Online());
    {
        Runtime other;
        LocalServices inner(other, m_Temp.Path, m_Temp.Path / "cloud");
        // The registry holds one back-end per service, and the latest one built takes the place.
        // When it goes, the entry becomes null instead of falling back to the fixture's own.
        EXPECT_EQ(ServiceRegistry::Adverts(), &inner.Adverts());
    }
    EXPECT_EQ(ServiceRegistry::Adverts(), nullptr) << "the newer back-ends were removed, nothing dangles";
}

TEST_F(ServicesOnFrames, LatencyRunsOnRealTimeAlsoWhenTheGameIsPaused)
{
    m_Services.SetLatency(0.5f);
    // Stops game time only; the ticks still bring 1/60 s of real time each.
    Time::SetTimeScale(0);
    std::vector<bool> done;
    IOnlineServices& online = *ServiceRegistry::OnlineServices();
    online.StartAsync([&](bool ok) { done.push_back(ok); });
    online.StartAsync({});
    EXPECT_EQ(online.State(), EOnlineServicesState::Starting);
    Frames(29);
    EXPECT_FALSE(online.IsFinished());
    Frames(1);
    // The scale is global and would stay at zero for the code after this, so it is put back as
    // soon as the wait is over.
    Time::SetTimeScale(1);
    EXPECT_TRUE(online.IsStarted());
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(m_Services.Online().StartRequests(), 1) << "a second start while starting is the same start";

    online.StartAsync([&](bool ok) { done.push_back(ok); });
    EXPECT_EQ(done.size(), 1u) << "already started: told later, not inside the call";
    // One frame is enough although the latency is 0.5 s: a service that has already started
    // answers at the next update.
    Frames(1);
    EXPECT_EQ(done, (std::vector<bool>{true, true}));
}

TEST_F(ServicesOnFrames, OnlineStartFailureCanBeRetried)
{
    m_Services.SetLatency(0);
    m_Services.Online().SetStartFails(true);
    // Starts as true, so only a callback that reports failure can make the check below pass.
    bool result = true;
    m_Services.Online().StartAsync([&](bool ok) { result = ok; });
    Frames(1);
    EXPECT_EQ(m_Services.Online().State(), EOnlineServicesState::Failed);
    EXPECT_FALSE(result);
    m_Services.Online().SetStartFails(false);
    // A failed start is not final: from Failed, a new call makes a new attempt.
    m_Services.Online().StartAsync({});
    Frames(1);
    EXPECT_TRUE(m_Services.Online().IsStarted());
    EXPECT_STREQ(OnlineServicesStateName(EOnlineServicesState::Failed), "Failed");
}

TEST_F(ServicesOnFrames, ActivePlacementsGetContentOnceTheServiceHasStarted)
{
    LocalAdPlacementService& service = m_Services.AdPlacements();
    service.SetLatency(0.5f);
    std::vector<std::string> log;
    AdPlacement* shown = MakePlacement("Billboard", true, log);
    AdPlacement* hidden = MakePlacement("Poster", false, log);
    Frames(60);
    EXPECT_TRUE(log.empty()) << "nothing before the service starts";

    SceneObject* camera = m_Scene->CreateObject("Camera");
    service.SetCamera(camera);
    service.Initialize();
    // The first 30 frames are the latency of the service itself. Only then does a placement's own
    // wait begin, which takes 30 more.
    Frames(30);
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_EQ(service.Camera(), camera);
    EXPECT_EQ(shown->ContentState(), EAdContentState::Loading);
    Frames(30);
    EXPECT_EQ(log, std::vector<std::string>{"Billboard loaded"});
    EXPECT_EQ(hidden->ContentState(), EAdContentState::None) << "inactive surfaces get nothing";

    hidden->GetSceneObject()->SetActive(true);
    // 15 frames active, 120 inactive that do not count, then 15 active again: together the 30
    // frames that 0.5 s needs.
    Frames(15);
    hidden->GetSceneObject()->SetActive(false);
    Frames(120);
    EXPECT_EQ(hidden->ContentState(), EAdContentState::Loading) << "the wait pauses while inactive";
    hidden->GetSceneObject()->SetActive(true);
    Frames(15);
    EXPECT_EQ(log, (std::vector<std::string>{"Billboard loaded", "Poster loaded"}));

    service.FailContent(*shown);
    // Twice the latency passes without new content, so a placement whose content failed is not
    // loaded again by itself.
    Frames(60);
    EXPECT_EQ(log.back(), "Billboard failed");
    EXPECT_FALSE(shown->HasContent());

    service.SetContentFails(true);
    MakePlacement("Late", true, log);
    Frames(30);
    EXPECT_EQ(log.back(), "Late failed");
    // Two loads and two failures: no event was reported twice.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ServicesOnFrames, ClickThroughNeedsContentAndTouchesNeedOwnClickHandling)
{
    LocalAdPlacementService& service = m_Services.AdPlacements();
    service.SetLatency(0);
    std::vector<std::string> log;
    AdPlacement* p = MakePlacement("Billboard", true, log);
    EXPECT_FALSE(p->Interact());
    service.Initialize();
    // Two frames leave room for the start of the service and then for the content.
    Frames(2);
    ASSERT_TRUE(p->HasContent());

    EXPECT_TRUE(p->Touch());
    p->SetHandlesClicks(false);
    EXPECT_FALSE(p->Touch());
    EXPECT_TRUE(p->Interact());
    // The touch that was accepted and the later Interact count. The Interact without content and
    // the touch with click handling off do not.
    EXPECT_EQ(service.ClickThroughs(), 2);

    const TypeInfo* type = TypeRegistry::Instance().Find("Engine.AdPlacement");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(m_Scene->CreateObject("Placed")->AddComponent(*type), nullptr) << "scenes can place it by name";
}
