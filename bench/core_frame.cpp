// Cost of one frame: 1,000 objects, each with two components and one running routine.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

using namespace Engine;

namespace
{
struct Spinner : Component
{
    float angle = 0;
    void OnFrame(float dt) override
    {
        // Turns 90 degrees a second, which is 1.5 degrees in a frame of 1/60 s. The angle is not
        // wrapped and keeps growing.
        angle += 90.0f * dt;
        GetTransform().SetLocalRotation(Quaternion::Euler(0, angle, 0));
    }
};

struct Pulse : Component
{
    int beats = 0;
    void OnLateFrame(float) override { ++beats; }
    Routine Beat()
    {
        // The endless loop is safe to start because it gives up control at co_await on each pass
        // and goes on in a later frame. Without the await it would hang the first one.
        for (;;)
        {
            co_await NextFrame{};
            ++beats;
        }
    }
    void OnFirstRun() override { StartRoutine(Beat()); }
};

void BM_FrameOf1000Objects(benchmark::State& state)
{
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Bench");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        SceneObject* o = scene->CreateObject("Obj");
        o->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        o->AddComponent<Spinner>();
        o->AddComponent<Pulse>();
    }
    // The first frame runs OnFirstRun, which starts the routines. Keeping it out of the loop means
    // that only steady frames are timed.
    runtime.Tick(1 / 60.0f);
    for (auto _ : state) runtime.Tick(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOf1000Objects)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
