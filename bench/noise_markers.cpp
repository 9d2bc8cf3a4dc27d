// A noise marker placed in a level and heard by the guards: PlaceAttractiveObject (navigation-mesh
// snapping, the announcement and each guard's ears, facts and alert), then the marker despawned back to
// its pool, with 20 guards (the expected load), 200 and 2,000 standing on a grid around the noise.
// per_guard is the placement's time divided by the number of guards.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Noise/AttractiveObject.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

using namespace Game::Gameplay;

namespace
{

// A floor, a director with its spawn and noise managers, and a grid of guards, all built once so
// that Place can be repeated on a settled level. The scene owns the guards; the vector holds plain
// pointers to them. The floor keeps its size whatever the guard count, so larger runs are also
// denser.
struct Level
{
    static constexpr float SIDE = 120;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    GameplayDirector* director = nullptr;
    AttractiveObjectManager* noise = nullptr;
    Game::Settings::EnemyAgentSettings settings;
    std::vector<Enemy*> guards;

    explicit Level(int guardCount)
    {
        Game::Messages::Initialize();
        scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        scene->CreateObject("NavMesh")->AddComponent<Engine::NavMeshSurface>();
        Engine::SceneObject* floor = scene->CreateObject("Floor");
        // Half the box's height of 1 below zero, which puts the walking surface at y = 0, where
        // the guards stand.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({SIDE, 1, SIDE});
        Engine::SceneObject* root = scene->CreateObject("Director");
        director = root->AddComponent<GameplayDirector>();
        auto* spawns = root->CreateChild("Spawns")->AddComponent<SpawnManager>();
        // The director gets its spawn manager before the noise manager and the guards are
        // initialized with that director.
        director->SetSpawnManager(spawns);
        noise = root->CreateChild("Noise")->AddComponent<AttractiveObjectManager>();
        noise->SetMarkerTemplate(Engine::AssetRef<Engine::SceneTemplate>());
        noise->Initialize(director);
        settings.Health = 100;

        // The smallest square grid that holds all guards, inside a 2 m margin. For 20 guards that
        // is 5 columns 23.2 m apart; for 2000 it is 45 columns about 2.6 m apart.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(guardCount))));
        const float spacing = (SIDE - 4) / static_cast<float>(columns);
        for (int i = 0; i < guardCount; ++i)
        {
            Engine::SceneObject* o = scene->CreateObject("Guard");
            o->SetLayer(Utils::Layers::Enemy);
            o->AddComponent<AIConfig>()->AlertState.Duration = {4, 8};
            o->AddComponent<ComponentSensors>();
            auto* guard = o->AddComponent<Enemy>();
            guard->Initialize(director, &settings);
            guard->Spawn(nullptr);
            // The added half centres a guard in its grid cell: with 5 columns x runs from -46.4 to
            // 46.4. Rows fill in order, so 20 guards take 4 of the 5 possible rows.
            const float x = -SIDE / 2 + 2 + (static_cast<float>(i % columns) + 0.5f) * spacing;
            const float z = -SIDE / 2 + 2 + (static_cast<float>(i / columns) + 0.5f) * spacing;
            // Placed after Spawn, so the grid position is the one that stands.
            o->GetTransform().SetPosition({x, 0, z});
            spawns->SpawnedEnemies().push_back(guard);
            guards.push_back(guard);
        }
        runtime.Tick(0.02f);
        // The first placement bakes nothing more and leaves every guard's fact in place.
        Place();
    }
    ~Level() { Game::Messages::Deinitialize(); }

    // Places one marker at a fixed spot and despawns it at once, so repeated calls do not pile up
    // markers. Both steps fall within the measured time.
    void Place()
    {
        AttractiveObject* marker = noise->PlaceAttractiveObject({0.3f, 0.5f, 0.7f}, 30, 0);
        marker->Despawn();
    }
};

// Building the level and its first placement stay outside the loop. No runtime tick runs between
// iterations, so the guards get no frame updates from one noise to the next.
void BM_PlaceAttractiveObject(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    for (auto _ : state)
        level.Place();
    // Counted after timing as a check on the run: a low number shows that few guards reacted to
    // the noise.
    int alerted = 0;
    for (Enemy* g : level.guards)
        alerted += g->IsAlerted() ? 1 : 0;
    state.counters["guards"] = static_cast<double>(count);
    state.counters["alerted"] = static_cast<double>(alerted);
    // Inverting the rate turns it into time per guard: a 400 us iteration with 200 guards reads as
    // 2 us.
    state.counters["per_guard"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaceAttractiveObject)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
