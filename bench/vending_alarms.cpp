// A mission frame with vending machines testing their glow against the player and alarm zones
// watching him: 5, 50 and 500 machines, 2, 20 and 200 zones (the zones' alarms run silently while he
// walks through them).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchLevel.h"
#include "engine/physics/Collider.h"
#include "game/Gameplay/InteractiveObjects/VendingMachineInteractiveObject.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Gameplay/Zones/AttractiveZone.h"

using namespace Game::Gameplay;

namespace
{

// Selects which objects Frame puts on the ring; the player's walk and the timed loop are the same
// for both.
enum class EKind
{
    Machines,
    Zones
};

void Frame(benchmark::State& state, EKind kind)
{
    const int count = static_cast<int>(state.range(0));
    {
        BenchSupport::Level level;
        Engine::SceneObject* directorObject = level.Director;
        // On a ring of radius 10 that the player walks, spread by angle.
        for (int i = 0; i < count; ++i)
        {
            // Divides a full turn into equal parts: with 5 objects they stand 72 degrees apart.
            // The index stops short of the count, so the last object never lands on the first. The
            // casts keep the division from being done in integers.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            const Engine::Vector3 at{10 * std::cos(a), 0, 10 * std::sin(a)};
            if (kind == EKind::Machines)
            {
                Engine::SceneObject* o = directorObject->CreateChild("Machine");
                o->GetTransform().SetPosition(at);
                auto* machine = o->AddComponent<AmmoMachineInteractiveObject>();
                machine->SetEffect(o->CreateChild("Glow"));
            }
            else
            {
                Engine::SceneObject* o = directorObject->CreateChild("Zone");
                o->GetTransform().SetPosition(at);
                auto* zone = o->AddComponent<AttractiveZone>();
                zone->SetIsSilent(true);
                zone->SetDuration(2);
                Engine::SceneObject* volume = o->CreateChild("Volume");
                // Raised by 1 because the box is 2 high and centred on its position, so it reaches
                // from the ground to height 2.
                volume->GetTransform().SetPosition(at + Engine::Vector3{0, 1, 0});
                auto* box = volume->AddComponent<Engine::BoxCollider>();
                box->SetIsTrigger(true);
                box->SetSize({1.5f, 2, 1.5f});
                volume->AddComponent<Trigger>();
            }
        }
        // Called after the ring is complete, so the level starts with its objects in place.
        Player* player = level.Start();
        float angle = 0;
        for (auto _ : state)
        {
            // At radius 10 this is a step of about 0.1 units, and a full lap takes about 628
            // passes.
            angle += 0.01f;
            player->GetTransform().SetPosition({10 * std::cos(angle), 0, 10 * std::sin(angle)});
            // The direction of travel along the circle: at angle 0 the player is at (10, 0, 0) and
            // faces (0, 0, 1).
            player->GetTransform().SetForward({-std::sin(angle), 0, std::cos(angle)});
            level.runtime.Tick(1 / 60.0f);
        }
        state.counters["objects"] = count;
    }
}

void BM_VendingMachinesFrame(benchmark::State& state) { Frame(state, EKind::Machines); }
void BM_AlarmZonesFrame(benchmark::State& state) { Frame(state, EKind::Zones); }

BENCHMARK(BM_VendingMachinesFrame)->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlarmZonesFrame)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
