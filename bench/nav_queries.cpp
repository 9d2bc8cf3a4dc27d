// Navigation on a 100 m x 100 m level: bake time, a path across it beside the raw Detour calls, and
// 100 agents stepping one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"

using namespace Engine;

namespace
{
struct Level
{
    Runtime runtime;
    Scene* scene = nullptr;
    NavMeshSurface* surface = nullptr;
    std::vector<NavMeshAgent*> agents;
    uint32_t seed = 987654321u;

    float Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    void Box(Vector3 center, Vector3 size)
    {
        SceneObject* o = scene->CreateObject("Box");
        o->GetTransform().SetPosition(center);
        o->AddComponent<BoxCollider>()->SetSize(size);
    }
    Level()
    {
        scene = runtime.Scenes().CreateScene("Bench");
        Box({50, -0.5f, 50}, {100, 1, 100});
        // Rooms of 10 m with walls along both axes and a 2 m door in each wall segment.
        for (int i = 1; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
            {
                float a = i * 10.0f, b = j * 10.0f;
                Box({a, 1.5f, b + 2.0f}, {0.3f, 3, 4});
                Box({a, 1.5f, b + 8.0f}, {0.3f, 3, 4});
                Box({b + 2.0f, 1.5f, a}, {4, 3, 0.3f});
                Box({b + 8.0f, 1.5f, a}, {4, 3, 0.3f});
            }
        for (int i = 0; i < 200; ++i) Box({Next() * 100, 0.4f, Next() * 100}, {0.8f, 0.8f, 0.8f});
        surface = scene->CreateObject("Navigation")->AddComponent<NavMeshSurface>();
        surface->Bake();
    }
    void SpawnAgents()
    {
        if (!agents.empty()) return;
        for (int i = 0; i < 100; ++i)
        {
            SceneObject* o = scene->CreateObject("Agent");
            o->GetTransform().SetPosition({5 + (i % 10) * 10.0f, 0, 5 + (i / 10) * 10.0f});
            agents.push_back(o->AddComponent<NavMeshAgent>());
        }
        runtime.Tick(1.0f / 60.0f);
        Retarget();
    }
    void Retarget()
    {
        for (NavMeshAgent* a : agents) a->SetDestination({Next() * 96 + 2, 0, Next() * 96 + 2});
    }
};

Level& TheLevel()
{
    static Level level;
    return level;
}

void BM_NavBake100m(benchmark::State& state)
{
    Level& l = TheLevel();
    for (auto _ : state) benchmark::DoNotOptimize(l.surface->Bake());
    state.counters["tiles"] = l.surface->TileCount();
}
BENCHMARK(BM_NavBake100m)->Unit(benchmark::kMillisecond);

void BM_NavPathAcross(benchmark::State& state)
{
    TheLevel();
    NavMeshPath path;
    for (auto _ : state)
    {
        Navigation::CalculatePath({2, 0, 2}, {98, 0, 97}, Navigation::ALL_AREAS, path);
        benchmark::DoNotOptimize(path.Corners().data());
    }
    state.counters["corners"] = static_cast<double>(path.Corners().size());
    state.counters["complete"] = path.Status() == ENavMeshPathStatus::PathComplete;
}
BENCHMARK(BM_NavPathAcross)->Unit(benchmark::kMicrosecond);

void BM_NavPathAcrossRawDetour(benchmark::State& state)
{
    Level& l = TheLevel();
    NavigationDetail::SurfaceData* d = NavigationDetail::SurfaceAccess::Get(*l.surface);
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2};
    const float s[3] = {2, 0, 2}, e[3] = {98, 0, 97};
    static dtPolyRef polys[512], refs[512];
    static float straight[512 * 3];
    static unsigned char flags[512];
    int corners = 0;
    for (auto _ : state)
    {
        dtPolyRef a = 0, b = 0;
        float sp[3], ep[3];
        d->query->findNearestPoly(s, ext, &filter, &a, sp);
        d->query->findNearestPoly(e, ext, &filter, &b, ep);
        int n = 0;
        d->query->findPath(a, b, sp, ep, &filter, polys, &n, 512);
        d->query->findStraightPath(sp, ep, polys, n, straight, flags, refs, &corners, 512);
        benchmark::DoNotOptimize(straight);
    }
    state.counters["corners"] = corners;
}
BENCHMARK(BM_NavPathAcrossRawDetour)->Unit(benchmark::kMicrosecond);

void BM_Agents100OneFrame(benchmark::State& state)
{
    Level& l = TheLevel();
    l.SpawnAgents();
    int frames = 0;
    for (auto _ : state)
    {
        for (NavMeshAgent* a : l.agents) a->OnFrame(1.0f / 60.0f);
        if (++frames % 600 == 0)
        {
            state.PauseTiming();
            l.Retarget();
            state.ResumeTiming();
        }
    }
    int moving = 0;
    for (NavMeshAgent* a : l.agents) moving += a->Velocity().SqrMagnitude() > 0.01f;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_Agents100OneFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
