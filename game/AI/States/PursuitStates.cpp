/*
 * Moves an enemy towards its target, attacks, catches or taunts it, or brings it back to its guard
 * position. Each state's validity test decides when it may run, mostly from target type,
 * visibility and distance, and the limits are matched so that an attack can take over where an
 * approach ends. The three attack states share a base that finds the animator's attack behaviour
 * at spawn; they register callbacks on it at entry and clear them at exit, so that a strike or
 * shot falls on the animation's timing. Weapons, animation parameters and the navigation agent are
 * shared with other states, which is why exits undo what entries changed.
 */
#include "game/AI/States/PursuitStates.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/Fact.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/Sensors/SensorEyes.h"
#include "game/AI/StateMachines/AnimParamMap.h"
#include "game/AI/States/EnemyStateSupport.h"
#include "game/AI/Targets/Target.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Player.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/Animations/AnimController.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Misc/GizmoUtils.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

using namespace EnemyStateSupport;

namespace
{
constexpr float NEAR_OBJECT_DISTANCE = 0.2f;
// A wider stop distance for a second try when the position cannot be reached closely.
constexpr float FALLBACK_GOTO_DISTANCE = 2;
constexpr float MIN_OBJECT_DISTANCE = 1;
constexpr float LINE_OF_SIGHT_RADIUS = 0.4f;
constexpr float MELEE_DEAD_TARGET_ALERT = 2;
constexpr float TAUNT_TURN_SPEED = 500;

// The cast gives null for a weapon that is not a firearm, and the ranged attacks then hold no
// weapon and never shoot.
WeaponFirearm* CurrentFirearm(const Agent* agent)
{
    const ComponentWeapons* weapons = agent ? agent->WeaponComponent() : nullptr;
    return weapons ? dynamic_cast<WeaponFirearm*>(weapons->CurrentWeapon()) : nullptr;
}

void AttackWithCurrentWeapon(const Agent* agent)
{
    const ComponentWeapons* weapons = agent ? agent->WeaponComponent() : nullptr;
    if (Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr) weapon->Attack();
}

float DistanceTo(const Agent* owner, Engine::Vector3 position)
{
    // Without an owner the distance reads as 0, which passes the "near enough" tests below.
    return owner ? Engine::Vector3::Distance(owner->Position(), position) : 0.0f;
}

// The reactions that keep an enemy from fighting.
bool IsDistracted(const Blackboard* b, bool injury)
{
    // Injury counts only on request: the melee attack passes false, so this check does not stop an
    // injured enemy from striking.
    return b && (b->IsCharmed() || b->IsDizzy() || b->IsFear() || (injury && b->IsInjured()));
}
} // namespace

// ---- animated attack base ----

AnimatedAttackStateBase::AnimatedAttackStateBase(IAIEntity* entity)
    : AIState(entity), m_Self(std::make_shared<AnimatedAttackStateBase*>(this))
{
}

// The behaviour belongs to the animator and can outlive this state, so its callbacks are removed
// here too.
AnimatedAttackStateBase::~AnimatedAttackStateBase() { ClearCallbacks(); }

void AnimatedAttackStateBase::OnSpawned()
{
    Agent* owner = Owner();
    m_Behaviour.Reset(
        owner ? WeaponSMBehaviour::GetBehaviour(owner->Animator(), WeaponSMBehaviour::EType::Attack)
              : nullptr);
}

void AnimatedAttackStateBase::OnDespawned()
{
    // Before the reset, because clearing needs the behaviour that m_Behaviour still refers to.
    ClearCallbacks();
    m_Behaviour.Reset();
}

void AnimatedAttackStateBase::RegisterCallbacks(bool withEnterAndExit)
{
    WeaponSMBehaviour* behaviour = m_Behaviour.Get();
    if (!behaviour) return;
    // The callbacks hold only a weak reference to the token that this state owns. Once the state
    // is destroyed, lock() gives null and a late animation event does nothing instead of calling
    // into a dead object.
    const std::weak_ptr<AnimatedAttackStateBase*> weak = m_Self;
    WeaponSMBehaviourExtensions::RegisterTiming(behaviour,
                                                [weak](WeaponSMBehaviour*)
                                                {
                                                    if (auto self = weak.lock())
                                                        (*self)->OnAttackTimingDone();
                                                });
    // The enter and exit events matter only to the animated ranged attack, which follows the whole
    // animation; the other two attacks need just the moment of the strike.
    if (!withEnterAndExit) return;
    WeaponSMBehaviourExtensions::RegisterEnter(behaviour,
                                               [weak](WeaponSMBehaviour*)
                                               {
                                                   if (auto self = weak.lock()) (*self)->OnAttackStarted();
                                               });
    WeaponSMBehaviourExtensions::RegisterExit(behaviour,
                                              [weak](WeaponSMBehaviour*)
                                              {
                                                  if (auto self = weak.lock()) (*self)->OnAttackEnded();
                                              });
}

