// The radar's placement of shown markers and the gadgets component's frame with gadgets out, at the
// expected load (32 markers, 4 gadgets), 10x and 100x.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDRadar.h"
#include "game/GUI/HUD/HUDRadarItem.h"
#include "game/Gameplay/Gadgets/ReusableGadget.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/SceneStub.h"

using namespace Game::GUI;

namespace
{

// Answers yes to both display questions for every item type, so no marker is dropped on the
// target's say and the measured count stays equal to the one asked for.
struct Target : Engine::Component, IRadarItem
{
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    Engine::Transform* GetPosition(ERadarItemType) const override { return &GetTransform(); }
    bool CanDisplay(ERadarItemType) const override { return true; }
    bool ShowOffScreen(ERadarItemType) const override { return true; }
};

void BM_RadarPlacement(benchmark::State& state)
{
    const int markers = static_cast<int>(state.range(0));
    Game::Messages::Initialize();
    // A fixed size gives each run the same screen bounds to place markers against, whatever
    // display the host has.
    Engine::UI::Display::SetSize(1920, 1080);
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
    Engine::SceneObject* cameraObject = scene->CreateObject("Camera");
    auto* camera = cameraObject->AddComponent<Engine::UI::Camera>();
    camera->SetIsMain(true);
    Engine::SceneObject* ui = scene->CreateObject("Screen");
    auto* frontend = ui->AddComponent<Frontend>();
    auto* radar = ui->CreateChild("Radar")->AddComponent<HUDRadar>();
    Engine::SceneObject* templateObject = ui->CreateChild("Template");
    templateObject->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({100, 100});
    auto* markerTemplate = templateObject->AddComponent<HUDRadarItem>();
    markerTemplate->SetType(ERadarItemType::Objective);
    templateObject->SetActive(false);
    // The record is added before the frontend is initialised and asks for as many copies of the
    // template as markers are shown later.
    HUDRadar::PreCacheData record;
    record.Template.Set(markerTemplate);
    record.Amount = markers;
    radar->CacheData().push_back(record);
    TestSupport::SceneStub stub;
    frontend->Initialize(&stub);
    radar->SetCamera(camera);
    radar->Show();
    // Targets all round the camera: in view, to the sides, above and behind.
    for (int i = 0; i < markers; ++i)
    {
        Engine::SceneObject* o = scene->CreateObject("Target");
        // Each step turns by about 137.5 degrees, so successive targets never bunch on one side.
        // All lie on a circle of radius 20 with heights cycling from -3 to 3: target 0 is at (20,
        // -3, 0), target 1 near (-14.7, -2, 13.5).
        const float a = static_cast<float>(i) * 2.399963f;
        o->GetTransform().SetPosition({std::cos(a) * 20, static_cast<float>(i % 7) - 3, std::sin(a) * 20});
        // The type sent is the one set on the template, the only type with a pre-cache record
        // here.
        Game::Messages::Send(Game::MessageID::HUD::RadarShowItem, o->AddComponent<Target>(),
                             std::any(ERadarItemType::Objective));
    }
    // An error reported before the loop makes the loop below run no iterations, so a short radar
    // yields an error instead of a flattering time. The function still goes on to its last line
    // and closes the messages.
    if (radar->ActiveItems().size() != static_cast<size_t>(markers)) state.SkipWithError("markers missing");
    for (auto _ : state)
        radar->OnUpdate();
    // Counts one item per marker and frame, so the rate can be compared between the three loads.
    state.SetItemsProcessed(state.iterations() * markers);
    Game::Messages::Deinitialize();
}
BENCHMARK(BM_RadarPlacement)->Arg(32)->Arg(320)->Arg(3200)->Unit(benchmark::kMicrosecond);

/// The gadgets component's frame: the cooldown walk and every gadget out updated from a snapshot.
class BenchGadgets : public Game::Gameplay::ComponentGadgets
{
public:
    // Steps the component directly with a chosen frame time, which keeps the rest of the runtime's
    // tick out of the measurement.
    void Frame(float dt) { OnUpdate(dt); }
};

void BM_GadgetsFrame(benchmark::State& state)
{
    const int out = static_cast<int>(state.range(0));
    Game::Messages::Initialize();
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
    Engine::SceneObject* owner = scene->CreateObject("Owner");
    auto* pool = owner->AddComponent<BenchGadgets>();
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.Bench";
    settings.m_Duration = 1e9f; // a timer that runs all the while
    // The callback below captures this reference by value, so each gadget holds its own copy and
    // none depends on this local variable.
    const Engine::Ref<BenchGadgets> ref(pool);
    for (int i = 0; i < out; ++i)
    {
        auto* gadget = scene->CreateObject("Gadget")->AddComponent<Game::Gameplay::ReusableGadget>();
        gadget->Initialize(nullptr, &settings, [ref](Game::Gameplay::GadgetBase* g) { ref->ReturnToCache(g); });
        // Handing each new gadget back first fills the pool; the next loop then takes them out
        // again by the same ID as in the settings.
        pool->ReturnToCache(gadget);
    }
    // A null result is passed over here and shows up in the count check that follows. Each gadget
    // is spawned before its timer starts.
    for (int i = 0; i < out; ++i)
        if (Game::Gameplay::GadgetBase* g = pool->GetOrCreateGadget("Gadget.Bench"))
        {
            g->Spawn({}, Engine::Quaternion::Identity());
            g->StartDespawnTimer();
        }
    if (pool->Used().size() != static_cast<size_t>(out)) state.SkipWithError("gadgets missing");
    for (auto _ : state)
        pool->Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * out);
    Game::Messages::Deinitialize();
}
BENCHMARK(BM_GadgetsFrame)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
