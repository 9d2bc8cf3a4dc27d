#pragma once
// A character part made in code rather than placed on the character's objects: the same lifecycle and
// hooks as AgentComponent. An agent takes it into its list only through GetCustomAgentComponents, and
// whoever made it keeps it alive (the agent's list holds it weakly).
#include "engine/core/Object.h"
#include "game/Components/IAgentComponent.h"

namespace Game::Gameplay
{

class SimpleAgentComponent : public Engine::Object, public IAgentComponent
{
public:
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
