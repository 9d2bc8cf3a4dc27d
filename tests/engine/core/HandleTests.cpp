// Scene loads, unloads, routines and runtimes that outlive what they refer to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/serialization/SceneFile.h"

using namespace Engine;

namespace
{
// Filled by the Marker hooks in the order they run; the fixture clears it before each test.
std::vector<std::string> g_Events;

struct Marker : Component
{
    void Awake() override { g_Events.push_back(Name() + ".created"); }
    void OnDestroyed() override { g_Events.push_back(Name() + ".destroyed"); }
};

/// Keeps a counter on the heap, so touching it after the component is freed shows under ASan.
struct Worker : Component
{
    std::vector<int> steps;
    Routine Work()
    {
        for (;;)
        {
            steps.push_back(1);
            co_await NextFrame{};
        }
    }
};

struct Boss : Component
{
    bool resumed = false;
    Routine AwaitWorker(Worker* w)
    {
        // The routine is held in a local, so it lives in this coroutine's own frame for as long as
        // the wait lasts. Work never returns, so the line after the wait would run only if the
        // wait were ended wrongly.
        Routine work = w->Work();
        co_await work;
        resumed = true;
    }
    Routine AwaitOdd()
    {
        // The return type is spelled out because a body that only throws would be deduced as void.
        // An int is thrown since it does not derive from std::exception, so a handler for that
        // type alone would miss it.
        WaitUntil odd{[]() -> bool { throw 7; }};
        co_await odd;
        resumed = true;
    }
};

class HandleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        // The log level is process-wide, so the old one is kept here and put back in TearDown.
        // Errors provoked on purpose then stay out of the output.
        m_Level = Log::Level();
        Log::SetLevel(ELogLevel::Off);
    }
    void TearDown() override
    {
        Log::SetLevel(m_Level);
        // The time scale is static too; a test that stops half way must not leave a paused clock
        // to the next one.
        Time::SetTimeScale(1);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            runtime.Tick(1 / 60.0f);
    }
    ELogLevel m_Level = ELogLevel::Warning;
    Runtime runtime;
};
} // namespace

TEST_F(HandleFixture, ABrokenSceneFileLeavesTheLoadedScenesAsTheyWere)
{
    runtime.Scenes().RegisterScene("Map",
                                   [](Scene& s) { s.CreateObject("MapRoot")->AddComponent<Marker>(); });
    SceneLoader::Source broken;
    broken.Has = [](std::string_view name) { return name == "Broken"; };
    // The text ends inside the array, so reading it fails after the source has already claimed the
    // name.
    broken.Build = [](std::string_view, Scene& s)
    { return SceneFiles::BuildFromText("{\"objects\": [", "Broken.json", s); };
    runtime.Scenes().AddSource(broken);
    runtime.Scenes().LoadSceneAsync("Map");
    Frames(30);
    const float levelTime = Time::TimeSinceLevelLoad();
    Scene* map = runtime.Scenes().ActiveScene();
    ASSERT_NE(map, nullptr);
    // Drops the hook recorded while Map loaded, so anything found later comes from the failed
    // load.
    g_Events.clear();

    auto op = runtime.Scenes().LoadSceneAsync("Broken");
    op->SetAllowSceneActivation(false);
    Frames(5);
    EXPECT_TRUE(op->Failed()) << "read and refused before the hold at 0.9";
    EXPECT_TRUE(g_Events.empty()) << "no destroyed hook ran";
    ASSERT_EQ(runtime.Scenes().SceneCount(), 1u);
    EXPECT_EQ(runtime.Scenes().ActiveScene(), map);
    EXPECT_NE(map->FindRoot("MapRoot"), nullptr);
    EXPECT_GT(Time::TimeSinceLevelLoad(), levelTime) << "the level time runs on";
}

TEST_F(HandleFixture, AnUnloadMeantForAReplacedSceneLeavesTheNewerOne)
{
    runtime.Scenes().RegisterScene("Map", [](Scene& s) { s.CreateObject("MapRoot"); });
    Scene* old = runtime.Scenes().CreateScene("Old");
    auto load = runtime.Scenes().LoadSceneAsync("Map");
    // Requested while the load is still pending, so its target is already gone when its turn
    // comes. It must still finish, without unloading whatever scene now sits at that address.
    auto unload = runtime.Scenes().UnloadSceneAsync(old);
    // The old scene is freed by the single load; a scene made right after may take its address.
    load->Completed = [&](SceneLoadOperation&)
    { runtime.Scenes().CreateScene("Newer")->CreateObject("NewerRoot")->AddComponent<Marker>(); };
    Frames(6);
    ASSERT_TRUE(unload->IsDone());
    EXPECT_NE(runtime.Scenes().GetSceneByName("Newer"), nullptr);
    EXPECT_NE(runtime.Scenes().GetSceneByName("Map"), nullptr);
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "NewerRoot.destroyed"), 0);
    EXPECT_EQ(load->GetScene(), runtime.Scenes().GetSceneByName("Map"));
}

TEST_F(HandleFixture, ANestedRoutineStopsWithTheObjectThatOwnsItsFrame)
{
    Scene* scene = runtime.Scenes().CreateScene("S");
    auto* boss = scene->CreateObject("Boss")->AddComponent<Boss>();
    auto* worker = scene->CreateObject("Worker")->AddComponent<Worker>();
    RoutineHandle h = boss->StartRoutine(boss->AwaitWorker(worker));
    // Lets the nested wait settle first. The boss's routine is now suspended on a frame that
    // belongs to the worker, and the handle still counts as running.
    Frames(2);
    ASSERT_TRUE(h.IsRunning());
    Destroy(worker->GetSceneObject());
    Frames(3); // under ASan, resuming the freed worker's frame would show here
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(boss->resumed);
}

