/*
 * Follows a rewarded video through the static AdsManager, from initialisation and loading to
 * showing and the result callback. Calls go through the manager's VideoAdsProvider to the advert
 * service held by ServiceRegistry; the service answers through listeners, and the result reaches
 * the caller on a later Runtime frame. Most tests use the local service stepped once per frame,
 * others a fake that answers at once and leaves the show notice to the test. Manager, settings and
 * registry are static, so a service has to be registered before Initialize, and the manager shut
 * down before that service goes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/services/LocalAdvertService.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Marketing/VideoAdsProvider.h"
#include "game/Settings/UserSettings.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"

using namespace Game::Marketing;

namespace
{

/// Steps the advert service inside the frame, as the host's services do.
struct ServiceStepper : Engine::ISystem
{
    // Has to be set before the first frame, since OnFrame uses it unchecked; the fixture does so
    // before adding the stepper to the runtime.
    Engine::LocalAdvertService* Service = nullptr;
    void OnFrame(float dt) override { Service->Update(dt); }
};

class AdsTest : public ::testing::Test
{
protected:
    // Registers the service and then drops any manager left by an earlier test, so that Initialize
    // in the test starts a new one on this service.
    AdsTest()
    {
        ServiceSettings settings;
        settings.GameID = "1234567";
        ServiceSettings::Reset(&settings);
        // With no latency and no video length, notices are due at the next update and tests can
        // count frames instead of seconds.
        Service.SetLatency(0);
        Service.SetVideoLength(0);
        Stepper.Service = &Service;
        Runtime.AddSystem(&Stepper);
        Engine::ServiceRegistry::SetAdverts(&Service);
        AdsManager::Shutdown();
    }
    // The managers go first, while the service they listen to still exists. The stepper is taken
    // out of the runtime by hand because members are destroyed in reverse order, the stepper
    // before the runtime.
    ~AdsTest() override
    {
        AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        Runtime.RemoveSystem(&Stepper);
        Engine::ServiceRegistry::Clear();
        ServiceSettings::Reset();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(1.0f / 60.0f);
    }
    /// Initialises the manager ad-free and lets the first rewarded video load.
    void Ready()
    {
        AdsManager::Initialize(true);
        // Two frames cover the initialisation notice and the load that it starts.
        Frames(2);
        ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable());
    }

    TestSupport::DeviceFixture Device;
    Engine::Runtime Runtime;
    Engine::LocalAdvertService Service;
    ServiceStepper Stepper;
};

// Ads are removed here, so the interstitial placement is never requested: one load in total, and
// showing an interstitial is refused.
TEST_F(AdsTest, InitialisationLoadsOnlyTheRewardedPlacement)
{
    Ready();
    EXPECT_EQ(Service.GameId(), "1234567");
    EXPECT_FALSE(Service.IsTestMode());
    EXPECT_EQ(Service.LoadRequests(), 1);
    EXPECT_TRUE(Service.IsLoaded(VideoAdsProvider::REWARDED_AD_ID));
    EXPECT_FALSE(AdsManager::IsInterstitialAdAvailable());
    EXPECT_FALSE(AdsManager::ShowInterstitialAd());
    EXPECT_TRUE(AdsManager::GetIsAdsRemoved());
}

TEST_F(AdsTest, FailedInitialisationLeavesNothingAvailable)
{
    Service.SetInitializationFails(true);
    AdsManager::Initialize(true);
    Frames(3);
    EXPECT_FALSE(AdsManager::VideoProvider().IsInitialized());
    EXPECT_FALSE(AdsManager::IsRewardedVideoAvailable());
    // The callback fails the test if it runs: a refused show returns false and reports no result.
    EXPECT_FALSE(AdsManager::ShowRewardedVideo(ERewardedVideoReason::Revive, [](EAdResult) { FAIL(); }));
    EXPECT_EQ(Service.LoadRequests(), 0);
}

TEST_F(AdsTest, ASecondShowFindsNoLoadedVideo)
{
    Ready();
    EXPECT_TRUE(AdsManager::ShowRewardedVideo(ERewardedVideoReason::FreeGems, [](EAdResult) {}));
    // No frame passes between the two shows, so the first has used up the loaded video and no
    // other can have arrived.
    EXPECT_FALSE(AdsManager::ShowRewardedVideo(ERewardedVideoReason::FreeGems, [](EAdResult) { FAIL(); }));
}

/// Answers initialisation and loads at once and keeps the show listener, so a test decides when the
/// show's notice comes.
class ImmediateAdvertService : public Engine::IAdvertService
{
public:
    // The flag is set before the listener is told, because the listener may start loading from
    // inside this call.
    void Initialize(const std::string&, bool, Engine::IAdInitializationListener* listener) override
    {
        m_Initialized = true;
        listener->OnInitializationComplete();
    }
    bool IsInitialized() const override { return m_Initialized; }
    void Load(const std::string& placementId, Engine::IAdLoadListener* listener) override
    {
        ++Loads;
        listener->OnAdLoaded(placementId);
    }
    // Nothing is answered here; the test later passes the remembered placement to the remembered
    // listener.
    void Show(const std::string& placementId, Engine::IAdShowListener* listener) override
    {
        Placement = placementId;
        Listener = listener;
    }
    Engine::IAdShowListener* Listener = nullptr;
    std::string Placement;
    int Loads = 0;

private:
    bool m_Initialized = false;
};

TEST_F(AdsTest, ResultArrivesOneFrameAfterTheNoticeAndOnlyAFinishedVideoLoadsTheNext)
{
    struct Case
    {
        const char* Name;
        std::function<void(Engine::IAdShowListener&, const std::string&)> Notice;
        EAdResult Expected;
        // Only a completed video asks for the next one, so one load becomes two; after the other
        // outcomes the count stays at one and nothing is available.
        bool LoadsNext;
    };
    const Case cases[] = {
        {"completed", [](auto& l, auto& p) { l.OnShowComplete(p, Engine::EAdShowCompletion::Completed); },
         EAdResult::Finished, true},
        {"skipped", [](auto& l, auto& p) { l.OnShowComplete(p, Engine::EAdShowCompletion::Skipped); },
         EAdResult::Skipped, false},
        {"unknown", [](auto& l, auto& p) { l.OnShowComplete(p, Engine::EAdShowCompletion::Unknown); },
         EAdResult::Unknown, false},
        {"failed", [](auto& l, auto& p) { l.OnShowFailure(p, Engine::EAdShowError::PlayerError, "x"); },
         EAdResult::Failed, false},
    };
    for (const Case& c : cases)
    {
        AdsManager::Shutdown();
        ImmediateAdvertService fake;
        Engine::ServiceRegistry::SetAdverts(&fake);
        AdsManager::Initialize(true);
        ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable()) << c.Name;

        // The optional tells "not called yet" apart from every result value.
        std::optional<EAdResult> result;
        ASSERT_TRUE(
            AdsManager::ShowRewardedVideo(ERewardedVideoReason::Revive, [&](EAdResult r) { result = r; }));
        ASSERT_NE(fake.Listener, nullptr);
        EXPECT_EQ(fake.Placement, "rewardedVideo");
        EXPECT_FALSE(AdsManager::IsRewardedVideoAvailable()) << "a video is shown once";
        // A frame between show and notice proves that the delay counts from the notice, not from
        // the show.
        Frames(1);
        c.Notice(*fake.Listener, fake.Placement);
        EXPECT_FALSE(result.has_value()) << c.Name;
        Frames(1);
        ASSERT_TRUE(result.has_value()) << c.Name;
        EXPECT_EQ(*result, c.Expected) << c.Name;
        EXPECT_EQ(AdsManager::IsRewardedVideoAvailable(), c.LoadsNext) << c.Name;
        EXPECT_EQ(fake.Loads, c.LoadsNext ? 2 : 1) << c.Name;
        // A second notice for the same show reaches nobody.
        c.Notice(*fake.Listener, fake.Placement);
        result.reset();
        Frames(2);
        EXPECT_FALSE(result.has_value()) << c.Name;
        // The manager is shut down while the fake is still alive, then the registry is pointed
        // back at the fixture's service.
        AdsManager::Shutdown();
        Engine::ServiceRegistry::SetAdverts(&Service);
    }
}

TEST_F(AdsTest, AnEmptyResultCallbackIsNotCalled)
{
    ImmediateAdvertService fake;
    Engine::ServiceRegistry::SetAdverts(&fake);
    AdsManager::Initialize(true);
    ASSERT_TRUE(AdsManager::ShowRewardedVideo(ERewardedVideoReason::Revive, nullptr));
    fake.Listener->OnShowComplete(fake.Placement, Engine::EAdShowCompletion::Completed);
    Frames(2);
    // Completion still loads the next video although there was no callback to run.
    EXPECT_TRUE(AdsManager::IsRewardedVideoAvailable());
    AdsManager::Shutdown();
}

TEST_F(AdsTest, ALoadUnderWayIsAskedForOnce)
{
    Service.SetLatency(1.0f);
    AdsManager::Initialize(true);
    // 70 frames are about 1.17 s: initialisation completes after 1 s, and the load it starts is
    // still waiting when the provider is asked twice more.
    Frames(70);
    VideoAdsProvider& provider = AdsManager::VideoProvider();
    ASSERT_TRUE(provider.IsInitialized());
    provider.LoadRewardedAd();
    provider.LoadRewardedAd();
    EXPECT_EQ(Service.LoadRequests(), 1);
    EXPECT_EQ(provider.Loading().size(), 1u);
}

TEST_F(AdsTest, InitialisingAgainLoadsAgainAfterASkippedVideo)
{
    Service.SetShowOutcome(Engine::EAdShowOutcome::Skipped);
    Ready();
    ASSERT_TRUE(AdsManager::ShowRewardedVideo(ERewardedVideoReason::Revive, [](EAdResult) {}));
    // These frames let the show end and its result be delivered; a skipped video leaves nothing
    // loaded until Initialize is called again.
    Frames(4);
    EXPECT_FALSE(AdsManager::IsRewardedVideoAvailable());
    AdsManager::Initialize(true);
    Frames(2);
    EXPECT_TRUE(AdsManager::IsRewardedVideoAvailable());
}

TEST_F(AdsTest, AShownVideoIsReportedToAnalyticsWithItsReason)
{
    TempFolder folder;
    Engine::LocalAnalyticsService analytics(folder.Path);
    analytics.SetLatency(0);
    Engine::ServiceRegistry::SetAnalytics(&analytics);
    Game::UserSettings::EnableAnalytics(true);
    // Shut down after the new service is registered, so that the manager does not keep using an
    // earlier one.
    Game::Analytics::AnalyticsManager::Shutdown();
    Ready();
    ASSERT_TRUE(AdsManager::ShowRewardedVideo(ERewardedVideoReason::HintFindItems, [](EAdResult) {}));
    // The stepper drives only the advert service, so analytics is updated by hand.
    analytics.Update(0);
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].Id, "RV:HintFindItems");
    Game::Analytics::AnalyticsManager::Shutdown();
    Engine::ServiceRegistry::SetAnalytics(nullptr);
}

} // namespace

namespace
{
TEST_F(AdsTest, TheServiceOutlivingTheManagerDropsItsQueuedNotices)
{
    Service.SetLatency(0.5f);
    AdsManager::Initialize(true);
    // 40 frames are about 0.67 s: initialisation is done after 0.5 s and the load is pending.
    // Another 40 reach 1.33 s, when the load completes with no manager left to hear of it.
    Frames(40);
    ASSERT_TRUE(AdsManager::VideoProvider().IsInitialized());
    ASSERT_EQ(Service.LoadRequests(), 1);
    AdsManager::Shutdown();
    Frames(40);
    EXPECT_TRUE(Service.IsLoaded("rewardedVideo")) << "the load itself still ran";
}
} // namespace
