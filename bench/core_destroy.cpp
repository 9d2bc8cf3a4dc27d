// Destroying every child of one object in one frame: 1,000, 10,000 and 100,000 siblings; making and
// enabling animators at 100, 1,000 and 10,000; tearing down box colliders at 2,000, 20,000 and 200,000.
// The cost per object should stay flat (linear growth).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

using namespace Engine;

namespace
{
// Gives each child a component with a frame callback, so that destroying the child has more to
// undo than a bare object would.
struct Tick : Component
{
    int frames = 0;
    void OnFrame(float) override { ++frames; }
};

void BM_DestroyAllSiblingsInOneFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Bench");
    for (auto _ : state)
    {
        state.PauseTiming();
        SceneObject* parent = scene->CreateObject("Parent");
        for (int i = 0; i < count; ++i)
            parent->CreateChild(std::to_string(i))->AddComponent<Tick>();
        // Lets the new children live through their first frame off the clock, so first-run work is
        // not counted as destruction.
        runtime.Tick(1 / 60.0f);
        state.ResumeTiming();
        // Going up by index works because Destroy leaves the child in its parent's list until the
        // frame runs. If it were removed at once, child 1 would move to index 0 and be skipped.
        for (int i = 0; i < count; ++i)
            Destroy(parent->Child(static_cast<size_t>(i)));
        // The queued destruction is carried out in this frame, so the tick belongs to the timed
        // part.
        runtime.Tick(1 / 60.0f);
        state.PauseTiming();
        // Removes the empty parent at once and off the clock, so parents do not add up over the
        // iterations.
        DestroyImmediate(parent);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyAllSiblingsInOneFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EnableAnimators(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Bench");
    for (auto _ : state)
    {
        // The timing here is the reverse of the other two benchmarks: making the objects and
        // adding the animators is measured, and the tear-down is not.
        SceneObject* parent = scene->CreateObject("Parent");
        for (int i = 0; i < count; ++i)
            parent->CreateChild(std::to_string(i))->AddComponent<Animator>();
        state.PauseTiming();
        DestroyImmediate(parent);
        runtime.Tick(1 / 60.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EnableAnimators)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TearDownColliders(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Bench");
    for (auto _ : state)
    {
        state.PauseTiming();
        SceneObject* parent = scene->CreateObject("Parent");
        for (int i = 0; i < count; ++i)
        {
            SceneObject* o = parent->CreateChild(std::to_string(i));
            // Rows hold 100 colliders, 2 units apart: number 250 stands at (100, 0, 4).
            o->GetTransform().SetPosition({static_cast<float>(i % 100) * 2, 0, static_cast<float>(i / 100) * 2});
            o->AddComponent<BoxCollider>();
        }
        runtime.Tick(1 / 60.0f);
        state.ResumeTiming();
        // One immediate call on the parent takes down the whole tree, and it is the only thing
        // timed.
        DestroyImmediate(parent);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TearDownColliders)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
