// The HUD's per-frame trackers: the enemy indicator and the running scanner compass over 10, 100 and
// 1,000 guards spread within 30 m of the player (the compass rescans every half second, so a frame is
// the average over its scans), and the objectives list with 16 rows shown.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/GUI/Controls/TextComposer.h"
#include "game/GUI/HUD/HUDCompass.h"
#include "game/GUI/HUD/HUDEnemyIndicator.h"
#include "game/GUI/HUD/HUDObjectives.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Objectives/ObjectiveKinds.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

using namespace Game::GUI;
using namespace Game::Gameplay;

namespace
{

constexpr float DT = 1.0f / 60;

// Adds the rectangle before the image and returns the image; callers reach the new object through
// GetSceneObject to add more components or children.
Engine::UI::Image* AddImage(Engine::SceneObject* parent, const std::string& name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    o->AddComponent<Engine::UI::RectTransform>();
    return o->AddComponent<Engine::UI::Image>();
}

/// A mission with a player at the origin and `guards` spawned enemies within 30 m.
struct Mission
{
    // Sets up the global services first, then the scene, the director with its spawn manager and
    // player, and last the guards, which are given the director when they are initialised.
    explicit Mission(int guards)
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::AudioClips::Clear(); // each run's runtime reads the manifest afresh
        // Settings are shut down before they are initialised, so whatever an earlier run left is
        // dropped and loading starts from the content root just set.
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
        Scene = Runtime.Scenes().CreateScene("Mission");
        Runtime.Scenes().SetActiveScene(Scene);
        Engine::SceneObject* root = Scene->CreateObject("Director");
        Director = root->AddComponent<GameplayDirector>();
        Spawns = root->CreateChild("Spawns")->AddComponent<SpawnManager>();
        Director->SetSpawnManager(Spawns);
        PlayerAgent = Scene->CreateObject("Player")->AddComponent<Player>();
        Director->SetPlayer(PlayerAgent);
        // One settings object serves all guards; each receives a pointer to this member, so a
        // change here would reach every guard.
        GuardSettings.Health = 50;
        Engine::Random::InitState(7);
        for (int i = 0; i < guards; ++i)
        {
            Engine::SceneObject* o = Scene->CreateObject("Guard");
            // Braced arguments are evaluated left to right, so x is drawn before z on any compiler
            // and the fixed seed gives repeatable positions. Each axis runs from -30 to 30, which
            // makes a square: a guard in a corner is about 42 m from the player.
            o->GetTransform().SetPosition(
                {Engine::Random::Range(-30.0f, 30.0f), 0, Engine::Random::Range(-30.0f, 30.0f)});
            auto* enemy = o->AddComponent<Enemy>();
            enemy->Initialize(Director, &GuardSettings);
            enemy->Spawn(nullptr);
            // The guards are made here and not by the spawn manager, so they are entered in its
            // list by hand; the director's spawn manager then knows of them all.
            Spawns->SpawnedEnemies().push_back(enemy);
        }
        Hud = Scene->CreateObject("HUD");
    }
    // The body runs before the members are destroyed, so messages and settings are closed while
    // the runtime and its scene still exist.
    ~Mission()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }

    Engine::Runtime Runtime;
    Engine::Scene* Scene = nullptr;
    GameplayDirector* Director = nullptr;
    SpawnManager* Spawns = nullptr;
    Player* PlayerAgent = nullptr;
    Game::Settings::EnemyAgentSettings GuardSettings;
    Engine::SceneObject* Hud = nullptr;
};

// Builds the indicator with a single arrow as its item template. Template and director are set
// before Initialize, and the arrow is switched off so that it does not appear as an indicator
// itself.
HUDEnemyIndicator* MakeIndicator(Mission& m)
{
    Engine::SceneObject* o = m.Hud->CreateChild("HUDEnemyIndicator");
    o->AddComponent<Engine::UI::RectTransform>();
    Engine::UI::Image* arrow = AddImage(o, "Arrow");
    arrow->GetSceneObject()->AddComponent<Engine::UI::TransformTween>();
    auto* item = arrow->GetSceneObject()->AddComponent<HUDEnemyIndicatorItem>();
    arrow->GetSceneObject()->SetActive(false);
    auto* indicator = o->AddComponent<HUDEnemyIndicator>();
    indicator->SetTemplate(item);
    indicator->SetGameplayDirector(m.Director);
    indicator->Initialize(nullptr);
    return indicator;
}

// Leaves the compass running, as if the player had just used the scanner. The settings belong to
// the caller because the gadget is given their address, so they have to last as long as the
// compass is updated.
HUDCompass* MakeRunningCompass(Mission& m, Game::Settings::SimpleGadgetSettings& scanner)
{
    Engine::SceneObject* o = m.Hud->CreateChild("HUDCompass");
    o->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({400, 60});
    // One inactive pointer for each of the three types is placed under the compass before it is
    // initialised.
    for (ECompassType type : {ECompassType::Loot, ECompassType::InventoryItem, ECompassType::Enemy})
    {
        Engine::UI::Image* pointer = AddImage(o, "Pointer");
        pointer->GetSceneObject()->AddComponent<CompassItem>()->SetType(type);
        pointer->GetSceneObject()->SetActive(false);
    }
    auto* compass = o->AddComponent<HUDCompass>();
    compass->SetGadgetID("Gadget.ScannerTool");
    compass->SetGameplayDirector(m.Director);
    compass->Initialize(nullptr);
    scanner.m_ID = "ScannerTool";
    // The full ID is built from m_ID, so that is set first. The compass is told the full form,
    // prefix included, as the gadget it answers to.
    scanner.BuildFullID();
    // A circle of 15 m covers about 707 of the 3,600 square metres the guards are spread over.
    // About a fifth of them lie within it, near 200 of 1,000.
    scanner.m_Radius = 15;
    auto* gadget = m.Scene->CreateObject("Scanner")->AddComponent<GadgetBase>();
    gadget->Setup(&scanner, m.PlayerAgent);
    // Both messages follow the compass's Initialize, so it can already be listening, and the
    // player is announced before the gadget.
    Game::Messages::Send(Game::MessageID::Player::Spawned, m.PlayerAgent, m.PlayerAgent);
    Game::Messages::Send(Game::MessageID::Player::GadgetActivated, gadget);
    return compass;
}