void AnimatedAttackStateBase::ClearCallbacks() { WeaponSMBehaviourExtensions::Clear(m_Behaviour.Get()); }

// ---- pursuit ----

bool PursuitState::GetIsValid()
{
    if (!AIState::GetIsValid() || IsDistracted(m_Blackboard, true)) return false;
    Target* target = ValidTarget(m_AIEntity);
    if (!target) return false;
    const Engine::Vector3 position = target->Position();
    // A limit of 0 or less means none. With a limit of 10, a target 12 m from the guard position
    // is refused however near it is to the enemy, so a guard is not lured away.
    if (m_MaxDistance > 0 && m_Blackboard &&
        Engine::Vector3::Distance(position, m_Blackboard->GuardPosition) > m_MaxDistance)
        return false;
    if (IsUnseenHiddenAgent(m_AIEntity, target)) return false;
    // The checks end with weapon reach, measured to the target's position on the navigation mesh
    // as the melee attack does. With a range of 1.5, an agent at 1.4 ends the pursuit and one at
    // 1.6 keeps it going. Objects skip that check, as they have to be walked up to.
    if (!GetIsValidPosition(position, 0)) return false;
    // In reach the attack takes over.
    if (target->Type() == ETargetType::Agent &&
        DistanceTo(Owner(), GetNavmeshPosition(position, 0)) < CurrentWeaponRange(Owner()))
        return false;
    return true;
}

void PursuitState::OnEnterState()
{
    AIState::OnEnterState();
    if (AIConfig* config = m_AIConfig.Get())
    {
        Speeches = Clips(config->PursuitState.Sounds);
        SetRunSpeed();
        if (const AIConfig::EmoteData* emote = FirstEmote(config->AlertState.Emotes))
            ShowEmote(Owner(), emote->ID);
        // The limit is drawn anew at each entry while guarding and is read by GetIsValid from then
        // on.
        if (m_Blackboard && m_Blackboard->IsGuarding())
            m_MaxDistance = config->GuardState.PursuitZone.GetRandomValue();
    }
    else
        SetRunSpeed();
}

void PursuitState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    // Repeated on every update, so the route follows a moving target.
    GoToTarget();
    Speak();
    SetAlertedByPlayerTarget();
}

void PursuitState::GoToTarget()
{
    Target* target = CurrentTarget(m_AIEntity);
    if (!target) return;
    const bool isAgent = target->Type() == ETargetType::Agent;
    const float stop =
        !isAgent ? NEAR_OBJECT_DISTANCE : (m_AIConfig ? m_AIConfig->PursuitState.StopDistance : 1.5f);
    const Engine::Vector3 position = target->Position();
    // The second call runs only if the first one fails, and the state gives up only when both do.
    if (!GoTo(position, stop, true) && !GoTo(position, FALLBACK_GOTO_DISTANCE, true)) IsFinished = true;
}

void PursuitState::OnDestinationReached()
{
    AIState::OnDestinationReached();
    if (Target* target = CurrentTarget(m_AIEntity))
    {
        // LookingForTarget accepts a lost-target or noise fact only once it is inspected, so this
        // mark is what lets a search follow the pursuit.
        if (target->Type() != ETargetType::Agent)
            if (Fact* fact = target->RelatedFact()) fact->IsInspected = true;
        if (target->Type() == ETargetType::Object)
            if (IAttractiveObject* source = target->TargetObject()) source->Inspect(Owner());
    }
    // Finishes even if the target was lost on the way and there is nothing to inspect.
    IsFinished = true;
}

void PursuitState::OnExitState()
{
    AIState::OnExitState();
    SetWalkSpeed();
}

