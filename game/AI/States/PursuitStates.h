#pragma once
// The states that turn an enemy's target into action: chasing or walking to it, walking into weapon
// range, striking, shooting, catching the player, taunting him from a distance (the dog) and returning
// to a guarded point (the dog). In reach, the attack (later in every kind's list) takes over from the
// chase at the next validity check.
//
// The attack states register callbacks on the owner's attack animation behaviour at entry and clear
// them at exit and despawn; the callbacks hold the state weakly. Without a current weapon the weapon
// range is 0: the chase runs to its stop distance, a melee attack is never valid and the attack timings
// do nothing. The ranged attacks' 2 s grace timer counts down in every variant.
#include <memory>

#include "engine/core/Object.h"
#include "game/AI/StateMachines/AIState.h"
#include "game/Animations/AnimParamInfo.h"

namespace Game::Settings
{
class EmoteSettings;
}

namespace Game::Gameplay
{

class Agent;
class WeaponFirearm;
class WeaponSMBehaviour;

/// Base of the states driven by the attack animation's moments.
class AnimatedAttackStateBase : public AIState
{
public:
    explicit AnimatedAttackStateBase(IAIEntity* entity);
    ~AnimatedAttackStateBase() override;
    WeaponSMBehaviour* Behaviour() const { return m_Behaviour.Get(); }

protected:
    float ReactivationDuration() override { return 0; }
    /// Finds the owner animator's attack behaviour.
    void OnSpawned() override;
    void OnDespawned() override;
    /// Registers the state's timing hooks; the handlers hold the state weakly.
    void RegisterCallbacks(bool withEnterAndExit);
    void ClearCallbacks();
    /// The moments the behaviour reports.
    virtual void OnAttackStarted() {}
    virtual void OnAttackTimingDone() {}
    virtual void OnAttackEnded() {}

    Engine::Ref<WeaponSMBehaviour> m_Behaviour;

private:
    std::shared_ptr<AnimatedAttackStateBase*> m_Self;
};

class PursuitState : public AIState
{
public:
    explicit PursuitState(IAIEntity* entity) : AIState(entity) {}
    bool CountsAsPursuit() const override { return true; }
    /// How far from its guard point a guarding enemy's target may be; 0 for no limit.
    float MaxDistance() const { return m_MaxDistance; }

protected:
    float ReactivationDuration() override { return 0; }
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;
    void OnDestinationReached() override;
    void OnDrawGizmos() override;

private:
    void GoToTarget();
    float m_MaxDistance = 0;
};

class GoToWeaponRangeState : public AIState
{
public:
    explicit GoToWeaponRangeState(IAIEntity* entity) : AIState(entity) {}
    bool CountsAsPursuit() const override { return true; }

protected:
    float ReactivationDuration() override { return 0; }
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;
    void OnDestinationReached() override;
};

class MeleeAttackState : public AnimatedAttackStateBase
{
public:
    explicit MeleeAttackState(IAIEntity* entity);
    bool CountsAsPursuit() const override { return true; }

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;
    void OnAttackTimingDone() override;

private:
    Engine::Ref<Agent> m_Target;
};

class RangeAttackState : public AnimatedAttackStateBase
{
public:
    /// The grace at entry during which the attack stays valid at any distance.
    static constexpr float GRACE_TIME = 2;
    /// Without an animation behaviour, the attack fires only once the timer is below this.
    static constexpr float FIRE_FROM_TIMER = 1.5f;
    /// Cosine of the widest angle between facing and target at which it fires (about 25.8 degrees).
    static constexpr float FIRE_COSINE = 0.9f;
    static constexpr float TURN_SPEED = 270;

    explicit RangeAttackState(IAIEntity* entity);
    bool CountsAsPursuit() const override { return true; }
    float Timer() const { return m_Timer; }

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;
    void OnAttackTimingDone() override;

private:
    Engine::Ref<WeaponFirearm> m_Weapon;
    int m_AimingHash = 0;
    float m_Timer = 0;
};

class AnimatedRangeAttackState : public AnimatedAttackStateBase
{
public:
    explicit AnimatedRangeAttackState(IAIEntity* entity);
    bool IsAnimationRunning() const { return m_IsAnimationRunning; }
    float Timer() const { return m_Timer; }

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;
    void OnAttackStarted() override { m_IsAnimationRunning = true; }
    void OnAttackTimingDone() override;
    void OnAttackEnded() override;

private:
    Engine::Ref<WeaponFirearm> m_Weapon;
    int m_AimingHash = 0;
    float m_Timer = 0;
    bool m_IsAnimationRunning = false;
};

class CatchState : public AIState
{
public:
    static constexpr float CATCH_TIME = 1.5f;

    explicit CatchState(IAIEntity* entity);
    bool IsAttacking() const { return m_IsAttacking; }

protected:
    float ReactivationDuration() override { return 0; }
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;

private:
    float m_EndTime = 0;
    const Game::Settings::EmoteSettings* m_Emote = nullptr;
    bool m_IsAttacking = false;
};

class TauntState : public AIState
{
public:
    explicit TauntState(IAIEntity* entity) : AIState(entity) {}

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;

private:
    void UpdateSound(float frameTime);
    AnimParamInfo animParamInfo;
    float m_NextSoundTime = 0;
};

class GuardState : public AIState
{
public:
    explicit GuardState(IAIEntity* entity) : AIState(entity) {}

protected:
    float ReactivationDuration() override { return 2; }
    bool GetIsValid() override;
    void OnEnterState() override { SetRunSpeed(); }
    void OnUpdate(float frameTime) override;
    void OnExitState() override { SetWalkSpeed(); }
};

} // namespace Game::Gameplay
