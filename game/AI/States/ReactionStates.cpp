/*
 * Carries out what an enemy does while a decoy, a meal, fear, a stun, a hit, suspicion or its own
 * death has hold of it. Each validity check reads the blackboard, the owner or the current target,
 * entry picks a destination or halts the path, and updates drive movement, turning and animation.
 * A state ends when its validity lapses or when it sets IsFinished, and some steer this through
 * the blackboard: fear zeroes its own time on arrival, the flinch rewrites the injured flag, and
 * the meal keeps renewing the charm time. The entry, update, exit and arrival overrides call the
 * AIState version before doing their own work.
 */
#include "game/AI/States/ReactionStates.h"

#include <any>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/Sensors/SensorEyes.h"
#include "game/AI/StateMachines/AnimParamMap.h"
#include "game/AI/States/EnemyStateSupport.h"
#include "game/AI/Targets/Target.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Animations/AnimController.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Navigation/NavMeshUtils.h"
#include "game/Gameplay/Objects/DecoyObject.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"
#include "game/Spawn/SpawnPoint.h"

namespace Game::Gameplay
{

using namespace EnemyStateSupport;

namespace
{
// The search distances are handed to the navmesh lookup; the stop distance goes to GoTo.
constexpr float WATCH_SEARCH_DISTANCE = 1;
constexpr float MEAL_SEARCH_DISTANCE = 1;
constexpr float FEAR_SEARCH_DISTANCE = 2;
constexpr float FEAR_STOP_DISTANCE = 2;
// A sleeping dog's timer must never come back to exactly 0, which means "not eating".
constexpr float SLEEPING = -1e-6f;

// Without a navigation agent the mask is -1, which has all bits set and so excludes no area.
int AreaMaskOf(const Engine::NavMeshAgent* nav) { return nav ? nav->AreaMask() : -1; }

// The stopped flag outlasts this call. InjuryState lifts it at exit and FearState at entry, so a
// state that moves after a halt depends on it having been cleared.
void HaltPath(Engine::NavMeshAgent* nav)
{
    if (!nav) return;
    nav->ResetPath();
    nav->SetIsStopped(true);
}

// Gives the zero vector when there is no decoy or no transform, which cannot be told from a real
// position at the origin. The destination searches therefore test the decoy first.
Engine::Vector3 DecoyPosition(const IDecoyObject* decoy)
{
    const Engine::Transform* t = decoy ? decoy->Transform() : nullptr;
    return t ? t->Position() : Engine::Vector3::Zero();
}

// A hash of 0 counts as no parameter and is skipped. Only true is ever written, and none of the
// states below sets a parameter back to false.
void SetBoolParam(AnimController* anim, const AnimParamInfo& info)
{
    if (anim && info.NameHash != 0) anim->SetBool(info.NameHash, true);
}
} // namespace

// ---- charmed ----

CharmedState::CharmedState(IAIEntity* entity) : AIState(entity)
{
    const Agent* owner = Owner();
    const GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    // The template is registered once per state, and each entry asks the effect manager for an
    // effect made from it. If the manager, the config or the effect is missing, the template stays
    // empty and the charm runs without a visual.
    if (effects && m_AIConfig && !m_AIConfig->CharmedState.Effect.IsEmpty())
        m_EffectTemplate.Reset(effects->RegisterEffect(m_AIConfig->CharmedState.Effect));
}

bool CharmedState::GetIsValid()
{
    if (!AIState::GetIsValid() || !m_Blackboard) return false;
    // A stun or a hit breaks the charm even while charm time is left.
    return !m_Blackboard->IsDizzy() && !m_Blackboard->IsInjured() && m_Blackboard->CharmTime() > 0;
}

Engine::Vector3 CharmedState::FindWatchPosition() const
{
    const Agent* owner = Owner();
    const Engine::Vector3 own = owner ? owner->Position() : Engine::Vector3::Zero();
    const IDecoyObject* decoy = m_Blackboard ? m_Blackboard->Decoy.Get() : nullptr;
    if (!decoy) return own;
    // The random point is scaled by a random distance and then loses its height. With the decoy at
    // (10, 0, 5), a random point (0.6, 0.5, 0) and a distance of 2, the offset is (1.2, 1, 0) and
    // the candidate (11.2, 0, 5).
    const Engine::Vector3 offset = Engine::Random::InsideUnitSphere() * decoy->Distance().GetRandomValue();
    const Engine::Vector3 at = DecoyPosition(decoy);
    // The candidate keeps the decoy's height.
    const Engine::Vector3 candidate{at.x + offset.x, at.y, at.z + offset.z};
    Engine::Vector3 result;
    if (NavMeshUtils::GetSafeNavmeshPosition(own, candidate, AreaMaskOf(NavAgent()), result,
                                             WATCH_SEARCH_DISTANCE))
        return result;
    return own;
}

void CharmedState::OnEnterState()
{
    AIState::OnEnterState();
    m_IsPositionReached = false;
    // Stored at entry so that the first update does not take the decoy for moved and pick a second
    // watch point.
    m_LastDecoyPosition = DecoyPosition(m_Blackboard ? m_Blackboard->Decoy.Get() : nullptr);
    m_Position = FindWatchPosition();
    Agent* owner = Owner();
    const GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    GameplayEffect* effect =
        effects && m_EffectTemplate ? effects->GetEffect(m_EffectTemplate.Get()) : nullptr;
    // Holds null when no effect was obtained, which the exit code allows for.
    m_Effect.Reset(effect);
    if (effect && owner)
    {
        // The effect is attached to the owner's target transform, or to its own transform if it
        // has none.
        Engine::Transform* anchor = owner->TargetTransform();
        effect->Activate(owner->TargetPosition(), anchor ? anchor : &owner->GetTransform());
    }
    SetRunSpeed();
}

void CharmedState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    const IDecoyObject* decoy = m_Blackboard ? m_Blackboard->Decoy.Get() : nullptr;
    Agent* owner = Owner();
    // Losing the decoy finishes the state at once, even if charm time remains.
    if (!decoy || !owner)
    {
        IsFinished = true;
        return;
    }
    const Engine::Vector3 at = DecoyPosition(decoy);
    // The limit is a squared length, so it stands for a move of 1e-5. The stored position changes
    // only when the limit is met, so slow drift adds up: at 4e-6 per update, two updates give
    // 6.4e-11 and are ignored, while the third gives 1.44e-10 and triggers a new watch point.
    if ((at - m_LastDecoyPosition).SqrMagnitude() >= 1e-10f)
    {
        m_Position = FindWatchPosition();
        m_LastDecoyPosition = at;
        m_IsPositionReached = false;
    }
    else if (m_IsPositionReached)
    {
        // Once in place, the enemy gets no new destination; it keeps turning towards the decoy and
        // setting the charmed parameter until the decoy moves.
        RotateToDiraction(at - owner->Position(), 0);
        if (m_AnimParamMap) SetBoolParam(m_AnimController, m_AnimParamMap->Charmed);
        return;
    }
    SetMoveAnim();
    GoTo(m_Position, 0, true);
}

