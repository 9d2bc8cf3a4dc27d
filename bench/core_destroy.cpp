// Destroying every child of one object in one frame: 1,000, 10,000 and 100,000 siblings. The cost per
// sibling should stay flat (linear growth).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

using namespace Engine;

namespace
{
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
        runtime.Tick(1 / 60.0f);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            Destroy(parent->Child(static_cast<size_t>(i)));
        runtime.Tick(1 / 60.0f);
        state.PauseTiming();
        DestroyImmediate(parent);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyAllSiblingsInOneFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
