/*
 * Builds a mission around the inherited Director and drives it by fixed ticks. The PlayerTest
 * constructor resets the shared input, message and settings state, then adds managers and a floor;
 * SpawnPlayer adds camera and player, and MakeEnemy adds enemies with scripted sight. The two logs
 * subscribe when constructed and unsubscribe when destroyed, so a log local to a test body is gone
 * before the fixture shuts the message bus down. Director, player and enemies receive raw pointers
 * to settings and loot that the fixture owns.
 */
#pragma once
// The player in a small mission scene: the game's player and camera templates, a concrete floor, the
// message bus with a log of the player's messages, and helpers for walls, ceilings, enemies and input.
#include <algorithm>
#include <any>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Input/InputController.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoint.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

namespace TestSupport
{

/// Writes every message of the given identifiers, in order, as "id" lines.
class BusLog : public Engine::Object
{
public:
    explicit BusLog(std::vector<std::string> ids) : m_Ids(std::move(ids))
    {
        // Walks the member, not the parameter, which has been moved from by now.
        for (const std::string& id : m_Ids)
            Game::Messages::Subscribe(id, this, &BusLog::OnMessage);
    }
    ~BusLog() override
    {
        for (const std::string& id : m_Ids)
            Game::Messages::Unsubscribe(id, this, &BusLog::OnMessage);
    }
    // The bus hands over no identifier: every subscription is its own wrapper.
    void OnMessage(Engine::Object* sender, const std::any& param)
    {
        (void)sender;
        // The payload is copied, so it can be read after the send has returned. The sender is only
        // a borrowed pointer and may outlive its object here.
        Params.push_back(param);
        Senders.push_back(sender);
    }
    // Entry i belongs to the same message as Senders[i]. Nothing records the identifier, so a log
    // of several identifiers mixes their messages in one sequence.
    std::vector<std::any> Params;
    std::vector<Engine::Object*> Senders;

private:
    std::vector<std::string> m_Ids;
};

/// Records message identifiers in arrival order (one receiver per identifier).
class OrderLog
{
public:
    // An identifier listed twice gets two receivers and so writes two lines for each message. The
    // receivers keep the address of Lines, so the log has to stay where it was constructed.
    explicit OrderLog(const std::vector<std::string>& ids)
    {
        for (const std::string& id : ids)
            m_Receivers.push_back(std::make_unique<Receiver>(id, &Lines));
    }
    // Declared before m_Receivers and therefore destroyed after them: a receiver never points at a
    // dead list.
    std::vector<std::string> Lines;
    int Count(const std::string& id) const
    {
        return static_cast<int>(std::count(Lines.begin(), Lines.end(), id));
    }

private:
    class Receiver : public Engine::Object
    {
    public:
        Receiver(std::string id, std::vector<std::string>* lines) : m_Id(std::move(id)), m_Lines(lines)
        {
            Game::Messages::Subscribe(m_Id, this, &Receiver::On);
        }
        ~Receiver() override { Game::Messages::Unsubscribe(m_Id, this, &Receiver::On); }
        void On(Engine::Object*, const std::any&) { m_Lines->push_back(m_Id); }

    private:
        std::string m_Id;
        std::vector<std::string>* m_Lines;
    };
    // Held by pointer because each receiver registers its own address with the bus, and that
    // address must not change when the vector grows.
    std::vector<std::unique_ptr<Receiver>> m_Receivers;
};

/// A point for the player.
class PlayerPoint : public Game::Gameplay::AgentSpawnPoint
{
};

/// An enemy with eyes whose answer the test sets.
class StubEyes : public Game::Gameplay::SensorEyes
{
public:
    using SensorEyes::SensorEyes;
    EAwareness Answer = EAwareness::Hidden;
    // Counts the queries so that a test can tell whether the eyes were consulted at all; mutable
    // because the query is const.
    mutable int Asked = 0;
    EAwareness GetAwarnessState(Game::Gameplay::Agent*) const override
    {
        ++Asked;
        return Answer;
    }
};

// Replaces the factory method for the eyes, so whatever asks these sensors for sight gets the
// answer set by the test.
class StubSensors : public Game::Gameplay::ComponentSensors
{
protected:
    std::unique_ptr<Game::Gameplay::SensorEyes> MakeEyes(Game::Gameplay::Agent* agent) override
    {
        return std::make_unique<StubEyes>(agent, nullptr);
    }
};

// Accepts fear, charm and dizziness unconditionally, so tests of those effects do not depend on an
// enemy's own rules. Eyes() casts without a check and is valid only beside StubSensors, which
// MakeEnemy adds.
class StubEnemy : public Game::Gameplay::Enemy
{
public:
    bool CanFear() const override { return true; }
    bool CanCharm() const override { return true; }
    bool CanDizzy() const override { return true; }
    StubEyes* Eyes() const { return static_cast<StubEyes*>(Sensors()->Eyes()); }
};

class PlayerTest : public MissionTest
{
protected:
    static constexpr float DT = 1.0f / 60;