void CharmedState::OnDestinationReached()
{
    AIState::OnDestinationReached();
    // Switches OnUpdate from walking to watching; a moved decoy switches it back.
    m_IsPositionReached = true;
}

void CharmedState::OnExitState()
{
    AIState::OnExitState();
    if (GameplayEffect* effect = m_Effect.Get()) effect->Deactivate();
    // The reference is dropped so that the next entry starts with a newly requested effect.
    m_Effect.Reset();
}

// ---- the dog's meal ----

bool DogCharmedByMealState::GetIsValid()
{
    // Once eating has begun, the dog eats and then sleeps whatever else holds.
    if (m_EatTimer != 0) return true;
    const IDecoyObject* decoy = m_Blackboard ? m_Blackboard->Decoy.Get() : nullptr;
    // The decoy must be a DecoyObject; another kind of decoy, or none, fails the cast. Charm time
    // is not tested here.
    return dynamic_cast<const DecoyObject*>(decoy) && AIState::GetIsValid();
}

Engine::Vector3 DogCharmedByMealState::FindDestination() const
{
    const Agent* owner = Owner();
    const Engine::Vector3 own = owner ? owner->Position() : Engine::Vector3::Zero();
    const IDecoyObject* decoy = m_Blackboard ? m_Blackboard->Decoy.Get() : nullptr;
    if (!decoy) return own;
    Engine::Vector3 result;
    if (NavMeshUtils::GetSafeNavmeshPosition(own, DecoyPosition(decoy), AreaMaskOf(NavAgent()), result,
                                             MEAL_SEARCH_DISTANCE))
        return result;
    return own;
}

