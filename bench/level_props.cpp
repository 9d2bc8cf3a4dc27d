// A frame of a level full of props with the game's player walking a circle: falling planks, noise
// items, path followers, patrollers and glinting valuables, 100 / 1,000 / 10,000 of them; and a frame of
// the boosts column with 4 / 40 / 400 running boosts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchLevel.h"
#include "engine/animation/Animator.h"
#include "engine/render/SplinePath.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDBoosts.h"
#include "game/Gameplay/Objects/MovingProps.h"
#include "game/Gameplay/Objects/NoiseProps.h"
#include "game/Gameplay/Objects/ShiningObjects.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/AttributeManager.h"
#include "game/RPG/IAttributeModifier.h"

using namespace Game::Gameplay;

namespace
{

// Sets up one shared path, one shared route and a mix of five prop kinds, then times whole runtime
// ticks. The kinds take turns, so a count of 100 gives 20 of each.
void BM_PropsFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BenchSupport::Level level(800);
    Engine::SceneObject* pathObject = level.Director->CreateChild("Path");
    auto* path = pathObject->AddComponent<Engine::SplinePath>();
    // With the path closed, the last corner joins the first, giving a square loop with sides of 20
    // that a follower can go round without end.
    path->SetPoints({{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}});
    path->SetClosed(true);
    Engine::SceneObject* route = level.Director->CreateChild("Route");
    for (int i = 0; i < 4; ++i)
    {
        Engine::SceneObject* w = route->CreateChild("Waypoint");
        // The remainder picks the column and the integer division the row: 0 to 3 give (0, 0),
        // (30, 0), (0, 30) and (30, 30). In child order, the step from the second to the third
        // point is therefore a diagonal.
        w->GetTransform().SetPosition({static_cast<float>(i % 2) * 30, 0, static_cast<float>(i / 2) * 30});
        w->AddComponent<Waypoint>();
    }
    for (int i = 0; i < count; ++i)
    {
        // Angles spread evenly over a full turn while the radius cycles from 20 to 319. With 1,000
        // props, number 250 sits a quarter turn round at radius 270. The player's circle has
        // radius 10, so no prop starts closer to it than 10.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float r = 20.0f + static_cast<float>(i % 300);
        Engine::SceneObject* o = level.Director->CreateChild("Prop");
        o->GetTransform().SetPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
        switch (i % 5)
        {
        case 0:
            o->AddComponent<Engine::BoxCollider>()->SetSize({1, 0.1f, 1});
            o->AddComponent<FallingObject>();
            break;
        case 1:
        {
            auto* box = o->AddComponent<Engine::BoxCollider>();
            box->SetIsTrigger(true);
            o->AddComponent<NoiseMakingItem>();
            break;
        }
        case 2:
            o->AddComponent<PathFollower>()->SetPath(path);
            break;
        case 3:
        {
            auto* patroller = o->AddComponent<SimplePatroller>();
            patroller->SetWaypointsContainer(route);
            break;
        }
        default:
            o->AddComponent<Engine::Animator>()->SetControllerPath("Animators/Glint");
            o->AddComponent<AnimatedShiningObject>();
            break;
        }
    }
    // Started only after all props have been created, so the level begins with the full load.
    Player* player = level.Start();
    float angle = 0;
    for (auto _ : state)
    {
        angle += 0.01f;
        // The player is placed directly rather than moved by input: 0.01 radians at radius 10 is
        // about 0.1 units a frame, and a full circle takes some 628 frames. Without a player the
        // ticks are still measured.
        if (player) player->GetTransform().SetPosition({10 * std::cos(angle), 0, 10 * std::sin(angle)});
        level.runtime.Tick(1 / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PropsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A modifier source that contributes no modifiers and only supplies an icon. Icon returns a
// reference to its own member, so the source has to outlive whoever keeps that reference.
class Source : public Game::RPG::IAttributeModifier
{
public:
    Game::Settings::SpriteRef Picture;
    const Game::Settings::SpriteRef& Icon() const override { return Picture; }
    void GetModifiers(std::vector<Game::RPG::AttributeData*>&) override {}
};

void BM_BoostsColumnFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BenchSupport::GameProcess process;
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
    runtime.Scenes().SetActiveScene(scene);
    Engine::SceneObject* ui = scene->CreateObject("UI");
    Engine::SceneObject* column = ui->CreateChild("Boosts");
    auto* boosts = column->AddComponent<Game::GUI::HUDBoostsControl>();
    Engine::SceneObject* list = column->CreateChild("List");
    list->AddComponent<Engine::UI::VerticalLayoutGroup>();
    // Only one entry object is built by hand, whatever the number of boosts; the entries counter
    // at the end reports how many the column holds.
    Engine::SceneObject* entry = list->CreateChild("Boost");
    entry->AddComponent<Game::GUI::HUDBoostItemControl>();
    entry->CreateChild("Icon")->AddComponent<Engine::UI::Image>();
    entry->CreateChild("TextDuration")->AddComponent<Engine::UI::Text>();
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    frontend->Initialize(nullptr);
    Game::RPG::AttributeManager manager;
    Source source;
    std::vector<std::unique_ptr<Game::RPG::AttributeData>> records;
    for (int i = 0; i < count; ++i)
    {
        // Each record is allocated on its own because the manager gets its raw address: growing
        // the vector moves the pointers but not the records. The amounts run from 1 to count.
        // Using up 1e6 in steps of 1/60 would take 60 million frames, so the boosts stay running.
        records.push_back(std::make_unique<Game::RPG::AttributeData>(
            Game::RPG::AttributeData{"Attribute.MovementSpeed", static_cast<float>(i + 1), 1e6f}));
        manager.AddExpirabledata(&source, records.back().get());
    }
    for (auto _ : state)
    {
        // The manager is a plain local, not a component, so it is advanced by hand, and before the
        // tick, so the column draws times that are already up to date.
        manager.Update(1 / 60.0f);
        runtime.Tick(1 / 60.0f);
    }
    state.counters["entries"] = static_cast<double>(boosts->Items().size());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BoostsColumnFrame)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
