/*
 * Checks when coroutine routines run, wait, resume and stop as a Runtime is ticked by hand at 60
 * frames a second. Components start routines that write to a log or note a frame number, and the
 * tests compare these after a known count of ticks. Routines started through a component end with
 * it or when its object is deactivated, while those started through GlobalRoutines() outlive a
 * scene change. Time scale is global state that the tests change and the fixture resets.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace
{
// Added by C++ type with AddComponent<Waiter>(), so it needs no registered name. The log and
// doneFrame record how far its routines got.
struct Waiter : Component
{
    std::vector<std::string> log;
    // Stays at -1 as long as no timed wait has ended.
    int64_t doneFrame = -1;

    Routine Scaled(float seconds)
    {
        co_await WaitSeconds{seconds};
        doneFrame = Time::FrameCount();
    }
    Routine Real(float seconds)
    {
        co_await WaitRealSeconds{seconds};
        doneFrame = Time::FrameCount();
    }
    Routine Frames(int n)
    {
        log.push_back("start");
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        log.push_back("end");
    }
    Routine Inner()
    {
        log.push_back("inner.begin");
        co_await NextFrame{};
        log.push_back("inner.end");
    }
    Routine Outer()
    {
        log.push_back("outer.begin");
        co_await Inner();
        log.push_back("outer.end");
    }
    Routine Throws()
    {
        // The wait comes first, so the exception is raised while the runtime is ticking and not
        // inside StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("routine fault");
    }
    Routine CatchesNested()
    {
        try
        {
            co_await Throws();
        }
        catch (const std::runtime_error&)
        {
            log.push_back("caught");
        }
    }
    Routine Forever()
    {
        for (;;)
        {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine DeactivatesSelf()
    {
        co_await NextFrame{};
        // Stops this very routine while it is running. The current step still goes on to the next
        // co_await, and nothing resumes it from there.
        GetSceneObject()->SetActive(false);
        log.push_back("after deactivate");
        co_await NextFrame{};
        log.push_back("never");
    }
};

class RoutineFixture : public ::testing::Test
{
protected:
    // The initialisers build on one another, so the order of these four members matters.
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Test");
    SceneObject* obj = scene->CreateObject("W");
    Waiter* w = obj->AddComponent<Waiter>();
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) runtime.Tick(1 / 60.0f);
    }
    void TearDown() override { Time::SetTimeScale(1); }
};
} // namespace

TEST_F(RoutineFixture, RunsAtOnceUntilFirstWaitThenOncePerFrame)
{
    RoutineHandle h = w->StartRoutine(w->Frames(2));
    EXPECT_EQ(w->log, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    // The first tick only takes the loop from its first wait to its second; the second tick ends
    // the loop and logs "end".
    EXPECT_EQ(w->log.size(), 1u);
    Frames(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"start", "end"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineFixture, ScaledAndRealWaitsUnderTimeScale)
{
    struct Case
    {
        float scale;
        bool real;
        int64_t expectedFrame; // frame in which a 1-second wait ends, at 60 frames a second
    };
    // At scale 0.5 each tick adds 1/120 of a scaled second, so a scaled wait of 1 second takes 120
    // frames; a real wait takes 60 at any scale, even 0. The 130 ticks below cover the longest
    // case.
    for (Case c : {Case{1.0f, false, 60}, Case{0.5f, false, 120}, Case{0.5f, true, 60}, Case{0.0f, true, 60}})
    {
        // A new Runtime for each case starts the frame count again; otherwise the 130 ticks of one
        // case would shift the expected frames of the next.
        Runtime rt;
        Scene* s = rt.Scenes().CreateScene("T");
        auto* waiter = s->CreateObject("W")->AddComponent<Waiter>();
        Time::SetTimeScale(c.scale);
        waiter->StartRoutine(c.real ? waiter->Real(1.0f) : waiter->Scaled(1.0f));
        for (int i = 0; i < 130; ++i) rt.Tick(1 / 60.0f);
        EXPECT_EQ(waiter->doneFrame, c.expectedFrame) << "scale " << c.scale << (c.real ? " real" : " scaled");
    }
    // At time scale 0 a scaled wait never ends.
    Runtime rt;
    auto* waiter = rt.Scenes().CreateScene("T")->CreateObject("W")->AddComponent<Waiter>();
    Time::SetTimeScale(0);
    waiter->StartRoutine(waiter->Scaled(0.1f));
    // 300 ticks are 5 real seconds, far beyond the 0.1 asked for.
    for (int i = 0; i < 300; ++i) rt.Tick(1 / 60.0f);
    EXPECT_EQ(waiter->doneFrame, -1);
}

TEST_F(RoutineFixture, WaitUntilChecksOncePerFrameFromTheNextOn)
{
    int checks = 0;
    bool open = true;
    struct Holder : Component
    {
        Routine Wait(int* checks, bool* open)
        {
            co_await WaitUntil{[checks, open] {
                ++*checks;
                return *open;
            }};
        }
    };
    auto* h = obj->AddComponent<Holder>();
    RoutineHandle r = h->StartRoutine(h->Wait(&checks, &open));
    // The condition is true from the start, yet the routine suspends without testing it.
    EXPECT_EQ(checks, 0);
    Frames(1);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineFixture, NestedRoutineResumesItsParent)
{
    w->StartRoutine(w->Outer());
    // Awaiting a nested routine runs it at once up to its own first wait. When it ends, the parent
    // goes on within the same frame.
    EXPECT_EQ(w->log, (std::vector<std::string>{"outer.begin", "inner.begin"}));
    Frames(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end", "outer.end"}));
}

TEST_F(RoutineFixture, AwaitingAHandleWaitsForThatRoutine)
{
    struct Joiner : Component
    {
        bool joined = false;
        Routine Join(RoutineHandle other)
        {
            co_await other;
            joined = true;
        }
    };
    RoutineHandle long3 = w->StartRoutine(w->Frames(3));
    auto* j = obj->AddComponent<Joiner>();
    j->StartRoutine(j->Join(long3));
    Frames(2);
    EXPECT_FALSE(j->joined);
    Frames(1);
    EXPECT_TRUE(j->joined) << "resumes in the frame the awaited routine ends";
}

TEST_F(RoutineFixture, ExceptionsStopOnlyTheirRoutine)
{
    RoutineHandle bad = w->StartRoutine(w->Throws());
    RoutineHandle good = w->StartRoutine(w->Forever());
    w->StartRoutine(w->CatchesNested());
    // Both throwing routines fault in the first tick. The second tick shows that the runtime
    // carries on; a nested exception passes through co_await to the parent, which can catch it.
    Frames(2);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_NE(std::find(w->log.begin(), w->log.end(), "caught"), w->log.end());
}

TEST_F(RoutineFixture, StopsOnDeactivationAndDestructionAndByHandle)
{
    RoutineHandle a = w->StartRoutine(w->Forever());
    Frames(1);
    obj->SetActive(false);
    EXPECT_FALSE(a.IsRunning());
    obj->SetActive(true);
    size_t ticks = w->log.size();
    Frames(2);
    EXPECT_EQ(w->log.size(), ticks) << "a stopped routine does not come back on reactivation";

    RoutineHandle b = w->StartRoutine(w->Forever());
    b.Stop();
    EXPECT_FALSE(b.IsRunning());

    // Drops the ticks logged so far, including the one that the stopped routine wrote when it
    // started.
    w->log.clear();
    w->StartRoutine(w->DeactivatesSelf());
    Frames(3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"after deactivate"}));

    // The object is destroyed while its routine waits.
    obj->SetActive(true);
    RoutineHandle c = w->StartRoutine(w->Forever());
    Destroy(obj);
    // The component goes with its object, so the checks from here on use the handle and the
    // runtime, not w.
    Frames(2);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, InactiveObjectCannotStartRoutines)
{
    obj->SetActive(false);
    RoutineHandle h = w->StartRoutine(w->Forever());
    EXPECT_FALSE(h.IsRunning());
    // Forever logs before its first wait, so an empty log shows that creating a routine runs none
    // of its body; starting it does.
    EXPECT_TRUE(w->log.empty());
}

TEST_F(RoutineFixture, GlobalRoutinesSurviveSceneLoads)
{
    runtime.Scenes().RegisterScene("Next", [](Scene&) {});
    int frames = 0;
    struct Tickers
    {
        static Routine Count(int* n)
        {
            for (;;)
            {
                ++*n;
                co_await NextFrame{};
            }
        }
    };
    RoutineHandle global = runtime.GlobalRoutines().Start(Tickers::Count(&frames));
    RoutineHandle owned = w->StartRoutine(w->Forever());
    runtime.Scenes().LoadSceneAsync("Next");
    Frames(6);
    EXPECT_TRUE(global.IsRunning());
    EXPECT_FALSE(owned.IsRunning());
    // One count comes from Start, which runs to the first wait, and six from the ticks.
    EXPECT_EQ(frames, 7);
}

TEST_F(RoutineFixture, ConditionsOwningMemoryWaitAsNamedLocals)
{
    struct Owner : Component
    {
        int done = 0;
        Routine Wait(std::string name, std::vector<int> values)
        {
            // The captured string and vector own heap memory. As a named local the wait object
            // lives in the coroutine frame, so the captures last across the suspension.
            WaitUntil filled{[name, values] { return !name.empty() && values.size() == 100; }};
            co_await filled;
            WaitWhile empty{[name, values] { return name.empty(); }};
            co_await empty;
            ++done;
        }
    };
    auto* o = obj->AddComponent<Owner>();
    for (int i = 0; i < 3; ++i) o->StartRoutine(o->Wait(std::string(64, 'x'), std::vector<int>(100, 1)));
    // Each of the two waits is settled by its first check, one frame apart, so three frames are
    // enough.
    Frames(3);
    EXPECT_EQ(o->done, 3);
}

TEST_F(RoutineFixture, StoppingARoutineThatWaitsInANestedOneEndsBoth)
{
    // Both frames go; ASan reports a frame destroyed twice or left behind.
    RoutineHandle byHandle = w->StartRoutine(w->Outer());
    // The handle refers to Outer, which is itself suspended on Inner.
    byHandle.Stop();
    RoutineHandle byDestruction = w->StartRoutine(w->Outer());
    DestroyImmediate(obj);
    EXPECT_FALSE(byHandle.IsRunning());
    EXPECT_FALSE(byDestruction.IsRunning());
    // One more tick after both endings, to show that nothing tries to resume a destroyed frame.
    Frames(1);
}
