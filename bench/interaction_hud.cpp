// The interactive objects' frame with their highlight tests, the text composer composing a line again,
// and the HUD's default set, at the expected load, 10x and 100x.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/TextComposer.h"
#include "game/GUI/HUD/HUDBoosts.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/GUI/HUD/HUDRadar.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/SceneStub.h"

using namespace Game::Gameplay;

namespace
{

using Record = TestSupport::SceneStub;

// The setting shared by the three benchmarks: content, services, a director with its effects, and
// a player at the origin. A new one is built for each run, so nothing pooled carries over.
struct World
{
    World()
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        // Preferences and device state are global, so they are put back first; otherwise a run
        // could depend on the one before it.
        Engine::Preferences::Close();
        Engine::Device::Reset();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
        Scene = Runtime.Scenes().CreateScene("Mission");
        Runtime.Scenes().SetActiveScene(Scene);
        DirectorObject = Scene->CreateObject("Director");
        Director = DirectorObject->AddComponent<GameplayDirector>();
        Effects = DirectorObject->CreateChild("Effects")->AddComponent<EffectManager>();
        // The director is given the effect manager, and the manager the director, before any
        // interactive object is initialised with that director.
        Director->SetEffectManager(Effects);
        Effects->Initialize(Director);
        Engine::SceneObject* p = Scene->CreateObject("Player");
        p->GetTransform().SetPosition({0, 0, 0});
        PlayerAgent = p->AddComponent<Player>();
        Director->SetPlayer(PlayerAgent);
    }
    // Messages and settings are closed while the runtime and scene are still alive, since members
    // are destroyed only after this body.
    ~World()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
    Engine::Runtime Runtime;
    Engine::Scene* Scene = nullptr;
    Engine::SceneObject* DirectorObject = nullptr;
    GameplayDirector* Director = nullptr;
    EffectManager* Effects = nullptr;
    Player* PlayerAgent = nullptr;
    Record Root;
};

