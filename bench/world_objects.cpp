// The level's usable world: doors and openables stepped each frame (auto-close, portal, sound table,
// breaking), the interaction control deciding its buttons, and pickups flying to their taker, at the
// expected load, 10x and 100x.
#include <benchmark/benchmark.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/Agents/Player.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/Controls/ProgressControl.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/OpenableInteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"

using namespace Game::Gameplay;

namespace
{

// The common set-up of the benchmarks here: a scene with a director, its effect manager and a
// player. Each benchmark makes its own on entry, ahead of its timed loop, so no objects carry over
// from one run to the next.
struct World
{
    World()
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Preferences::Close();
        Engine::Device::Reset();
        // Settings and messages are process-wide, so they are started before the first game
        // component is added and closed again by the destructor.
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
        Scene = Runtime.Scenes().CreateScene("Mission");
        Runtime.Scenes().SetActiveScene(Scene);
        DirectorObject = Scene->CreateObject("Director");
        Director = DirectorObject->AddComponent<GameplayDirector>();
        Effects = DirectorObject->CreateChild("Effects")->AddComponent<EffectManager>();
        // The director and the effect manager refer to each other, so both are created first and
        // linked afterwards.
        Director->SetEffectManager(Effects);
        Effects->Initialize(Director);
        Engine::SceneObject* p = Scene->CreateObject("Player");
        PlayerAgent = p->AddComponent<Player>();
        Director->SetPlayer(PlayerAgent);
    }
    ~World()
    {
        // Undone in the reverse order of the constructor. This body runs before the members are
        // destroyed, so Runtime and its scene still exist here.
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
    Engine::Runtime Runtime;
    // This pointer and the ones below refer to things made through Runtime; World deletes none of
    // them itself.
    Engine::Scene* Scene = nullptr;
    Engine::SceneObject* DirectorObject = nullptr;
    GameplayDirector* Director = nullptr;
    EffectManager* Effects = nullptr;
    Player* PlayerAgent = nullptr;
};

// Times the per-frame step of objects that were already set going before the loop starts.
void BM_DoorsAndOpenablesUpdate(benchmark::State& state)
{
    World world;
    const int count = static_cast<int>(state.range(0));
    std::vector<InteractiveObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        // A grid of rooms: every other object a door that closes by itself, the rest cupboards.
        Engine::SceneObject* o = world.Scene->CreateObject(i % 2 ? "Cupboard" : "Door");
        // Fifty objects to a row, 3 units apart: i = 120 stands at x 60, z 6.
        o->GetTransform().SetPosition({static_cast<float>(i % 50) * 3, 0, static_cast<float>(i / 50) * 3});
        o->CreateChild("Portal")->AddComponent<Engine::OcclusionPortal>();
        InteractiveObject* object = nullptr;
        if (i % 2)
        {
            o->AddComponent<Engine::Animator>()->SetControllerPath("Animators/Openable");
            auto* cupboard = o->AddComponent<OpenableInteractiveObject>();
            cupboard->SetCanForceOpen(true);
            // At 1/60 second a step this duration is some 6e10 steps long, so breaking stays under
            // way for the whole run instead of finishing and leaving idle cupboards.
            cupboard->SetForceOpenDuration(1e9f);
            object = cupboard;
        }
        else
        {
            o->AddComponent<Engine::Animator>()->SetControllerPath("Animators/Door");
            auto* door = o->AddComponent<DoorInteractiveObject>();
            // Half a second is about 30 steps, so the closing falls inside any run longer than
            // that.
            door->SetAutoCloseAfter(0.5f);
            door->SetSoundTable({{0, {}}, {0.5f, {}}});
            object = door;
        }
        // The settings above are in place before Initialize, and the interaction comes after it,
        // so the loop does not measure untouched objects.
        object->Initialize(world.Director);
        object->Interact(nullptr);
        // The cast gives null for doors, so only the cupboards start breaking.
        if (auto* cupboard = dynamic_cast<OpenableInteractiveObject*>(object))
            cupboard->StartBreaking(world.PlayerAgent);
        objects.push_back(object);
    }
    // The objects are stepped directly and not through Runtime.Tick, which keeps animators and the
    // rest of the engine's frame out of the figure.
    for (auto _ : state)
        for (InteractiveObject* object : objects)
            object->UpdateInteraction(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DoorsAndOpenablesUpdate)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// Times one Show and Hide pair for each door in turn, with doors of three kinds so that the choice
// of buttons keeps changing.
void BM_ShowControls(benchmark::State& state)
{
    World world;
    Engine::SceneObject* root = world.Scene->CreateObject("HUDInteractionControl");
    root->AddComponent<Engine::UI::CanvasGroup>();
    root->CreateChild("ImageCrosshair")->AddComponent<Engine::UI::Image>();
    // The whole child tree stands before the control is added and initialised, so its parts exist
    // whenever it looks for them.
    for (const char* name : {"ButtonInteract", "ButtonBreak", "ButtonLockpick"})
    {
        Engine::SceneObject* b = root->CreateChild(name);
        b->AddComponent<Game::GUI::EventButton>();
        b->CreateChild("ImageUse")->AddComponent<Engine::UI::Image>();
    }
    auto* control = root->AddComponent<Game::GUI::HUDInteractionControl>();
    control->SetGameplayDirector(world.Director);
    control->Initialize(nullptr);
    // Objects in reach one after another, as the player walks past them.
    const int count = static_cast<int>(state.range(0));
    std::vector<IInteractiveObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        auto* door = world.Scene->CreateObject("Door")->AddComponent<DoorInteractiveObject>();
        // Three kinds in rotation: i = 0 is locked and can be picked, i = 1 can be forced open, i
        // = 2 is plain. Ten doors give 4, 3 and 3 of them.
        door->SetIsLocked(i % 3 == 0);
        door->SetCanLockpick(i % 3 == 0);
        door->SetCanForceOpen(i % 3 == 1);
        door->Initialize(world.Director);
        objects.push_back(door);
    }
    for (auto _ : state)
        for (IInteractiveObject* object : objects)
        {
            // std::any is read back by exact type, so what goes in must be an IInteractiveObject
            // pointer; a DoorInteractiveObject pointer would be a different type. The vector's
            // element type sees to that.
            control->Show(std::any(object));
            // Hiding after each door makes every Show start from the hidden state.
            control->Hide();
        }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ShowControls)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Times whole flights, from the first tick after the pickups are taken until none is flying.
