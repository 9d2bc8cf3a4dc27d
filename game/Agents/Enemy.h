#pragma once
// An AI-driven enemy agent. It owns its memory (facts, the current target and the blackboard), finds
// its AI configuration, senses and state machine among its components when it initialises, and
// presents them to the AI as an IAIEntity. It reacts to hits (injury, where the blow came from), stuns,
// alerts and death (ragdoll, then the body dissolves), and shows as a hologram in practice missions.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Agent.h"

namespace Engine
{
class Material;
class Renderer;
} // namespace Engine

namespace Game::Settings
{
class EnemyAgentSettings;
}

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
    /// Whether the enemy chases or attacks the player; the director polls it for the pursuit music.
    virtual bool IsPursuit() const;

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
    /// The agent's settings when they are an enemy's, else null.
    const Game::Settings::EnemyAgentSettings* EnemySettings() const;
    bool IsAlerted() const override;
    /// The navigation agent's speed setting is above 0 (states set 0 to halt the enemy).
    bool IsMoving() const override;
    /// The navigation agent's desired velocity.
    Engine::Vector3 Velocity() const override;
    /// None standing, Walk up to the settings' walking speed (inclusive), Run above.
    EMovementType MovementType() const override;

    /// Whether the enemy's AI has a state to be afraid, charmed or dizzy in; the blackboard ignores
    /// timers it has none for.
    virtual bool CanFear() const;
    virtual bool CanCharm() const;
    virtual bool CanDizzy() const;

    /// Resets the enemy's AI memory and senses; at spawn, respawn and despawn.
    void Clean();
    /// Sets "_Progress" of every dissolve material to the value clamped to 0 .. 1.
    void SetDissolve(float value);
    bool IsDissolving() const { return m_DissolveRoutine.IsRunning(); }
    /// The material instances that take the dissolve, as they stand now.
    std::vector<Engine::Material*> DissolveMaterials() const;
    /// Level views: the facing arrow and, with a target, a sphere at its position.
    void DrawGizmos() const;

protected:
    void OnInitialize() override;
    void OnUpdate(float dt) override;
    void OnSpawn(AgentSpawnPoint* point) override;
    void OnRespawn(Gameplay::SpawnPoint* point) override;
    void OnDespawn() override;
    void OnDied() override;
    void OnTeleport(Engine::Vector3 position) override;
    void OnTakeDamage(DamageData& record) override;
    void OnDizzy(float seconds) override;

private:
    Engine::Routine DissolveRoutine();
    void StopDissolve();
    void WarpTo(Engine::Vector3 position);

    std::unique_ptr<Gameplay::Blackboard> m_Blackboard;
    Engine::Ref<Gameplay::AIConfig> m_AIConfig;
    Engine::Ref<ComponentSensors> m_Sensors;
    std::unique_ptr<FactsManager> m_FactManager;
    std::unique_ptr<TargetsManager> m_TargetsManager;
    Engine::Ref<AIStateMachine> m_StateMachine;
    // A dissolve material is the instance in that slot of that renderer, looked up at each use: a
    // renderer whose materials are replaced drops its instances.
    struct DissolveSlot
    {
        Engine::Ref<Engine::Renderer> Renderer;
        size_t Slot = 0;
    };
    std::vector<DissolveSlot> m_DissolveMaterials;
    std::vector<Engine::Ref<Engine::Renderer>> m_Renderers;
    Engine::RoutineHandle m_DissolveRoutine;
};

/// A guard dog: busy with a decoy (a meal), it keeps its place and memory across a lost life.
class EnemyDog : public Enemy
{
protected:
    void OnRespawn(Gameplay::SpawnPoint* point) override;
};

} // namespace Game::Gameplay
