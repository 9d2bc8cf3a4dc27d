// The mission director's frame (interactive objects updated, enemies polled for a pursuit) and its
// set-up over a level's spawn points, at the expected load, 10x and 100x.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/SceneStub.h"

using namespace Game::Gameplay;

namespace
{

using Record = TestSupport::SceneStub;

/// An object with a little per-frame work, as interactive objects have.
class Lever : public InteractiveObject
{
public:
    // Sum of the frame times passed to OnUpdate, so each update reads and writes the object's own
    // memory.
    float Angle = 0;

protected:
    void OnUpdate(float dt) override { Angle += dt; }
};

// An enemy that never reports a pursuit, so a poll looking for a pursuer cannot stop early at a
// hit.
class Chaser : public Enemy
{
public:
    bool IsPursuit() const override { return false; }
};

// The services and mission settings both benchmarks need, set up in the constructor and closed in
// reverse order. Members are destroyed after the destructor's body, last declared first: Root goes
// before the Mission whose address it was given, and Runtime goes last.
struct World
{
    World()
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Preferences::Close();
        Engine::Device::Reset();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
        // The ID is set before BuildFullID, and the record gets the settings once both are done.
        Mission.m_ID = "Bench";
        Mission.BuildFullID();
        Root.Record.SetSettings(&Mission);
    }
    ~World()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
    Engine::Runtime Runtime;
    Game::Settings::MissionSettings Mission;
    Record Root;
};

// Times the director's own OnFrame over a scene that is built once. Calling it directly instead of
// ticking the runtime keeps the rest of the engine's frame out of the figure.
void BM_DirectorFrame(benchmark::State& state)
{
    World world;
    Engine::Scene* scene = world.Runtime.Scenes().CreateScene("Mission");
    Engine::SceneObject* directorObject = scene->CreateObject("Director");
    auto* director = directorObject->AddComponent<GameplayDirector>();
    directorObject->CreateChild("Effects")->AddComponent<EffectManager>();
    auto* spawn = directorObject->CreateChild("Spawn")->AddComponent<SpawnManager>();
    const int objects = static_cast<int>(state.range(0));
    // The levers hang below the director before Initialize, so they are already in the tree when
    // it sets itself up.
    for (int i = 0; i < objects; ++i)
        directorObject->CreateChild("Lever")->AddComponent<Lever>();
    director->Initialize(&world.Root);
    // One guard to ten levers: 300 objects give 30 guards, 30000 give 3000. They are put straight
    // into the spawn manager's list, bypassing its spawning.
    for (int i = 0; i < objects / 10; ++i)
        spawn->SpawnedEnemies().push_back(scene->CreateObject("Guard")->AddComponent<Chaser>());
    for (auto _ : state)
        director->OnFrame(1 / 60.0f);
    // Items are levers; the guards' share of the frame is included in the time but not in the
    // count.
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_DirectorFrame)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// Times Initialize alone. Each iteration builds a new scene, director and set of points with the
// clock stopped, so no run starts from a director that is already set up.
void BM_DirectorSetUp(benchmark::State& state)
{
    World world;
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        Engine::Scene* scene = world.Runtime.Scenes().CreateScene("Mission");
        Engine::SceneObject* directorObject = scene->CreateObject("Director");
        auto* director = directorObject->AddComponent<GameplayDirector>();
        directorObject->CreateChild("Effects")->AddComponent<EffectManager>();
        directorObject->CreateChild("Spawn")->AddComponent<SpawnManager>();
        for (int i = 0; i < points; ++i)
        {
            auto* p = directorObject->CreateChild("Point")->AddComponent<ItemSpawnPoint>();
            p->SetAllowedItems({"Item.GoldWatch", "Item.Cash"});
        }
        state.ResumeTiming();
        director->Initialize(&world.Root);
        state.PauseTiming();
        director->Deinitialize();
        // The unload is asynchronous, so the tick gives the runtime a frame to carry it out before
        // the next iteration creates another Mission scene.
        world.Runtime.Scenes().UnloadSceneAsync(scene);
        world.Runtime.Tick(1 / 60.0f);
        // The clock must be running again when the iteration ends, as the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_DirectorSetUp)->Arg(128)->Arg(1280)->Arg(12800)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
