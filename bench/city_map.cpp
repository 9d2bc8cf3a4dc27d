// The city map: a whole map frame (the camera's pan and every marker kept over its place) with 7 places
// (the city's own), 70 and 700; and the mission list opened on a place of 3, 30 and 300 missions (the
// rows filled, made on the first opening only).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/MapItemControl.h"
#include "game/GUI/Controls/MissionListItem.h"
#include "game/GUI/HUDMapControl.h"
#include "game/GUI/Views/MissionSelectionView.h"
#include "game/Localization/LocalizedText.h"
#include "game/Map/MapCameraController.h"
#include "game/Map/MapController.h"
#include "game/Map/MapItem.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"

namespace
{

// Indexed by i % 7, so the array must keep at least seven entries. Larger loads reuse the ids:
// place 8 gets entry 1, the harbour.
const char* const PLACES[] = {"MapItem.Warehouse", "MapItem.Harbour",   "MapItem.OldTown", "MapItem.Downtown",
                              "MapItem.BlackMarket", "MapItem.Social", "MapItem.MoreGames"};

// Built by appending: g++ 12 warns falsely on a literal plus a temporary string.
std::string Name(const char* prefix, long i)
{
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

// Adds the RectTransform before the caller adds any graphic or control, and returns the new object
// so that calls can be chained.
Engine::SceneObject* Widget(Engine::SceneObject* parent, const char* name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    o->AddComponent<Engine::UI::RectTransform>();
    return o;
}

// Declared first in both benchmarks, so it is destroyed last: the runtime and its objects are gone
// before the settings are shut down.
struct Content
{
    Content()
    {
        // The profile lives in memory here, which it reports as an error on each load.
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        // The content root is set before the settings manager starts. It comes from a path
        // compiled in, not from an argument of the run.
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Game::Settings::SettingsManager::Initialize();
    }
    ~Content()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
};

// Builds the map, its camera and its HUD by hand, starts the map scene directly and then times
// whole runtime frames. Everything before the loop is set-up and is not measured.
void BM_MapFrame(benchmark::State& state)
{
    Content content;
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("CityMap");
    runtime.Scenes().SetActiveScene(scene);
    Game::User::User user;
    Engine::SceneObject* root = scene->CreateObject("CityMap");
    auto* map = root->AddComponent<Game::MapScene>();
    Engine::SceneObject* places = root->CreateChild("Map");
    places->AddComponent<Game::Gameplay::MapController>();
    for (long i = 0; i < state.range(0); ++i)
    {
        Engine::SceneObject* o = places->CreateChild(Name("Place", i));
        // The grid has 20 columns and 10 rows, 2 units apart: place 45 is in column 5 and row 2,
        // at (-10, 0, -6). From place 200 on the rows start over, so places share positions and
        // the map keeps its size at every load.
        o->GetTransform().SetPosition({static_cast<float>(i % 20) * 2 - 20, 0, static_cast<float>(i / 20 % 10) * 2 - 10});
        o->AddComponent<Game::Gameplay::MapItem>()->SetID(PLACES[i % 7]);
        o->CreateChild("Info")->GetTransform().SetLocalPosition({0, 3, 0});
    }
    Engine::SceneObject* rig = root->CreateChild("MapCamera");
    rig->AddComponent<Game::Gameplay::MapCameraController>();
    Engine::SceneObject* lens = rig->CreateChild("Camera");
    lens->GetTransform().SetPosition({0, 40, -30});
    // The pitch is atan(40 / 30) = 53.13 degrees, so from a height of 40 and 30 units back the
    // camera looks at the origin, near the middle of the grid. Change the position and the angle
    // together.
    lens->GetTransform().SetRotation(Engine::Quaternion::Euler(53.13f, 0, 0));
    lens->AddComponent<Engine::UI::Camera>()->SetIsMain(true);

    Engine::SceneObject* canvas = root->CreateChild("Canvas");
    canvas->AddComponent<Engine::UI::RectTransform>();
    canvas->AddComponent<Engine::UI::Canvas>();
    canvas->AddComponent<Game::GUI::Frontend>();
    Engine::SceneObject* hud = Widget(canvas, "HUDMap");
    hud->AddComponent<Engine::UI::CanvasGroup>();
    auto* markers = hud->AddComponent<Game::GUI::HUDMapControl>();
    // This marker is only a template. It gets all its children before it is handed to the HUD
    // control, because a copy can hold only what the template has by then.
    Engine::SceneObject* marker = Widget(hud, "Marker");
    auto* control = marker->AddComponent<Game::GUI::MapItemControl>();
    Widget(marker, "BGColorable")->AddComponent<Engine::UI::Image>();
    Engine::SceneObject* button = Widget(marker, "Button");
    button->AddComponent<Engine::UI::Image>();
    button->AddComponent<Engine::UI::Button>();
    Widget(button, "Image")->AddComponent<Engine::UI::Image>();
    Widget(marker, "TagNew")->AddComponent<Engine::UI::Image>();
    markers->SetTemplate(control);
    // Switched off so that the template itself does not show up beside the markers made for the
    // places.
    marker->SetActive(false);

    // Lives on the stack until the benchmark ends, so the pointers to it and to the user stay
    // valid through the timed frames.
    Game::SceneData data;
    data.SetUser(&user);
    map->Initialize(&data);
    // Called directly instead of waiting for a frame, because the check that follows needs the
    // markers to exist already.
    map->Start();
    // Without this check a broken set-up would report a very fast frame with nothing in it. An
    // error raised here, before the loop, also keeps the loop from running.
    if (markers->Controls().size() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("the markers were not made");
    for (auto _ : state)
        runtime.Tick(1.0f / 60);
    // Counts one item per place and frame, so the rates at 7, 70 and 700 places can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapFrame)->Arg(7)->Arg(70)->Arg(700);

void BM_ShowMissionRows(benchmark::State& state)
{
    Content content;
    auto* oldTown = Game::Settings::SettingsManager::GetSettings<Game::Settings::MapItemSettings>("MapItem.OldTown");
    // This must be a copy and not a reference: assign replaces the elements of the very vector it
    // was read from. The list must hold at least one mission, as front() on an empty vector is
    // undefined.
    const Game::Settings::MapItemSettings::MissionData first = oldTown->m_MissionData.front();
    // The change goes into the settings manager's own record, and is made before the place below
    // looks up its id. All rows then show the same mission, so only their number varies.
    oldTown->m_MissionData.assign(static_cast<size_t>(state.range(0)), first);
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("CityMap");
    runtime.Scenes().SetActiveScene(scene);
    Game::User::User user;
    Engine::SceneObject* root = scene->CreateObject("CityMap");
    auto* place = root->CreateChild("OldTown")->AddComponent<Game::Gameplay::MapItem>();
    place->SetID("MapItem.OldTown");
    place->Initialize(&user, false);

    Engine::SceneObject* ui = root->CreateChild("Canvas");
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    Engine::SceneObject* o = Widget(ui, "MissionSelectionView");
    auto* view = o->AddComponent<Game::GUI::MissionSelectionView>();
    Widget(o, "Container");
    Widget(o, "TextTitle")->AddComponent<Game::Localization::LocalizedText>();
    // The row is the template for the list's items. Its image, text, unlocked and locked parts are
    // all built before it is handed to the view.
    Engine::SceneObject* row = Widget(o, "Row");
    auto* item = row->AddComponent<Game::GUI::MissionListItem>();
    for (const char* name : {"Image", "ImageNew", "ImageArrow", "ImageUnfinished", "ImageShine"})
        Widget(row, name)->AddComponent<Engine::UI::Image>();
    Widget(row, "TextMapSizeValue")->AddComponent<Game::Localization::LocalizedText>();
    Widget(row, "TextRewardAmount")->AddComponent<Engine::UI::Text>();
    Engine::SceneObject* panel = Widget(row, "PanelUnlocked");
    Widget(panel, "TextDifficulty")->AddComponent<Game::Localization::LocalizedText>();
    // Both buttons get the same three components; the play button alone gets a further image,
    // added after the loop by looking it up by name.
    for (const char* name : {"ButtonPlay", "ButtonPractice"})
    {
        Engine::SceneObject* b = Widget(panel, name);
        b->AddComponent<Engine::UI::Image>();
        b->AddComponent<Engine::UI::Button>();
        b->AddComponent<Engine::UI::CanvasGroup>();
    }
    Widget(panel->FindChild("ButtonPlay"), "ImagePlay")->AddComponent<Engine::UI::Image>();
    Engine::SceneObject* locked = Widget(row, "LockedLayer");
    Widget(locked, "ImageLocked")->AddComponent<Engine::UI::Image>();
    Engine::SceneObject* unlock = Widget(locked, "ButtonUnlock");
    unlock->AddComponent<Engine::UI::Image>();
    unlock->AddComponent<Engine::UI::Button>();
    row->SetActive(false);
    view->SetTemplate(item);
    // Comes last, when the view, its template and the children are all in place under the canvas
    // object.
    frontend->Initialize(nullptr);
    for (auto _ : state)
    {
        // std::any is read back by its exact type, so the cast pins the stored type to MapItem*.
        // Another pointer type would not match, even one to a derived class.
        view->Show(std::any(static_cast<Game::Gameplay::MapItem*>(place)));
        benchmark::DoNotOptimize(view->Controls().size());
        // Closing lets the next iteration open the view afresh. It is inside the timed loop, so
        // the result is the cost of opening and closing together.
        view->Close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShowMissionRows)->Arg(3)->Arg(30)->Arg(300);

} // namespace

BENCHMARK_MAIN();