void DogCharmedByMealState::OnEnterState()
{
    AIState::OnEnterState();
    m_Position = FindDestination();
    m_EatTimer = 0;
    m_IsPositionReached = false;
}

void DogCharmedByMealState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    // A nonzero timer means the meal has begun, and this branch then returns before the decoy or
    // the path is looked at. With updates of 0.5 s the timer runs from 10 to exactly 0 on the
    // twentieth; left there, the next update would finish the state or start a second meal, so it
    // becomes SLEEPING and keeps falling below zero.
    if (m_EatTimer != 0)
    {
        m_EatTimer -= frameTime;
        if (m_EatTimer == 0) m_EatTimer = SLEEPING;
        if (m_EatTimer > 0)
        {
            if (m_AnimParamMap) SetBoolParam(m_AnimController, m_AnimParamMap->Eat);
        }
        else
        {
            if (m_AnimParamMap) SetBoolParam(m_AnimController, m_AnimParamMap->Sleep);
            // The meal is gone.
            if (auto* component =
                    dynamic_cast<Engine::Component*>(m_Blackboard ? m_Blackboard->Decoy.Get() : nullptr))
                if (Engine::SceneObject* object = component->GetSceneObject()) object->SetActive(false);
        }
        // Renewed on each update so that the charm does not run out while the dog eats or sleeps.
        if (m_Blackboard) m_Blackboard->SetCharmTime(1);
        return;
    }
    // Reached only before eating starts, so a meal that disappears on the way ends the state.
    if (!m_Blackboard || !m_Blackboard->Decoy.Get())
    {
        IsFinished = true;
        return;
    }
    if (!m_IsPositionReached)
    {
        SetMoveAnim();
        GoTo(m_Position, 0, true);
        return;
    }
    if (const Agent* owner = Owner()) RotateToDiraction(m_Position - owner->Position(), 0);
    // Eating starts on arrival; the countdown begins with the next update.
    m_EatTimer = EAT_TIME;
}

void DogCharmedByMealState::OnDestinationReached()
{
    AIState::OnDestinationReached();
    m_IsPositionReached = true;
}

// ---- fear ----

bool FearState::GetIsValid()
{
    if (!AIState::GetIsValid() || !m_Blackboard) return false;
    // Dizziness suppresses fear without clearing the fear time, so fear can take hold afterwards
    // if time is left.
    return !m_Blackboard->IsDizzy() && m_Blackboard->FearTime() > 0;
}

// Shuffling first and taking the first waypoint that passes gives a random choice without testing
// them all. Distance and height are measured from the feared point, but reachability from the
// enemy's own position.
Engine::Vector3 FearState::FindDestination(Engine::Vector3 from, float minDistance)
{
    Agent* owner = Owner();
    const GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    // The list is refilled on each call, and shuffling this copy leaves the director's own order
    // alone.
    m_Waypoints.clear();
    if (director)
        for (Waypoint* waypoint : director->Waypoints())
            if (waypoint) m_Waypoints.push_back(waypoint);
    CollectionExtensions::Shuffle(m_Waypoints);
    const Engine::Vector3 own = owner ? owner->Position() : Engine::Vector3::Zero();
    for (Waypoint* waypoint : m_Waypoints)
    {
        const Engine::Vector3 at = waypoint->Position();
        // Only height above the point counts. From a height of 2, a waypoint at 7 is kept and one
        // at 7.5 is skipped, while one far below passes.
        if (at.y - from.y > MAX_HEIGHT) continue;
        if (Engine::Vector3::Distance(at, from) < minDistance) continue;
        Engine::Vector3 result;
        if (NavMeshUtils::GetSafeNavmeshPosition(own, at, AreaMaskOf(NavAgent()), result,
                                                 FEAR_SEARCH_DISTANCE))
            return result;
    }
    // The spawn point is taken as it is, with no check of distance, height or reachability.
    const AgentSpawnPoint* spawn = owner ? owner->SpawnPoint() : nullptr;
    return spawn ? spawn->Position() : own;
}

