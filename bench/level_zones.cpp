// A frame of a level's zones with the game's player walking a circle through them: bounds zones
// polled for his position, trap volumes he walks in and out of, and spawn zones ticking their timers.
// Loads: 16 bounds zones, 16 traps and 8 spawn zones, 10x and 100x.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchLevel.h"
#include "engine/physics/Collider.h"
#include "game/Gameplay/Triggers/LevelTriggers.h"
#include "game/Gameplay/Zones/Zone.h"
#include "game/Spawn/SpawnZone.h"

using namespace Game::Gameplay;

namespace
{

void BM_LevelZonesFrame(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const int zones = 16 * scale, traps = 16 * scale, spawnZones = 8 * scale;
    {
        BenchSupport::Level level;
        Engine::SceneObject* directorObject = level.Director;
        // Zones and traps on a ring of radius 10 that the player walks; the rest of the level elsewhere.
        for (int i = 0; i < zones; ++i)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(zones);
            const float r = i < 16 ? 10.0f : 30.0f + static_cast<float>(i % 50);
            Engine::SceneObject* o = directorObject->CreateChild("Zone");
            o->GetTransform().SetPosition({r * std::cos(a), 0, r * std::sin(a)});
            o->AddComponent<AudioZone>()->SetBounds({{0, 1, 0}, {1, 1, 1}});
        }
        for (int i = 0; i < traps; ++i)
        {
            const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(traps);
            const float r = i < 16 ? 10.0f : 30.0f + static_cast<float>(i % 50);
            Engine::SceneObject* o = directorObject->CreateChild("Trap");
            o->GetTransform().SetPosition({r * std::cos(a), 1, r * std::sin(a)});
            auto* box = o->AddComponent<Engine::BoxCollider>();
            box->SetIsTrigger(true);
            box->SetSize({1, 2, 1});
            o->AddComponent<Trap>();
        }
        for (int i = 0; i < spawnZones; ++i)
            directorObject->CreateChild("SpawnZone")->AddComponent<SpawnZone>();
        // The zones run before the mission's start (the director not yet running).
        Player* player = level.Start(false);
        float angle = 0;
        for (auto _ : state)
        {
            angle += 0.01f;
            player->GetTransform().SetPosition({10 * std::cos(angle), 0, 10 * std::sin(angle)});
            level.runtime.Tick(1 / 60.0f);
        }
        state.counters["zones"] = zones;
        state.counters["traps"] = traps;
    }
}
BENCHMARK(BM_LevelZonesFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