TEST_F(HandleFixture, AWaitConditionThrowingAnythingStopsOnlyItsRoutine)
{
    Scene* scene = runtime.Scenes().CreateScene("S");
    auto* boss = scene->CreateObject("Boss")->AddComponent<Boss>();
    auto* worker = scene->CreateObject("Worker")->AddComponent<Worker>();
    RoutineHandle odd = boss->StartRoutine(boss->AwaitOdd());
    RoutineHandle work = worker->StartRoutine(worker->Work());
    Frames(3);
    EXPECT_FALSE(odd.IsRunning());
    EXPECT_TRUE(work.IsRunning());
    // Starting the routine runs it up to its first wait, which gives one step, and each of the
    // three frames resumes it once: 1 + 3 = 4.
    EXPECT_EQ(worker->steps.size(), 4u);
}

TEST_F(HandleFixture, ARoutineNeedsAComponentOnAnObject)
{
    // Lives on the stack and belongs to no object. Calling Work only builds the routine, so with
    // the start refused not even its first step is recorded.
    Worker loose;
    EXPECT_FALSE(loose.StartRoutine(loose.Work()).IsRunning());
    EXPECT_TRUE(loose.steps.empty());
}

// Uses no fixture, because the fixture's own Runtime would still be alive and the final null could
// not be reached.
TEST(Runtimes, CurrentIsTheNewestLiveOneWhateverOrderTheyGoIn)
{
    auto first = std::make_unique<Runtime>();
    auto second = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), second.get());
    first.reset(); // the oldest first
    EXPECT_EQ(Runtime::Current(), second.get());
    auto third = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), third.get());
    third.reset();
    EXPECT_EQ(Runtime::Current(), second.get());
    second.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);
}

namespace
{
struct IUsable
{
    virtual ~IUsable() = default;
};
// The two bases are separate parts of one Door, so pointers to them normally hold different
// addresses. IUsable knows nothing of Component, so equality has to be settled by the object
// referred to.
struct Door : Component, IUsable
{
};
} // namespace

TEST_F(HandleFixture, RefsToOneObjectAreEqualThroughAnyBase)
{
    auto* door = runtime.Scenes().CreateScene("S")->CreateObject("Door")->AddComponent<Door>();
    Ref<Component> asComponent(door);
    Ref<IUsable> asUsable(door);
    Ref<Door> asDoor(door);
    EXPECT_TRUE(asComponent == asUsable);
    EXPECT_TRUE(asUsable == asDoor);
    // An empty reference must not equal a live one, whichever interface it is typed for.
    EXPECT_FALSE(Ref<IUsable>() == asDoor);
}

TEST_F(HandleFixture, TimeScaleAndSmoothedFrameTime)
{
    Frames(3);
    ASSERT_GT(Time::SmoothDeltaTime(), 0.0f);
    // Sets a valid scale first, so the zero read afterwards shows that NaN replaced it and was not
    // merely ignored.
    Time::SetTimeScale(0.5f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "refused like a negative scale";
    Frames(3);
    // Three paused frames are enough to reach exactly zero, so the smoothed value may not trail
    // off from the earlier frames.
    EXPECT_EQ(Time::SmoothDeltaTime(), 0.0f) << "nothing moves while paused";
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_GT(Time::SmoothDeltaTime(), 0.0f);
}

TEST(RandomDraws, FloatRangesStayInsideTheirEndsAndSpherePointsInsideTheSphere)
{
    // A fixed seed repeats the same draws on each run, so a failure can be reproduced.
    Random::InitState(12345);
    // A draw of exactly 1 (one in 2^24 + 1) steps past the maximum of this range by rounding.
    const float lo = -176139040.0f, hi = -4055.04346f;
    for (int i = 0; i < (1 << 20); ++i)
    {
        const float r = Random::Range(lo, hi);
        ASSERT_TRUE(r >= lo && r <= hi) << r << " after " << i << " draws";
    }
    // Covers a range of no width and one with its ends swapped. The float version has to stay
    // between the two ends in either order.
    for (auto [a, b] : {std::pair{5.0f, 5.0f}, std::pair{2.0f, -2.0f}})
    {
        const float r = Random::Range(a, b);
        EXPECT_TRUE(r >= std::min(a, b) && r <= std::max(a, b)) << a << " " << b;
    }
    double sumX = 0;
    bool outer = false;
    for (int i = 0; i < 20000; ++i)
    {
        const Vector3 p = Random::InsideUnitSphere();
        const float sq = p.x * p.x + p.y * p.y + p.z * p.z;
        ASSERT_LE(sq, 1.0f);
        // Squared length above 0.9 means a radius above about 0.949. That shell holds roughly 15%
        // of the volume, so 20000 even draws reach it many times.
        outer = outer || sq > 0.9f;
        sumX += p.x;
    }
    EXPECT_TRUE(outer) << "points reach out to the surface";
    // For even draws in the ball, x has a variance of 1/5, so the mean of 20000 has a deviation
    // near 0.003. The tolerance of 0.02 is about six times that.
    EXPECT_NEAR(sumX / 20000, 0.0, 0.02) << "centred on the origin";
}
