// Objectives in a mission frame: the running tutorial level (its sequence, objectives and the rest of
// the mission), and a frame of many go-to objectives checking the player's distance, at the expected
// load, 10x and 100x.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objectives/ObjectiveGoTo.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/SettingsManager.h"

using namespace Game::Gameplay;

namespace
{

// Loads the real tutorial scene, ticks until its mission is running, then times whole runtime
// ticks. Loading and start-up frames therefore stay out of the figure.
void BM_TutorialFrame(benchmark::State& state)
{
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Engine::Preferences::Close();
    Engine::Device::Reset();
    // Emptied before use, so nothing saved by an earlier run can change how the tutorial starts.
    const std::string data = (std::filesystem::temp_directory_path() / "nightjar-bench-objectives").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Engine::Device::SetDataPath(data);
    {
        Engine::Runtime runtime;
        Engine::SceneFiles::Install(runtime.Scenes());
        auto load = runtime.Scenes().LoadSceneAsync("Tutorial");
        GameplayDirector* director = nullptr;
        // Gives up after 900 ticks, 15 s of game time, so a scene that never starts ends in an
        // error instead of a hang.
        for (int i = 0; i < 900 && !director; ++i)
        {
            runtime.Tick(1 / 60.0f);
            Engine::Scene* active = runtime.Scenes().ActiveScene();
            // Each step may yield null while loading is under way or another scene is active; the
            // search then simply tries again after the next tick.
            Engine::SceneObject* root = active ? active->FindRoot("Tutorial") : nullptr;
            auto* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
            // A director that exists is not enough: the wait goes on until it reports the game as
            // running.
            if (mission && mission->GameplayDirector() && mission->GameplayDirector()->IsGameRunning())
                director = mission->GameplayDirector();
        }
        if (!director)
        {
            state.SkipWithError("the tutorial does not run");
            return;
        }
        for (auto _ : state)
            runtime.Tick(1 / 60.0f);
    }
    // The inner scope has already destroyed the runtime, so the profile, messages and settings are
    // released after the scene's objects. The data folder is deleted last.
    Game::StartScene::ReleaseProfile();
    Game::Messages::Deinitialize();
    Game::Settings::SettingsManager::Shutdown();
    std::filesystem::remove_all(data);
}
// Wall-clock time also counts waiting and work done on other threads, which the main thread's CPU
// time would miss.
BENCHMARK(BM_TutorialFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Times whole ticks with many active go-to objectives and a player who never reaches them, so the
// amount of work stays the same from frame to frame.
void BM_GoToObjectivesFrame(benchmark::State& state)
{
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Game::Messages::Initialize();
    {
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* root = scene->CreateObject("Director");
        auto* director = root->AddComponent<GameplayDirector>();
        auto* player = scene->CreateObject("Player")->AddComponent<Player>();
        // The director knows its player before an objective is initialized or activated.
        director->SetPlayer(player);
        // Goals lie along x at z = 0, so the nearest is 1000 m away and goal 599 about 1166 m.
        // None should complete and drop out of the measurement.
        player->SetPosition({0, 0, -1000});
        const int count = static_cast<int>(state.range(0));
        for (int i = 0; i < count; ++i)
        {
            auto* goal = root->CreateChild("Goal")->AddComponent<Objectives::ObjectiveGoTo>();
            goal->SetPosition({static_cast<float>(i), 0, 0});
            goal->Initialize(director);
            goal->Activate();
        }
        for (auto _ : state)
            runtime.Tick(1 / 60.0f);
        // Counts one item per objective and tick, though the time covers the whole runtime frame.
        state.SetItemsProcessed(state.iterations() * count);
    }
    Game::Messages::Deinitialize();
}
BENCHMARK(BM_GoToObjectivesFrame)->Arg(6)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
