#pragma once
// Base of every enemy kind's AI state machine: an agent component on the enemy that owns a fixed list
// of behaviour states (lowest priority first, the default state first), keeps one of them current and
// runs it every frame. Every 0.2 s it asks the current state whether it is still valid and, when not,
// replaces it with the valid state nearest the list's end, else the default state; a valid state is
// never pre-empted. The first state is entered on the first update. The list also says which reactions
// (fear, charm, dizziness) the enemy can have, which decides what the blackboard accepts.
//
// A kind implements GetDefaultState (made once and kept by the kind, the same object as the list's
// first entry) and GetStates; states are shared so that the kind's default stays alive after the list
// is emptied at de-initialisation. The machine does nothing while its owner is inactive, and freezes
// the navigation agent without touching the current state while the mission is not running.
#include <memory>
#include <vector>

#include "game/AI/StateMachines/AIState.h"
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

    /// Exits the current state, cleans every state and leaves the machine without a current state; the
    /// enemy calls it at spawn, despawn and respawn.
    virtual void Clean();
    /// The valid state nearest the list's end, else the default state.
    AIState* GetNextState();
    /// A pursuer's state is current (pursuit, going to weapon range, melee or ranged attack).
    bool IsPursuitState() const;
    AIState* CurrentState() const { return m_CurrentState; }
    const std::vector<std::shared_ptr<AIState>>& States() const { return m_States; }
    /// The first state of kind T (or a subclass) in list order, or null.
    template <class T> T* GetState() const
    {
        for (const std::shared_ptr<AIState>& s : m_States)
            if (T* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

protected:
    AIStateMachine() = default;

    void OnUpdate(float frameTime) override;
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    void OnDespawn(Agent* agent) override;
    void OnDeinitialize(Agent* agent) override;
    /// Level views: the current state's drawing.
    void OnDebugDraw() override;

    /// The state used when no state of the list is valid; the kind keeps it as its list's first entry.
    virtual AIState* GetDefaultState() = 0;
    /// Appends the kind's states, lowest priority first.
    virtual void GetStates(std::vector<std::shared_ptr<AIState>>& states) = 0;

    bool m_CanFear = false;
    bool m_CanCharm = false;
    bool m_CanDizzy = false;
    float m_UpdateTimer = 0;
    AIState* m_CurrentState = nullptr;
    std::vector<std::shared_ptr<AIState>> m_States;

private:
    // The owning enemy; its component list holds this machine, so the owner outlives it.
    IAIEntity* m_AIEntity = nullptr;
};

} // namespace Game::Gameplay
