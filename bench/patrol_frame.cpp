// One whole mission frame (the runtime's tick: director, managers, navigation, guards with their
// senses, memory and state machines) on a 100 m level with 20 patrolling guards (the expected load),
// 200 and 1,000. The guards are the game's own: built by the spawn manager from the guard template
// (its kind's state machine, senses, weapon, animator and ragdoll) at enemy points. The level has a
// navigation mesh, a few walls and a 10 x 10 grid of patrol waypoints; every guard patrols three
// neighbouring waypoints (shared with others), idles between legs, and sees and hears as in play; a
// player stands in one corner. per_guard is the frame's time divided by the number of guards.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "game/AI/StateMachines/EnemyAIStateMachines.h"
#include "game/AI/States/IdleState.h"
#include "game/AI/States/PatrolState.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Managers/EmotesManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Managers/WaypointsManager.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/SceneStub.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

using Record = TestSupport::SceneStub;

class BenchPlayer : public Player
{
protected:
    Engine::Vector3 GetTargetPosition() const override { return Position() + Engine::Vector3{0, 1.4f, 0}; }
};

struct Level
{
    static constexpr float SIDE = 100;
    static constexpr int GRID = 10;
    static constexpr Vector3 PLAYER{2, 0, 2};

    Engine::Runtime runtime;
    Record root;
    Game::Settings::MissionSettings mission;
    Game::Settings::EnemyAgentSettings settings;
    Engine::Scene* scene = nullptr;
    std::vector<Enemy*> guards;

    static Engine::SceneObject* Box(Engine::Scene* scene, Vector3 at, Vector3 size)
    {
        Engine::SceneObject* o = scene->CreateObject("Box");
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return o;
    }

    explicit Level(int guardCount)
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Preferences::Close();
        Engine::Device::Reset();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
        mission.m_ID = "Bench";
        mission.BuildFullID();
        mission.LootPrice = {0, 0};
        root.Record.SetSettings(&mission);

        scene = runtime.Scenes().CreateScene("Mission");
        runtime.Scenes().SetActiveScene(scene);
        Box(scene, {SIDE * 0.5f, -0.5f, SIDE * 0.5f}, {SIDE, 1, SIDE});
        // Walls with gaps between the waypoint rows: some sight lines are cut, every leg stays walkable.
        for (int row = 1; row < GRID; row += 3)
            for (int part = 0; part < 4; ++part)
                Box(scene,
                    {12.5f + 25.0f * static_cast<float>(part), 1.5f, static_cast<float>(row) * 10.0f + 5},
                    {18, 3, 0.4f});
        // The player waits in a closed booth in one corner: the guards look for him (distances, angles,
        // lines of sight) but never find him, so all of them go on patrolling.
        Box(scene, {PLAYER.x, 1.5f, PLAYER.z - 1.5f}, {3.4f, 3, 0.4f});
        Box(scene, {PLAYER.x, 1.5f, PLAYER.z + 1.5f}, {3.4f, 3, 0.4f});
        Box(scene, {PLAYER.x - 1.5f, 1.5f, PLAYER.z}, {0.4f, 3, 3.4f});
        Box(scene, {PLAYER.x + 1.5f, 1.5f, PLAYER.z}, {0.4f, 3, 3.4f});
        auto* surface = scene->CreateObject("Navigation")->AddComponent<Engine::NavMeshSurface>();

