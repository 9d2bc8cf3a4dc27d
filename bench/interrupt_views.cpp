// Opening and closing the views that interrupt play, 10, 100 and 1,000 times in a row, each cycle with
// a frame while open: the time per cycle, and the components, routines and bus subscriptions left over
// afterwards (all must stay at 0 whatever the count).
#include <benchmark/benchmark.h>

#include <any>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/InventoryControl.h"
#include "game/GUI/Controls/ProgressControl.h"
#include "game/GUI/HUD/HUDMissionItemsControl.h"
#include "game/GUI/Views/CoverViews.h"
#include "game/GUI/Views/ExitViews.h"
#include "game/GUI/Views/FadingTextView.h"
#include "game/GUI/Views/InformPlayerView.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace
{

using namespace Game::GUI;

// Scene shared by all cycles of a benchmark: one UI object carries the Frontend, and each view has
// its own child with the controls it needs. The scene and frontend pointers point into what
// runtime holds, so they must not be used after it is gone. The destructor body runs before the
// members are destroyed, so the message bus is shut down while the runtime still exists.
struct Screen
{
    Screen()
    {
        // The bus is set up before the first component is added, so a component may already
        // subscribe while it is being attached.
        Game::Messages::Initialize();
        scene = runtime.Scenes().CreateScene("Mission");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* ui = scene->CreateObject("UI");
        frontend = ui->AddComponent<Frontend>();
        Engine::SceneObject* o = ui->CreateChild("Exit");
        o->AddComponent<ExitGameView>();
        for (const char* name : {"ButtonBack", "ButtonExit", "ButtonCancel"})
            o->CreateChild(name)->AddComponent<Engine::UI::Button>();
        o = ui->CreateChild("Unstuck");
        o->AddComponent<UnstuckView>();
        Engine::SceneObject* progress = o->CreateChild("Progress");
        progress->AddComponent<ProgressControl>();
        progress->CreateChild("ImageFill")->AddComponent<Engine::UI::Image>();
        o->CreateChild("TextCountdown")->AddComponent<Engine::UI::Text>();
        o = ui->CreateChild("Pause");
        o->AddComponent<PauseView>();
        o->CreateChild("ButtonBack")->AddComponent<Engine::UI::Button>();
        o->CreateChild("Inventory")->AddComponent<InventoryControl>();
        o->CreateChild("Items")->AddComponent<HUDMissionItemsControl>();
        o = ui->CreateChild("Inform");
        o->AddComponent<InformPlayerView>();
        o->CreateChild("ButtonClose")->AddComponent<Engine::UI::Button>();
        o->CreateChild("TextDescription")->AddComponent<Engine::UI::Text>();
        o = ui->CreateChild("Shade");
        o->AddComponent<Engine::UI::Image>();
        // The fades get a duration of 0 because a cycle gives a view only a single frame; a longer
        // fade would still be running when the next cycle starts.
        o->AddComponent<Engine::UI::AlphaTween>()->SetDuration(0);
        o->AddComponent<ShadeView>();
        o = ui->CreateChild("Start");
        o->AddComponent<Engine::UI::Image>();
        o->AddComponent<Engine::UI::AlphaTween>()->SetDuration(0);
        o->AddComponent<GameplayStartView>();
        o = ui->CreateChild("Respawn");
        o->AddComponent<Engine::UI::Image>();
        for (const char* name : {"FadeIn", "FadeOut"})
        {
            // Both tweens sit on the same object, so only their names, FadeIn and FadeOut, tell
            // them apart.
            auto* tween = o->AddComponent<Engine::UI::AlphaTween>();
            tween->SetTweenName(name);
            tween->SetDuration(0);
        }
        o->AddComponent<RespawnView>();
        o = ui->CreateChild("Fading");
        o->AddComponent<FadingTextView>()->SetAutoCloseAfter(0);
        o->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        // Runs once the whole tree stands. Add the object of a new view above this line, so that
        // it exists when the frontend is initialised.
        frontend->Initialize(nullptr);
    }
    ~Screen() { Game::Messages::Deinitialize(); }
    // Advances the game by a fixed 1/60 s however long the real frame takes, then moves the input
    // on, so the next tick starts with a fresh input frame.
    void Frame()
    {
        runtime.Tick(1.0f / 60);
        Engine::Input::BeginFrame();
    }

    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Frontend* frontend = nullptr;
};

/// One open-frame-close cycle of a view.
using Cycle = std::function<void(Screen&)>;

// Shows the view, runs a frame with it open and closes it through the frontend. No frame follows
// the close inside the cycle: the next cycle's frame is the first to run after it, and after the
// last cycle the counters are read at once.
template <class T> Cycle Plain()
{
    return [](Screen& s) {
        s.frontend->Show<T>();
        s.Frame();
        s.frontend->Close<T>();
    };
}

// Here the close is asked of the view that Show returns, and the frame comes after it, so the
// frame measures the closing rather than the open view. The flag is captured by value because the
// returned function outlives this call.
Cycle Fading(bool respawn)
{
    return [respawn](Screen& s) {
        if (respawn)
        {
            s.frontend->Show<RespawnView>()->Close();
        }
        else
            s.frontend->Show<GameplayStartView>()->Close();
        s.Frame();
    };
}

void RunCycles(benchmark::State& state, const Cycle& cycle)
{
    // Building the screen and running a first frame stay outside the timed loop. The baselines are
    // taken after that frame, so whatever the components create on their first tick does not count
    // as left over.
    Screen screen;
    screen.Frame();
    const size_t components = screen.runtime.ComponentCount();
    const size_t routines = screen.runtime.Routines().Count();
    const size_t subscribers = Game::Messages::SubscriberCount(Game::MessageID::Player::DamageReceived);
    const int64_t n = state.range(0);
    for (auto _ : state)
        for (int64_t i = 0; i < n; ++i)
            cycle(screen);
    // An item is one cycle, not one iteration: 50 iterations with n = 100 count as 5,000 items.
    state.SetItemsProcessed(state.iterations() * n);
    // Both counts become doubles before the subtraction, since unsigned values would wrap when
    // fewer remain than at the start: 5 against 7 has to give -2. The difference covers the whole
    // run, so one component lost per cycle shows as 500 after 50 iterations of 10.
    state.counters["components_left"] =
        static_cast<double>(screen.runtime.ComponentCount()) - static_cast<double>(components);
    state.counters["routines_left"] =
        static_cast<double>(screen.runtime.Routines().Count()) - static_cast<double>(routines);
    // Only subscribers to DamageReceived are compared; a subscription left on another message
    // would not show here.
    state.counters["subscriptions_left"] =
        static_cast<double>(Game::Messages::SubscriberCount(Game::MessageID::Player::DamageReceived)) -
        static_cast<double>(subscribers);
}

void BM_ExitView(benchmark::State& state) { RunCycles(state, Plain<ExitGameView>()); }
void BM_UnstuckView(benchmark::State& state) { RunCycles(state, Plain<UnstuckView>()); }
void BM_PauseView(benchmark::State& state) { RunCycles(state, Plain<PauseView>()); }
void BM_InformPlayerView(benchmark::State& state) { RunCycles(state, Plain<InformPlayerView>()); }
void BM_ShadeView(benchmark::State& state)
{
    // This cycle has no Close call, just a Show with an argument and a frame. The suffix in 0.0f
    // matters, as std::any keeps the exact type: a plain 0.0 would be held as a double, which
    // any_cast<float> refuses.
    RunCycles(state, [](Screen& s) {
        s.frontend->Show<ShadeView>(std::any(0.0f));
        s.Frame();
    });
}
void BM_StartView(benchmark::State& state) { RunCycles(state, Fading(false)); }
void BM_RespawnView(benchmark::State& state) { RunCycles(state, Fading(true)); }
void BM_FadingTextView(benchmark::State& state) { RunCycles(state, Plain<FadingTextView>()); }

BENCHMARK(BM_ExitView)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_UnstuckView)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_PauseView)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_InformPlayerView)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_ShadeView)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_StartView)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_RespawnView)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_FadingTextView)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
