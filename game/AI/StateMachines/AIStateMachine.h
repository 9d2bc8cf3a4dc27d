#pragma once
// Base of every enemy kind's AI state machine: an agent component on the enemy that runs one state of
// a fixed list at a time. It also says which reactions (fear, charm, dizziness) the enemy can have,
// which decides what the blackboard accepts.
#include "game/Components/AgentComponent.h"

namespace Game::Gameplay
{

class IAIEntity;

class AIStateMachine : public AgentComponent
{
public:
    ~AIStateMachine() override = 0;

    IAIEntity* AIEntity() const { return m_AIEntity; }
    bool CanFear() const { return m_CanFear; }
    bool CanCharm() const { return m_CanCharm; }
    bool CanDizzy() const { return m_CanDizzy; }
    /// Leaves the machine without a current state; the enemy calls it at spawn, despawn and respawn.
    virtual void Clean() {}

protected:
    AIStateMachine() = default;
    void OnInitialize(Agent* agent) override;

    bool m_CanFear = false;
    bool m_CanCharm = false;
    bool m_CanDizzy = false;

private:
    // The owning enemy; its component list holds this machine, so the owner outlives it.
    IAIEntity* m_AIEntity = nullptr;
};

} // namespace Game::Gameplay
