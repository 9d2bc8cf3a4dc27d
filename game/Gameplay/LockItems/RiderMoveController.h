#pragma once
// One moving pin of a lock column: an upper or a bottom bar that travels along its column's local
// height from target to target of a move pattern, pausing at each, and slides out to its unlocked
// height when the column opens. The player's easier-lock-picking fraction slows its travel.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/LockItems/ILock.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Settings/LockpickSettings.h"

namespace Game::Gameplay::LockItems
{

/// The player's easier-lock-picking fraction (0 = no help).
using EasierLockpickSource = std::function<float()>;

class RiderMoveController : public BaseBehaviour, public ILock
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Takes the pattern of the current game; `dimensions` replace the editor-set heights when given.
    void Initialize(int16_t columnID, Settings::MovePatternSettings* pattern,
                    EasierLockpickSource easierLockpick, const RiderDimensionSettings* dimensions = nullptr);
    void SetStartPosition();
    void Restart();
    void ResetOnCompleted();
    void SetToUnlockPosition();
    bool IsMovePatternComplete() const { return m_CurrentMoveIndex == 0; }
    void OnMovePatternDone();

    LockItems::LockState LockState() const override { return m_LockState; }
    void Activate() override { m_LockState = LockState::Active; }
    void Deactivate() override { m_LockState = LockState::Deactive; }
    void Lock() override { m_LockState = LockState::Locking; }
    void Unlock() override { m_LockState = LockState::UnLocking; }

    Settings::LockRiderType LockRiderType() const { return m_LockRiderType; }
    void SetLockRiderType(Settings::LockRiderType type) { m_LockRiderType = type; }
    RiderDimensionSettings& Dimensions() { return m_RiderDimensionSettings; }
    Engine::Vector3 LocalPosition() const;
    void SetLocalPosition(Engine::Vector3 position);
    bool IsInitialized() const { return m_IsInitialized; }
    int16_t ColumnID() const { return m_ColumnID; }
    const Settings::MovePatternSettings* MovePattern() const { return m_MovePattern.Get(); }

    void OnFrame(float dt) override;

private:
    void SetFirstMove();
    void SetNextMove();
    Engine::Vector3 WithHeight(float y) const;
    /// Slides towards the target at the pattern's unlock speed; true on arrival.
    bool Slide(Engine::Vector3 target, float dt);
    void MoveCycle(float dt);
    /// Runs a pause of `seconds`; false while it lasts.
    static bool Pause(bool& started, float& left, float seconds, float dt);

    Settings::LockRiderType m_LockRiderType = Settings::LockRiderType::Upper;
    RiderDimensionSettings m_RiderDimensionSettings;
    int16_t m_ColumnID = 0;
    Engine::Ref<Settings::MovePatternSettings> m_MovePattern;
    Settings::MoveBase m_CurrentMove;
    int m_CurrentMoveIndex = 0;
    Engine::Vector3 m_FromPosition;
    Engine::Vector3 m_ToPosition;
    int m_RepeatPatternCount = 0;
    bool m_IsInitialized = false;
    bool m_IsDelayAfterGoalDone = false;
    bool m_IsMoveBaseDone = false;
    bool m_IsMovePatternDone = false;
    bool m_IsDelayAfterMovePatternDone = false;
    bool m_IsUnlocking = false;
    bool m_IsLocking = false;
    Engine::Vector3 m_UnlockPosition;
    Engine::Vector3 m_LockPosition;
    EasierLockpickSource m_GetEasierLockpickMod;
    LockItems::LockState m_LockState = LockState::Deactive;

    // The running pauses: the goal's (of the move whose target was reached) and the pattern's.
    float m_GoalDelay = 0;
    bool m_GoalPauseStarted = false;
    float m_GoalPauseLeft = 0;
    bool m_PatternPauseStarted = false;
    float m_PatternPauseLeft = 0;
};

} // namespace Game::Gameplay::LockItems
