#pragma once
// An AI-driven enemy agent. It owns its memory (facts, the current target and the blackboard), finds
// its AI configuration, senses and state machine among its components when it initialises, and
// presents them to the AI as an IAIEntity.
#include <memory>

#include "engine/core/Object.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class AIConfig;
class AIStateMachine;
class Blackboard;
class ComponentSensors;
class FactsManager;
class TargetsManager;

class Enemy : public Agent, public IAIEntity
{
public:
    /// Whether the enemy chases the player; the director polls it for the pursuit music.
    virtual bool IsPursuit() const { return false; }

    Enemy();
    ~Enemy() override;

    // ---- IAIEntity ----
    Gameplay::AIConfig* AIConfig() const override { return m_AIConfig.Get(); }
    /// The senses on the enemy's own object; null before initialisation or without them.
    ComponentSensors* Sensors() const override { return m_Sensors.Get(); }
    Agent* Owner() override { return this; }
    FactsManager* Facts() const override { return m_FactManager.get(); }
    TargetsManager* Targets() const override { return m_TargetsManager.get(); }
    Gameplay::Blackboard* Blackboard() const override { return m_Blackboard.get(); }
    /// Alerts the enemy for the seconds and sends "enemy.alerted" with them.
    void SetAlert(float seconds) override;

    AIStateMachine* StateMachine() const { return m_StateMachine.Get(); }
    bool IsAlerted() const override;

    /// Whether the enemy's AI has a state to be afraid, charmed or dizzy in; the blackboard ignores
    /// timers it has none for.
    virtual bool CanFear() const;
    virtual bool CanCharm() const;
    virtual bool CanDizzy() const;

    /// Resets the enemy's AI memory and senses; at spawn, respawn and despawn.
    void Clean();

protected:
    void OnInitialize() override;
    void OnUpdate(float dt) override;
    void OnSpawn(AgentSpawnPoint* point) override;
    void OnRespawn(Gameplay::SpawnPoint* point) override;
    void OnDespawn() override;
    void OnDied() override;

private:
    std::unique_ptr<Gameplay::Blackboard> m_Blackboard;
    Engine::Ref<Gameplay::AIConfig> m_AIConfig;
    Engine::Ref<ComponentSensors> m_Sensors;
    std::unique_ptr<FactsManager> m_FactManager;
    std::unique_ptr<TargetsManager> m_TargetsManager;
    Engine::Ref<AIStateMachine> m_StateMachine;
};

} // namespace Game::Gameplay
