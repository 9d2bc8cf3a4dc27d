// The security system's shutdown from a hacked terminal over the level's devices, at the expected load
// of 16 devices, 10x and 100x, the start of a hacking puzzle of 8 numbers from 16, and a frame of 10,
// 100 and 1,000 security cameras, half of them sweeping and half following a player.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Objects/SecurityCamera.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Messages/Messages.h"
#include "game/Minigames/HackingMinigame.h"
#include "game/Settings/SettingsManager.h"

using namespace Game::Gameplay;

namespace
{

/// A device that keeps how long it was switched off, as a camera does.
class Device : public SecurityObject
{
public:
    // Holds the duration of the latest switch-off only; a later call overwrites it.
    float OffFor = 0;

protected:
    // Does nothing but store the number, so the measured time is mostly the manager's own work of
    // reaching the devices.
    void OnObjectDeactivated(float duration) override { OffFor = duration; }
};

void BM_DeactivateSecuritySystem(benchmark::State& state)
{
    // The library calls this function again for each argument and while it settles the iteration
    // count, so the global state is set up here and taken down at the end of each call.
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Engine::Preferences::Close();
    Engine::Device::Reset();
    Game::Settings::SettingsManager::Initialize();
    Game::Messages::Initialize();
    {
        // The runtime lives in an inner block so that its scene and objects are gone before
        // messages and settings are shut down below.
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* root = scene->CreateObject("Director");
        auto* director = root->AddComponent<GameplayDirector>();
        auto* manager = root->CreateChild("Security")->AddComponent<SecurityManager>();
        const int count = static_cast<int>(state.range(0));
        // The devices hang under the director's object and exist before it is initialized; the
        // check below relies on that call to list them.
        for (int i = 0; i < count; ++i)
            root->CreateChild("Device" + std::to_string(i))->AddComponent<Device>();
        director->Initialize(nullptr);
        // A count that doesn't match would time a shutdown over the wrong number of devices. The
        // error marks the run as failed and keeps the timed loop from running a pass.
        if (director->SecurityObjects().size() != static_cast<size_t>(count))
            state.SkipWithError("the devices were not listed");
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(manager->DeactivateSecuritySystem());
            // Lets the reuse timer run out, so that every pass switches the devices off.
            manager->OnFrame(manager->DeactivationReuseDuration());
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    Game::Messages::Deinitialize();
    Game::Settings::SettingsManager::Shutdown();
}
BENCHMARK(BM_DeactivateSecuritySystem)->Arg(16)->Arg(160)->Arg(1600);

void BM_HackingStart(benchmark::State& state)
{
    // A fixed seed makes each call draw the same sequence of numbers, so timings of different runs
    // compare the same puzzles.
    Engine::Random::InitState(1);
    Game::Minigames::HackingConfig config;
    config.TimeLimit = 30;
    config.MaxSolutionsLegth = 16;
    config.MaxPuzzleLength = 8;
    // One game object is started over and over, so the time is that of a restart and not of
    // building the object.
    Game::Minigames::HackingMinigame game;
    for (auto _ : state)
    {
        game.Start(&config, nullptr);
        benchmark::DoNotOptimize(game.Puzzle().data());
    }
}
BENCHMARK(BM_HackingStart);

void BM_SecurityCameraFrame(benchmark::State& state)
{
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Engine::Preferences::Close();
    Engine::Device::Reset();
    Game::Settings::SettingsManager::Initialize();
    Game::Messages::Initialize();
    {
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* root = scene->CreateObject("Director");
        auto* director = root->AddComponent<GameplayDirector>();
        auto* player = scene->CreateObject("Player")->AddComponent<Player>();
        const int count = static_cast<int>(state.range(0));
        std::vector<std::pair<SecurityCamera*, Trigger*>> cameras;
        for (int i = 0; i < count; ++i)
        {
            Engine::SceneObject* o = root->CreateChild("Camera" + std::to_string(i));
            // Cameras stand in a row one unit apart: camera 9 is at (9, 3, 10).
            o->GetTransform().SetPosition({static_cast<float>(i), 3, 10});
            auto* camera = o->AddComponent<SecurityCamera>();
            Engine::SceneObject* rotator = o->CreateChild("Rotator");
            Engine::SceneObject* sensor = rotator->CreateChild("Sensor");
            auto* trigger = sensor->AddComponent<Trigger>();
            camera->SetRotator(rotator);
            camera->SetSensorActive(sensor);
            camera->SetAngleRange({-40, 40});
            // The trigger is kept beside its camera, so that the loop after initialization can
            // send the player into chosen ones.
            cameras.emplace_back(camera, trigger);
        }
        director->Initialize(nullptr);
        // Steps by two, so with 10 cameras the player enters the triggers of 0, 2, 4, 6 and 8. The
        // event is raised directly, without moving the player into a volume, and no leave event
        // follows it.
        for (size_t i = 0; i < cameras.size(); i += 2)
            cameras[i].second->InvokeAgentEnter(player);
        // The step is a fixed thirtieth of a second, so the simulated time per pass doesn't depend
        // on how fast the machine runs.
        for (auto _ : state)
            runtime.Tick(1.0f / 30);
        state.SetItemsProcessed(state.iterations() * count);
    }
    // Runs after the block above has destroyed the runtime, with its cameras and player.
    Game::Messages::Deinitialize();
    Game::Settings::SettingsManager::Shutdown();
}
BENCHMARK(BM_SecurityCameraFrame)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
