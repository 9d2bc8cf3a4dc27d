/*
 * Stores the timers and values an enemy's AI works from. Update takes the elapsed frame time and
 * counts the timers down, while a running alert holds suspicion at 1.
 */
#include "game/AI/Blackboard.h"

#include <algorithm>

#include "game/Agents/Enemy.h"

namespace Game::Gameplay
{

void Blackboard::SetAlertTime(float value)
{
    // Writing 0 ends the alert but leaves suspicion as it was.
    m_AlertTime = value;
    if (value > 0) m_Suspicion = 1;
}

void Blackboard::SetFearTime(float value)
{
    if (Owner && Owner->CanFear()) m_FearTime = value;
}

void Blackboard::SetCharmTime(float value)
{
    if (Owner && Owner->CanCharm()) m_CharmTime = value;
}

void Blackboard::SetDizzyTime(float value)
{
    if (Owner && Owner->CanDizzy()) m_DizzyTime = value;
}

float Blackboard::UpdateTimer(float timer, float frameTime)
{
    if (timer == 0) return 0;
    // A timer of 0.1 with a frame of 0.25 gives 0, not -0.15.
    return std::max(0.0f, timer - frameTime);
}

void Blackboard::Update(float frameTime)
{
    m_CharmTime = UpdateTimer(m_CharmTime, frameTime);
    SetDizzyTime(UpdateTimer(m_DizzyTime, frameTime));
    m_AlertTime = UpdateTimer(m_AlertTime, frameTime);
    m_FearTime = UpdateTimer(m_FearTime, frameTime);
    // Tested after the countdown, so the frame that ends the alert no longer refills suspicion;
    // Update does not lower it either.
    if (m_AlertTime > 0) m_Suspicion = 1;
}

void Blackboard::Reset()
{
    Decoy.Reset();
    m_IsInjured = false;
    m_FearTime = 0;
    SetFearTime(0);
    m_CharmTime = 0;
    m_AlertTime = 0;
    m_Suspicion = 0;
    SetDizzyTime(0);
    GuardPosition = Engine::Vector3::Zero();
    WeaponRange = 0;
    DeadTime = 0;
    AttackPosition = Engine::Vector3::Zero();
}

void Blackboard::ReportDead(float deadTime)
{
    DeadTime = deadTime;
    m_Suspicion = 0;
}

} // namespace Game::Gameplay
