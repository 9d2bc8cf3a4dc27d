#pragma once
// Base of every part of a character that lives on the character's object or a child of it. The
// lifecycle operations are fixed here and forward to the hooks; subclasses override the hooks only.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Components/IAgentComponent.h"

namespace Game::Gameplay
{

class AgentComponent : public BaseBehaviour, public IAgentComponent
{
public:
    ~AgentComponent() override = 0;

    /// The agent that initialised the component; null before Initialize and after Deinitialize.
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
    AgentComponent() = default;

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