void PursuitState::OnDrawGizmos()
{
    GizmoUtils::DrawWireCube(m_GoToDestination, {0.5f, 0.5f, 0.5f}, GizmoUtils::GetColor());
}

// ---- walking into weapon range ----

bool GoToWeaponRangeState::GetIsValid()
{
    if (!AIState::GetIsValid() || IsDistracted(m_Blackboard, true)) return false;
    Target* target = ValidTarget(m_AIEntity);
    if (!target || IsUnseenHiddenAgent(m_AIEntity, target)) return false;
    const Engine::Vector3 position = target->Position();
    // An object nearer than 1 m counts as reached; agents have no such lower limit here.
    if (target->Type() != ETargetType::Agent && DistanceTo(Owner(), position) < MIN_OBJECT_DISTANCE)
        return false;
    return GetIsValidPosition(position, 0);
}

void GoToWeaponRangeState::OnEnterState()
{
    AIState::OnEnterState();
    const AIConfig* config = m_AIConfig.Get();
    const AIConfig::EmoteData* emote = config ? FirstEmote(config->AlertState.Emotes) : nullptr;
    // The lines spoken on the way come from the settings of the alert emote. If there is no emote
    // or no settings for it, Speeches is left as it was.
    if (emote)
        if (auto* settings = Settings::SettingsManager::GetSettings<Settings::EmoteSettings>(emote->ID))
            Speeches = Clips(settings->Sounds);
    SetRunSpeed();
    if (emote) ShowEmote(Owner(), emote->ID);
}

void GoToWeaponRangeState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    if (Target* target = CurrentTarget(m_AIEntity))
    {
        // Heads for the target itself with stop distance 0, since range alone is not enough: the
        // walk may have to continue past a corner.
        if (!GoTo(target->Position(), 0, true)) IsFinished = true;
        if (target->Type() == ETargetType::Agent && m_Blackboard &&
            DistanceTo(Owner(), target->Position()) < m_Blackboard->WeaponRange)
        {
            // In range: done once the player can be shot at, walking on while the line is blocked.
            const ComponentSensors* sensors = m_AIEntity->Sensors();
            const SensorEyes* eyes = sensors ? sensors->Eyes() : nullptr;
            // Assigned on every update within range, so here the line of sight alone decides, even
            // over a failed GoTo just above. With a range of 8, an enemy at 7.5 m behind a wall
            // walks on and finishes on the update in which the line is clear. Without eyes it does
            // not finish here.
            IsFinished = eyes && eyes->IsValidLineOfSight(LINE_OF_SIGHT_RADIUS);
        }
    }
    Speak();
}

void GoToWeaponRangeState::OnDestinationReached()
{
    AIState::OnDestinationReached();
    if (Target* target = CurrentTarget(m_AIEntity))
    {
        // Done for every type of target, while only objects are inspected as well.
        target->Verified();
        if (target->Type() == ETargetType::Object)
            if (IAttractiveObject* source = target->TargetObject()) source->Inspect(Owner());
    }
    IsFinished = true;
}

void GoToWeaponRangeState::OnExitState()
{
    AIState::OnExitState();
    SetWalkSpeed();
}

// ---- melee attack ----

MeleeAttackState::MeleeAttackState(IAIEntity* entity) : AnimatedAttackStateBase(entity)
{
    if (const AIConfig* config = m_AIConfig.Get()) Speeches = Clips(config->PursuitState.Sounds);
}

bool MeleeAttackState::GetIsValid()
{
    if (!AIState::GetIsValid() || IsDistracted(m_Blackboard, false)) return false;
    Target* target = ValidTarget(m_AIEntity);
    if (!target || !IsVisibleAgentTarget(m_AIEntity, target)) return false;
    // Without a weapon there is nothing to strike with.
    if (!HasCurrentWeapon(Owner())) return false;
    // At exactly the weapon's range both this state and the pursuit are valid, since the pursuit
    // gives way only below it; that leaves no distance at which neither would accept a reachable
    // target.
    return DistanceTo(Owner(), GetNavmeshPosition(target->Position(), 0)) <= CurrentWeaponRange(Owner());
}

