/*
 * Moves one rider of a lock column up and down by changing its local height. OnFrame picks the
 * motion from the lock state: resting states do nothing, Locking and UnLocking slide to a fixed
 * height, and the remaining states run MoveCycle, which walks through the pattern's moves with
 * their pauses. Initialize must supply a pattern with at least one move, or OnFrame leaves the
 * rider where it is. Restart and ResetOnCompleted put it back at the pattern's start in the
 * Deactive state.
 */
#include "game/Gameplay/LockItems/RiderMoveController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay::LockItems
{

NJ_REGISTER_TYPE(RiderMoveController, "Game.Gameplay.LockItems.RiderMoveController", BaseBehaviour);

namespace
{
// Compared with squared lengths, so it means a distance of 0.00001.
constexpr float ARRIVED_SQR = 1e-10f;
}

void RiderMoveController::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_LockRiderType);
    NJ_FIELD(v, m_RiderDimensionSettings);
}

Engine::Vector3 RiderMoveController::LocalPosition() const
{
    return GetSceneObject()->GetTransform().LocalPosition();
}

void RiderMoveController::SetLocalPosition(Engine::Vector3 position)
{
    GetSceneObject()->GetTransform().SetLocalPosition(position);
}

// Keeps x and z of the present position, so the targets built from it differ from the rider's
// place in height alone.
Engine::Vector3 RiderMoveController::WithHeight(float y) const
{
    Engine::Vector3 p = LocalPosition();
    p.y = y;
    return p;
}

void RiderMoveController::Initialize(int16_t columnID, Settings::MovePatternSettings* pattern,
                                     EasierLockpickSource easierLockpick,
                                     const RiderDimensionSettings* dimensions)
{
    m_ColumnID = columnID;
    m_MovePattern.Reset(pattern);
    m_GetEasierLockpickMod = std::move(easierLockpick);
    // Copied before SetFirstMove, which derives the lock and unlock heights from these dimensions.
    // A null pointer keeps the values already set.
    if (dimensions) m_RiderDimensionSettings = *dimensions;
    m_IsInitialized = pattern != nullptr && !pattern->m_Moves.empty();
    if (m_IsInitialized) SetFirstMove();
}

// Places the rider at the pattern's start height and aims it at the first target. A missing or
// empty pattern leaves the position and the targets as they were.
void RiderMoveController::SetFirstMove()
{
    m_CurrentMoveIndex = 0;
    const Settings::MovePatternSettings* pattern = m_MovePattern.Get();
    if (!pattern || pattern->m_Moves.empty()) return;
    m_CurrentMove = pattern->m_Moves.front();
    m_FromPosition = WithHeight(pattern->m_StartPosition);
    m_ToPosition = WithHeight(m_CurrentMove.m_TargetPosition);
    SetLocalPosition(m_FromPosition);
    m_UnlockPosition = WithHeight(m_RiderDimensionSettings.UnlockPosition());
    m_LockPosition = WithHeight(m_RiderDimensionSettings.LockPosition());
}

void RiderMoveController::SetStartPosition()
{
    if (const Settings::MovePatternSettings* pattern = m_MovePattern.Get())
        SetLocalPosition(WithHeight(pattern->m_StartPosition));
}

void RiderMoveController::Restart()
{
    if (m_MovePattern.Get()) SetFirstMove();
    m_LockState = LockState::Deactive;
}

// Goes further than Restart: the repeat count and any pause still pending are cleared too, so the
// next game begins without a leftover delay.
void RiderMoveController::ResetOnCompleted()
{
    m_RepeatPatternCount = 0;
    m_CurrentMoveIndex = 0;
    m_IsMoveBaseDone = false;
    m_IsMovePatternDone = false;
    m_IsDelayAfterMovePatternDone = false;
    m_GoalPauseStarted = m_PatternPauseStarted = false;
    if (m_MovePattern.Get()) SetFirstMove();
    m_LockState = LockState::Deactive;
}

// Jumps to the unlock height without a slide. Deactive keeps OnFrame from moving the rider away
// again.
void RiderMoveController::SetToUnlockPosition()
{
    m_LockState = LockState::Deactive;
    SetLocalPosition(WithHeight(m_RiderDimensionSettings.UnlockPosition()));
}

void RiderMoveController::OnMovePatternDone()
{
    m_IsMovePatternDone = true;
    m_IsDelayAfterMovePatternDone = false;
    m_PatternPauseStarted = false;
    const Settings::MovePatternSettings* pattern = m_MovePattern.Get();
    if (pattern && m_CurrentMoveIndex == static_cast<int>(pattern->m_Moves.size()) - 1)
        ++m_RepeatPatternCount;
}

