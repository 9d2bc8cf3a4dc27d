// Agents: one frame of N agents with 8 components and a 16-parameter animator each (100 is a mission's
// load; 1000 and 10000 show the growth), a component lookup over lists of 12 to 1200 components, and
// safe navigation positions across a 100 m level at three distances.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "game/Agents/Enemy.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Navigation/NavMeshUtils.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

/// A component that does a little work each frame, as senses and controllers do.
class Ticker : public AgentComponent
{
public:
    // Running total of frame time. Every kind derived from Ticker inherits it, so an update always
    // writes to memory.
    float Seconds = 0;

protected:
    void OnUpdate(float dt) override { Seconds += dt; }
};

/// Twelve distinct kinds, for lookups that miss or hit late.
template <int N>
class Kind : public Ticker
{
};

// Kept apart from the Kind template so that a lookup for it matches none of the Kind<0> to
// Kind<10> components placed before it.
class Wanted : public Ticker
{
};

// Installs a loader that answers null for whatever name it is asked, so the agents here work from
// the settings object passed to Initialize and not from loaded assets.
void EmptyCatalogue()
{
    Game::Settings::SettingsManager::Shutdown();
    Game::Settings::SettingsManager::SetAssetLoader(
        [](const std::string&) -> std::shared_ptr<Game::Settings::SettingsAsset> { return nullptr; });
}

/// Five floats, five integers, five bools and a trigger, in one state.
std::shared_ptr<const Engine::AnimatorController> SixteenParameters()
{
    // Built on the first call and shared by every later one, so 10000 animators use one controller
    // and it is registered once.
    static std::shared_ptr<const Engine::AnimatorController> controller = [] {
        Engine::AnimatorController c;
        c.m_Name = "Bench";
        using Type = Engine::EAnimatorControllerParameterType;
        const char* names[16] = {"F0", "F1", "F2", "F3", "F4", "I0", "I1", "I2",
                                 "I3", "I4", "B0", "B1", "B2", "B3", "B4", "T0"};
        for (int i = 0; i < 16; ++i)
        {
            Engine::AnimatorControllerParameter p;
            p.m_Name = names[i];
            // The thresholds follow the order of the names above: 0 to 4 are floats, 5 to 9
            // integers, 10 to 14 bools and 15 the trigger. Index 9, for example, is "I4" and
            // becomes an Int. Reordering the names means changing these bounds too.
            p.m_Type = i < 5 ? Type::Float : i < 10 ? Type::Int : i < 15 ? Type::Bool : Type::Trigger;
            p.m_DefaultFloat = 0.5f;
            p.m_DefaultInt = 1;
            c.m_Parameters.push_back(p);
        }
        Engine::AnimatorLayer layer;
        layer.m_Name = "Base";
        Engine::AnimatorState idle;
        idle.m_Name = "Idle";
        idle.m_Loop = true;
        // The state moves into the layer and then the layer into the controller, so each must be
        // complete before its move; later edits to the locals would not reach the controller.
        layer.m_States.push_back(std::move(idle));
        c.m_Layers.push_back(std::move(layer));
        return Engine::AnimatorControllers::Register("Bench/Sixteen", std::move(c));
    }();
    return controller;
}