void MeleeAttackState::OnEnterState()
{
    AnimatedAttackStateBase::OnEnterState();
    SetRunSpeed();
    RegisterCallbacks(false);
    Target* target = CurrentTarget(m_AIEntity);
    // The victim is fixed at entry: the updates follow this agent even if the targets manager
    // switches to another.
    m_Target.Reset(target ? target->TargetAgent() : nullptr);
    // OnUpdate turns the enemy towards its victim itself, and the navigation agent would otherwise
    // turn it along its path. Exit hands the rotation back.
    if (Engine::NavMeshAgent* nav = NavAgent()) nav->SetUpdateRotation(false);
}

void MeleeAttackState::OnUpdate(float frameTime)
{
    AnimatedAttackStateBase::OnUpdate(frameTime);
    Agent* owner = Owner();
    Agent* target = m_Target.Get();
    if (!owner || !target)
    {
        IsFinished = true;
        return;
    }
    // A victim inside an object is pulled out before the enemy turns and moves towards it.
    if (target->InObject()) target->PullFromObject(owner);
    SetAttackAnim();
    RotateToDiraction(target->Position() - owner->Position(), 0);
    GoTo(target->Position(), 0, true);
    if (target->IsAlive())
        SetAlertedByPlayerTarget();
    else
    {
        // A dead victim ends the attack but leaves the enemy alerted; m_AIEntity is set here,
        // because owner was found through it.
        m_AIEntity->SetAlert(MELEE_DEAD_TARGET_ALERT);
        IsFinished = true;
    }
    Speak();
}

void MeleeAttackState::OnAttackTimingDone()
{
    // The weapon is looked up at the moment of the strike, so a change of weapon during the swing
    // is respected.
    AttackWithCurrentWeapon(Owner());
    if (const AIConfig* config = m_AIConfig.Get()) PlayRandomClip(Owner(), config->AttackState.Sounds);
}

void MeleeAttackState::OnExitState()
{
    AnimatedAttackStateBase::OnExitState();
    ClearCallbacks();
    if (Engine::NavMeshAgent* nav = NavAgent()) nav->SetUpdateRotation(true);
}

// ---- ranged attack ----

RangeAttackState::RangeAttackState(IAIEntity* entity) : AnimatedAttackStateBase(entity)
{
    if (m_AnimParamMap) m_AimingHash = m_AnimParamMap->Aiming.NameHash;
}

namespace
{
// Shared by both ranged attacks: a visible agent target, then the grace timer or the weapon range.
bool RangedAttackValid(const IAIEntity* entity, const Blackboard* blackboard, const Agent* owner, float timer)
{
    Target* target = ValidTarget(entity);
    if (!target || !IsVisibleAgentTarget(entity, target)) return false;
    // While the grace timer runs, distance is ignored, so a target stepping briefly out of range
    // does not break off the attack. Visibility is still required, as it was tested before.
    if (timer > 0) return true;
    return blackboard && DistanceTo(owner, target->Position()) <= blackboard->WeaponRange;
}

void SetAttackInt(AnimController* anim, const AnimParamMap* map)
{
    if (anim && map && AnimParamInfoExtenstions::IsValid(&map->Attack)) anim->SetInt(map->Attack.NameHash, 1);
}
} // namespace

bool RangeAttackState::GetIsValid()
{
    if (!AIState::GetIsValid() || IsDistracted(m_Blackboard, true)) return false;
    return RangedAttackValid(m_AIEntity, m_Blackboard, Owner(), m_Timer);
}

void RangeAttackState::OnEnterState()
{
    AnimatedAttackStateBase::OnEnterState();
    // Going to its own position makes the enemy stand still while it shoots.
    if (Agent* owner = Owner()) GoTo(owner->Position(), 0, true);
    // Held for the whole run; with no firearm in hand the enemy aims and turns but does not fire.
    m_Weapon.Reset(CurrentFirearm(Owner()));
    m_Timer = GRACE_TIME;
    if (const AIConfig* config = m_AIConfig.Get())
        if (const AIConfig::EmoteData* emote = FirstEmote(config->AttackState.Emotes))
            ShowEmote(Owner(), emote->ID);
    RegisterCallbacks(false);
}

