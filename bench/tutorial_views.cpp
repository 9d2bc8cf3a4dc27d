// Opening the menu tutorial with 3 pages (the content's), 30 and 300, and the daily-mission view with 6
// rewards, 60 and 600 (its tiles made on the first opening and kept), to show the growth.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/RewardItemControl.h"
#include "game/GUI/Views/MapViews.h"
#include "game/GUI/Views/TutorialHintPage.h"
#include "game/Localization/LocalizedText.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

namespace
{

// Makes a button with its caption as a child named "Text", the one shape shared by the buttons of
// both views here.
void AddButton(Engine::SceneObject* parent, const char* name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    o->AddComponent<Engine::UI::Button>();
    o->CreateChild("Text")->AddComponent<Engine::UI::Text>();
}

void BM_OpenMenuTutorial(benchmark::State& state)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("CityMap");
    runtime.Scenes().SetActiveScene(scene);
    Engine::SceneObject* ui = scene->CreateObject("UI");
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    Engine::SceneObject* o = ui->CreateChild("MenuTutorial");
    o->AddComponent<Game::GUI::MainMenuTutorialView>();
    o->CreateChild("TextPageCounter")->AddComponent<Engine::UI::Text>();
    AddButton(o, "ButtonNext");
    // Only the number of pages grows; the counter and the next button stay single. Each page
    // brings a title and two buttons, so 300 pages mean 600 page buttons.
    for (int i = 0; i < state.range(0); ++i)
    {
        Engine::SceneObject* page = o->CreateChild("Page" + std::to_string(i));
        page->AddComponent<Game::GUI::TutorialHintPage>();
        page->CreateChild("TextTitle")->AddComponent<Game::Localization::LocalizedText>();
        AddButton(page, "ButtonContinue");
        AddButton(page, "ButtonAction");
    }
    // Runs when the tree is complete, pages included, so nothing has to be added to the view
    // afterwards.
    frontend->Initialize(nullptr);
    for (auto _ : state)
    {
        auto* view = frontend->Show<Game::GUI::MainMenuTutorialView>();
        benchmark::DoNotOptimize(view);
        // Closes the view so that the next pass opens it again instead of showing one that is
        // already open.
        view->Close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenMenuTutorial)->Arg(3)->Arg(30)->Arg(300);

void BM_OpenDailyMissionView(benchmark::State& state)
{
    // The root is global to the process. It is kept as a copy, which the next line can't change,
    // and put back at the end so that other benchmarks here find it as it was.
    const std::string previousRoot = Engine::Resources::ContentRoot();
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    {
        // The inner block ends the runtime, and with it the views and their tiles, before the
        // settings are shut down and the root is restored.
        Engine::Runtime runtime;
        Game::Settings::SettingsManager::Initialize();
        Engine::Scene* scene = runtime.Scenes().CreateScene("CityMap");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* ui = scene->CreateObject("UI");
        auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
        Engine::SceneObject* o = ui->CreateChild("Daily");
        auto* daily = o->AddComponent<Game::GUI::DailyMissionView>();
        for (const char* name : {"TextMissionName", "TextDifficulty"})
            o->CreateChild(name)->AddComponent<Game::Localization::LocalizedText>();
        o->CreateChild("TextCommonReward")->AddComponent<Engine::UI::Text>();
        AddButton(o, "ButtonBack");
        AddButton(o, "ButtonPlay");
        // Starts empty; the reward tiles are made from the template below.
        o->CreateChild("Grid");
        Engine::SceneObject* tile = o->CreateChild("RewardTemplate");
        for (const char* name : {"ImageIcon", "ImageShine", "ImageRarityGlow", "ImageShadow"})
            tile->CreateChild(name)->AddComponent<Engine::UI::Image>();
        tile->CreateChild("TextAmount")->AddComponent<Engine::UI::Text>();
        daily->SetRewardItemTemplate(tile->AddComponent<Game::GUI::RewardItemControl>());
        // The template stays in the tree as a pattern, switched off so that it isn't shown beside
        // the real tiles.
        tile->SetActive(false);
        frontend->Initialize(nullptr);

        // Filled by hand instead of taken from the catalogue, so that the number of rewards can
        // follow the argument. It is handed to the view by address and therefore declared outside
        // the loop.
        Game::Settings::DailyMissionSettings mission;
        mission.m_MissionID = "Mission.Docks";
        // Even rewards are money and odd ones gems, with amounts that all differ: reward 0 is 1500
        // Resource.Money and reward 1 is 1501 Resource.Gems.
        for (int i = 0; i < state.range(0); ++i)
            mission.m_Rewards.emplace_back(i % 2 ? "Resource.Gems" : "Resource.Money", 1500 + i);
        for (auto _ : state)
        {
            auto* view = frontend->Show<Game::GUI::DailyMissionView>(&mission);
            benchmark::DoNotOptimize(view);
            view->Close();
        }
        // Counts rewards, so 60 rewards over 100 passes give 6,000 items.
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    // Shut down while the content root still points at the game's content; the root changes back
    // only after this.
    Game::Settings::SettingsManager::Shutdown();
    Engine::Resources::SetContentRoot(previousRoot);
}
BENCHMARK(BM_OpenDailyMissionView)->Arg(6)->Arg(60)->Arg(600);

} // namespace

BENCHMARK_MAIN();
