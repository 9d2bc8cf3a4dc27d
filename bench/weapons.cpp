// The player's weapon component in a frame where its aim ray runs, among static colliders and guards'
// capsules ahead (loads: 2,000 colliders, 10x and 100x), and the mission loadout built from a full
// profile (loads: the game's slot counts, 10x and 100x slots per group).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Input/InputController.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"

using namespace Game::Gameplay;

namespace
{

/// The game's content and catalogue for the run of one benchmark.
struct GameContent
{
    GameContent()
    {
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        // Drops a catalogue that may still be loaded, so that the following line loads it afresh
        // from the root set above.
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        Engine::Input::Reset();
        Game::Messages::Initialize();
    }
    // Undoes the constructor in reverse order: messages first, then the settings.
    ~GameContent()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
};

void BM_WeaponsPlayerFrame(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const int colliders = 2000 * scale;
    // Seeded before the first position is drawn, so a given scale gets the same layout in each
    // run.
    Engine::Random::InitState(5);
    GameContent content;
    {
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        scene->CreateObject("Input")->AddComponent<Game::InputModule::InputController>();
        auto* director = scene->CreateObject("Director")->AddComponent<GameplayDirector>();
        Engine::SceneObject* floor = scene->CreateObject("Floor");
        // The box is 1 high, so lowering its centre by half puts its upper face at height 0.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({2000, 1, 2000});
        // The side grows with the square root of the scale, so the area grows with the number of
        // colliders and their density stays about the same: 60 at scale 1, 600 at scale 100. A
        // linear side would thin the scene out and make the larger loads easier.
        const float extent = 60 * std::sqrt(static_cast<float>(scale));
        for (int i = 0; i < colliders; ++i)
        {
            // A tenth are guards' capsules with hit zones on the enemy layer, the rest props.
            Engine::SceneObject* o = scene->CreateObject("Prop");
            // All centres share height 1.6, the guard's too, so they lie at the level of a
            // straight aim. Depth starts at 2, which keeps the centres out of the space right in
            // front of the origin.
            o->GetTransform().SetPosition(
                {Engine::Random::Range(-extent, extent), 1.6f, Engine::Random::Range(2.0f, extent)});
            if (i % 10 == 0)
            {
                o->SetLayer(Utils::Layers::Enemy);
                o->AddComponent<Engine::CapsuleCollider>();
                o->AddComponent<HitZone>();
            }
            else
                o->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 1, 0.5f});
        }
        // A guard straight ahead within the pistol's reach: the ray marks it unless a prop is nearer.
        Engine::SceneObject* guard = scene->CreateObject("Guard");
        guard->SetLayer(Utils::Layers::Enemy);
        guard->GetTransform().SetPosition({0, 1.6f, 8});
        guard->AddComponent<Engine::CapsuleCollider>();
        guard->AddComponent<HitZone>();
        Engine::SceneObject* cameraObject = Engine::Templates::Instantiate(
            Engine::AssetRef<Engine::SceneTemplate>("Templates/PlayerCamera"), nullptr, scene);
        // The director gets its camera before the player is initialized with that director.
        director->SetPlayerCamera(cameraObject->GetComponent<PlayerCamera>());
        Engine::SceneObject* o = Engine::Templates::Instantiate(
            Engine::AssetRef<Engine::SceneTemplate>("Templates/Player"), nullptr, scene);
        auto* player = o->GetComponent<Player>();
        director->SetPlayer(player);
        // Made by hand, so the player's speed and health don't depend on the catalogue.
        Game::Settings::PlayerAgentSettings settings;
        settings.Speed = 2;
        settings.Health = 100;
        player->Initialize(director, &settings);
        // The player is initialized, then spawned, and only then given a weapon; the steps that
        // follow work on a player already in the scene.
        player->Spawn(nullptr);
        // The Player template has to carry a ComponentWeaponsPlayer: with another type the cast
        // gives null.
        auto* weapons = dynamic_cast<ComponentWeaponsPlayer*>(player->WeaponComponent());
        weapons->AssignWeapon(
            Game::Settings::SettingsManager::GetSettings<Game::Settings::WeaponSettings>("Weapon.Pistol"));
        weapons->SwitchWeapon(1);
        // Runs one second of game time (60 frames of 1/60) before measuring, so the weapon switch
        // and the start of the scene stay out of the figures.
        for (int i = 0; i < 60; ++i)
            runtime.Tick(1 / 60.0f);
        int marked = 0;
        // Updates the weapon component alone, not the runtime, so the rest of a frame isn't part
        // of the time.
        for (auto _ : state)
        {
            // A quarter of a second per call: every call runs the aim ray.
            weapons->Update(0.25f);
            benchmark::DoNotOptimize(weapons->GetAttackDirection());
            marked += weapons->CurrentTarget() ? 1 : 0;
        }
        state.counters["colliders"] = colliders;
        // The total is divided by the number of passes: 1 means a target was marked in each pass,
        // 0 in none. It shows whether the ray really finds something at this load.
        state.counters["marked"] = benchmark::Counter(marked, benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(BM_WeaponsPlayerFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BuildLoadout(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    GameContent content;
    // Named after the process, so that runs at the same time don't share a folder, and set as the
    // data path before the user is created.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nightjar-bench-loadout-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Engine::Device::SetDataPath(folder.string());
    {
        Engine::Runtime runtime;
        Game::User::User user;
        Game::User::Equipment::EquipmentUserData& e = user.Equipment();
        // Multiplies the slots a group already has, so 4 slots at scale 10 become 40 and an empty
        // group stays empty. The slots are written directly, without the inventory or Equip, which
        // lets one item fill a whole group. Resizing may move the slots, so pointers to them must
        // not be kept across a call.
        auto fill = [scale](Game::User::Equipment::SlotGroup& group, const char* id)
        {
            const size_t count = group.Slots.size() * static_cast<size_t>(scale);
            group.Slots.resize(count);
            for (Game::User::Equipment::Slot& slot : group.Slots)
            {
                slot.ItemID = id;
                slot.Amount = 1;
                slot.IsLocked = false;
            }
        };
        fill(e.Head(), "Gear.Beanie");
        fill(e.Chest(), "Gear.Hoodie");
        fill(e.Legs(), "Gear.CargoPants");
        fill(e.Hands(), "Gear.Gloves");
        fill(e.Boots(), "Gear.SoftShoes");
        fill(e.Weapons(), "Weapon.Pistol");
        fill(e.Gadgets(), "Gadget.Decoy");
        fill(e.Consumables(), "Consumable.Medkit");
        size_t items = 0;
        for (auto _ : state)
        {
            // A new loadout in each pass, so the time includes building it from nothing and
            // destroying it.
            Equipment loadout;
            loadout.Initialize(nullptr, &user);
            benchmark::DoNotOptimize(loadout.GetEquippedGearSet());
            // Overwritten in each pass, so the counter reports one loadout's size and not a sum
            // over the passes.
            items = loadout.Gear().size() + loadout.Weapons().size() + loadout.Gadgets().size() +
                    loadout.Consumables().size();
        }
        state.counters["items"] = static_cast<double>(items);
    }
    // Reached after the block has destroyed the user and the runtime, so neither is left using the
    // folder. The error code makes a failed removal harmless to the run instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_BuildLoadout)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