void BM_EnemyIndicatorFrame(benchmark::State& state)
{
    const int guards = static_cast<int>(state.range(0));
    Mission m(guards);
    HUDEnemyIndicator* indicator = MakeIndicator(m);
    // One full tick settles the new scene before timing. The loop then calls the indicator alone,
    // so the guards' own updates are not part of the result.
    m.Runtime.Tick(DT);
    for (auto _ : state)
        indicator->OnUpdate();
    state.counters["guards"] = guards;
    // Read after the loop, this shows how many arrows the guards led to; the time depends on both
    // numbers.
    state.counters["arrows"] = static_cast<double>(indicator->ActiveIndicators().size());
    state.SetItemsProcessed(state.iterations() * guards);
}
BENCHMARK(BM_EnemyIndicatorFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CompassFrame(benchmark::State& state)
{
    const int guards = static_cast<int>(state.range(0));
    Mission m(guards);
    // Declared in the benchmark itself so that it outlives the loop; the gadget works from its
    // address.
    Game::Settings::SimpleGadgetSettings scanner;
    HUDCompass* compass = MakeRunningCompass(m, scanner);
    m.Runtime.Tick(DT);
    for (auto _ : state)
        compass->OnUpdate();
    state.counters["guards"] = guards;
    state.counters["pointers"] = static_cast<double>(compass->UsedItems().size());
    state.SetItemsProcessed(state.iterations() * guards);
}
BENCHMARK(BM_CompassFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// The whole HUD frame of the trackers and the list: the runtime's tick with only the HUD and the
/// guards' objects in the scene.
void BM_HUDTrackersAndObjectivesFrame(benchmark::State& state)
{
    const int guards = static_cast<int>(state.range(0));
    Mission m(guards);
    MakeIndicator(m);
    Game::Settings::SimpleGadgetSettings scanner;
    MakeRunningCompass(m, scanner);
    Engine::SceneObject* objectivesRoot = m.Director->GetSceneObject()->CreateChild("Objectives");
    auto* manager = objectivesRoot->AddComponent<ObjectivesManager>();
    // The objectives are kept so that they can be activated later, once the list on the HUD is
    // ready.
    std::vector<Objectives::WaitObjective*> objectives;
    for (int i = 0; i < 16; ++i)
    {
        auto* o = objectivesRoot->CreateChild("Objective")->AddComponent<Objectives::WaitObjective>();
        // The text IDs cycle through five values, 9121 to 9125, so objective 5 has the same text
        // as objective 0.
        o->SetShortDescription(9121 + i % 5);
        objectives.push_back(o);
    }
    // Initialised only after all 16 objectives are its children, so the whole set is there to be
    // found.
    manager->Initialize(m.Director);
    Engine::SceneObject* list = m.Hud->CreateChild("HUDObjectives");
    list->AddComponent<Engine::UI::RectTransform>();
    Engine::SceneObject* layout = list->CreateChild("List");
    layout->AddComponent<Engine::UI::VerticalLayoutGroup>();
    // This single row is the pattern for the list: a check box with its mark nested inside, and a
    // line whose composer has one text run and one picture to work with. The row's item component
    // comes last, when these parts exist.
    Engine::SceneObject* row = layout->CreateChild("Row");
    row->AddComponent<Engine::UI::RectTransform>();
    row->AddComponent<Engine::UI::CanvasGroup>();
    Engine::UI::Image* box = AddImage(row, "ImageCheckBox");
    AddImage(box->GetSceneObject(), "ImageCheckMark");
    Engine::SceneObject* line = row->CreateChild("Line");
    line->AddComponent<TextComposer>();
    Engine::SceneObject* runs = line->CreateChild("Runs");
    runs->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    runs->CreateChild("Run")->AddComponent<Engine::UI::Text>();
    AddImage(runs, "Picture");
    row->AddComponent<HUDObjectiveListControlItem>();
    auto* hudList = list->AddComponent<HUDObjectives>();
    // The list is initialised before any objective is activated, so it is there when the
    // activations happen.
    hudList->Initialize(nullptr);
    for (Objectives::WaitObjective* o : objectives)
        o->Activate();
    // 1,600 ticks make about 26.7 s. Sixteen rows at 1.5 s each need 24 s, which leaves a margin
    // of over 2 s; more rows or a longer interval would need more ticks.
    for (int i = 0; i < 16 * 100; ++i) // 1.5 s apart: every row shown
        m.Runtime.Tick(DT);
    // The whole runtime is ticked here, unlike in the two benchmarks above, so layout and the
    // guards' objects count as well.
    for (auto _ : state)
        m.Runtime.Tick(DT);
    state.counters["guards"] = guards;
    state.counters["rows"] = static_cast<double>(hudList->Controls().size());
}
BENCHMARK(BM_HUDTrackersAndObjectivesFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
