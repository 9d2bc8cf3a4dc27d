// Breakable objects and their fragment sets: breaking 10, 100 and 1,000 objects whose sets have 20
// pieces each (the pool take, the spawn and the push), a frame of that many sets falling apart, and a
// pool take from a pool holding 100 and 1,000 sets of as many templates (the template wanted last).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/FragmentableObjectManager.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "game/Gameplay/Objects/FragmentableObject.h"
#include "game/Messages/Messages.h"

using namespace Game::Gameplay;

namespace
{

// MakeTemplate lays the pieces out five to a row, so 20 gives four full rows.
constexpr int PIECES = 20;

// The runtime is declared first and so is destroyed last. The scene, director and pool are plain
// pointers to things made through it, which the Level does not free itself.
struct Level
{
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    GameplayDirector* director = nullptr;
    FragmentableObjectManager* pool = nullptr;

    // The order matters: the scene is made active before objects go into it, and the director is
    // given the pool before the pool is initialised with the director, so each can reach the other
    // afterwards.
    Level()
    {
        Game::Messages::Initialize();
        scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* floor = scene->CreateObject("Floor");
        // A box 1 high centred at y = -0.5 has its top at y = 0, the ground the pieces fall to.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({400, 1, 400});
        Engine::SceneObject* root = scene->CreateObject("Director");
        director = root->AddComponent<GameplayDirector>();
        pool = root->CreateChild("Fragments")->AddComponent<FragmentableObjectManager>();
        director->SetFragmentableObjects(pool);
        pool->Initialize(director);
    }
    // The destructor body runs before the members are destroyed, so messages are shut down while
    // the runtime and its objects still exist.
    ~Level() { Game::Messages::Deinitialize(); }

    /// A hidden template of 20 small boxes.
    FragmentableObject* MakeTemplate(const std::string& name)
    {
        Engine::SceneObject* t = scene->CreateObject(name);
        auto* set = t->AddComponent<FragmentableObject>();
        for (int i = 0; i < PIECES; ++i)
        {
            Engine::SceneObject* piece = t->CreateChild("Piece");
            // The remainder picks the column and the integer division the row: piece 7 has 7 % 5 =
            // 2 and 7 / 5 = 1, and sits at (0.2, 0.1, 0).
            piece->GetTransform().SetLocalPosition({0.1f * static_cast<float>(i % 5), 0.1f * static_cast<float>(i / 5), 0});
            // Bounds are given by hand because no mesh is assigned to these renderers.
            piece->AddComponent<Engine::MeshRenderer>()->SetLocalBounds({{0, 0, 0}, {0.05f, 0.05f, 0.05f}});
        }
        t->SetActive(false);
        return set;
    }
};

/// Objects on a grid, 3 m apart, each replaced by a set of the template when it breaks.
std::vector<BreakableObject*> PlaceBreakables(Level& level, FragmentableObject* fragmentTemplate, int count)
{
    std::vector<BreakableObject*> out;
    for (int i = 0; i < count; ++i)
    {
        Engine::SceneObject* o = level.scene->CreateObject("Breakable");
        // Rows hold 32 objects: number 33 stands at (3, 0.5, 3). With 1,000 objects the last row
        // is at z = 93, still over the floor, which reaches 200 from the centre.
        o->GetTransform().SetPosition({3.0f * static_cast<float>(i % 32), 0.5f, 3.0f * static_cast<float>(i / 32)});
        auto* b = o->AddComponent<BreakableObject>();
        b->SetFragmentableTemplate(fragmentTemplate);
        b->Initialize(level.director);
        out.push_back(b);
    }
    return out;
}

void BM_BreakObjects(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level;
    FragmentableObject* fragmentTemplate = level.MakeTemplate("Template");
    // One set is registered for each object broken in an iteration, so the pool is filled before
    // the clock starts.
    level.pool->Register(fragmentTemplate, count);
    for (auto _ : state)
    {
        // Placing the objects is kept off the clock; the timed stretch is the Break loop alone.
        state.PauseTiming();
        std::vector<BreakableObject*> objects = PlaceBreakables(level, fragmentTemplate, count);
        state.ResumeTiming();
        for (BreakableObject* b : objects)
            b->Break({0, -200, 40});
        state.PauseTiming();
        for (BreakableObject* b : objects)
        {
            // Despawning hands the set back, so the next iteration can break the same number of
            // objects from the same pool. The check skips an object that holds no set.
            if (FragmentableObject* set = b->Fragments()) set->Despawn();
            Engine::Destroy(b->GetSceneObject());
        }
        // A frame of zero length lets the objects passed to Destroy go without moving time on, so
        // they do not pile up under the next iteration's grid.
        level.runtime.Tick(0.0f);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(count);
    // The value is multiplied by the iterations, divided by the measured time and then inverted,
    // giving time per object. With 100 objects, 2 iterations and 1 ms in total, that is 1 ms / 200
    // = 5 microseconds.
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BreakObjects)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameOfFallingSets(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level;
    FragmentableObject* fragmentTemplate = level.MakeTemplate("Template");
    // The sets are released once, before timing, and the loop below keeps stepping those same
    // sets. The returned vector lives as long as the range loop over it.
    for (BreakableObject* b : PlaceBreakables(level, fragmentTemplate, count))
    {
        level.pool->Register(fragmentTemplate, 1);
        b->Break({0, -200, 40});
    }
    for (auto _ : state)
        level.runtime.Tick(1.0f / 60);
    state.counters["sets"] = static_cast<double>(count);
    state.counters["per_set"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfFallingSets)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PoolGet(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Level level;
    FragmentableObject* last = nullptr;
    for (int i = 0; i < count; ++i)
    {
        last = level.MakeTemplate("Template" + std::to_string(i));
        level.pool->Register(last, 1);
    }
    for (auto _ : state)
    {
        // Each template has one registered set, so it must go back before the next Get asks for
        // it. The measured time therefore covers the return as well as the take.
        FragmentableObject* set = level.pool->Get(last);
        set->Despawn();
    }
    state.counters["sets"] = static_cast<double>(count);
}
BENCHMARK(BM_PoolGet)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
