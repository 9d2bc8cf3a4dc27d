// One whole mission frame (the runtime's tick: director, managers, navigation, guards with their
// senses, memory and state machines) with 20 patrolling guards (the expected load), 200 and 1,000.
// The level grows with the guards so that the crowd stays as dense: 20 guards on 100 m, 200 on
// 320 m, 1,000 on 710 m (one guard to every five 10 m cells, spread evenly). The guards are the
// game's own: built by the spawn manager from the guard template (its kind's state machine, senses,
// weapon, animator and ragdoll) at enemy points. The level has a navigation mesh, walls every third
// waypoint row and a grid of patrol waypoints 10 m apart; every guard patrols three neighbouring
// waypoints, idles between legs, and sees and hears as in play; a player stands in one corner.
// per_guard is the frame's time divided by the number of guards.
// The chase frame: the same level and guards, but the player shows himself in the middle of the level
// for 2 s of every 6 and then vanishes into the closed booth; the level has no inner walls. A fifth of
// the guards see all round and across the whole level, the rest are blind: the ones who see him share
// what they saw, guards pursue him, lose him, share the loss and search where he was. The frames
// measured are one whole 6 s round.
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
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/Fact.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/Sensors/SensorEyes.h"
#include "game/AI/StateMachines/EnemyAIStateMachines.h"
#include "game/AI/States/LookingForTarget.h"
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
    static constexpr Vector3 PLAYER{2, 0, 2};
    // Waypoint cells per guard: the crowd's density whatever its size.
    static constexpr int CELLS_PER_GUARD = 5;

    static int GridFor(int guardCount)
    {
        int grid = 10;
        while (grid * grid < CELLS_PER_GUARD * guardCount) ++grid;
        return grid;
    }

    const int GRID;
    const float SIDE;
    const Vector3 OPEN;

    Engine::Runtime runtime;
    Record root;
    Game::Settings::MissionSettings mission;
    Game::Settings::EnemyAgentSettings settings;
    Engine::Scene* scene = nullptr;
    std::vector<Enemy*> guards;
    Player* player = nullptr;

    static Engine::SceneObject* Box(Engine::Scene* scene, Vector3 at, Vector3 size)
    {
        Engine::SceneObject* o = scene->CreateObject("Box");
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return o;
    }

    /// Without walls (the chase) every watching guard has him in sight while he shows himself.
    explicit Level(int guardCount, bool walls = true)
        : GRID(GridFor(guardCount)), SIDE(static_cast<float>(GRID) * 10),
          OPEN{SIDE * 0.5f, 0, SIDE * 0.5f}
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
        for (int row = 1; walls && row < GRID; row += 3)
            for (int part = 0; (part + 1) * 25 <= static_cast<int>(SIDE); ++part)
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
            // Spread evenly, one guard to a cell; the legs go to the next waypoints inside the level.
            const int cell = static_cast<int>(static_cast<long long>(i) * GRID * GRID / guardCount);
            const int x = cell % GRID, z = cell / GRID;
            const int right = z * GRID + (x + 1 < GRID ? x + 1 : x - 1);
            const int up = (z + 1 < GRID ? z + 1 : z - 1) * GRID + x;
            Engine::SceneObject* o = directorObject->CreateChild("Point");
            o->GetTransform().SetPosition(waypoints[static_cast<size_t>(cell)]->Position() +
                                          Vector3{-3.6f, 0, 1.5f});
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
        player = p->AddComponent<BenchPlayer>();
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
// A fixed count of frames, so every size measures the same stretch of its guards' rounds.
BENCHMARK(BM_PatrolFrame)->Arg(20)->Arg(200)->Arg(1000)->Iterations(10 * 60)->Unit(benchmark::kMicrosecond);

constexpr int ROUND = 6 * 60, SHOWN = 2 * 60;

/// Where the player stands at a frame of the round: in the open, then in the booth.
void PlaceForFrame(Level& level, int frame)
{
    if (frame % ROUND == 0) level.player->GetTransform().SetPosition(level.OPEN);
    if (frame % ROUND == SHOWN) level.player->GetTransform().SetPosition(Level::PLAYER);
}

void BM_ChaseFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level(count, false);
    if (static_cast<int>(level.guards.size()) != count)
    {
        state.SkipWithError("the guards were not all built from the guard template");
        return;
    }
    level.player->SetInvincible(true);
    for (size_t i = 0; i < level.guards.size(); ++i)
        if (AIConfig* config = level.guards[i]->AIConfig())
        {
            const bool watcher = i % 5 == 0;
            config->Eyes.SightRange = watcher ? level.SIDE * 1.5f : 0.0f;
            config->Eyes.SightAngle = watcher ? 360.0f : 0.0f;
            config->Eyes.MiddleSightRange = watcher ? 10.0f : 0.0f;
            config->Eyes.NearSightRange = watcher ? 5.0f : 0.0f;
            // The senses take their ranges when they are made: made again.
            if (auto* sensors = level.guards[i]->GetAgentComponent<ComponentSensors>())
            {
                sensors->Deinitialize(level.guards[i]);
                sensors->Initialize(level.guards[i]);
            }
        }
    // One whole round first, so the round measured starts from guards that have chased before.
    int frame = 0;
    for (; frame < ROUND; ++frame)
    {
        PlaceForFrame(level, frame);
        level.runtime.Tick(1.0f / 60);
    }
    std::vector<char> saw(level.guards.size()), pursued(level.guards.size()), searched(level.guards.size());
    for (auto _ : state)
    {
        PlaceForFrame(level, frame);
        level.runtime.Tick(1.0f / 60);
        ++frame;
        // Who is doing what, read every fifteenth frame outside the measured time.
        if (frame % 15 != 0) continue;
        state.PauseTiming();
        for (size_t i = 0; i < level.guards.size(); ++i)
        {
            Enemy* g = level.guards[i];
            const ComponentSensors* sensors = g->GetAgentComponent<ComponentSensors>();
            saw[i] |= sensors && sensors->Eyes() && sensors->Eyes()->Target() == level.player;
            pursued[i] |= g->StateMachine() && g->StateMachine()->IsPursuitState();
            searched[i] |= g->StateMachine() &&
                           dynamic_cast<const LookingForTarget*>(g->StateMachine()->CurrentState()) != nullptr;
        }
        state.ResumeTiming();
    }
    auto total = [](const std::vector<char>& v) {
        double n = 0;
        for (char c : v) n += c;
        return n;
    };
    state.counters["guards"] = static_cast<double>(count);
    // Guards that saw him with their own eyes, that chased him, and that searched for him.
    state.counters["saw"] = total(saw);
    state.counters["pursued"] = total(pursued);
    state.counters["searched"] = total(searched);
    state.counters["per_guard"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChaseFrame)->Arg(20)->Arg(200)->Arg(1000)->Iterations(ROUND)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
