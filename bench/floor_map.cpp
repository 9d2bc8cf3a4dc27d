// The HUD's floor-map control with many floors: one frame of the control (the circle on real time and
// the content scrolled to the marker) and a floor change, with range(0) floor pictures held.
#include <benchmark/benchmark.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/HUD/Map2DConfig.h"
#include "game/GUI/HUD/PlayerMapControl.h"
#include "tests/game/TestSupport.h"

namespace
{

using Game::GUI::Map2DConfig;
using Game::GUI::PlayerMapControl;

// Builds the control with its pictures once, so that the benchmarks can call it directly. The
// control pointer refers to a component in the runtime's scene and is not owned here.
struct MapScene
{
    explicit MapScene(int floors)
    {
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        Engine::Scene* scene = runtime.Scenes().CreateScene("Level");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* templates = scene->CreateObject("Pictures");
        // The parent is off before any picture is added, so the pictures are never active while
        // they are being built.
        templates->SetActive(false);
        std::map<int, Map2DConfig*> configs;
        for (int i = 0; i < floors; ++i)
        {
            Engine::SceneObject* picture = templates->CreateChild("Floor");
            picture->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({1000, 1000});
            picture->AddComponent<Engine::UI::Image>();
            auto* config = picture->AddComponent<Map2DConfig>();
            auto* corner = picture->CreateChild("TopRightCorner")->AddComponent<Engine::UI::RectTransform>();
            // Half of the 1000 by 1000 picture, so measured from the centre this is the top right
            // corner. It must change along with the picture's size.
            corner->SetAnchoredPosition({500, 500});
            config->TopRightCorner.Set(corner);
            // The keys run from 0 to floors - 1 without gaps, which the floor change relies on
            // when it asks for the last one.
            configs[i] = config;
        }
        Engine::SceneObject* root = scene->CreateObject("MapControl");
        // The view is 300 wide and high against pictures of 1000, so there is something to scroll.
        root->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({300, 300});
        auto* scroll = root->AddComponent<Engine::UI::ScrollRect>();
        Engine::SceneObject* content = root->CreateChild("Content");
        scroll->SetContent(content->AddComponent<Engine::UI::RectTransform>());
        Engine::SceneObject* marker = content->CreateChild("ImagePlayer");
        marker->AddComponent<Engine::UI::RectTransform>();
        marker->AddComponent<Engine::UI::Image>();
        marker->CreateChild("ImageCircle")->AddComponent<Engine::UI::RectTransform>();
        control = root->AddComponent<PlayerMapControl>();
        control->Initialize(nullptr, true, false);
        // This second overload hands over the floor pictures. It must come before SetMap, which
        // picks one of them by its floor number.
        control->Initialize(configs);
        control->SetMap(nullptr, 0);
    }
    Engine::Runtime runtime;
    PlayerMapControl* control = nullptr;
};

void BM_MapControlFrame(benchmark::State& state)
{
    MapScene map(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The control is called directly and the runtime is not ticked, so the rest of the scene
        // adds nothing to the result.
        map.control->Center();
        map.control->OnFrame(1.0f / 60.0f);
        benchmark::DoNotOptimize(map.control->Content());
    }
}
BENCHMARK(BM_MapControlFrame)->Arg(2)->Arg(20)->Arg(200);

void BM_MapControlFloorChange(benchmark::State& state)
{
    MapScene map(static_cast<int>(state.range(0)));
    // The highest key in the picture map: 199 with 200 floors.
    const int last = static_cast<int>(state.range(0)) - 1;
    bool top = false;
    for (auto _ : state)
    {
        // The first iteration goes from floor 0 to the last and the next one back, so every call
        // is a real change. This needs at least two floors; with one, both ends would be floor 0.
        top = !top;
        map.control->SetMap(nullptr, top ? last : 0);
        benchmark::DoNotOptimize(map.control->CurrentMap());
    }
}
BENCHMARK(BM_MapControlFloorChange)->Arg(2)->Arg(20)->Arg(200);

} // namespace

BENCHMARK_MAIN();
