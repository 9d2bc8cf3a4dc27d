#pragma once
// The enemy kinds' state machines: each differs only by the list of states it builds (lowest priority
// first, the default idle state first) and by its default state. Which enemy carries which kind is set
// in its template. The dog also guards the point it was spawned at.
#include <memory>
#include <vector>

#include "game/AI/StateMachines/AIStateMachine.h"

namespace Game::Gameplay
{

/// The common part of every kind: the default state, made once and kept as the list's first entry.
class EnemyAIStateMachine : public AIStateMachine
{
protected:
    AIState* GetDefaultState() override;
    void GetStates(std::vector<std::shared_ptr<AIState>>& states) override;
    /// The default idle state for the owner.
    virtual std::shared_ptr<AIState> MakeDefaultState();
    /// Appends the kind's states after the default one.
    virtual void AddStates(std::vector<std::shared_ptr<AIState>>& states) = 0;

    std::shared_ptr<AIState> m_DefaultState;
};

class GuardAIStateMachine : public EnemyAIStateMachine
{
protected:
    void AddStates(std::vector<std::shared_ptr<AIState>>& states) override;
};

class GuardShooterAIStateMachine : public EnemyAIStateMachine
{
protected:
    void AddStates(std::vector<std::shared_ptr<AIState>>& states) override;
};

class MageAIStateMachine : public EnemyAIStateMachine
{
protected:
    void AddStates(std::vector<std::shared_ptr<AIState>>& states) override;
};

class CatcherAIStateMachine : public EnemyAIStateMachine
{
protected:
    void AddStates(std::vector<std::shared_ptr<AIState>>& states) override;
};

class DogAIStateMachine : public EnemyAIStateMachine
{
protected:
    std::shared_ptr<AIState> MakeDefaultState() override;
    void AddStates(std::vector<std::shared_ptr<AIState>>& states) override;
    /// The dog guards the point it was spawned at (after the blackboard's reset).
    void OnSpawned(Agent* agent) override;
    void OnRespawned(Agent* agent) override;

private:
    void GuardSpawnPoint();
};

class VampireAIStateMachine : public EnemyAIStateMachine
{
protected:
    void AddStates(std::vector<std::shared_ptr<AIState>>& states) override;
};

class ZombieAIStateMachine : public EnemyAIStateMachine
{
protected:
    void AddStates(std::vector<std::shared_ptr<AIState>>& states) override;
};

} // namespace Game::Gameplay