        Engine::SceneObject* directorObject = scene->CreateObject("Director");
        auto* director = directorObject->AddComponent<GameplayDirector>();
        directorObject->CreateChild("Effects")->AddComponent<EffectManager>();
        auto* spawns = directorObject->CreateChild("Spawn")->AddComponent<SpawnManager>();
        directorObject->CreateChild("Waypoints")->AddComponent<WaypointsManager>();
        directorObject->CreateChild("Emotes")->AddComponent<EmotesManager>();
        std::vector<PatrolWaypoint*> waypoints;
        for (int z = 0; z < GRID; ++z)
            for (int x = 0; x < GRID; ++x)
            {
                Engine::SceneObject* o = directorObject->CreateChild("W");
                o->GetTransform().SetPosition(
                    {static_cast<float>(x) * 10 + 5, 0, static_cast<float>(z) * 10 + 5});
                waypoints.push_back(o->AddComponent<PatrolWaypoint>());
            }
        // The guards' machines walk the mesh from their first frame.
        surface->Bake();
        std::vector<EnemySpawnPoint*> points;
        for (int i = 0; i < guardCount; ++i)
        {
            const int cell = i % (GRID * GRID);
            const int x = cell % GRID, z = cell / GRID;
            const int right = z * GRID + (x + 1) % GRID, up = ((z + 1) % GRID) * GRID + x;
            // Up to ten guards share a cell: their points stand 1.8 m apart (two rows of five), clear of
            // each other's bodies.
            const int slot = i / (GRID * GRID);
            Engine::SceneObject* o = directorObject->CreateChild("Point");
            o->GetTransform().SetPosition(waypoints[static_cast<size_t>(cell)]->Position() +
                                          Vector3{static_cast<float>(slot % 5) * 1.8f - 3.6f, 0,
                                                  static_cast<float>(slot / 5) * 1.8f + 1.5f});
            auto* point = o->AddComponent<EnemySpawnPoint>();
            point->SetAgentID("Agent.Guard");
            for (int w : {cell, right, up})
                point->PatrolWaypoints().emplace_back(waypoints[static_cast<size_t>(w)]);
            points.push_back(point);
        }
        // The spawn manager builds one guard from the template for each point.
        director->Initialize(&root);
        director->SetIsGameRunning(true);

        settings.Health = 100;
        Engine::SceneObject* p = scene->CreateObject("Player");
        p->SetTag("Player");
        p->SetLayer(Utils::Layers::Player);
        auto* box = p->AddComponent<Engine::BoxCollider>();
        box->SetSize({0.6f, 1.8f, 0.6f});
        box->SetCenter({0, 0.9f, 0});
        auto* player = p->AddComponent<BenchPlayer>();
        player->Initialize(director, &settings);
        player->Spawn(nullptr);
        player->GetTransform().SetPosition(PLAYER);
        director->SetPlayer(player);

        spawns->SpawnEnemies();
        for (Enemy* guard : spawns->SpawnedEnemies())
            guards.push_back(guard);
        // Past the first legs: the frames measured are the steady patrol.
        for (int f = 0; f < 5 * 60; ++f)
            runtime.Tick(1.0f / 60);
    }
    ~Level()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
};

void BM_PatrolFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    int kinds = 0;
    for (Enemy* g : level.guards)
        kinds += dynamic_cast<GuardAIStateMachine*>(g->StateMachine()) != nullptr;
    if (static_cast<int>(level.guards.size()) != count || kinds != count)
    {
        state.SkipWithError("the guards were not all built from the guard template");
        return;
    }
    for (auto _ : state)
        level.runtime.Tick(1.0f / 60);
    int patrolling = 0, idle = 0;
    for (Enemy* g : level.guards)
    {
        const AIState* current = g->StateMachine()->CurrentState();
        patrolling += dynamic_cast<const PatrolState*>(current) != nullptr;
        idle += dynamic_cast<const IdleState*>(current) != nullptr;
    }
    state.counters["guards"] = static_cast<double>(count);
    // What the frame walks: every component of the scene, most of them the guards'.
    state.counters["components"] = static_cast<double>(level.runtime.ComponentCount());
    state.counters["patrolling"] = static_cast<double>(patrolling);
    // Between legs: the rest of the calm guards, none of them chasing.
    state.counters["idle"] = static_cast<double>(idle);
    state.counters["per_guard"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PatrolFrame)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
