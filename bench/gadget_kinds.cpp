// The placed gadgets' scans over the mission's guards and the HUD's item rows' frame. A mine's scan
// (no guard in its radius, so the walk covers every guard) and a decoy's charm scan (radius 10 amid the
// guards) at 30 guards (the expected load), 300 and 3,000; the two item rows with 8 buttons whose
// cooldowns run (the expected load), 80 and 800.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Enemy.h"
#include "game/GUI/HUD/HUDActivableItemControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Gadgets/PlacedGadgets.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"

using namespace Game::Gameplay;

namespace
{

// The settings are a member because the guards are initialised with their address, which must stay
// valid after the constructor returns. The guards vector holds plain pointers to components in the
// scene.
struct Level
{
    static constexpr float SIDE = 120;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    GameplayDirector* director = nullptr;
    Game::Settings::EnemyAgentSettings settings;
    std::vector<Enemy*> guards;

    explicit Level(int guardCount)
    {
        Game::Messages::Initialize();
        scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* root = scene->CreateObject("Director");
        director = root->AddComponent<GameplayDirector>();
        auto* spawns = root->CreateChild("Spawns")->AddComponent<SpawnManager>();
        director->SetSpawnManager(spawns);
        settings.Health = 100;
        // The smallest square grid that holds all guards: 30 guards need ceil(5.48) = 6 columns.
        // The count must be at least 1, or the spacing would divide by zero.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(guardCount))));
        const float spacing = (SIDE - 4) / static_cast<float>(columns);
        for (int i = 0; i < guardCount; ++i)
        {
            Engine::SceneObject* o = scene->CreateObject("Guard");
            o->SetLayer(Utils::Layers::Enemy);
            // The configuration and the sensors are put on the object before the Enemy is added
            // and initialised.
            o->AddComponent<AIConfig>();
            o->AddComponent<ComponentSensors>();
            auto* guard = o->AddComponent<Enemy>();
            guard->Initialize(director, &settings);
            guard->Spawn(nullptr);
            // The half step puts a guard in the middle of its cell, inside a margin of 2 along the
            // edges. With 30 guards the spacing is 116 / 6 = 19.33, so guard 7, in column 1 and
            // row 1, stands at (-29, 0, -29).
            const float x = -SIDE / 2 + 2 + (static_cast<float>(i % columns) + 0.5f) * spacing;
            const float z = -SIDE / 2 + 2 + (static_cast<float>(i / columns) + 0.5f) * spacing;
            // Set after Spawn, which gets no spawn point here, so the grid position is the one
            // that holds.
            o->GetTransform().SetPosition({x, 0, z});
            // The manager's list is the one the gadgets scan; the Level's own list gives Make its
            // owner.
            spawns->SpawnedEnemies().push_back(guard);
            guards.push_back(guard);
        }
        runtime.Tick(0.02f);
    }
    ~Level() { Game::Messages::Deinitialize(); }

