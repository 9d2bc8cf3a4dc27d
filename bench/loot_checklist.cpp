// The pause screen's loot checklist brought up to date at a show, with range(0) loot entries in pairs of
// one kind and the first of every pair found: every show ticks and moves half the cells again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/Controls/SimpleToggleItem.h"
#include "game/GUI/HUD/HUDMissionItemsControl.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

namespace
{

using Game::GUI::HUDMissionItemsControl;
using Game::Settings::LootItem;

// Builds the checklist's object tree by hand, fills it once untimed, then times repeated
// GenerateItemsList calls with the same unchanged arguments. Because the first call has already
// made the cells, the loop measures bringing existing cells up to date rather than creating them.
// The inner scope destroys the runtime and its scene before the message system is closed.
void BM_GenerateItemsList(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    Engine::Log::SetLevel(Engine::ELogLevel::Off);
    Game::Messages::Initialize();
    {
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* root = scene->CreateObject("MissionItems");
        root->AddComponent<Engine::UI::RectTransform>();
        root->AddComponent<Engine::UI::CanvasGroup>();
        Engine::SceneObject* grid = root->CreateChild("Grid");
        grid->AddComponent<Engine::UI::RectTransform>();
        grid->AddComponent<Engine::UI::GridLayoutGroup>();
        // A single cell with its named children is in place before the list's Initialize runs.
        // Nothing here creates the further cells, so they are left to the list.
        Engine::SceneObject* cell = grid->CreateChild("MissionItem");
        cell->AddComponent<Engine::UI::RectTransform>();
        cell->AddComponent<Engine::UI::Image>();
        cell->AddComponent<Engine::UI::Button>();
        cell->AddComponent<Game::GUI::MissionItemControl>();
        for (const char* name : {"Image", "ImageCheckBox"})
        {
            Engine::SceneObject* o = cell->CreateChild(name);
            o->AddComponent<Engine::UI::RectTransform>();
            o->AddComponent<Engine::UI::Image>();
        }
        Engine::SceneObject* toggle = cell->CreateChild("Toggle");
        toggle->AddComponent<Game::GUI::SimpleToggleItem>();
        for (const char* name : {"ImageOn", "ImageOff"})
            toggle->CreateChild(name)->AddComponent<Engine::UI::Image>();
        auto* list = root->AddComponent<HUDMissionItemsControl>();
        list->Initialize(nullptr);

        // Sized once and never grown, because loot keeps pointers into this vector and a
        // reallocation would leave them dangling.
        std::vector<LootItem> items(static_cast<size_t>(entries));
        std::vector<LootItem*> loot;
        std::vector<LootItem> required;
        for (int i = 0; i < entries; ++i)
        {
            LootItem& item = items[static_cast<size_t>(i)];
            // Integer division gives neighbours the same ID: entries 0 and 1 are both Item.Bench0,
            // entries 2 and 3 both Item.Bench1.
            item.ItemID = "Item.Bench" + std::to_string(i / 2);
            loot.push_back(&item);
            // Copies of the odd entries, one from each pair: 16 entries give 8 required items.
            if (i % 2 == 1) required.push_back(item);
        }
        list->GenerateItemsList(loot, &required);
        // One cell per kind, rounded up for an unpaired last entry: 16 entries need 8 cells, 5
        // would need 3. After SkipWithError the timed loop runs no iterations, but the teardown
        // below still happens.
        if (list->ItemControls().size() != static_cast<size_t>((entries + 1) / 2)) state.SkipWithError("cells missing");
        for (auto _ : state)
            list->GenerateItemsList(loot, &required);
        state.SetItemsProcessed(state.iterations() * entries);
    }
    Game::Messages::Deinitialize();
}
BENCHMARK(BM_GenerateItemsList)->Arg(16)->Arg(160)->Arg(1600)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
