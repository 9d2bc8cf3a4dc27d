// Navigation on a 100 m x 100 m level of 10 m rooms: bake time, a path across it beside the raw Detour
// calls, one frame of 10 / 100 / 1,000 walking agents on 10 m and level-wide paths, and frames with
// 1 / 10 / 100 door obstacles switched.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
constexpr float DT = 1.0f / 60.0f;
constexpr int MAX_AGENTS = 1000;
constexpr int DOORS = 100;

struct Level
{
    Runtime runtime;
    Scene* scene = nullptr;
    NavMeshSurface* surface = nullptr;
    std::vector<NavMeshAgent*> agents;
    std::vector<SceneObject*> doors;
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
        // Door obstacles in the doorways across x, switched off to start with.
        for (int k = 0; k < DOORS; ++k)
        {
            SceneObject* d = scene->CreateObject("Door");
            d->GetTransform().SetPosition(
                {10.0f * (1 + k % 9), 1.5f, 10.0f * static_cast<float>(k / 9 % 10) + 5});
            d->AddComponent<NavMeshObstacle>()->SetSize({0.4f, 3, 2.2f});
            d->SetActive(false);
            doors.push_back(d);
        }
        for (int i = 0; i < MAX_AGENTS; ++i)
        {
            SceneObject* o = scene->CreateObject("Agent");
            agents.push_back(o->AddComponent<NavMeshAgent>());
            o->SetActive(false);
        }
    }
    Vector3 Clamp(Vector3 p) { return {std::clamp(p.x, 1.5f, 98.5f), 0, std::clamp(p.z, 1.5f, 98.5f)}; }
    /// A destination 10 m away, or one across the level.
    Vector3 Destination(Vector3 from, bool wide)
    {
        if (wide) return Clamp({100 - from.x + (Next() - 0.5f) * 10, 0, 100 - from.z + (Next() - 0.5f) * 10});
        for (int tries = 0; tries < 8; ++tries)
        {
            float a = Next() * 6.2831853f;
            Vector3 p{from.x + 10 * std::cos(a), 0, from.z + 10 * std::sin(a)};
            if (p.x > 1.5f && p.x < 98.5f && p.z > 1.5f && p.z < 98.5f) return p;
        }
        return Clamp({100 - from.x, 0, 100 - from.z});
    }
    /// `count` agents spread over the level, each walking to a destination of the given kind.
    void Start(int count, bool wide)
    {
        for (int i = 0; i < MAX_AGENTS; ++i)
            agents[static_cast<size_t>(i)]->GetSceneObject()->SetActive(i < count);
        for (int i = 0; i < count; ++i)
        {
            NavMeshAgent* a = agents[static_cast<size_t>(i)];
            a->Warp({Next() * 96 + 2, 0, Next() * 96 + 2});
            a->SetDestination(Destination(a->NextPosition(), wide));
        }
    }
    /// Agents that arrived walk on to a new destination; the count still walking before that.
    int Retarget(int count, bool wide)
    {
        int walking = 0;
        for (int i = 0; i < count; ++i)
        {
            NavMeshAgent* a = agents[static_cast<size_t>(i)];
            if (a->HasPath() && a->RemainingDistance() > 0.2f)
                ++walking;
            else
                a->SetDestination(Destination(a->NextPosition(), wide));
        }
        return walking;
    }
    void Frame(int count)
    {
        for (int i = 0; i < count; ++i)
            agents[static_cast<size_t>(i)]->OnFrame(DT);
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

/// One frame of N walking agents (args: N, 0 for 10 m paths or 1 for level-wide ones). Arrived agents
/// get new destinations outside the timing; "walking" is the share still on their way at each check.
void BM_AgentsOneFrame(benchmark::State& state)
{
    Level& l = TheLevel();
    const int count = static_cast<int>(state.range(0));
    const bool wide = state.range(1) != 0;
    l.Start(count, wide);
    int frames = 0;
    double walking = 0, checks = 0;
    for (auto _ : state)
    {
        l.Frame(count);
        if (++frames % 30 == 0)
        {
            state.PauseTiming();
            walking += l.Retarget(count, wide);
            checks += count;
            state.ResumeTiming();
        }
    }
    state.counters["walking"] = checks > 0 ? walking / checks : 0;
    state.counters["per_agent_us"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_AgentsOneFrame)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->ArgNames({"agents", "wide"})
    ->Unit(benchmark::kMicrosecond);

/// A frame in which K door obstacles switch (on or off), carved together before the next query.
void BM_ObstacleSwitchesOneFrame(benchmark::State& state)
{
    Level& l = TheLevel();
    const int switches = static_cast<int>(state.range(0));
    l.Start(0, false);
    size_t next = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < switches; ++k)
        {
            SceneObject* d = l.doors[next++ % l.doors.size()];
            d->SetActive(!d->ActiveSelf());
        }
        NavMeshHit hit;
        benchmark::DoNotOptimize(l.surface->SamplePosition({5, 0, 5}, hit, 1, Navigation::ALL_AREAS));
    }
}
BENCHMARK(BM_ObstacleSwitchesOneFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

/// The same frame with 100 agents walking across the level: those whose paths ran through a rebuilt tile,
/// or ended short, plan again.
void BM_ObstacleSwitchesWithAgents(benchmark::State& state)
{
    Level& l = TheLevel();
    const int switches = static_cast<int>(state.range(0));
    l.Start(100, true);
    size_t next = 0;
    int frames = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < switches; ++k)
        {
            SceneObject* d = l.doors[next++ % l.doors.size()];
            d->SetActive(!d->ActiveSelf());
        }
        l.Frame(100);
        if (++frames % 30 == 0)
        {
            state.PauseTiming();
            l.Retarget(100, true);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ObstacleSwitchesWithAgents)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