    /// A gadget of the kind owned by the first guard (which gives it the director).
    template <class G> G* Make(const Game::Settings::GadgetSettings* record)
    {
        G* gadget = scene->CreateObject("Gadget")->AddComponent<G>();
        // Needs at least one guard, as front() on an empty vector is undefined. The record is
        // passed by pointer, so the caller must keep it alive while the gadget is in use.
        gadget->Initialize(guards.front(), record, {});
        return gadget;
    }
};

void BM_MineScan(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    Game::Settings::PlaceableGadgetSettings record;
    record.m_FullID = "Gadget.BenchMine";
    record.m_Radius = 2;
    record.m_DamageRadius = 5;
    auto* mine = level.Make<GadgetMine>(&record);
    // The guards stand within 60 units of the centre on each axis, so the nearest is hundreds of
    // units away from a mine with a radius of 2.
    mine->Spawn({500, 0, 500}, Engine::Quaternion::Identity());
    for (auto _ : state)
        mine->OnFrame(GadgetMine::SCAN_INTERVAL); // every call is a scan
    // A mine that went off is inactive, and the scans after that would have measured nothing. The
    // check turns such a run into an error instead of a good-looking time.
    if (!mine->GetSceneObject()->ActiveSelf()) state.SkipWithError("the mine went off");
    state.counters["guards"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MineScan)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_DecoyScan(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    Game::Settings::PlaceableGadgetSettings record;
    record.m_FullID = "Gadget.BenchDecoy";
    record.m_Radius = 10;
    // Long enough that the decoy does not run out, although every iteration advances it by a full
    // scan time.
    record.m_Duration = 1e9f;
    auto* decoy = level.Make<DecoyPlaceableGadget>(&record);
    // The origin is the centre of the guards' grid.
    decoy->Spawn({0, 0, 0}, Engine::Quaternion::Identity());
    for (auto _ : state)
    {
        decoy->UpdateGadget(DecoyPlaceableGadget::SCAN_TIME); // every call is a scan
        // Charms wear off, so each scan charms again as in play.
        for (const Engine::Ref<Enemy>& e : decoy->Targets())
            if (Enemy* enemy = e.Get()) enemy->Blackboard()->SetCharmTime(0);
    }
    state.counters["guards"] = static_cast<double>(count);
    // The number of targets after the last scan, which shows how much charming is part of the
    // measured time.
    state.counters["charmed"] = static_cast<double>(decoy->Targets().size());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DecoyScan)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

/// A loadout item whose cooldown always runs.
class CoolingItem final : public IActivableItem
{
public:
    explicit CoolingItem(const Game::Settings::GadgetSettings* settings) : m_Settings(settings) {}
    const Game::Settings::IEquipmentItem* Settings() const override { return m_Settings; }
    // The full cooldown against which ReuseTime is measured: the starting value of 5 means it is
    // half over.
    float MaxReuseTime() const override { return 10; }
    float ReuseTime() const override { return m_ReuseTime; }
    void SetReuseTime(float seconds) override { m_ReuseTime = seconds; }
    int Amount() const override { return 2; }
    // Ignored, so the amount stays at 2 and the text of the button has no reason to change.
    void SetAmount(int) override {}
    Game::User::Equipment::Slot* Slot() const override { return nullptr; }
    EItemActivationResult Activate() override { return EItemActivationResult::Failed; }

    // Public so that the benchmark can set it directly, without a virtual call for each item.
    float m_ReuseTime = 5;

private:
    // Not owned: the record must outlive the item. The benchmark declares it before the items, so
    // it is destroyed after them.
    const Game::Settings::GadgetSettings* m_Settings;
};

void BM_ItemRowsFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Game::Messages::Initialize();
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
    Game::Settings::SimpleGadgetSettings record;
    record.m_FullID = "Gadget.BenchItem";
    // The buttons keep the address of their item. Holding the items by unique_ptr keeps those
    // addresses fixed while the vector grows.
    std::vector<std::unique_ptr<CoolingItem>> items;
    std::vector<Game::GUI::HUDActivableItemControl*> buttons;
    for (int i = 0; i < count; ++i)
    {
        Engine::SceneObject* o = scene->CreateObject("Item");
        o->AddComponent<Engine::UI::CanvasGroup>();
        // The images and the amount text are made before the control is added and initialised, so
        // they are there when it needs them.
        for (const char* child : {"ImageBG", "Image", "ImageFill"})
            o->CreateChild(child)->AddComponent<Engine::UI::Image>();
        o->CreateChild("RectAmount")->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        auto* button = o->AddComponent<Game::GUI::HUDActivableItemControl>();
        items.push_back(std::make_unique<CoolingItem>(&record));
        button->Initialize(items.back().get(), nullptr, true);
        button->Show();
        buttons.push_back(button);
    }
    float t = 0;
    for (auto _ : state)
    {
        // Rises by 0.016 per iteration and drops to 0.5 once it has passed 9, about every 530
        // iterations. It stays above 0 and below the maximum of 10, so no cooldown ends, and it
        // differs from one iteration to the next, so the buttons have a new value to show.
        t = t > 9 ? 0.5f : t + 0.016f;
        // Writing the times is part of the measured loop, but it is one plain store per item.
        for (const std::unique_ptr<CoolingItem>& item : items)
            item->m_ReuseTime = t;
        for (Game::GUI::HUDActivableItemControl* button : buttons)
            button->OnUpdate();
    }
    state.counters["buttons"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * count);
    // The runtime is a local and still exists here, so messages are shut down before the buttons
    // are destroyed.
    Game::Messages::Deinitialize();
}
BENCHMARK(BM_ItemRowsFrame)->Arg(8)->Arg(80)->Arg(800)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