void BM_AgentsFrame(benchmark::State& state)
{
    EmptyCatalogue();
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Agents");
    Game::Settings::EnemyAgentSettings settings;
    for (int i = 0; i < count; ++i)
    {
        Engine::SceneObject* o = scene->CreateObject("Agent");
        auto* agent = o->AddComponent<Enemy>();
        Engine::SceneObject* model = o->CreateChild("Model");
        model->AddComponent<Engine::Animator>()->SetController(SixteenParameters());
        // Four tickers go on the agent's own object and four on its model child, so the load
        // covers both levels of the hierarchy.
        for (int c = 0; c < 8; ++c)
            (c < 4 ? o : model)->AddComponent<Ticker>();
        agent->Initialize(nullptr, &settings);
        agent->SetActive(true);
    }
    // One frame runs before timing starts, which keeps first-frame work out of the measurement.
    runtime.Tick(1.0f / 60);
    for (auto _ : state)
        runtime.Tick(1.0f / 60);
    state.counters["agents"] = count;
    // Counts one item per agent per frame: 1000 iterations with 100 agents give 100000 items,
    // which makes the rates of the three sizes comparable.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AgentsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_GetAgentComponent(benchmark::State& state)
{
    EmptyCatalogue();
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Lookup");
    Engine::SceneObject* o = scene->CreateObject("Agent");
    auto* agent = o->AddComponent<Enemy>();
    // The wanted kind last, behind eleven others per twelve: the walk covers the whole list.
    for (int i = 0; i + 1 < count; ++i)
    {
        Engine::SceneObject* child = o->CreateChild("Part");
        // A template argument must be a compile-time constant, hence a case for each kind. The
        // default takes remainder 10: i = 21 gives Kind<10>, and i = 22 starts again at Kind<0>.
        switch (i % 11)
        {
        case 0: child->AddComponent<Kind<0>>(); break;
        case 1: child->AddComponent<Kind<1>>(); break;
        case 2: child->AddComponent<Kind<2>>(); break;
        case 3: child->AddComponent<Kind<3>>(); break;
        case 4: child->AddComponent<Kind<4>>(); break;
        case 5: child->AddComponent<Kind<5>>(); break;
        case 6: child->AddComponent<Kind<6>>(); break;
        case 7: child->AddComponent<Kind<7>>(); break;
        case 8: child->AddComponent<Kind<8>>(); break;
        case 9: child->AddComponent<Kind<9>>(); break;
        default: child->AddComponent<Kind<10>>(); break;
        }
    }
    // The loop above made count - 1 children, so this one brings the total to count: with 12,
    // eleven kinds once each and then this.
    o->CreateChild("Last")->AddComponent<Wanted>();
    Game::Settings::EnemyAgentSettings settings;
    agent->Initialize(nullptr, &settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(agent->GetAgentComponent<Wanted>());
    // Read from the agent's own list and not from the argument, so the report shows the length
    // really searched.
    state.counters["components"] = static_cast<double>(agent->Components().size());
}
BENCHMARK(BM_GetAgentComponent)->Arg(12)->Arg(120)->Arg(1200);

/// The 100 m level of rooms with doors that the navigation benchmark uses.
struct Level
{
    // Must stay declared before scene, whose initialiser uses it.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Level");

    void Box(Vector3 center, Vector3 size)
    {
        Engine::SceneObject* o = scene->CreateObject("Box");
        o->GetTransform().SetPosition(center);
        o->AddComponent<Engine::BoxCollider>()->SetSize(size);
    }
    Level()
    {
        Box({50, -0.5f, 50}, {100, 1, 100});
        for (int i = 1; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
            {
                // Each 10 m stretch of wall is two 4 m pieces with a 2 m door between them. With i
                // = 3 and j = 2, the wall at x = 30 covers z 20 to 24 and 26 to 30, leaving 24 to
                // 26 open. The last two boxes swap the axes. As i starts at 1 and ends at 9, the
                // level's outer edge has no walls.
                float a = i * 10.0f, b = j * 10.0f;
                Box({a, 1.5f, b + 2.0f}, {0.3f, 3, 4});
                Box({a, 1.5f, b + 8.0f}, {0.3f, 3, 4});
                Box({b + 2.0f, 1.5f, a}, {4, 3, 0.3f});
                Box({b + 8.0f, 1.5f, a}, {4, 3, 0.3f});
            }
        // Baked last, once the floor and all the walls are in the scene.
        scene->CreateObject("Navigation")->AddComponent<Engine::NavMeshSurface>()->Bake();
    }
};

void BM_GetSafeNavmeshPosition(benchmark::State& state)
{
    // Static, so the level is built and baked once and serves all three distances; the benchmark
    // function is entered several times.
    static Level level;
    const float reach = static_cast<float>(state.range(0));
    // From a room's centre along the diagonal, to the centre of a room `reach` metres further on.
    const Vector3 origin{5, 0, 5};
    // Splits the distance equally over x and z by dividing by the square root of 2. A reach of 10
    // ends at about (12.07, 0, 12.07) and 120 at about (89.85, 0, 89.85), still on the 100 m
    // floor.
    const float step = reach / 1.41421356f;
    const Vector3 destination{5 + step, 0, 5 + step};
    Vector3 result;
    int found = 0;
    for (auto _ : state)
    {
        found += NavMeshUtils::GetSafeNavmeshPosition(origin, destination, Engine::Navigation::ALL_AREAS,
                                                      result, 2)
                     ? 1
                     : 0;
        benchmark::DoNotOptimize(result);
    }
    // Reports 1 when at least one iteration succeeded; it is not a success rate.
    state.counters["found"] = found > 0;
    state.counters["corners"] = static_cast<double>(NavMeshUtils::SharedPath().Corners().size());
}
BENCHMARK(BM_GetSafeNavmeshPosition)->Arg(10)->Arg(50)->Arg(120)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