void FearState::OnEnterState()
{
    AIState::OnEnterState();
    if (Engine::NavMeshAgent* nav = NavAgent())
    {
        nav->ResetPath();
        // An earlier flinch or stun may have left the agent stopped, and the flight needs it
        // moving.
        nav->SetIsStopped(false);
    }
    SetRunSpeed();
    // The enemy flees from the player, or from where it stands when there is none.
    Agent* owner = Owner();
    const GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    const Player* player = director ? director->GetPlayer() : nullptr;
    const Engine::Vector3 from =
        player ? player->Position() : (owner ? owner->Position() : Engine::Vector3::Zero());
    // The destination is chosen once per entry and does not follow the player's later movement.
    GoTo(FindDestination(from, MIN_DISTANCE), FEAR_STOP_DISTANCE, false);
}

void FearState::OnDestinationReached()
{
    AIState::OnDestinationReached();
    // Arrival ends the fear: with its time at 0, the next validity check fails even if time was
    // left.
    if (m_Blackboard) m_Blackboard->SetFearTime(0);
}

// ---- dizziness ----

bool DizzyState::GetIsValid()
{
    return AIState::GetIsValid() && m_Blackboard && m_Blackboard->DizzyTime() > 0;
}

void DizzyState::OnEnterState()
{
    AIState::OnEnterState();
    HaltPath(NavAgent());
    animParamInfo = m_AnimParamMap ? m_AnimParamMap->Dizzy : AnimParamInfo{};
}

void DizzyState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    if (AnimParamInfoExtenstions::IsValid(&animParamInfo)) SetBoolParam(m_AnimController, animParamInfo);
}

void DizzyState::OnExitState()
{
    AIState::OnExitState();
    // The alert lasts a random time from the config, or 0 without one.
    if (m_AIEntity) m_AIEntity->SetAlert(m_AIConfig ? m_AIConfig->AlertState.RandomDuration() : 0.0f);
}

// ---- injury ----

bool InjuryState::GetIsValid()
{
    if (!m_Blackboard || !m_Blackboard->IsInjured()) return false;
    // This check changes the blackboard as well as reading it. It comes before the base check
    // because a failure there would return with the flag still set, and a set flag keeps the
    // charmed and suspicion states invalid.
    if (GetIsWaitingForRectivation())
    {
        // Right after a flinch a hit causes none, nor does its flag block other states.
        m_Blackboard->SetIsInjured(false);
        return false;
    }
    return AIState::GetIsValid();
}

void InjuryState::OnEnterState()
{
    AIState::OnEnterState();
    HaltPath(NavAgent());
    // The hit is a trigger fired once at entry, unlike the bool parameters that other states set
    // on each update.
    if (m_AnimParamMap && m_AnimController && AnimParamInfoExtenstions::IsValid(&m_AnimParamMap->Hit))
        m_AnimController->SetTrigger(m_AnimParamMap->Hit.NameHash);
    // Without a config the flinch lasts 0 s, and the first update already clears the injured flag.
    m_Timer = m_AIConfig ? m_AIConfig->InjuryState.RandomDuration() : 0.0f;
    const Agent* owner = Owner();
    // An attack position at almost exactly the origin counts as not given, and the enemy then does
    // not turn.
    if (owner && m_Blackboard && m_Blackboard->AttackPosition.SqrMagnitude() >= 1e-10f)
        RotateToDiraction(m_Blackboard->AttackPosition - owner->Position(), 0);
}

