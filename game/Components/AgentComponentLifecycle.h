#pragma once
// The lifecycle every part of a character shares, whether it lives on the character's objects or is
// made in code: the agent's operations are fixed here and forward to hooks that subclasses override.
#include "engine/core/Object.h"
#include "game/Components/IAgentComponent.h"

namespace Game::Gameplay
{

class AgentComponentLifecycle : public IAgentComponent
{
public:
    /// The agent that initialised the part; null before Initialize and after Deinitialize.
    Agent* Owner() const { return m_Owner.Get(); }

    void Initialize(Agent* agent) final;
    void Deinitialize(Agent* agent) final;
    void Spawn(Agent* agent) final { OnSpawn(agent); }
    void Spawned(Agent* agent) final { OnSpawned(agent); }
    void Despawn(Agent* agent) final { OnDespawn(agent); }
    void Respawn(Agent* agent) final { OnRespawn(agent); }
    void Respawned(Agent* agent) final { OnRespawned(agent); }
    void Update(float dt) final { OnUpdate(dt); }

protected:
    AgentComponentLifecycle() = default;

    virtual void OnUpdate(float dt) { (void)dt; }
    virtual void OnInitialize(Agent* agent) { (void)agent; }
    virtual void OnSpawn(Agent* agent) { (void)agent; }
    virtual void OnSpawned(Agent* agent) { (void)agent; }
    virtual void OnDespawn(Agent* agent) { (void)agent; }
    virtual void OnRespawn(Agent* agent) { (void)agent; }
    virtual void OnRespawned(Agent* agent) { (void)agent; }
    virtual void OnDeinitialize(Agent* agent) { (void)agent; }

private:
    Engine::Ref<Agent> m_Owner;
};

} // namespace Game::Gameplay