void RangeAttackState::OnUpdate(float frameTime)
{
    AnimatedAttackStateBase::OnUpdate(frameTime);
    Agent* owner = Owner();
    if (!owner) return;
    if (m_AnimController && m_AimingHash != 0) m_AnimController->SetBool(m_AimingHash, true);
    Target* target = CurrentTarget(m_AIEntity);
    // Kept horizontal so that a target higher or lower does not tilt the enemy; without a target
    // it is zero.
    const Engine::Vector3 toTarget =
        target ? FlatDirection(owner->Position(), target->Position()) : Engine::Vector3::Zero();
    RotateToDiraction(toTarget, TURN_SPEED);
    m_Timer -= frameTime;
    WeaponFirearm* weapon = m_Weapon.Get();
    // Two ways to fire. Without an attack behaviour no animation event will come, so the shot is
    // made right here. With one, this update only starts the animation, and the shot follows in
    // OnAttackTimingDone.
    if (!m_Behaviour.Get())
    {
        Engine::Vector3 facing = owner->Forward();
        facing.y = 0;
        // Both vectors are flat and of length 1, so their dot product is the cosine of the angle
        // between them: 1 when facing the target, 0 when side-on.
        facing = facing.SqrMagnitude() < 1e-10f ? Engine::Vector3::Zero() : facing.Normalized();
        // The timer test gives the enemy time to aim after entry: it counts down from GRACE_TIME
        // and has to fall below FIRE_FROM_TIMER first.
        if (m_Timer < FIRE_FROM_TIMER && weapon && weapon->CanAttack() &&
            Engine::Vector3::Dot(toTarget, facing) > FIRE_COSINE)
        {
            weapon->Attack();
            SetAttackInt(m_AnimController, m_AnimParamMap);
        }
    }
    else if (weapon && weapon->CanAttack())
        SetAttackInt(m_AnimController, m_AnimParamMap);
    SetAlertedByPlayerTarget();
}

void RangeAttackState::OnAttackTimingDone()
{
    WeaponFirearm* weapon = m_Weapon.Get();
    // The weapon seen at entry may be gone by the time the animation reaches its shot.
    if (!weapon) return;
    weapon->Attack();
    if (const AIConfig* config = m_AIConfig.Get()) PlayRandomClip(Owner(), config->AttackState.Sounds);
}

void RangeAttackState::OnExitState()
{
    AnimatedAttackStateBase::OnExitState();
    ClearCallbacks();
}

// ---- animated ranged attack ----

AnimatedRangeAttackState::AnimatedRangeAttackState(IAIEntity* entity) : AnimatedAttackStateBase(entity)
{
    if (m_AnimParamMap && AnimParamInfoExtenstions::IsValid(&m_AnimParamMap->Aiming))
        m_AimingHash = m_AnimParamMap->Aiming.NameHash;
}

bool AnimatedRangeAttackState::GetIsValid()
{
    if (!AIState::GetIsValid() || IsDistracted(m_Blackboard, true)) return false;
    // A started animation is allowed to end even if the target hides, dies or leaves the range.
    // The distraction test stands before this line, so charm, dizziness, fear or injury still
    // break it off.
    if (m_IsAnimationRunning) return true;
    return RangedAttackValid(m_AIEntity, m_Blackboard, Owner(), m_Timer);
}

void AnimatedRangeAttackState::OnEnterState()
{
    AnimatedAttackStateBase::OnEnterState();
    if (Agent* owner = Owner()) GoTo(owner->Position(), 0, true);
    m_IsAnimationRunning = false;
    m_Weapon.Reset(CurrentFirearm(Owner()));
    m_Timer = RangeAttackState::GRACE_TIME;
    if (const AIConfig* config = m_AIConfig.Get())
        if (const AIConfig::EmoteData* emote = FirstEmote(config->AttackState.Emotes))
            ShowEmote(Owner(), emote->ID);
    // The exit event is needed here because the end of the animation is what finishes this state.
    RegisterCallbacks(true);
}

void AnimatedRangeAttackState::OnUpdate(float frameTime)
{
    AnimatedAttackStateBase::OnUpdate(frameTime);
    // The state can already be finished by now, for instance by OnAttackEnded; going on would set
    // the attack parameter again and could start another animation.
    if (IsFinished) return;
    Agent* owner = Owner();
    if (!owner) return;
    if (m_AnimController && m_AimingHash != 0) m_AnimController->SetBool(m_AimingHash, true);
    Target* target = CurrentTarget(m_AIEntity);
    RotateToDiraction(target ? FlatDirection(owner->Position(), target->Position()) : Engine::Vector3::Zero(),
                      RangeAttackState::TURN_SPEED);
    m_Timer -= frameTime;
    WeaponFirearm* weapon = m_Weapon.Get();
    // Once the shot has been fired CanAttack may turn false, so a running animation keeps the
    // parameter set by itself until it ends.
    if (m_IsAnimationRunning || (weapon && weapon->CanAttack()))
        SetAttackInt(m_AnimController, m_AnimParamMap);
    SetAlertedByPlayerTarget();
}

