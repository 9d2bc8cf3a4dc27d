// The language switch of the options: the new language's text table is loaded and every localised label
// under the interface reloads its text, with 100, 1,000 and 10,000 labels (half of them inactive). The
// time per switch should grow with the labels, not faster.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/Messages.h"

namespace
{

using Game::Localization::LocalizationManager;

void BM_LanguageSwitchReloadsLabels(benchmark::State& state)
{
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Game::Messages::Initialize();
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Map");
    Engine::SceneObject* ui = scene->CreateObject("UI");
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    const int labels = static_cast<int>(state.range(0));
    // Ids the tables hold, cycled: options labels and menu texts.
    const int ids[] = {6602, 6603, 6604, 6605, 6606, 6607, 6608, 6609, 6610, 6611, 6612, 6613, 6614, 6615};
    Engine::SceneObject* hidden = ui->CreateChild("Hidden");
    hidden->SetActive(false);
    for (int i = 0; i < labels; ++i)
    {
        Engine::SceneObject* parent = i % 2 ? hidden : ui;
        auto* text = parent->CreateChild("Label" + std::to_string(i))->AddComponent<Game::Localization::LocalizedText>();
        text->SetTextID(ids[i % (sizeof(ids) / sizeof(ids[0]))]);
    }
    LocalizationManager::Load("en");
    bool german = false;
    for (auto _ : state)
    {
        german = !german;
        LocalizationManager::Load(german ? "de" : "en");
        frontend->ReloadLocalization();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * labels);
    state.counters["labels"] = labels;
    LocalizationManager::Shutdown();
    Game::Messages::Deinitialize();
}
BENCHMARK(BM_LanguageSwitchReloadsLabels)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
