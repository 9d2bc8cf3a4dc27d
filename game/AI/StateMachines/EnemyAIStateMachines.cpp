/*
 * Builds the state list of each enemy kind, and the order of that list is the kind's whole
 * decision logic. Initialisation calls GetStates, which puts the default state first and then lets
 * the kind append its own through AddStates. The machine searches from the end, so moving a name
 * in a list changes which behaviour wins when several are valid.
 */
#include "game/AI/StateMachines/EnemyAIStateMachines.h"

#include "engine/core/TypeRegistry.h"
#include "game/AI/Blackboard.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/States/EmoteState.h"
#include "game/AI/States/IdleState.h"
#include "game/AI/States/LookingForTarget.h"
#include "game/AI/States/PatrolState.h"
#include "game/AI/States/PursuitStates.h"
#include "game/AI/States/ReactionStates.h"
#include "game/Agents/Agent.h"
#include "game/Spawn/SpawnPoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(EnemyAIStateMachine, "Game.Gameplay.EnemyAIStateMachine", AIStateMachine);
NJ_REGISTER_TYPE(GuardAIStateMachine, "Game.Gameplay.GuardAIStateMachine", EnemyAIStateMachine);
NJ_REGISTER_TYPE(GuardShooterAIStateMachine, "Game.Gameplay.GuardShooterAIStateMachine", EnemyAIStateMachine);
NJ_REGISTER_TYPE(MageAIStateMachine, "Game.Gameplay.MageAIStateMachine", EnemyAIStateMachine);
NJ_REGISTER_TYPE(CatcherAIStateMachine, "Game.Gameplay.CatcherAIStateMachine", EnemyAIStateMachine);
NJ_REGISTER_TYPE(DogAIStateMachine, "Game.Gameplay.DogAIStateMachine", EnemyAIStateMachine);
NJ_REGISTER_TYPE(VampireAIStateMachine, "Game.Gameplay.VampireAIStateMachine", EnemyAIStateMachine);
NJ_REGISTER_TYPE(ZombieAIStateMachine, "Game.Gameplay.ZombieAIStateMachine", EnemyAIStateMachine);

namespace
{
// The comma fold runs left to right, so the states land in the list in the order of the template
// arguments, each built for the same entity.
template <class... States> void Add(std::vector<std::shared_ptr<AIState>>& states, IAIEntity* entity)
{
    (states.push_back(std::make_shared<States>(entity)), ...);
}
} // namespace

AIState* EnemyAIStateMachine::GetDefaultState()
{
    // Made on first use rather than in a constructor, because MakeDefaultState is virtual and
    // needs the entity, which is known only from initialisation on.
    if (!m_DefaultState) m_DefaultState = MakeDefaultState();
    return m_DefaultState.get();
}

std::shared_ptr<AIState> EnemyAIStateMachine::MakeDefaultState()
{
    return std::make_shared<IdleState>(AIEntity());
}

void EnemyAIStateMachine::GetStates(std::vector<std::shared_ptr<AIState>>& states)
{
    // Called for its side effect: it fills m_DefaultState before the next line shares it with the
    // list.
    GetDefaultState();
    states.push_back(m_DefaultState);
    AddStates(states);
}

// With both PursuitState and MeleeAttackState valid, the later MeleeAttackState is chosen, but
// only once the current state has given up its own validity. DisabledState stands last and so
// beats everything else.
void GuardAIStateMachine::AddStates(std::vector<std::shared_ptr<AIState>>& states)
{
    Add<PatrolState, EmoteState, LookingForTarget, PursuitState, MeleeAttackState, CharmedState, InjuryState,
        FearState, DizzyState, DisabledState>(states, AIEntity());
}

// Same order as the guard, with GoToWeaponRangeState and RangeAttackState in the places of pursuit
// and melee.
void GuardShooterAIStateMachine::AddStates(std::vector<std::shared_ptr<AIState>>& states)
{
    Add<PatrolState, EmoteState, LookingForTarget, GoToWeaponRangeState, RangeAttackState, CharmedState,
        InjuryState, FearState, DizzyState, DisabledState>(states, AIEntity());
}

void MageAIStateMachine::AddStates(std::vector<std::shared_ptr<AIState>>& states)
{
    Add<PatrolState, EmoteState, LookingForTarget, GoToWeaponRangeState, AnimatedRangeAttackState,
        CharmedState, InjuryState, FearState, DizzyState, DisabledState>(states, AIEntity());
}

// CatchState takes the place of the melee attack, and neither FearState nor DizzyState is in the
// list.
void CatcherAIStateMachine::AddStates(std::vector<std::shared_ptr<AIState>>& states)
{
    Add<PatrolState, EmoteState, LookingForTarget, PursuitState, CatchState, CharmedState, InjuryState,
        DisabledState>(states, AIEntity());
}

std::shared_ptr<AIState> DogAIStateMachine::MakeDefaultState()
{
    return std::make_shared<DogIdleState>(AIEntity());
}

// DogCharmedByMealState is last, so when a choice is made it wins even over injury and dizziness.
void DogAIStateMachine::AddStates(std::vector<std::shared_ptr<AIState>>& states)
{
    Add<PatrolState, DogEmoteState, LookingForTarget, PursuitState, TauntState, GuardState, MeleeAttackState,
        InjuryState, DizzyState, DogCharmedByMealState>(states, AIEntity());
}

void DogAIStateMachine::OnSpawned(Agent* agent)
{
    // The base goes first, so the guard position written afterwards is not lost to the
    // blackboard's reset.
    EnemyAIStateMachine::OnSpawned(agent);
    GuardSpawnPoint();
}

void DogAIStateMachine::OnRespawned(Agent* agent)
{
    EnemyAIStateMachine::OnRespawned(agent);
    GuardSpawnPoint();
}

void DogAIStateMachine::GuardSpawnPoint()
{
    IAIEntity* entity = AIEntity();
    const Agent* owner = Owner();
    const AgentSpawnPoint* point = owner ? owner->SpawnPoint() : nullptr;
    // If the entity, its blackboard or the spawn point is missing, the guard position keeps its
    // former value.
    if (entity && entity->Blackboard() && point) entity->Blackboard()->GuardPosition = point->Position();
}

void VampireAIStateMachine::AddStates(std::vector<std::shared_ptr<AIState>>& states)
{
    Add<PatrolState, LookingForTarget, PursuitState, MeleeAttackState, CharmedState, InjuryState, FearState,
        DisabledState>(states, AIEntity());
}

// ZombieDeadState comes last, so it outranks every living behaviour.
void ZombieAIStateMachine::AddStates(std::vector<std::shared_ptr<AIState>>& states)
{
    Add<PatrolState, LookingForTarget, PursuitState, MeleeAttackState, CharmedState, FearState, DizzyState,
        ZombieDeadState>(states, AIEntity());
}

} // namespace Game::Gameplay