void InjuryState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    m_Timer -= frameTime;
    // The timer decides the flag. With a duration of 0.5 and updates of 0.25 s, the first leaves
    // 0.25 and keeps it set; the second leaves 0 and clears it, ending the flinch. A further hit
    // meanwhile does not restart the timer.
    if (m_Blackboard) m_Blackboard->SetIsInjured(m_Timer > 0);
}

void InjuryState::OnExitState()
{
    AIState::OnExitState();
    // Undoes the halt made at entry so that the next state can move the enemy.
    if (Engine::NavMeshAgent* nav = NavAgent()) nav->SetIsStopped(false);
    m_Timer = 0;
}

// ---- death ----

bool DisabledState::GetIsValid()
{
    // The base check is left out, so nothing it tests can hold death back.
    const Agent* owner = Owner();
    return owner && !owner->IsAlive();
}

void DisabledState::OnEnterState()
{
    AIState::OnEnterState();
    if (const Agent* owner = Owner())
        if (ComponentEmotes* emotes = owner->Emotes()) emotes->Deactivate();
    HaltPath(NavAgent());
    animParamInfo = m_AnimParamMap ? m_AnimParamMap->Dead : AnimParamInfo{};
}

void DisabledState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    if (AnimParamInfoExtenstions::IsValid(&animParamInfo)) SetBoolParam(m_AnimController, animParamInfo);
}

bool ZombieDeadState::GetIsValid()
{
    const Agent* owner = Owner();
    return owner && !owner->IsAlive();
}

// Unlike DisabledState, this one sets no death parameter on the animator itself.
void ZombieDeadState::OnEnterState()
{
    AIState::OnEnterState();
    if (const Agent* owner = Owner())
        if (ComponentEmotes* emotes = owner->Emotes()) emotes->Deactivate();
    HaltPath(NavAgent());
}

// ---- suspicion ----

bool SuspicionState::GetIsValid()
{
    if (!AIState::GetIsValid() || !m_Blackboard) return false;
    if (m_Blackboard->IsCharmed() || m_Blackboard->IsInjured() || m_Blackboard->IsDizzy() ||
        m_Blackboard->IsFear())
        return false;
    // A positive suspicion value is enough by itself. Otherwise the current target must be an
    // agent that the eyes also have as their target, and it must be hidden yet moving.
    if (m_Blackboard->Suspicion() > 0) return true;
    const Target* target = CurrentTarget(m_AIEntity);
    if (!target || target->Type() != ETargetType::Agent) return false;
    const Agent* agent = target->TargetAgent();
    const ComponentSensors* sensors = m_AIEntity->Sensors();
    const SensorEyes* eyes = sensors ? sensors->Eyes() : nullptr;
    return agent && eyes && eyes->Target() == agent && agent->IsHidden() && agent->IsMoving();
}

void SuspicionState::OnEnterState()
{
    AIState::OnEnterState();
    Agent* owner = Owner();
    if (const auto* enemy = dynamic_cast<const Enemy*>(owner))
        if (const Settings::EnemyAgentSettings* settings = enemy->EnemySettings())
            ShowEmote(owner, settings->PlayerInBoxEmoteID);
    // Its own position as destination keeps the enemy on the spot while it turns to the target.
    if (owner) GoTo(owner->Position(), 0, true);
    // The radar item shown here is taken off in OnExitState, which must send the same owner and
    // item type.
    Messages::Send(MessageID::HUD::RadarShowItem, owner, std::any(GUI::ERadarItemType::Suspicion));
}

void SuspicionState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    const Target* target = CurrentTarget(m_AIEntity);
    const Agent* owner = Owner();
    if (target && target->Type() == ETargetType::Agent && target->TargetAgent() && owner)
        RotateToDiraction(target->TargetAgent()->Position() - owner->Position(), 0);
    else
        IsFinished = true;
}

void SuspicionState::OnExitState()
{
    AIState::OnExitState();
    Messages::Send(MessageID::HUD::RadarHideItem, Owner(), std::any(GUI::ERadarItemType::Suspicion));
}

} // namespace Game::Gameplay