// Wraps around at the end: with three moves the index goes 0, 1, 2, 0. The pattern must exist and
// hold a move, which OnFrame and Initialize have checked by the time MoveCycle calls this.
void RiderMoveController::SetNextMove()
{
    const Settings::MovePatternSettings* pattern = m_MovePattern.Get();
    const int count = static_cast<int>(pattern->m_Moves.size());
    m_CurrentMoveIndex = m_CurrentMoveIndex + 1 >= count ? 0 : m_CurrentMoveIndex + 1;
    m_CurrentMove = pattern->m_Moves[static_cast<size_t>(m_CurrentMoveIndex)];
    m_ToPosition = WithHeight(m_CurrentMove.m_TargetPosition);
    m_FromPosition = LocalPosition();
}

// Returns true on arrival. Without a pattern the speed is 0, so the rider stays in place.
bool RiderMoveController::Slide(Engine::Vector3 target, float dt)
{
    const float speed = m_MovePattern.Get() ? m_MovePattern->m_UnlockSpeed : 0.0f;
    SetLocalPosition(Engine::Vector3::MoveTowards(LocalPosition(), target, speed * dt));
    return (LocalPosition() - target).SqrMagnitude() < ARRIVED_SQR;
}

bool RiderMoveController::Pause(bool& started, float& left, float seconds, float dt)
{
    if (!started)
    {
        started = true;
        left = seconds;
        return false;
    }
    left -= dt;
    if (left > 0) return false;
    started = false;
    return true;
}

void RiderMoveController::OnFrame(float dt)
{
    if (!m_IsInitialized || !m_MovePattern.Get()) return;
    switch (m_LockState)
    {
    case LockState::Deactive:
    case LockState::Lock:
    case LockState::Unlock:
        return;
    case LockState::UnLocking:
        if (Slide(m_UnlockPosition, dt)) m_LockState = LockState::Unlock;
        return;
    case LockState::Locking:
        if (Slide(m_LockPosition, dt)) m_LockState = LockState::Lock;
        return;
    default:
        MoveCycle(dt);
        return;
    }
}

// The pauses come before the movement and run one after the other: first the delay of the move
// just finished, then the pattern's own delay if the last move was reached. A frame that ends the
// final pause goes on to move the rider.
void RiderMoveController::MoveCycle(float dt)
{
    if (m_IsMoveBaseDone)
    {
        if (!m_IsDelayAfterGoalDone)
        {
            if (!Pause(m_GoalPauseStarted, m_GoalPauseLeft, m_GoalDelay, dt)) return;
            m_IsDelayAfterGoalDone = true;
        }
        m_IsMoveBaseDone = false;
    }
    if (m_IsMovePatternDone)
    {
        if (!m_IsDelayAfterMovePatternDone)
        {
            if (!Pause(m_PatternPauseStarted, m_PatternPauseLeft, m_MovePattern->m_DelayAfterMoves, dt))
                return;
            m_IsDelayAfterMovePatternDone = true;
        }
        m_IsMovePatternDone = false;
    }
    if ((LocalPosition() - m_ToPosition).SqrMagnitude() < ARRIVED_SQR)
    {
        // The pause belongs to the move whose target was just reached.
        m_GoalDelay = m_CurrentMove.m_DelayAfterGoal;
        m_IsMoveBaseDone = true;
        m_IsDelayAfterGoalDone = false;
        m_GoalPauseStarted = false;
        SetNextMove();
        // Index 0 after SetNextMove means the pattern has wrapped around. With a single move the
        // index stays 0, so each arrival ends the pattern and brings its delay.
        if (m_CurrentMoveIndex == 0)
        {
            m_IsMovePatternDone = true;
            m_IsDelayAfterMovePatternDone = false;
            m_PatternPauseStarted = false;
            if (m_MovePattern->m_Moves.size() == 1) ++m_RepeatPatternCount;
        }
        return;
    }
    // Read again in each moving frame, so a change takes effect in the middle of a move. A
    // fraction of 0.25 turns a speed of 4 into 3.
    const float f = m_GetEasierLockpickMod ? m_GetEasierLockpickMod() : 0.0f;
    // At 100 or more the riders hold their place rather than run away from their targets.
    const float speed = m_CurrentMove.m_Speed * std::max(0.0f, 1.0f - f);
    SetLocalPosition(Engine::Vector3::MoveTowards(LocalPosition(), m_ToPosition, speed * dt));
}

} // namespace Game::Gameplay::LockItems
