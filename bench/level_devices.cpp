// A mission frame with the level's devices and bear traps: 10, 100 and 1,000 devices of six kinds (the
// workbenches crafting, the cannons letting the player through, the teleporters, car rides, plank walls
// and toilets idle), and 1, 10 and 100 traps lying out while the player walks a ring past them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchLevel.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Gameplay/InteractiveObjects/CraftingStationInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"
#include "game/Gameplay/InteractiveObjects/TimedDevices.h"
#include "game/Gameplay/Managers/TrapsManager.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"

using namespace Game::Gameplay;

namespace
{

enum class EKind
{
    Devices,
    Traps
};

InteractiveObject* MakeDevice(Engine::SceneObject* o, int kind)
{
    switch (kind)
    {
    case 0:
    {
        auto* bench = o->AddComponent<CraftingStationInteractiveObject>();
        bench->SetCraftingTime(1e6f);
        o->CreateChild("Spot")->AddComponent<CraftingItemSpawnPoint>();
        return bench;
    }
    case 1:
        o->CreateChild("Barrel")->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 1, 0.5f});
        return o->AddComponent<CannonInteractiveObject>();
    case 2:
        o->CreateChild("Point")->AddComponent<TeleportPoint>();
        return o->AddComponent<TeleportInteractiveObject>();
    case 3:
        return o->AddComponent<CarRideInteractiveObject>();
    case 4:
    {
        Engine::SceneObject* plank = o->CreateChild("Plank");
        plank->AddComponent<Engine::BoxCollider>()->SetSize({1, 0.2f, 0.05f});
        plank->AddComponent<Engine::Rigidbody>();
        return o->AddComponent<PlankWallInteractiveObject>();
    }
    default:
        return o->AddComponent<ToiletTeleportInteractiveObject>();
    }
}

void Frame(benchmark::State& state, EKind kind)
{
    const int count = static_cast<int>(state.range(0));
    {
        BenchSupport::Level level;
        Engine::SceneObject* directorObject = level.Director;
        TrapsManager* traps = nullptr;
        if (kind == EKind::Traps)
        {
            traps = directorObject->CreateChild("Traps")->AddComponent<TrapsManager>();
            traps->AddTrapTemplate("Templates/Traps/BearTrap");
        }
        std::vector<InteractiveObject*> devices;
        // On a ring of radius 10, spread by angle.
        auto ring = [count](int i, float radius)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            return Engine::Vector3{radius * std::cos(a), 0, radius * std::sin(a)};
        };
        if (kind == EKind::Devices)
            for (int i = 0; i < count; ++i)
            {
                Engine::SceneObject* o = directorObject->CreateChild("Device");
                o->GetTransform().SetPosition(ring(i, 10));
                devices.push_back(MakeDevice(o, i % 6));
            }
        Player* player = level.Start();
        // The benches start crafting and the cannons let the player through, as used.
        for (size_t i = 0; i < devices.size(); i += 6)
            devices[i]->RemoteInteraction(player);
        for (size_t i = 1; i < devices.size(); i += 6)
            devices[i]->RemoteInteraction(player);
        if (traps)
            for (int i = 0; i < count; ++i)
                traps->SpawnTrap(ring(i, 12));
        float angle = 0;
        int frame = 0;
        for (auto _ : state)
        {
            // A trap lies out 30 s: those gone are put out again, so the count stays.
            if (traps && ++frame % 30 == 0)
                for (int i = static_cast<int>(traps->SpawnedTraps().size()); i < count; ++i)
                    traps->SpawnTrap(ring(i, 12));
            angle += 0.01f;
            player->GetTransform().SetPosition({11 * std::cos(angle), 0, 11 * std::sin(angle)});
            level.runtime.Tick(1 / 60.0f);
        }
        state.counters["objects"] = count;
        if (traps) state.counters["out"] = static_cast<double>(traps->SpawnedTraps().size());
    }
}

void BM_LevelDevicesFrame(benchmark::State& state) { Frame(state, EKind::Devices); }
void BM_BearTrapsFrame(benchmark::State& state) { Frame(state, EKind::Traps); }

BENCHMARK(BM_LevelDevicesFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BearTrapsFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