    PlayerTest()
    {
        // Input, messages and settings are shared by the whole process, so they are brought to a
        // known state before any object that may use them is created. The settings are shut down
        // first so that nothing from an earlier test carries over.
        Engine::Input::Reset();
        Game::Messages::Initialize();
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        Effects = DirectorObject->CreateChild("Effects")->AddComponent<Game::Gameplay::EffectManager>();
        Director->SetEffectManager(Effects);
        Spawns = DirectorObject->CreateChild("Spawns")->AddComponent<Game::Gameplay::SpawnManager>();
        Director->SetSpawnManager(Spawns);
        // Runs once the Director knows both managers, since Initialize receives the Director.
        Effects->Initialize(Director);
        Scene->CreateObject("Input")->AddComponent<Game::InputModule::InputController>();
        // The box is one metre high and centred at y = -0.5, so its top lies at y = 0, the height
        // at which the player is expected to stand. The tag names the surface his footsteps
        // report.
        Floor = MakeBox("Floor", {0, -0.5f, 0}, {100, 1, 100}, "Concrete");
        Settings = std::make_unique<Game::Settings::PlayerAgentSettings>();
        Settings->Speed = 2;
        Settings->CrouchSpeed = 1.2f;
        Settings->Health = 100;
        Settings->Stamina = 100;
        Settings->StaminaRegenSpeed = 10;
    }
    ~PlayerTest() override
    {
        // The Director's list points into Loot, which is destroyed right after this body, while
        // the Director belongs to the base fixture and lives longer.
        Director->LootItems().clear();
        Engine::Input::Reset();
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }

    Engine::SceneObject* MakeBox(const std::string& name, Engine::Vector3 at, Engine::Vector3 size,
                                 const std::string& tag = "", int layer = 0)
    {
        Engine::SceneObject* o = Scene->CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->SetTag(tag);
        o->SetLayer(layer);
        o->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return o;
    }

    /// Builds, initialises and spawns the player at the point, then settles it on the floor.
    Game::Gameplay::Player* SpawnPlayer(Engine::Vector3 at = {0, 0, 0}, Engine::Vector3 forward = {0, 0, 1})
    {
        // The camera is created and given to the Director before the player is initialised, so it
        // is already there when the player receives the Director.
        Engine::SceneObject* cameraObject =
            Instantiate("Templates/PlayerCamera", Scene->CreateObject("Cameras"));
        Camera = cameraObject->GetComponent<Game::Gameplay::PlayerCamera>();
        Director->SetPlayerCamera(Camera);
        Engine::SceneObject* o = Instantiate("Templates/Player", Scene->CreateObject("Agents"));
        Player = o->GetComponent<Game::Gameplay::Player>();
        Director->SetPlayer(Player);
        // The player gets a raw pointer; the fixture keeps the settings. Tests that need other
        // values change Settings before calling SpawnPlayer.
        Player->Initialize(Director, Settings.get());
        Engine::SceneObject* p = DirectorObject->CreateChild("PlayerPoint");
        p->GetTransform().SetPosition(at);
        p->GetTransform().SetForward(forward);
        Player->Spawn(p->AddComponent<PlayerPoint>());
        Controller = Player->PlayerController();
        // Three frames are 0.05 s of game time, so callers start with a player who has already
        // been through a few updates.
        Frames(3);
        return Player;
    }

    // Builds an enemy without a template. The collider and the stub sensors are added before the
    // enemy component, so they are present when it initialises.
    StubEnemy* MakeEnemy(Engine::Vector3 at, Engine::Vector3 forward = {0, 0, 1})
    {
        Engine::SceneObject* o = Scene->CreateObject("Enemy");
        o->SetLayer(Game::Gameplay::Utils::Layers::Enemy);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetForward(forward);
        o->AddComponent<Engine::CapsuleCollider>();
        o->AddComponent<StubSensors>();
        StubEnemy* e = o->AddComponent<StubEnemy>();
        EnemySettings.push_back(std::make_unique<Game::Settings::EnemyAgentSettings>());
        EnemySettings.back()->Health = 50;
        e->Initialize(Director, EnemySettings.back().get());
        e->Spawn(nullptr);
        Spawns->SpawnedEnemies().push_back(e);
        // Spawn was given no point, so the pose is written again afterwards to make sure the enemy
        // stands where the caller asked.
        e->GetTransform().SetPosition(at);
        e->GetTransform().SetForward(forward);
        return e;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(DT);
    }
    // Adding 0.5 rounds to the nearest frame. For 0.5 s the quotient is about 30; plain truncation
    // could give 29 if the float fell just short.
    void Seconds(float s) { Frames(static_cast<int>(s / DT + 0.5f)); }
    static void Joystick(float x, float y)
    {
        Engine::Input::SetAxis("Horizontal", x);
        Engine::Input::SetAxis("Vertical", y);
    }
    /// Makes these entries the mission's loot list; the fixture keeps them.
    void SetLoot(std::vector<Game::Settings::LootItem> items)
    {
        // The old pointers go before Loot is reassigned, since the assignment invalidates them.
        Director->LootItems().clear();
        Loot.assign(items.begin(), items.end());
        for (Game::Settings::LootItem& item : Loot)
            Director->LootItems().push_back(&item);
    }

    static void Pad(float x, float y)
    {
        Engine::Input::SetAxis("Mouse X", x);
        Engine::Input::SetAxis("Mouse Y", y);
    }

    Game::Gameplay::EffectManager* Effects = nullptr;
    Game::Gameplay::SpawnManager* Spawns = nullptr;
    Engine::SceneObject* Floor = nullptr;
    std::unique_ptr<Game::Settings::PlayerAgentSettings> Settings;
    // Each entry has its own allocation, so the pointers handed to earlier enemies stay valid when
    // another enemy is added.
    std::vector<std::unique_ptr<Game::Settings::EnemyAgentSettings>> EnemySettings;
    // Camera, Player and Controller stay null until SpawnPlayer has run.
    Game::Gameplay::PlayerCamera* Camera = nullptr;
    Game::Gameplay::Player* Player = nullptr;
    Game::Gameplay::ComponentPlayerController* Controller = nullptr;
    // Owns the entries the Director's list points to; change it through SetLoot so that the two
    // stay in step.
    std::deque<Game::Settings::LootItem> Loot;
};

} // namespace TestSupport
