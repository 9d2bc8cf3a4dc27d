// One frame of the guards' perception and memory (senses, facts, target, blackboard) with one player
// standing among 2,000 colliders: 20 guards (the expected load), 200 and 1,000. Guards stand on a
// jittered grid over the level, facing at random, so that some see the player and share what they see.
// per_guard is the frame's time divided by the number of guards.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

using namespace Game::Gameplay;

namespace
{

/// The player as the senses read him: a box on the player layer, aimed at chest height.
class BenchPlayer : public Player
{
protected:
    Engine::Vector3 GetTargetPosition() const override { return Position() + Engine::Vector3{0, 1.4f, 0}; }
};

struct Level
{
    static constexpr int COLLIDERS = 2000;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    GameplayDirector* director = nullptr;
    Game::Settings::EnemyAgentSettings settings;
    std::vector<Enemy*> guards;
    uint32_t seed = 12345;

    float Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }

    explicit Level(int guardCount)
    {
        Game::Messages::Initialize();
        scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(COLLIDERS))));
        const float side = static_cast<float>(columns) * 2.2f + 2;
        Engine::SceneObject* floor = scene->CreateObject("Floor");
        floor->GetTransform().SetPosition({side * 0.5f, -0.5f, side * 0.5f});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({side, 1, side});
        for (int i = 0; i < COLLIDERS - 1; ++i)
        {
            Engine::SceneObject* o = scene->CreateObject("Box");
            const float x = static_cast<float>(i % columns) * 2.2f + 1 + Next() * 0.6f;
            const float z = static_cast<float>(i / columns) * 2.2f + 1 + Next() * 0.6f;
            // Low crates and a few tall pillars: most sight lines are open.
            const Engine::Vector3 size{0.3f + Next() * 0.5f, Next() < 0.1f ? 3.0f : 0.6f,
                                       0.3f + Next() * 0.5f};
            o->GetTransform().SetPosition({x, size.y * 0.5f, z});
            o->AddComponent<Engine::BoxCollider>()->SetSize(size);
        }
        Engine::SceneObject* root = scene->CreateObject("Director");
        director = root->AddComponent<GameplayDirector>();
        auto* spawns = root->CreateChild("Spawns")->AddComponent<SpawnManager>();
        director->SetSpawnManager(spawns);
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
        player->GetTransform().SetPosition({side * 0.5f + 1.1f, 0, side * 0.5f + 1.1f});
        director->SetPlayer(player);

        // Guards between the grid's crates, over the whole level.
        const int guardColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(guardCount))));
        const float spacing = (side - 4) / static_cast<float>(guardColumns);
        for (int i = 0; i < guardCount; ++i)
        {
            Engine::SceneObject* o = scene->CreateObject("Guard");
            o->AddComponent<AIConfig>();
            auto* sensors = o->AddComponent<ComponentSensors>();
            Engine::SceneObject* eyes = o->CreateChild("Eyes");
            eyes->GetTransform().SetLocalPosition({0, 1.6f, 0});
            sensors->SetEyesPosition(eyes);
            auto* guard = o->AddComponent<Enemy>();
            guard->Initialize(director, &settings);
            guard->Spawn(nullptr);
            const float x = 2 + (static_cast<float>(i % guardColumns) + 0.5f) * spacing;
            const float z = 2 + (static_cast<float>(i / guardColumns) + 0.5f) * spacing;
            o->GetTransform().SetPosition({x, 0, z});
            o->GetTransform().SetRotation(Engine::Quaternion::Euler(0, Next() * 360, 0));
            spawns->SpawnedEnemies().push_back(guard);
            guards.push_back(guard);
        }
        runtime.Tick(0.02f);
        // Past the first sightings and their sharing: the frames measured are the steady watch.
        for (int f = 0; f < 120; ++f)
            Frame(1.0f / 60);
    }
    ~Level() { Game::Messages::Deinitialize(); }

    void Frame(float dt)
    {
        for (Enemy* g : guards)
            g->OnFrame(dt);
    }
};

void BM_GuardPerceptionFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    int watching = 0;
    for (Enemy* g : level.guards)
        watching += g->Sensors()->Eyes()->Target() ? 1 : 0;
    for (auto _ : state)
        level.Frame(1.0f / 60);
    state.counters["guards"] = static_cast<double>(count);
    state.counters["watching"] = static_cast<double>(watching);
    state.counters["per_guard"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GuardPerceptionFrame)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
