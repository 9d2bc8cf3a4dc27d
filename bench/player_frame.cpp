// A frame of the player with all its components (movement, look, camera and head bob, stamina, stealth
// meter, footsteps, interaction, peek and sneak-attack sensors) in a level of static colliders with
// usable objects around it. Loads: 2,000 colliders and 32 usable objects, 10x and 100x.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/ui/Camera.h"
#include "game/Agents/Player.h"
#include "game/Camera/CameraHeadBob.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentFootSteps.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentStamina.h"
#include "game/Components/ComponentStealthMeter.h"
#include "game/Components/ComponentTools.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/Components/InteractiveObjectSensor.h"
#include "game/Components/PeekSensor.h"
#include "game/Components/SneakAttackSensor.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Input/InputController.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

using namespace Game::Gameplay;

namespace
{

// The position is the box's centre, so a box of height 1 needs y = 0.5 to stand on a floor whose
// top is at 0. No Rigidbody is added. The object is returned so that the caller can put further
// components on it.
Engine::SceneObject* Box(Engine::Scene* scene, Engine::Vector3 at, Engine::Vector3 size, int layer,
                         const char* tag)
{
    Engine::SceneObject* o = scene->CreateObject("Box");
    o->GetTransform().SetPosition(at);
    o->SetLayer(layer);
    o->SetTag(tag);
    o->AddComponent<Engine::BoxCollider>()->SetSize(size);
    return o;
}

/// The player's object tree as the game's template builds it.
Player* BuildPlayer(Engine::Scene* scene, GameplayDirector* director,
                    const Game::Settings::PlayerAgentSettings* settings)
{
    Engine::SceneObject* cameraObject = scene->CreateObject("PlayerCamera");
    cameraObject->AddComponent<Engine::UI::Camera>();
    cameraObject->AddComponent<Engine::PostProcessLayer>();
    cameraObject->AddComponent<CameraHeadBob>();
    auto* camera = cameraObject->AddComponent<PlayerCamera>();
    // The camera is registered here and the player further down, both before Initialize receives
    // the director.
    director->SetPlayerCamera(camera);

    Engine::SceneObject* o = scene->CreateObject("Player");
    o->SetTag("Player");
    o->SetLayer(Utils::Layers::Player);
    Engine::SceneObject* head = o->CreateChild("Head");
    head->GetTransform().SetLocalPosition({0, 1.6f, 0});
    head->CreateChild("CameraHolder");
    o->CreateChild("Footsteps")->AddComponent<Engine::AudioSource>();
    auto* player = o->AddComponent<Player>();
    auto* cc = o->AddComponent<Engine::CharacterController>();
    cc->SetHeight(1.8f);
    cc->SetRadius(0.25f);
    // The centre is half the height of 1.8, so the capsule's bottom is at the object's origin and
    // the player's position is at its feet. Change the height and the centre together.
    cc->SetCenter({0, 0.9f, 0});
    o->AddComponent<Engine::AudioSource>();
    o->AddComponent<ComponentPlayerController>();
    o->AddComponent<ComponentStamina>();
    o->AddComponent<ComponentStealthMeter>();
    o->AddComponent<ComponentFootSteps>();
    o->AddComponent<InteractiveObjectSensor>();
    o->AddComponent<SneakAttackSensor>();
    o->AddComponent<PeekSensor>();
    o->AddComponent<ComponentInventory>();
    o->AddComponent<ComponentTools>();
    o->AddComponent<ComponentWeaponsPlayer>();
    director->SetPlayer(player);
    // Runs after the last AddComponent, so Initialize and Spawn can look up any of the components
    // whatever order they were added in.
    player->Initialize(director, settings);
    player->Spawn(nullptr);
    return player;
}

void BM_PlayerFrame(benchmark::State& state)
{
    // The argument multiplies both loads: 1, 10 and 100 give 2,000, 20,000 and 200,000 props with
    // 32, 320 and 3,200 usable objects.
    const int scale = static_cast<int>(state.range(0));
    const int colliders = 2000 * scale;
    const int usable = 32 * scale;
    // The fixed seed makes the props fall in the same places on each run with the same scale, so
    // runs can be compared.
    Engine::Random::InitState(11);
    Engine::Input::Reset();
    Game::Messages::Initialize();
    {
        // The inner block ends the runtime's life before Messages::Deinitialize, so objects
        // destroyed with it still find the message system up.
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        scene->CreateObject("Input")->AddComponent<Game::InputModule::InputController>();
        auto* director = scene->CreateObject("Director")->AddComponent<GameplayDirector>();
        // The floor's top is at y = 0 and it reaches 1,000 each way, enough for the widest spread
        // of props, which is 600 at scale 100.
        Box(scene, {0, -0.5f, 0}, {2000, 1, 2000}, Utils::Layers::Default, "Concrete");
        // Props scattered around, none nearer than 6 m: the casts' broad phase sees them all.
        const float extent = 60 * std::sqrt(static_cast<float>(scale));
        // The spread grows with the square root of the scale, so the area grows as fast as the
        // number of props and their density stays at 2,000 / (120 * 120), about 0.14 per square
        // metre.
        for (int i = 0; i < colliders; ++i)
        {
            float x, z;
            // Draws again while the centre is inside the circle of radius 6: (3, 4) gives 25 and
            // is rejected, (6, 1) gives 37 and is kept.
            do
            {
                x = Engine::Random::Range(-extent, extent);
                z = Engine::Random::Range(-extent, extent);
            } while (x * x + z * z < 36);
            // Every fourth prop shares the layer of the usable objects but has no
            // InteractiveObject and isn't given to the director, so queries on that layer also
            // meet boxes that can't be used.
            Box(scene, {x, 0.5f, z}, {0.5f, 1, 0.5f},
                i % 4 == 0 ? Utils::Layers::Interaction : Utils::Layers::Default, "Wood");
        }
        // Usable objects on rings round the player: its scan marks the near ones each pass.
        for (int i = 0; i < usable; ++i)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(usable);
            // The radius cycles through 1.5 to 8.5 while the angle makes one full turn. The rings
            // don't widen with the scale, so each holds 4 objects at scale 1 and 400 at scale 100,
            // and the crowd near the player grows too.
            const float r = 1.5f + static_cast<float>(i % 8);
            Engine::SceneObject* o = Box(scene, {r * std::cos(a), 1.2f, r * std::sin(a)}, {0.3f, 0.3f, 0.3f},
                                         Utils::Layers::Interaction, "");
            director->AddInteractiveObject(o->AddComponent<InteractiveObject>());
        }
        Game::Settings::PlayerAgentSettings settings;
        settings.Speed = 2;
        settings.CrouchSpeed = 1.2f;
        settings.Health = 100;
        settings.Stamina = 100;
        settings.StaminaRegenSpeed = 10;
        Player* player = BuildPlayer(scene, director, &settings);
        // Turning in place while pressing ahead against nothing: every part runs, the player stays near.
        Engine::Input::SetAxis("Mouse X", 1);
        // Half a second of frames runs before timing starts, which keeps first-frame work out of
        // the result.
        for (int i = 0; i < 30; ++i)
            runtime.Tick(1 / 60.0f);
        for (auto _ : state)
        {
            // Compares squared distance, so 4 means 2 m from the origin: at (1, 0, 1) the square
            // is 2 and the axis stays at 0.3, at (2, 0, 1) it is 5 and the axis drops to 0.
            Engine::Input::SetAxis("Vertical", player->Position().SqrMagnitude() > 4 ? 0.0f : 0.3f);
            runtime.Tick(1 / 60.0f);
            // Uses the position as a result, so the compiler can't drop the read.
            benchmark::DoNotOptimize(player->Position());
        }
        // Counts the props only. The floor and the usable objects have box colliders as well,
        // which makes 2,033 boxes at scale 1.
        state.counters["colliders"] = colliders;
        state.counters["usable"] = usable;
    }
    Game::Messages::Deinitialize();
    // The axes set above are global state and would otherwise still be held when the next
    // benchmark run begins.
    Engine::Input::Reset();
}
BENCHMARK(BM_PlayerFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
