/*
 * Checks what LocalAnalyticsService keeps in memory and what it appends to analytics.log, one JSON
 * object per line. The service accepts events once initialization is requested, holds them until
 * an Update completes the start, and then writes them. The fixture supplies a temporary folder and
 * a stopped clock, so time stamps can be compared as text. The later tests put obstacles where the
 * log should be and check that events are still kept in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/LocalAnalyticsService.h"
#include "tests/engine/services/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
class Analytics : public ::testing::Test
{
protected:
    TempFolder m_Temp;

    void SetUp() override
    {
        // With the clock stopped, each event carries the same known time; TearDown lets it follow
        // real time again for other tests.
        Clock::SetFollowsRealtime(false);
        Clock::SetUtcNow(DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
    }
    void TearDown() override { Clock::SetFollowsRealtime(true); }
    // Hides the engine's Log inside the tests, which is why the last one writes Engine::Log in
    // full.
    std::string Log() const { return TempFolder::Read(m_Temp.Path / "analytics.log"); }
};
} // namespace

TEST_F(Analytics, EventsAreAppendedAsJsonLines)
{
    LocalAnalyticsService service(m_Temp.Path);
    service.SetLatency(0);
    service.Initialize();
    // Even with no latency, initialization completes in an Update and not within Initialize
    // itself.
    service.Update(0);
    ASSERT_TRUE(service.IsInitialized());

    service.ProgressionEvent(EProgressionStatus::Start, "Mission.Tutorial");
    service.ProgressionEvent(
        EProgressionStatus::Fail, "Mission.Tutorial", "GameOver",
        {{"MissionID", std::string("Mission.Tutorial")}, {"Progress", 0.1f}, {"Attempts", 2}});
    service.DesignEvent("Tutorial:LookCompleted");
    const std::string t = "\"time\":\"2024-03-01T08:05:03.0000000Z\"";
    // Members without content are left out: the first line has no "fields". The float 0.1f is
    // written as 0.1, without the digits a conversion to double would add.
    EXPECT_EQ(
        Log(),
        "{" + t + ",\"event\":\"progression\",\"status\":\"Start\",\"parts\":[\"Mission.Tutorial\"]}\n" +
            "{" + t +
            ",\"event\":\"progression\",\"status\":\"Fail\",\"parts\":[\"Mission.Tutorial\",\"GameOver\"],"
            "\"fields\":{\"MissionID\":\"Mission.Tutorial\",\"Progress\":0.1,\"Attempts\":2}}\n" +
            "{" + t + ",\"event\":\"design\",\"id\":\"Tutorial:LookCompleted\"}\n");
    ASSERT_EQ(service.Events().size(), 3u);
    EXPECT_EQ(service.Events()[1].Parts, (std::vector<std::string>{"Mission.Tutorial", "GameOver"}));
    EXPECT_EQ(service.Events()[1].Fields[2], (AnalyticsField{"Attempts", 2}));

    // A later process appends to the same log.
    LocalAnalyticsService next(m_Temp.Path);
    next.SetLatency(0);
    next.Initialize();
    next.Update(0);
    next.DesignEvent("RV:Revive");
    const std::string log = Log();
    // A design event has no nested object, so the last opening brace marks the start of the last
    // line.
    EXPECT_EQ(log.substr(log.rfind('{')), "{" + t + ",\"event\":\"design\",\"id\":\"RV:Revive\"}\n");
}

TEST_F(Analytics, ConsentAndStartUpDecideWhatIsKept)
{
    LocalAnalyticsService service(m_Temp.Path);
    service.SetLatency(0.5f);
    service.DesignEvent("before start");
    // An event sent before initialization is requested is dropped and counted, not held.
    EXPECT_EQ(service.DroppedCount(), 1u);

    service.Initialize();
    EXPECT_TRUE(service.IsInitializationRequested());
    service.DesignEvent("while starting");
    EXPECT_EQ(Log(), "") << "held until the service has started";
    service.SetEventSubmissionEnabled(false);
    // Refused while submission is off; switching it back on does not bring the event back.
    service.DesignEvent("refused");
    service.SetEventSubmissionEnabled(true);
    // Completes the start, which releases "while starting" ahead of any later event.
    service.Update(0.5f);
    service.DesignEvent("started");

    ASSERT_EQ(service.Events().size(), 2u);
    EXPECT_EQ(service.Events()[0].Id, "while starting");
    EXPECT_EQ(service.Events()[1].Id, "started");
    EXPECT_EQ(service.DroppedCount(), 2u);
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST_F(Analytics, AnUnwritableFolderLosesLinesButNotTheProcess)
{
    TempFolder::Write(m_Temp.Path / "file", "x");
    // The parent is a regular file, so no folder can be created below it and the log cannot be
    // opened.
    LocalAnalyticsService service(m_Temp.Path / "file" / "sub");
    service.SetLatency(0);
    service.Initialize();
    service.Update(0);
    service.DesignEvent("a");
    service.DesignEvent("b");
    EXPECT_EQ(service.Events().size(), 2u);
}

TEST_F(Analytics, AnythingButARegularFileInTheLogsPlaceIsLeftAloneWithoutWaiting)
{
    std::vector<std::string> lines;
    const ELogLevel level = Engine::Log::Level();
    // Lines are counted below, so messages under warning level must not reach the sink.
    Engine::Log::SetLevel(ELogLevel::Warning);
    Engine::Log::SetSink([&lines](ELogLevel, std::string_view m) { lines.emplace_back(m); });
    // A FIFO nobody reads, one somebody reads, a folder, and no folder given at all (never the current
    // folder). A blocking open would wait for a FIFO's reader for ever: an alarm ends the test then.
    const fs::path log = m_Temp.Path / "analytics.log";
    for (int kind = 0; kind < 4; ++kind)
    {
        // Clears away the FIFO or folder of the previous round.
        fs::remove_all(log);
        if (kind <= 1)
        {
            ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
        }
        if (kind == 2) fs::create_directory(log);
        // Opened without blocking, as a FIFO's read end would otherwise wait for a writer. With a
        // reader present, even a non-blocking open for writing succeeds, so that alone cannot
        // reveal the FIFO.
        const int reader = kind == 1 ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        lines.clear();
        const fs::path before = fs::current_path();
        // An empty data folder joined with the file name would give a relative path. Working
        // inside the temporary folder makes such a stray file land exactly at log, where the last
        // check looks for it.
        fs::current_path(m_Temp.Path / (kind == 3 ? "." : ""));
        ::alarm(20);
        LocalAnalyticsService service(kind == 3 ? fs::path() : m_Temp.Path);
        service.SetLatency(0);
        service.Initialize();
        service.Update(0);
        service.DesignEvent("a");
        service.DesignEvent("b");
        ::alarm(0);
        fs::current_path(before);
        if (reader >= 0)
        {
            char buf[64];
            // Zero means no writer has the FIFO open and -1 means there is nothing to read; a
            // positive count would be written data.
            EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "nothing was written into the FIFO";
            ::close(reader);
        }
        EXPECT_EQ(service.Events().size(), 2u) << kind;
        // Two events were sent, so this also shows that the warning is not repeated for each one.
        ASSERT_EQ(lines.size(), 1u) << kind << " says so once";
        EXPECT_NE(lines[0].find(kind == 3 ? "no data folder is set" : "is not a regular file; it is left alone"),
                  std::string::npos)
            << lines[0];
        const bool left = kind <= 1 ? fs::is_fifo(log) : kind == 2 ? fs::is_directory(log) : !fs::exists(log);
        EXPECT_TRUE(left) << kind << ": what stands there stays; nothing in the current folder";
    }
    // The sink refers to the local lines, so it is removed before they go out of scope.
    Engine::Log::SetSink({});
    Engine::Log::SetLevel(level);
}
