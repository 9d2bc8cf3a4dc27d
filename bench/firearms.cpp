// Projectiles in flight among 2,000 colliders, one frame each (loads: 100, 1,000 and 10,000 projectiles),
// and an explosion's damage pass over the mission's spawned enemies (loads: 30, 300 and 3,000 guards, half
// of them inside the radius).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/Gameplay/Managers/ProjectileManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Objects/Projectile.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

using namespace Game::Gameplay;

namespace
{

// Loads the settings and starts the messages for one benchmark, and undoes both in reverse order
// when it goes out of scope.
struct GameContent
{
    GameContent()
    {
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        // Shutting down first makes Initialize start from an empty state, even if the settings
        // were already loaded in this process.
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
    }
    ~GameContent()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
};

// The field is a square centred on the origin, so x and z run from -100 to 100.
constexpr float SIDE = 200;

void Launch(Projectile* p, int i)
{
    // Rows across the field a metre above the props, flying along x so they stay in the open.
    const float z = -SIDE / 2 + std::fmod(static_cast<float>(i) * 0.37f, SIDE);
    // Seven heights from 2.5 to 5.5. Projectile 600 has z = -100 + (222 mod 200) = -78 and, as 600
    // % 7 = 5, y = 5. The props are 2 high and centred at y = 1, so their tops at 2 stay below the
    // lowest row.
    const float y = 2.5f + static_cast<float>(i % 7) * 0.5f;
    // Takes a record from the cache on every launch, also on a relaunch, and passes it on to the
    // projectile; it is not given back here.
    DamageData* record = DamageData::GetCachedDamageData();
    record->Damage = 10;
    p->Spawn({-SIDE / 2, y, z}, {1, 0, 0}, Utils::LayerMasks::TargetOfPlayersProjectiles, p->Director(), record,
             30);
}

void BM_ProjectilesInFlight(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The fixed seed puts the props in the same places on every run, so results can be compared.
    Engine::Random::InitState(7);
    GameContent content;
    {
        // Declared after the content and inside its own block, so the scene is destroyed before
        // the messages and settings that its objects use.
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        auto* director = scene->CreateObject("Director")->AddComponent<GameplayDirector>();
        // The pools must be made before the projectile manager is fetched and filled below.
        director->CreateObjectPools();
        for (int i = 0; i < 2000; ++i)
        {
            Engine::SceneObject* o = scene->CreateObject("Prop");
            o->GetTransform().SetPosition(
                {Engine::Random::Range(-SIDE / 2, SIDE / 2), 1, Engine::Random::Range(-SIDE / 2, SIDE / 2)});
            o->AddComponent<Engine::BoxCollider>()->SetSize({1, 2, 1});
        }
        ProjectileManager* pool = director->GetProjectileManager();
        // Registers the full load in advance. GetObject may still return null, so the list and the
        // counter at the end hold only the projectiles really obtained.
        pool->Register("Projectile.Bullet", count);
        std::vector<Projectile*> flying;
        for (int i = 0; i < count; ++i)
            if (Projectile* p = pool->GetObject("Projectile.Bullet"))
            {
                Launch(p, i);
                flying.push_back(p);
            }
        runtime.Tick(1 / 60.0f);
        for (auto _ : state)
        {
            runtime.Tick(1 / 60.0f);
            // Relaunching is kept off the clock. A projectile is launched again with its index in
            // the list, so it returns to the row that belongs to that index at x = -100.
            state.PauseTiming();
            // Those beyond their range or stopped by a prop fly again, so the load stays the same.
            for (size_t i = 0; i < flying.size(); ++i)
                if (!flying[i]->IsSpawned() || flying[i]->Position().x > SIDE / 2) Launch(flying[i], static_cast<int>(i));
            state.ResumeTiming();
        }
        state.counters["projectiles"] = static_cast<double>(flying.size());
    }
}
BENCHMARK(BM_ProjectilesInFlight)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExplosionOverEnemies(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Engine::Random::InitState(9);
    GameContent content;
    {
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* root = scene->CreateObject("Director");
        auto* director = root->AddComponent<GameplayDirector>();
        auto* spawns = root->CreateChild("Spawn")->AddComponent<SpawnManager>();
        director->SetSpawnManager(spawns);
        Game::Settings::EnemyAgentSettings settings;
        // With a damage of 1 per blast, this much health keeps the guards alive through the
        // iterations. If they died, later passes would have less to do.
        settings.Health = 1e9f;
        Engine::SceneObject* playerObject = scene->CreateObject("Player");
        playerObject->SetTag("Player");
        // The blast needs an agent as its owner, and an Enemy component tagged as the player
        // serves here. It is not added to the spawned enemies, so it is not part of the load.
        auto* owner = playerObject->AddComponent<Enemy>();
        owner->Initialize(director, &settings);
        owner->Spawn(nullptr);
        for (int i = 0; i < count; ++i)
        {
            Engine::SceneObject* o = scene->CreateObject("Guard");
            o->SetTag("Enemy");
            auto* guard = o->AddComponent<Enemy>();
            guard->Initialize(director, &settings);
            guard->Spawn(nullptr);
            // Every other guard inside the 3 m radius.
            const float distance = i % 2 == 0 ? 2.0f : 10.0f;
            // Puts the guards on two circles, 0.1 radians further for each one: guard 3 is at
            // distance 10 and angle 0.3, about (9.55, 0, 2.96).
            const float angle = static_cast<float>(i) * 0.1f;
            o->GetTransform().SetPosition({distance * std::cos(angle), 0, distance * std::sin(angle)});
            // The guards are created directly and not by the spawn manager, so they must be
            // entered in its list by hand for the damage pass to find them.
            spawns->SpawnedEnemies().push_back(guard);
        }
        Game::Settings::ExplosionSettings blast;
        // Lies well between the two circles at 2 and 10, so small changes to the distance test do
        // not alter which half is hit.
        blast.Radius = 3;
        blast.Damage = 1;
        Explosion* explosion = scene->CreateObject("Explosion")->AddComponent<Explosion>();
        explosion->Initialize(director, &blast);
        for (auto _ : state)
        {
            explosion->Explode(owner, {0, 0, 0});
            // Keeps the target list in use, so the compiler cannot drop the read of its size.
            benchmark::DoNotOptimize(explosion->Targets().size());
        }
        state.counters["enemies"] = count;
    }
}
BENCHMARK(BM_ExplosionOverEnemies)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