void BM_PickupFlight(benchmark::State& state)
{
    World world;
    const int count = static_cast<int>(state.range(0));
    // Shared by address among all the pickups, so it is declared outside the loop and outlives
    // them.
    Game::Settings::ItemSettings vase;
    for (auto _ : state)
    {
        // A flight can be used only once, so each iteration makes new pickups with the clock
        // stopped.
        state.PauseTiming();
        std::vector<Pickup*> pickups;
        for (int i = 0; i < count; ++i)
        {
            Engine::SceneObject* o = world.Scene->CreateObject("Pickup");
            // Spread over an ellipse around (0, 1, 3), 5 wide in x and 2 in z, so the flights
            // differ in length; i = 0 starts at (0, 1, 5).
            o->GetTransform().SetPosition(
                {std::sin(static_cast<float>(i)) * 5, 1, 3 + std::cos(static_cast<float>(i)) * 2});
            auto* pickup = o->AddComponent<Pickup>();
            pickup->Initialize(&vase, world.Director);
            pickup->Spawn(nullptr);
            pickup->Take(world.PlayerAgent);
            pickups.push_back(pickup);
        }
        state.ResumeTiming();
        // Every flight to its end.
        bool flying = true;
        // Ends with the longest flight, or after 120 frames, 2 simulated seconds, if one never
        // lands.
        for (int frame = 0; frame < 120 && flying; ++frame)
        {
            // This is a full engine tick, so the director and the player are part of the time.
            world.Runtime.Tick(1 / 60.0f);
            flying = false;
            for (Pickup* p : pickups)
                flying = flying || p->IsFlying();
        }
        state.PauseTiming();
        // Removed at once and off the clock, so the scene does not grow from one iteration to the
        // next.
        for (Pickup* p : pickups)
            Engine::DestroyImmediate(p->GetSceneObject());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PickupFlight)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
