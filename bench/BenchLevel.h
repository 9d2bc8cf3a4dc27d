#pragma once
// A mission level for benchmarks: the game's content and settings, a fresh bus, a floor, and a
// director with its effect and spawn managers and a player start, initialised with a mission record and
// with the game's player spawned. Benchmarks add their objects under Director before Start.
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/physics/Collider.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/SceneStub.h"

namespace BenchSupport
{

/// Content, settings and the bus for the benchmark's lifetime (made before and gone after the level).
struct GameProcess
{
    GameProcess()
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Preferences::Close();
        Engine::Device::Reset();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
    }
    ~GameProcess()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
};

struct Level
{
    explicit Level(float floorSize = 400)
    {
        mission.m_ID = "Bench";
        mission.BuildFullID();
        root.Record.SetSettings(&mission);
        scene = runtime.Scenes().CreateScene("Mission");
        runtime.Scenes().SetActiveScene(scene);
        Engine::SceneObject* floor = scene->CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({floorSize, 1, floorSize});
        Director = scene->CreateObject("Director");
        director = Director->AddComponent<Game::Gameplay::GameplayDirector>();
        Director->CreateChild("Effects")->AddComponent<Game::Gameplay::EffectManager>();
        Director->CreateChild("Spawn")->AddComponent<Game::Gameplay::SpawnManager>();
        Director->CreateChild("PlayerStart")->AddComponent<Game::Gameplay::PlayerSpawnPoint>();
    }
    /// Initialises the director with everything added so far and spawns the player; `running` false
    /// leaves the director not yet running (as before the mission's start).
    Game::Gameplay::Player* Start(bool running = true)
    {
        director->Initialize(&root);
        player = director->GetSpawnManager()->SpawnPlayer();
        if (player) player->SetInvincible(true);
        if (running) director->SetIsGameRunning(true);
        return player;
    }

    GameProcess process;
    Engine::Runtime runtime;
    Game::Settings::MissionSettings mission;
    TestSupport::SceneStub root;
    Engine::Scene* scene = nullptr;
    Engine::SceneObject* Director = nullptr;
    Game::Gameplay::GameplayDirector* director = nullptr;
    Game::Gameplay::Player* player = nullptr;
};

} // namespace BenchSupport
