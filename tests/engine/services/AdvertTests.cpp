/*
 * Drives LocalAdvertService with simulated frames and checks which notices its listeners get, and
 * when. Requests to initialize, load and show are queued and answered after a latency as Update is
 * called; a show that starts then plays for the video length before its completion is reported.
 * Recorder turns each notice into a line, so a test compares the order of notices as well as their
 * content. The final tests destroy a listener while its request is queued or its show is playing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/LocalAdvertService.h"

using namespace Engine;

namespace
{
// Writes every notice it gets as one line.
struct Recorder : IAdInitializationListener, IAdLoadListener, IAdShowListener
{
    std::vector<std::string> Log;

    void OnInitializationComplete() override { Log.push_back("init complete"); }
    void OnInitializationFailed(EAdInitializationError e, const std::string&) override
    {
        // Error codes are recorded as numbers, so the expected lines depend on the order of the
        // enum's values.
        Log.push_back("init failed " + std::to_string(static_cast<int>(e)));
    }
    void OnAdLoaded(const std::string& p) override { Log.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, EAdLoadError e, const std::string&) override
    {
        Log.push_back("load failed " + p + " " + std::to_string(static_cast<int>(e)));
    }
    void OnShowFailure(const std::string& p, EAdShowError e, const std::string&) override
    {
        Log.push_back("show failed " + p + " " + std::to_string(static_cast<int>(e)));
    }
    void OnShowStart(const std::string& p) override { Log.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { Log.push_back("click " + p); }
    void OnShowComplete(const std::string& p, EAdShowCompletion c) override
    {
        Log.push_back("complete " + p + " " + AdShowCompletionName(c));
    }
    std::vector<std::string> Take()
    {
        auto out = std::move(Log);
        // A moved-from vector has no specified content, so it is cleared to start the next
        // recording empty.
        Log.clear();
        return out;
    }
};

using Lines = std::vector<std::string>;

class Adverts : public ::testing::Test
{
protected:
    LocalAdvertService m_Ads;
    Recorder m_Rec;

    void SetUp() override
    {
        // Both times are set here because the tests step exactly up to them: 0.25 s is 15 frames
        // and 2 s is 120.
        m_Ads.SetLatency(0.25f);
        m_Ads.SetVideoLength(2.0f);
    }
    void Step(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number, such as
        // 2.9999 for 0.05 s, still gives 3 frames.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            m_Ads.Update(1.0f / 60.0f);
    }
    // Expects an empty recording on entry and leaves one behind, since the check takes the two
    // lines it compares.
    void InitializeAndLoad(const std::string& placement)
    {
        m_Ads.Initialize("1234567", true, &m_Rec);
        Step(0.25f);
        m_Ads.Load(placement, &m_Rec);
        Step(0.25f);
        ASSERT_EQ(m_Rec.Take(), (Lines{"init complete", "loaded " + placement}));
    }
};
} // namespace

TEST_F(Adverts, InitializationNeedsADecimalGameId)
{
    m_Ads.Load("rewardedVideo", &m_Rec);
    m_Ads.Initialize("", false, &m_Rec);
    m_Ads.Initialize("12a4567", false, &m_Rec);
    Step(0.25f);
    // The load asked for before initialization fails too, and the notices come in the order of the
    // requests.
    EXPECT_EQ(m_Rec.Take(), (Lines{"load failed rewardedVideo 1", "init failed 1", "init failed 1"}));
    m_Ads.SetInitializationFails(true);
    m_Ads.Initialize("1234567", false, &m_Rec);
    Step(0.25f);
    EXPECT_EQ(m_Rec.Take(), (Lines{"init failed 0"}));
    EXPECT_FALSE(m_Ads.IsInitialized());

    m_Ads.SetInitializationFails(false);
    m_Ads.Initialize("1234567", true, &m_Rec);
    // 12 of the 15 frames pass here without a notice; the next 3 reach the latency.
    Step(0.2f);
    EXPECT_TRUE(m_Rec.Log.empty()) << "not before the latency";
    Step(0.05f);
    EXPECT_EQ(m_Rec.Take(), (Lines{"init complete"}));
    EXPECT_TRUE(m_Ads.IsInitialized());
    EXPECT_TRUE(m_Ads.IsTestMode());
    EXPECT_EQ(m_Ads.GameId(), "1234567");
    m_Ads.Initialize("1234567", true, &m_Rec);
    Step(0.25f);
    EXPECT_EQ(m_Rec.Take(), (Lines{"init complete"})) << "each request gets its notice";
}

TEST_F(Adverts, ShowOutcomes)
{
    struct Case
    {
        EAdShowOutcome Outcome;
        Lines AtStart;
        Lines AtEnd;
    };
    // A failing show reports its error at the moment it would have started, and nothing follows
    // it.
    const Case cases[] = {
        {EAdShowOutcome::Completed, {"start rewardedVideo"}, {"complete rewardedVideo Completed"}},
        {EAdShowOutcome::Skipped, {"start rewardedVideo"}, {"complete rewardedVideo Skipped"}},
        {EAdShowOutcome::Unknown, {"start rewardedVideo"}, {"complete rewardedVideo Unknown"}},
        {EAdShowOutcome::Failed, {"show failed rewardedVideo 4"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Outcome));
        // Loads again in each round because the previous show, even a failed one, has used up the
        // load.
        InitializeAndLoad("rewardedVideo");
        m_Ads.SetShowOutcome(c.Outcome);
        m_Ads.Show("rewardedVideo", &m_Rec);
        EXPECT_TRUE(m_Ads.IsLoaded("rewardedVideo")) << "taken at the show's start";
        Step(0.25f);
        EXPECT_EQ(m_Rec.Take(), c.AtStart);
        EXPECT_FALSE(m_Ads.IsLoaded("rewardedVideo")) << "a show uses the load up";
        // 1.9 s is 114 of the video's 120 frames; the last 6 follow below.
        Step(1.9f);
        EXPECT_TRUE(m_Rec.Log.empty()) << "still playing";
        Step(0.1f);
        EXPECT_EQ(m_Rec.Take(), c.AtEnd);
        EXPECT_FALSE(m_Ads.IsShowing());
    }
}

TEST_F(Adverts, ShowsThatCannotStart)
{
    m_Ads.Show("rewardedVideo", &m_Rec);
    Step(0.25f);
    EXPECT_EQ(m_Rec.Take(), (Lines{"show failed rewardedVideo 1"}));

    InitializeAndLoad("rewardedVideo");
    m_Ads.Load("video", &m_Rec);
    Step(0.25f);
    // Drops the "loaded video" line so that the next check sees only the notices about shows.
    m_Rec.Take();
    m_Ads.Show("rewardedVideo", &m_Rec);
    m_Ads.Show("rewardedVideo", &m_Rec);
    // This placement is loaded, so its refusal comes from the show already running and not from a
    // missing load.
    m_Ads.Show("video", &m_Rec);
    Step(0.25f);
    EXPECT_EQ(m_Rec.Take(),
              (Lines{"start rewardedVideo", "show failed rewardedVideo 3", "show failed video 3"}));
    EXPECT_TRUE(m_Ads.Click());
    Step(2.0f);
    EXPECT_EQ(m_Rec.Take(), (Lines{"click rewardedVideo", "complete rewardedVideo Completed"}));
    EXPECT_FALSE(m_Ads.Click());
    m_Ads.Show("rewardedVideo", &m_Rec);
    Step(0.25f);
    EXPECT_EQ(m_Rec.Take(), (Lines{"show failed rewardedVideo 2"})) << "shown once per load";
    // Five shows were requested in this test, but refused ones are not counted.
    EXPECT_EQ(m_Ads.ShowsStarted(), 1);
}

TEST_F(Adverts, LoadFailures)
{
    InitializeAndLoad("rewardedVideo");
    m_Ads.SetLoadFails(true);
    m_Ads.Load("video", &m_Rec);
    m_Ads.Load("", &m_Rec);
    Step(0.25f);
    // The empty placement gets its own error even with load failures switched on, and its empty
    // name leaves two spaces in the line.
    EXPECT_EQ(m_Rec.Take(), (Lines{"load failed video 3", "load failed  2"}));
    EXPECT_FALSE(m_Ads.IsLoaded("video"));
    EXPECT_TRUE(m_Ads.IsLoaded("rewardedVideo"));
    // Counts requests and not successes: one from the helper and the two that failed.
    EXPECT_EQ(m_Ads.LoadRequests(), 3);
}

TEST_F(Adverts, NoticesOfAListenerDestroyedWhileQueuedReachNobody)
{
    m_Ads.Initialize("1234567", true, &m_Rec);
    Step(0.25f);
    m_Ads.Load("video", &m_Rec);
    Step(0.25f);
    m_Rec.Take();
    {
        // The listener dies at the end of this block, before any Update, so all three requests are
        // still queued without it.
        auto gone = std::make_unique<Recorder>();
        m_Ads.Initialize("1234567", true, gone.get());
        m_Ads.Load("rewardedVideo", gone.get());
        m_Ads.Show("video", gone.get());
    }
    Step(0.25f);
    EXPECT_TRUE(m_Ads.IsShowing()) << "the requests themselves still run";
    EXPECT_TRUE(m_Ads.IsLoaded("rewardedVideo"));
    EXPECT_TRUE(m_Ads.Click());
    Step(2.0f);
    EXPECT_FALSE(m_Ads.IsShowing());
    // The other listener must not receive the notices either.
    EXPECT_TRUE(m_Rec.Take().empty());
}

TEST_F(Adverts, AListenerDestroyedDuringItsShowGetsNoClickOrCompletion)
{
    InitializeAndLoad("video");
    auto viewer = std::make_unique<Recorder>();
    m_Ads.Show("video", viewer.get());
    Step(0.25f);
    ASSERT_EQ(viewer->Take(), (Lines{"start video"}));
    // The show has started and goes on: it still accepts a click and still ends after its two
    // seconds.
    viewer.reset();
    EXPECT_TRUE(m_Ads.Click());
    Step(2.0f);
    EXPECT_FALSE(m_Ads.IsShowing());
}
