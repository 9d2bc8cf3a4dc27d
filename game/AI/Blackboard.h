#pragma once
// An enemy's short-term AI memory: the alert, fear, charm and dizzy timers (seconds, counting down to
// 0), the suspicion level (0 .. 1) and the few points and values other parts of the game write for the
// AI. One per enemy, made with it and living as long as it; Reset returns it to its start values at
// every spawn, despawn and respawn.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Gameplay/Objects/IDecoyObject.h"

namespace Game::Gameplay
{

class Enemy;

class Blackboard
{
public:
    explicit Blackboard(Enemy* owner) : Owner(owner) {}

    Enemy* Owner = nullptr;
    /// Metres from which a ranged enemy attacks; 0 for melee or none.
    float WeaponRange = 0;
    /// Scene clock at death.
    float DeadTime = 0;
    /// Held weakly: a gone decoy reads as none.
    Engine::Ref<IDecoyObject> Decoy;
    /// Zero when the enemy guards nothing.
    Engine::Vector3 GuardPosition = Engine::Vector3::Zero();
    /// Where the weapon of the last hit stood, or zero.
    Engine::Vector3 AttackPosition = Engine::Vector3::Zero();

    float AlertTime() const { return m_AlertTime; }
    /// Above 0 also fills suspicion.
    void SetAlertTime(float value);
    float FearTime() const { return m_FearTime; }
    float CharmTime() const { return m_CharmTime; }
    float DizzyTime() const { return m_DizzyTime; }
    /// Stored only when the enemy's AI can be afraid, charmed or dizzy; otherwise ignored, so gadgets
    /// may write every enemy in range.
    void SetFearTime(float value);
    void SetCharmTime(float value);
    void SetDizzyTime(float value);
    float Suspicion() const { return m_Suspicion; }
    void SetSuspicion(float value) { m_Suspicion = value; }
    bool IsInjured() const { return m_IsInjured; }
    void SetIsInjured(bool value) { m_IsInjured = value; }

    bool IsAlerted() const { return m_AlertTime > 0; }
    bool IsFear() const { return m_FearTime > 0; }
    bool IsCharmed() const { return m_CharmTime > 0; }
    bool IsDizzy() const { return m_DizzyTime > 0; }
    bool IsGuarding() const { return GuardPosition.SqrMagnitude() >= 1e-10f; }

    /// Counts the timers down; suspicion stays full while the alert lasts.
    void Update(float frameTime);
    /// 0 stays 0; otherwise the timer less the frame, never below 0.
    static float UpdateTimer(float timer, float frameTime);
    void Reset();
    void ReportDead(float deadTime);

private:
    bool m_IsInjured = false;
    float m_AlertTime = 0;
    float m_Suspicion = 0;
    float m_FearTime = 0;
    float m_CharmTime = 0;
    float m_DizzyTime = 0;
};

} // namespace Game::Gameplay
