/*
 * Checks the frame rate meter and the monitors it feeds. Ticking a runtime closes the meter's
 * windows; a running monitor gets the length and average rate of a window and calls Done once slow
 * windows have added up to its duration. Monitors come from GetMonitor(), which also makes the
 * meter when there is none, and go back to a cache through Release(). The last tests cover the
 * cases in which no runtime is alive, or it is being torn down, and a request must yield null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/Performance/PerformanceMonitor.h"
#include "tests/game/TestSupport.h"

using Game::Performance::MinFPSMonitor;
using Game::Performance::Monitor;
using Game::Performance::PerformanceMonitor;

namespace
{

// Holds a live runtime with an active scene, without which no monitor is handed out. The first
// GetMonitor() call of a test creates the meter, so Instance() is read after it.
class PerformanceMonitorTest : public ::testing::Test
{
protected:
    PerformanceMonitorTest() { Runtime.Scenes().SetActiveScene(Runtime.Scenes().CreateScene("Level")); }

    /// Frames of 1/fps real seconds until the meter has closed one more window.
    void Window(float fps)
    {
        PerformanceMonitor* meter = PerformanceMonitor::Instance();
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_NE(meter, nullptr);
        const int before = meter->WindowCount();
        // How many frames make a window is left to the meter; the limit of 1000 keeps the loop
        // finite if none closes.
        for (int i = 0; i < 1000 && meter->WindowCount() == before; ++i)
            Runtime.Tick(1 / fps);
        ASSERT_EQ(meter->WindowCount(), before + 1);
    }
    /// A monitor of threshold 15 and duration 5, started after the meter's first one-frame window.
    std::shared_ptr<MinFPSMonitor> SlowDeviceWatcher(int* done)
    {
        auto monitor = PerformanceMonitor::GetMonitor<MinFPSMonitor>();
        // The very first frame closes a window by itself. It is used up before Start() so that it
        // does not count towards the duration. On later calls in the same test windows already
        // exist and nothing is ticked.
        if (PerformanceMonitor::Instance()->WindowCount() == 0) Runtime.Tick(1.0f / 60);
        monitor->MinFPSThreshold = 15;
        // The pointer is copied into the handler, so the counter it points to has to outlive the
        // monitor's run.
        monitor->Done = [done](Monitor*) { ++*done; };
        monitor->Start(5);
        return monitor;
    }

    Engine::Runtime Runtime;
};

TEST_F(PerformanceMonitorTest, SlowWindowsFireOnceTheDurationIsReached)
{
    struct Case
    {
        const char* name;
        std::vector<float> windows;
        // The window after which Done fires, 0 for never.
        int firesAfter;
    };
    // In the second case windows 1 and 2 are slow, window 3 at 30 clears the count, and windows 4
    // to 8 make up the five needed, so Done comes after the eighth. The first case has a sixth
    // slow window to show that Done does not come twice.
    const Case cases[] = {
        {"five windows at 10", {10, 10, 10, 10, 10, 10}, 5},
        {"a window above the threshold restarts the count", {10, 10, 30, 10, 10, 10, 10, 10}, 8},
        {"fast throughout", {30, 30, 30, 30, 30, 30}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int done = 0;
        std::shared_ptr<MinFPSMonitor> monitor = SlowDeviceWatcher(&done);
        int firedAfter = 0;
        for (size_t i = 0; i < c.windows.size(); ++i)
        {
            Window(c.windows[i]);
            // Keeps the first window after which Done had been called, counted from 1; later
            // windows leave it alone.
            if (done && !firedAfter) firedAfter = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(firedAfter, c.firesAfter);
        EXPECT_LE(done, 1) << "a done monitor stops";
        // Puts the monitor back, so the next case starts from a cleaned one.
        monitor->Release();
    }
}

TEST_F(PerformanceMonitorTest, AnAverageOfExactlyTheThresholdCounts)
{
    int done = 0;
    std::shared_ptr<MinFPSMonitor> monitor = SlowDeviceWatcher(&done);
    // 1/15 s is not exact in binary, so the windows are handed over as the meter would.
    for (int i = 0; i < 5; ++i)
        monitor->Update(1, 15);
    // Five windows of one second add up to the duration of 5, though the average equals the
    // threshold and is not below it.
    EXPECT_EQ(done, 1);
    // A monitor that is done leaves the running list by itself, before any Release().
    EXPECT_TRUE(PerformanceMonitor::Instance()->RunningMonitors().empty());
}

TEST_F(PerformanceMonitorTest, TheFirstFrameClosesAWindowOfOneFrame)
{
    auto monitor = PerformanceMonitor::GetMonitor<MinFPSMonitor>();
    PerformanceMonitor* meter = PerformanceMonitor::Instance();
    Runtime.Tick(0);
    EXPECT_EQ(meter->WindowCount(), 0) << "a frame of no real time is skipped";
    Runtime.Tick(1.0f / 40);
    EXPECT_EQ(meter->WindowCount(), 1);
    EXPECT_FLOAT_EQ(meter->FPS(), 40);
}

TEST_F(PerformanceMonitorTest, AReleasedMonitorComesBackCleaned)
{
    auto first = PerformanceMonitor::GetMonitor<MinFPSMonitor>();
    first->MinFPSThreshold = 15;
    first->Done = [](Monitor*) {};
    first->Start(5);
    Runtime.Tick(1.0f / 60);
    PerformanceMonitor* meter = PerformanceMonitor::Instance();
    ASSERT_EQ(meter->RunningMonitors().size(), 1u);
    first->Release();
    EXPECT_TRUE(meter->RunningMonitors().empty());
    EXPECT_EQ(meter->CachedMonitors(), 1u);

    auto again = PerformanceMonitor::GetMonitor<MinFPSMonitor>();
    // The cache hands back the same object, so the checks below prove that Release() cleared its
    // handler, threshold and duration.
    EXPECT_EQ(again, first);
    EXPECT_EQ(meter->CachedMonitors(), 0u);
    EXPECT_FALSE(again->Done);
    EXPECT_EQ(again->MinFPSThreshold, 0);
    EXPECT_EQ(again->Duration(), 0);
    EXPECT_NE(PerformanceMonitor::GetMonitor<MinFPSMonitor>(), first) << "a running one is not handed out";
    again->Release();
    // The cache now holds the one MinFPSMonitor released above. Asking for another kind must not
    // take it, so the count stays at 1.
    auto plain = PerformanceMonitor::GetMonitor<Game::Performance::FPSMonitor>();
    EXPECT_NE(plain.get(), first.get()) << "only a cached monitor of the very kind is reused";
    EXPECT_EQ(meter->CachedMonitors(), 1u);
}

TEST_F(PerformanceMonitorTest, ASecondMeterDestroysItself)
{
    // The result is dropped; the call is made because it creates the meter.
    PerformanceMonitor::GetMonitor<MinFPSMonitor>();
    PerformanceMonitor* meter = PerformanceMonitor::Instance();
    ASSERT_NE(meter, nullptr);
    // The reference reads as null once the object is destroyed, so it can be checked after the
    // tick.
    Engine::Ref<Engine::SceneObject> second(Runtime.Scenes().ActiveScene()->CreateObject("Second"));
    second->AddComponent<PerformanceMonitor>();
    Runtime.Tick(1.0f / 60);
    EXPECT_EQ(PerformanceMonitor::Instance(), meter);
    EXPECT_EQ(PerformanceMonitor::GetOrCreateInstance(), meter);
    EXPECT_EQ(second.Get(), nullptr) << "a second meter destroys itself";
}

TEST_F(PerformanceMonitorTest, AHandlerThatReleasesItsMonitorLeavesTheOthersRunning)
{
    auto releasing = PerformanceMonitor::GetMonitor<MinFPSMonitor>();
    auto other = PerformanceMonitor::GetMonitor<MinFPSMonitor>();
    // Uses up the one-frame first window before either monitor starts.
    Runtime.Tick(1.0f / 60);
    for (auto* m : {releasing.get(), other.get()})
    {
        m->MinFPSThreshold = 15;
        // With a duration of 1, the single slow window below is enough for both.
        m->Start(1);
    }
    int otherDone = 0;
    // Release() changes the set of running monitors from within the handler, while the other
    // monitor still has to get the same window.
    releasing->Done = [](Monitor* m) { m->Release(); };
    other->Done = [&otherDone](Monitor*) { ++otherDone; };
    Window(10);
    EXPECT_EQ(otherDone, 1);
    // Only the released monitor is in the cache; the other is done but was not given back.
    EXPECT_EQ(PerformanceMonitor::Instance()->CachedMonitors(), 1u);
}

} // namespace

namespace
{

/// Asks for a monitor as it goes, as a manager releasing and taking monitors in its teardown would.
struct LateAsker : Engine::Component
{
    // Points to a variable of the test that outlives the runtime, so it can still be written
    // during the teardown.
    std::shared_ptr<MinFPSMonitor>* Got = nullptr;
    void OnDestroyed() override { *Got = PerformanceMonitor::GetMonitor<MinFPSMonitor>(); }
};

TEST(PerformanceMonitorWithoutRuntime, AMonitorAskedForWhileTheRuntimeGoesIsRefused)
{
    // Declared outside the inner block, because the asker writes to it while the runtime of that
    // block is being destroyed.
    std::shared_ptr<MinFPSMonitor> got;
    {
        Engine::Runtime going;
        going.Scenes().SetActiveScene(going.Scenes().CreateScene("Level"));
        going.Scenes().ActiveScene()->CreateObject("Asker")->AddComponent<LateAsker>()->Got = &got;
    }
    EXPECT_EQ(got, nullptr);
}

TEST(PerformanceMonitorWithoutRuntime, AMonitorAskedForWithNoLiveRuntimeIsRefusedWithALine)
{
    {
        // A meter made under a runtime that has gone since.
        Engine::Runtime gone;
        gone.Scenes().SetActiveScene(gone.Scenes().CreateScene("Level"));
        ASSERT_NE(PerformanceMonitor::GetMonitor<MinFPSMonitor>(), nullptr);
    }
    ASSERT_EQ(Engine::Runtime::Current(), nullptr);
    // Capturing starts after the runtime has gone, so the line found below comes from the refused
    // requests.
    TestSupport::LogCapture log;
    EXPECT_EQ(PerformanceMonitor::GetMonitor<MinFPSMonitor>(), nullptr);
    EXPECT_EQ(PerformanceMonitor::GetOrCreateInstance(), nullptr);
    EXPECT_TRUE(log.Contains("PerformanceMonitor: no live runtime; the monitor is refused")) << log.Lines.size();
}

} // namespace
