#pragma once
// An enemy's reactions to what is done to it: charmed by a decoy, a dog drawn by a meal, fear, dizziness
// after a stun, a flinch from a hit, and death. Their triggers are values on the blackboard that decoys,
// gadgets, stuns and hits write; they stand at the high-priority end of the kinds' lists. The suspicion
// state is in no kind's list.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/AI/StateMachines/AIState.h"
#include "game/Animations/AnimParamInfo.h"

namespace Game::Gameplay
{

class GameplayEffect;
class Waypoint;

class CharmedState : public AIState
{
public:
    explicit CharmedState(IAIEntity* entity);
    bool ProvidesCharm() const override { return true; }
    Engine::Vector3 WatchPosition() const { return m_Position; }
    bool IsPositionReached() const { return m_IsPositionReached; }
    /// A point near the decoy at its height, reachable within 1 m; the enemy's own position otherwise.
    Engine::Vector3 FindWatchPosition() const;

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;
    void OnDestinationReached() override;

private:
    bool m_IsPositionReached = false;
    Engine::Vector3 m_Position = Engine::Vector3::Zero();
    Engine::Ref<GameplayEffect> m_Effect;
    Engine::Vector3 m_LastDecoyPosition = Engine::Vector3::Zero();
    Engine::Ref<GameplayEffect> m_EffectTemplate;
};

class DogCharmedByMealState : public AIState
{
public:
    explicit DogCharmedByMealState(IAIEntity* entity) : AIState(entity) {}
    float EAT_TIME = 10;
    bool IsEating() const { return m_EatTimer > 0; }
    bool IsSleeping() const { return m_EatTimer < 0; }

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnDestinationReached() override;
    /// The next clean-up wakes the dog.
    void OnClean() override { m_EatTimer = 0; }

private:
    Engine::Vector3 FindDestination() const;
    // 0: not eating; counts down while eating, negative while sleeping.
    float m_EatTimer = 0;
    bool m_IsPositionReached = false;
    Engine::Vector3 m_Position = Engine::Vector3::Zero();
};

class FearState : public AIState
{
public:
    static constexpr float MAX_HEIGHT = 5;
    static constexpr float MIN_DISTANCE = 15;

    explicit FearState(IAIEntity* entity) : AIState(entity) { m_Waypoints.reserve(32); }
    float ReactivationDuration() override { return 0; }
    bool ProvidesFear() const override { return true; }
    /// A reachable waypoint at least minDistance from the point and not more than 5 m above it; the
    /// enemy's spawn point when none qualifies.
    Engine::Vector3 FindDestination(Engine::Vector3 from, float minDistance);

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnDestinationReached() override;

private:
    std::vector<Waypoint*> m_Waypoints;
};

class DizzyState : public AIState
{
public:
    explicit DizzyState(IAIEntity* entity) : AIState(entity) {}
    float ReactivationDuration() override { return 0; }
    bool ProvidesDizzy() const override { return true; }

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    /// An enemy that recovers from a stun is alert.
    void OnExitState() override;

private:
    AnimParamInfo animParamInfo;
};

class InjuryState : public AIState
{
public:
    explicit InjuryState(IAIEntity* entity) : AIState(entity) {}
    float ReactivationDuration() override { return 0.5f; }
    float Timer() const { return m_Timer; }

protected:
    /// A hit while waiting for reactivation clears the injured flag and causes no flinch.
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;

private:
    float m_Timer = 0;
};

class DisabledState : public AIState
{
public:
    explicit DisabledState(IAIEntity* entity) : AIState(entity) {}

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;

private:
    AnimParamInfo animParamInfo;
};

class ZombieDeadState : public AIState
{
public:
    explicit ZombieDeadState(IAIEntity* entity) : AIState(entity) {}

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
};

class SuspicionState : public AIState
{
public:
    explicit SuspicionState(IAIEntity* entity) : AIState(entity) {}

protected:
    bool GetIsValid() override;
    void OnEnterState() override;
    void OnUpdate(float frameTime) override;
    void OnExitState() override;
};

} // namespace Game::Gameplay