void AnimatedRangeAttackState::OnAttackTimingDone()
{
    WeaponFirearm* weapon = m_Weapon.Get();
    if (!weapon) return;
    weapon->Attack();
    if (const AIConfig* config = m_AIConfig.Get()) PlayRandomClip(Owner(), config->AttackState.Sounds);
}

void AnimatedRangeAttackState::OnAttackEnded()
{
    m_IsAnimationRunning = false;
    // One animation per entry: a further shot needs the state to be entered again.
    IsFinished = true;
}

void AnimatedRangeAttackState::OnExitState()
{
    AnimatedAttackStateBase::OnExitState();
    ClearCallbacks();
    // With the callbacks cleared, an interrupted animation no longer reports its end. A flag left
    // set would make GetIsValid accept the state without a target.
    m_IsAnimationRunning = false;
}

// ---- catch ----

CatchState::CatchState(IAIEntity* entity) : AIState(entity)
{
    const AIConfig* config = m_AIConfig.Get();
    if (!config || config->AttackState.Emotes.empty()) return;
    const std::vector<AIConfig::EmoteData>& emotes = config->AttackState.Emotes;
    // Drawn once at construction, so each catch by this enemy takes its sound from the same emote.
    const int index = CollectionExtensions::GetRandomElementIndex(emotes);
    m_Emote = Settings::SettingsManager::GetSettings<Settings::EmoteSettings>(
        emotes[static_cast<size_t>(index)].ID);
}

bool CatchState::GetIsValid()
{
    if (!AIState::GetIsValid()) return false;
    if (m_Blackboard && (m_Blackboard->IsDizzy() || m_Blackboard->IsFear())) return false;
    // A catch under way no longer depends on target or range, but dizziness and fear, tested
    // above, still stop it.
    if (m_IsAttacking) return true;
    // Asks only for a current target, not for a valid one as the attacks do.
    Target* target = CurrentTarget(m_AIEntity);
    if (!target || !IsVisibleAgentTarget(m_AIEntity, target)) return false;
    const float range = m_AIConfig ? m_AIConfig->PursuitState.CatchRange : 2.0f;
    return DistanceTo(Owner(), GetNavmeshPosition(target->Position(), 0)) <= range;
}

void CatchState::OnEnterState()
{
    AIState::OnEnterState();
    m_IsAttacking = true;
    if (Engine::NavMeshAgent* nav = NavAgent())
    {
        nav->SetSpeed(0);
        // The enemy is pinned in place for the catch: the navigation agent may neither move its
        // position nor follow a path until exit.
        nav->SetUpdatePosition(false);
        nav->SetIsStopped(true);
    }
    m_EndTime = CATCH_TIME;
    Target* target = CurrentTarget(m_AIEntity);
    // Only a Player can be caught; for another kind of agent the cast gives null and the state
    // merely plays out its time. The call is made once, at entry.
    if (auto* player = dynamic_cast<Player*>(target ? target->TargetAgent() : nullptr))
        player->Catch(Owner());
    if (m_Emote) PlayRandomClip(Owner(), m_Emote->Sounds);
}

void CatchState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    m_EndTime -= frameTime;
    // Time alone finishes the catch, whatever becomes of the target meanwhile.
    IsFinished = m_EndTime <= 0;
    SetAttackAnim();
    Agent* owner = Owner();
    if (Target* target = CurrentTarget(m_AIEntity); target && owner)
    {
        Engine::Vector3 d = target->Position() - owner->Position();
        RotateToDiraction(d.SqrMagnitude() < 1e-10f ? Engine::Vector3::Zero() : d.Normalized(), 0);
    }
}

void CatchState::OnExitState()
{
    AIState::OnExitState();
    m_EndTime = 0;
    // Has to be cleared, or GetIsValid would go on accepting the state with no target in range.
    m_IsAttacking = false;
    if (Engine::NavMeshAgent* nav = NavAgent())
    {
        nav->SetUpdatePosition(true);
        nav->SetIsStopped(false);
    }
}

