// Opening the mission-completed view: its rows filled and their animation started, with 6 rows (the
// view's own), 60 and 600 to show the growth.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Localization/LocalizedText.h"

namespace
{

// The row loop below uses these names for its first six rows and tests against a literal 6, so the
// array's length and that test must change together.
const char* const ROWS[] = {"RecordDifficulty", "RecordChests",  "RecordSecrets",
                            "RecordLoot",       "RecordBonuses", "RecordTotal"};

void BM_OpenCompletedView(benchmark::State& state)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
    runtime.Scenes().SetActiveScene(scene);
    Engine::SceneObject* ui = scene->CreateObject("UI");
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    Engine::SceneObject* o = ui->CreateChild("Completed");
    o->AddComponent<Game::GUI::MissionCompletedView>();
    Engine::SceneObject* trophies = o->CreateChild("Trophies");
    for (int i = 0; i < 3; ++i)
        trophies->CreateChild("Trophy")->AddComponent<Engine::UI::Image>();
    for (int i = 0; i < state.range(0); ++i)
    {
        // Rows past the sixth take their index as a name: row 6 becomes "Record6".
        Engine::SceneObject* row =
            o->CreateChild(i < 6 ? std::string(ROWS[i]) : "Record" + std::to_string(i));
        row->AddComponent<Engine::UI::CanvasGroup>();
        row->AddComponent<Engine::UI::AlphaTween>()->SetDuration(0.25f);
        row->AddComponent<Game::GUI::RecordControl>();
        row->CreateChild("TextLabel")->AddComponent<Game::Localization::LocalizedText>();
        row->CreateChild("TextValue")->AddComponent<Game::Localization::LocalizedText>();
    }
    for (const char* name : {"ButtonFinish", "ButtonReturn", "ButtonGetBonus"})
        o->CreateChild(name)->AddComponent<Engine::UI::Button>();
    // Comes after the view and its children are built. Nothing here registers the view by hand;
    // Show asks for it by type.
    frontend->Initialize(nullptr);
    // No frame is ticked in the loop, so the time covers opening and closing but not the playing
    // of the animation. Closing in each pass lets the next Show open the view again.
    for (auto _ : state)
    {
        Game::GUI::MissionCompletedView* view = frontend->Show<Game::GUI::MissionCompletedView>();
        benchmark::DoNotOptimize(view);
        view->Close();
    }
    // Counts rows rather than openings: 1,000 passes with 60 rows are 60,000 items, which makes
    // the cost per row comparable between sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenCompletedView)->Arg(6)->Arg(60)->Arg(600);

} // namespace

BENCHMARK_MAIN();
