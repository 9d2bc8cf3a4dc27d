// The hacking screen of the content's in-game screen: a frame with the game running (clock, bar, lights,
// layout of the grid) and an opening (a new game, the picture map and both lists refreshed), at the
// expected 16 symbol buttons, 10x and 100x.
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/Gameplay/InteractiveObjects/IHackingContext.h"
#include "game/Misc/GameLog.h"

namespace
{

class Terminal : public Engine::Component, public Game::Gameplay::IHackingContext
{
public:
    const Game::Minigames::HackingConfig* Config() const override { return &Settings; }
    void Completed() override {}
    void Failed() override {}
    Game::Minigames::HackingConfig Settings;
};

/// The content's hacking screen, initialised without a frontend, and a terminal offering `buttons` numbers.
struct Screen
{
    explicit Screen(int buttons)
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        // Beyond the content's 16 pictures the numbers go without one; that is reported once an opening.
        Game::GameLog::SetEnabled(false);
        Engine::Random::InitState(7);
        // Each runtime reads the clip manifest afresh.
        Engine::AudioClips::Clear();
        Runtime = std::make_unique<Engine::Runtime>();
        Engine::Scene* scene = Runtime->Scenes().CreateScene("InGameScreen");
        Runtime->Scenes().SetActiveScene(scene);
        std::vector<std::string> problems;
        if (!Engine::SceneFiles::Build("InGameScreen", *scene, &problems)) return;
        for (Engine::SceneObject* root : scene->Roots())
            if (auto* v = root->GetComponentInChildren<Game::GUI::HackingScreenView>(true)) View = v;
        if (!View) return;
        View->Initialize(nullptr, {});
        Context = scene->CreateObject("Terminal")->AddComponent<Terminal>();
        Context->Settings.TimeLimit = 1e9f;
        Context->Settings.MaxSolutionsLegth = buttons;
        Context->Settings.MaxPuzzleLength = buttons / 2;
    }
    ~Screen() { Game::GameLog::SetEnabled(true); }
    void Open() { View->Show(std::any(static_cast<Game::Gameplay::IHackingContext*>(Context))); }

    std::unique_ptr<Engine::Runtime> Runtime;
    Game::GUI::HackingScreenView* View = nullptr;
    Terminal* Context = nullptr;
};

void BM_HackingScreenFrame(benchmark::State& state)
{
    Screen screen(static_cast<int>(state.range(0)));
    if (!screen.View)
    {
        state.SkipWithError("no hacking screen in the content");
        return;
    }
    screen.Open();
    for (auto _ : state)
        screen.Runtime->Tick(1.0f / 60.0f);
    if (!screen.View->IsOpened() ||
        screen.View->SolutionControls().size() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("the game did not run with its buttons");
}
BENCHMARK(BM_HackingScreenFrame)->Arg(16)->Arg(160)->Arg(1600)->Unit(benchmark::kMicrosecond);

void BM_HackingScreenOpening(benchmark::State& state)
{
    Screen screen(static_cast<int>(state.range(0)));
    if (!screen.View)
    {
        state.SkipWithError("no hacking screen in the content");
        return;
    }
    // The buttons are made at the first opening and reused by every later one.
    screen.Open();
    screen.View->Close();
    for (auto _ : state)
    {
        screen.Open();
        screen.View->Close();
    }
}
BENCHMARK(BM_HackingScreenOpening)->Arg(16)->Arg(160)->Arg(1600)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