// ---- taunt ----

bool TauntState::GetIsValid()
{
    if (!AIState::GetIsValid() || IsDistracted(m_Blackboard, true)) return false;
    Target* target = ValidTarget(m_AIEntity);
    if (!target || target->Type() != ETargetType::Agent) return false;
    const float range = DistanceTo(Owner(), target->Position());
    // The configured range may have a lower bound as well, and the distance is the direct one, not
    // snapped to the navigation mesh. Without a configuration the taunt is not valid.
    return m_AIConfig ? m_AIConfig->TauntState.Range.IsInRange(range) : false;
}

void TauntState::OnEnterState()
{
    AIState::OnEnterState();
    if (Engine::NavMeshAgent* nav = NavAgent())
    {
        // The old path is dropped as well as stopped, so the enemy does not resume it when
        // movement is allowed again.
        nav->ResetPath();
        nav->SetIsStopped(true);
    }
    // A copy, so the parameter stays the same for the whole taunt.
    animParamInfo = m_AnimParamMap ? m_AnimParamMap->Taunt : AnimParamInfo{};
    if (const AIConfig* config = m_AIConfig.Get(); config && !config->TauntState.Emotes.empty())
    {
        const int index = CollectionExtensions::GetRandomElementIndex(config->TauntState.Emotes);
        ShowEmote(Owner(), config->TauntState.Emotes[static_cast<size_t>(index)].ID);
    }
}

void TauntState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    // Sounds come before the parameter check, so a taunt without a usable animation is still
    // heard, though the enemy then does not turn.
    if (m_AIConfig && !m_AIConfig->TauntState.Sounds.Clips.empty()) UpdateSound(frameTime);
    if (!AnimParamInfoExtenstions::IsValid(&animParamInfo)) return;
    if (m_AnimController) m_AnimController->SetBool(animParamInfo.NameHash, true);
    Agent* owner = Owner();
    if (Target* target = CurrentTarget(m_AIEntity); target && owner)
        RotateToDiraction(target->Position() - owner->Position(), TAUNT_TURN_SPEED);
}

void TauntState::UpdateSound(float frameTime)
{
    m_NextSoundTime -= frameTime;
    if (m_NextSoundTime > 0) return;
    // m_AIConfig and a non-empty list are preconditions that OnUpdate has checked.
    std::vector<Engine::AssetRef<Engine::AudioClip>>& clips = m_AIConfig->TauntState.Sounds.Clips;
    std::shared_ptr<const Engine::AudioClip> clip =
        CollectionExtensions::GetRandomElement(clips, false).Shared();
    // The wait covers the clip itself plus a short pause, so taunts do not overlap: a clip of 2 s
    // is followed by the next after 2.25 to 2.5 s. A null clip adds no length, so another is tried
    // after 0.25 to 0.5 s.
    m_NextSoundTime = (clip ? clip->m_Length : 0.0f) + Engine::Random::Range(0.25f, 0.5f);
    Agent* owner = Owner();
    if (Engine::AudioSource* audio = owner ? owner->Audio() : nullptr; audio && clip)
        audio->PlayOneShot(clip);
}

// ---- guard ----

bool GuardState::GetIsValid()
{
    if (!AIState::GetIsValid()) return false;
    if (m_Blackboard && (m_Blackboard->IsInjured() || m_Blackboard->IsDizzy() || m_Blackboard->IsFear()))
        return false;
    // A target inside the pursuit zone does not keep the dog from returning.
    const float distance = m_Blackboard ? DistanceTo(Owner(), m_Blackboard->GuardPosition) : 0.0f;
    // Valid only outside the comfort zone: with a zone of 0 to 5, an enemy 7 m from its guard
    // position walks back and one at 4 m does not. Without a configuration the state is not valid.
    return !(m_AIConfig ? m_AIConfig->GuardState.ComfortZone.IsInRange(distance) : true);
}

void GuardState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    // Ordered again on every update, so a changed guard position is followed. This update sets no
    // finish; coming back into the comfort zone makes GetIsValid false.
    if (m_Blackboard) GoTo(m_Blackboard->GuardPosition, 1, true);
}

} // namespace Game::Gameplay