void BM_UpdateInteraction(benchmark::State& state)
{
    World world;
    GameplayEffectData highlight;
    highlight.Effect.SetPath("Templates/Effects/InteractionHighlight");
    const int count = static_cast<int>(state.range(0));
    std::vector<InteractiveObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        // A ring around the player: half in front, half behind, some beyond the range.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        // The radius cycles through 2, 5, 8 and 11 m. With the effect range of 6 set below, the
        // first two are inside and the others outside. The counts used are multiples of 4, so
        // exactly half of the objects are in range: 150 of 300.
        const float radius = 2.0f + static_cast<float>(i % 4) * 3.0f;
        Engine::SceneObject* o = world.DirectorObject->CreateChild("Usable");
        o->GetTransform().SetPosition({radius * std::sin(angle), 0, radius * std::cos(angle)});
        auto* object = o->AddComponent<InteractiveObject>();
        object->SetHighlightEffect(highlight);
        object->Initialize(world.Director);
        // Set after Initialize, so this is the last value written and the ring's radii can be
        // relied on.
        object->SetEffectRange(6);
        objects.push_back(object);
    }
    // The first test starts the highlights in range (the pool grows then); measured is the steady frame.
    for (size_t i = objects.size(); i-- > 0;)
        objects[i]->UpdateInteraction(1 / 60.0f);
    // The inner loop walks from the last object to the first. The test compares the index before
    // lowering it, so three objects give 2, 1, 0 and an empty list gives no step, with no wrap
    // below zero in the unsigned index.
    for (auto _ : state)
        for (size_t i = objects.size(); i-- > 0;)
            objects[i]->UpdateInteraction(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateInteraction)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_ComposeText(benchmark::State& state)
{
    World world;
    Engine::SceneObject* root = world.Scene->CreateObject("Objective");
    auto* composer = root->AddComponent<Game::GUI::TextComposer>();
    // The line holds one text run and one picture as the parts to compose with. They are in place
    // before the composer is initialised.
    Engine::SceneObject* list = root->CreateChild("Line");
    list->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    Engine::SceneObject* run = list->CreateChild("Run");
    run->AddComponent<Engine::UI::RectTransform>();
    run->AddComponent<Engine::UI::Text>();
    Engine::SceneObject* image = list->CreateChild("Picture");
    image->AddComponent<Engine::UI::RectTransform>();
    image->AddComponent<Engine::UI::Image>();
    composer->Initialize();
    // The expected line (5 runs, 4 pictures), 10x and 100x its length.
    const int repeat = static_cast<int>(state.range(0));
    std::string text = "Take";
    std::vector<Game::Settings::SpriteRef> icons;
    for (int i = 0; i < 4 * repeat; ++i)
    {
        // Each pass adds one picture mark and one piece of text after it. With a repeat of 1 the
        // line has the text "Take", then four pictures each followed by " part": 5 runs and 4
        // pictures. One icon is added for each mark, so the two stay in step.
        text += " $image$ part";
        icons.emplace_back().SetPath("Icons/Item" + std::to_string(i % 4));
    }
    // The first composing makes the objects the line needs, outside the timing. The child count
    // taken next is the reference for the check after the loop.
    composer->Compose(text, icons);
    const size_t made = list->ChildCount();
    for (auto _ : state)
    {
        composer->Compose(text, icons);
        // The composer's frame step is timed along with the composing, so work it puts off until
        // then is counted too.
        composer->OnFrame(1 / 60.0f);
    }
    // Composing the same line again is expected to reuse its objects. A different child count
    // means that the loop measured creation instead.
    if (list->ChildCount() != made) state.SkipWithError("composing again made new objects");
    state.SetItemsProcessed(state.iterations() * 9 * repeat);
}
BENCHMARK(BM_ComposeText)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_DefaultSet(benchmark::State& state)
{
    using namespace Game::GUI;
    World world;
    Engine::SceneObject* ui = world.Scene->CreateObject("Screen");
    // Screen and frontend sit on the same object, and every control becomes a child of it before
    // either is set up.
    auto* screen = ui->AddComponent<InGameScreen>();
    auto* frontend = ui->AddComponent<Frontend>();
    // The 24 controls once, and as many loose elements again as the load asks.
    ui->CreateChild("Hide")->AddComponent<HUDHideControl>();
    ui->CreateChild("Pause")->AddComponent<HUDPauseControl>();
    ui->CreateChild("Interaction")->AddComponent<HUDInteractionControl>();
    ui->CreateChild("Attack")->AddComponent<HUDAttackControl>();
    ui->CreateChild("SneakAttack")->AddComponent<HUDSneakAttackControl>();
    ui->CreateChild("Crosshair")->AddComponent<HUDCrosshairControl>();
    ui->CreateChild("PlayerStatus")->AddComponent<HUDPlayerControl>();
    ui->CreateChild("Lives")->AddComponent<HUDLivesControl>();
    ui->CreateChild("Radar")->AddComponent<HUDRadar>();
    ui->CreateChild("Boosts")->AddComponent<HUDBoostsControl>();
    ui->CreateChild("Crouch")->AddComponent<HUDCrouchControl>();
    ui->CreateChild("SnakeCam")->AddComponent<HUDSnakeCamControl>();
    ui->CreateChild("Joystick")->AddComponent<HUDJoystickControl>();
    ui->CreateChild("Compass")->AddComponent<HUDCompass>();
    ui->CreateChild("Weapon")->AddComponent<HUDWeaponControl>();
    ui->CreateChild("Objectives")->AddComponent<HUDObjectives>();
    ui->CreateChild("Sprint")->AddComponent<HUDSprint>();
    ui->CreateChild("Stamina")->AddComponent<HUDStamina>();
    ui->CreateChild("Toast")->AddComponent<Game::Gameplay::HUDSimpleInfo>();
    ui->CreateChild("Map")->AddComponent<HUDMapButton>();
    ui->CreateChild("LootScan")->AddComponent<HUDHintsForAds>();
    ui->CreateChild("Lean")->AddComponent<HUDPeakControl>();
    ui->CreateChild("Countdown")->AddComponent<HUDCountdown>();
    ui->CreateChild("EnemyIndicator")->AddComponent<HUDEnemyIndicator>();
    // These two panels have the same component type, so only the names of their objects tell them
    // apart.
    ui->CreateChild("HUDConsumables")->AddComponent<HUDActivableItemsPanel>();
    ui->CreateChild("HUDGadgets")->AddComponent<HUDActivableItemsPanel>();
    const int loose = static_cast<int>(state.range(0));
    for (int i = 0; i < loose; ++i)
        ui->CreateChild("Counter")->AddComponent<HUDControl>();
    Game::Settings::MissionSettings mission;
    // Blocked elements are named by full type name. Both of these exist among the controls above,
    // so choosing the default set has real matches to leave out.
    mission.BlockedHUDElements = {"Game.GUI.HUDCrouchControl", "Game.GUI.HUDCompass"};
    // Settings, scene and director are linked before the frontend is initialised. The mission
    // settings are passed by address and stay alive until the function ends.
    world.Root.Record.SetSettings(&mission);
    world.Director->SetScene(&world.Root);
    screen->SetGameplayDirector(world.Director);
    frontend->Initialize(&world.Root);
    for (auto _ : state)
    {
        // Hiding the controls at the end of each pass returns the screen to where it began, so
        // every show has the full set to bring up. Without it, later passes would find the
        // controls already shown.
        screen->ShowDefaultHUDControls();
        screen->HideActiveControls({});
    }
    // Called while the messages are still open; the destructor of the world closes them when the
    // function returns.
    screen->Deinitialize();
    // Twenty-six is the 24 single controls and the two item panels. The smallest load, with 24
    // loose elements, therefore counts 50 items a pass.
    state.SetItemsProcessed(state.iterations() * (26 + loose));
}
BENCHMARK(BM_DefaultSet)->Arg(24)->Arg(240)->Arg(2400)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
