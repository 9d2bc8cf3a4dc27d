#pragma once
// Guards and a stand-in player in a small mission scene: guards carry an AI configuration, senses with
// eyes at 1.6 m and a state machine that knows fear, charm and dizziness; the player is a box on the
// player layer whose crouching, moving and hidden flags the test sets.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/StateMachines/AIStateMachine.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/AttributeManager.h"
#include "tests/game/Agents/AgentTestSupport.h"

namespace TestSupport
{

/// A state that only stands for one of the reactions.
class ReactionStandIn : public Game::Gameplay::AIState
{
public:
    ReactionStandIn(Game::Gameplay::IAIEntity* entity, int kind) : AIState(entity), m_Kind(kind) {}
    bool ProvidesFear() const override { return m_Kind == 0; }
    bool ProvidesCharm() const override { return m_Kind == 1; }
    bool ProvidesDizzy() const override { return m_Kind == 2; }

protected:
    bool GetIsValid() override { return false; }

private:
    int m_Kind;
};

/// A machine with every reaction state, and a default state that does nothing.
class ReactiveMachine : public Game::Gameplay::AIStateMachine
{
protected:
    Game::Gameplay::AIState* GetDefaultState() override
    {
        if (!m_Default) m_Default = std::make_shared<Game::Gameplay::AIState>(AIEntity());
        return m_Default.get();
    }
    void GetStates(std::vector<std::shared_ptr<Game::Gameplay::AIState>>& states) override
    {
        GetDefaultState();
        states.push_back(m_Default);
        for (int kind = 0; kind < 3; ++kind)
            states.push_back(std::make_shared<ReactionStandIn>(AIEntity(), kind));
    }

private:
    std::shared_ptr<Game::Gameplay::AIState> m_Default;
};

/// The player as the senses read him.
class StandInPlayer : public Game::Gameplay::Player
{
public:
    bool Crouching = false;
    bool Moving = false;
    bool Hidden = false;
    bool IsCrouching() const override { return Crouching; }
    bool IsMoving() const override { return Moving; }
    bool IsHidden() const override { return Hidden; }
    void Place(Engine::Vector3 at, Engine::Vector3 forward) { SetPositionAndRotation(at, forward); }
    /// Stealth as a fraction (0.2 is 20 points).
    void SetStealth(float fraction)
    {
        Game::RPG::Attribute* a = Attributes()->Stealth();
        if (!a)
        {
            Attributes()->Initialize({{nullptr, Game::RPG::EAttributeType::Stealth, "Attribute.Stealth"}});
            a = Attributes()->Stealth();
        }
        a->Unregister(&m_Stealth);
        m_Stealth.AttributeID = "Attribute.Stealth";
        m_Stealth.Value = fraction * 100;
        a->Register(&m_Stealth);
    }

protected:
    Engine::Vector3 GetTargetPosition() const override { return Position() + Engine::Vector3{0, 1.6f, 0}; }

private:
    Game::RPG::AttributeData m_Stealth;
};

class AITest : public AgentTest
{
protected:
    /// A spawned guard at the position, facing the direction.
    Game::Gameplay::Enemy* MakeGuard(Engine::Vector3 at, Engine::Vector3 forward = {0, 0, 1},
                                     const std::string& name = "Guard")
    {
        Engine::SceneObject* o = Scene->CreateObject(name);
        o->AddComponent<Game::Gameplay::AIConfig>();
        auto* sensors = o->AddComponent<Game::Gameplay::ComponentSensors>();
        Engine::SceneObject* eyes = o->CreateChild("Eyes");
        eyes->GetTransform().SetLocalPosition({0, 1.6f, 0});
        sensors->SetEyesPosition(eyes);
        o->AddComponent<ReactiveMachine>();
        auto* guard = o->AddComponent<Game::Gameplay::Enemy>();
        guard->Initialize(Director, Settings.get());
        guard->Spawn(MakePoint(at, forward));
        Spawns->SpawnedEnemies().push_back(guard);
        return guard;
    }
    /// The mission's player, standing still at the position.
    StandInPlayer* MakePlayer(Engine::Vector3 at, Engine::Vector3 forward = {0, 0, 1})
    {
        Engine::SceneObject* o = Scene->CreateObject("Player");
        o->SetTag("Player");
        o->SetLayer(Game::Gameplay::Utils::Layers::Player);
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->SetSize({0.6f, 1.8f, 0.6f});
        box->SetCenter({0, 0.9f, 0});
        auto* player = o->AddComponent<StandInPlayer>();
        player->Initialize(Director, Settings.get());
        player->Spawn(MakePoint(at, forward));
        Director->SetPlayer(player);
        return player;
    }
    Engine::BoxCollider* Wall(Engine::Vector3 center, Engine::Vector3 size)
    {
        Engine::SceneObject* o = Scene->CreateObject("Wall");
        o->GetTransform().SetPosition(center);
        auto* b = o->AddComponent<Engine::BoxCollider>();
        b->SetSize(size);
        return b;
    }
    static Game::Gameplay::AIConfig* Config(Game::Gameplay::Enemy* e) { return e->AIConfig(); }
    static Game::Gameplay::SensorEyes* Eyes(Game::Gameplay::Enemy* e) { return e->Sensors()->Eyes(); }
    /// A working fact from the pool, filled as a sense would.
    static Game::Gameplay::Fact* NewFact(Game::Gameplay::Enemy* sender, Game::Gameplay::EFactType type,
                                         float maxDistance = 20, float lifetime = 30)
    {
        Game::Gameplay::Fact* f = Game::Gameplay::FactsManager::GetCachedFact();
        f->Type = type;
        f->Sender.Reset(sender);
        f->MaxDistance = maxDistance;
        f->Lifetime = lifetime;
        return f;
    }
};

} // namespace TestSupport
