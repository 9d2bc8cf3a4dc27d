// Audio sources switched off and on again: 1,000, 10,000 and 100,000 sources, each object switched off
// and back on once per iteration (the source leaves play and joins the frame advance again).
// per_source is the iteration's time divided by the number of sources.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace
{

void BM_AudioSourcesReenabled(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
    runtime.Scenes().SetActiveScene(scene);
    std::vector<Engine::SceneObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        Engine::SceneObject* o = scene->CreateObject("Source");
        o->AddComponent<Engine::AudioSource>();
        objects.push_back(o);
    }
    runtime.Tick(1.0f / 60);
    for (auto _ : state)
    {
        for (Engine::SceneObject* o : objects)
            o->SetActive(false);
        for (Engine::SceneObject* o : objects)
            o->SetActive(true);
    }
    state.counters["sources"] = static_cast<double>(count);
    state.counters["per_source"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioSourcesReenabled)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
