#pragma once
// The small records and states of the lock-picking minigame: a rider's heights, a lock's progress
// kept between games, a column change report, and the states of riders, columns, case and pick.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/Settings/LockpickSettings.h"

namespace Game::Gameplay::LockItems
{

/// The two ways a rider travels; kept for the data, nothing steers by it.
enum class LockRiderMoveDirection : int
{
    ToCenter = 1,
    FromCenter = 2
};

enum class LockState : int
{
    Deactive = 0,
    Active = 1,
    Lock = 2,
    Unlock = 3,
    UnLocking = 4,
    Locking = 5,
    StartAsUnlock = 6
};

enum class GameState : int
{
    Play = 0,
    RestartGame = 1,
    GameOver = 2,
    Completed = 3,
    ColumnUnlocked = 4,
    IsBreak = 5,
    Collision = 6
};

enum class MovingState : int
{
    Staying = 0,
    MovingOnStartGamePosition = 1,
    MovingOnStartGamePositionInvisible = 2,
    StayingOnStartGamePosition = 3,
    MovingToStartLockingPosition = 4,
    MovingToLastStartLockingPosition = 5,
    StayingOnStartLockingPosition = 6,
    MovingToUnlockingPositon = 7,
    StayingOnUnlockingPosition = 8,
    StayingOnCompletedPosition = 9,
    StayingOnBreakPosition = 10,
    MovingToRestartLockingPosition = 11
};

/// A rider's local heights with its column open and closed again; set per rider in the lock template.
class RiderDimensionSettings
{
public:
    float m_UnlockPosition = 0;
    float m_LockPosition = 0;

    float UnlockPosition() const { return m_UnlockPosition; }
    float LockPosition() const { return m_LockPosition; }

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, m_UnlockPosition);
        NJ_FIELD(v, m_LockPosition);
    }
};

/// What a column change means for the case; built for an optional listener.
class UnlockResult
{
public:
    UnlockResult(bool isCaseUnlocked, bool isColumnUnlocked)
        : IsCaseUnlocked(isCaseUnlocked), IsColumnUnlocked(isColumnUnlocked)
    {
    }
    bool IsCaseUnlocked;
    bool IsColumnUnlocked;
};

/// Settings asset type of the lock-picking folder; it carries nothing.
class LockCaseSettings : public Engine::Object
{
};

/// One lockable object's lock progress for the mission (memory only). With CanSaveState an aborted
/// game resumes with the columns already opened; without it every game starts closed.
class LockCaseCurrentState
{
public:
    static constexpr int MAX_COLUMNS = 5;

    explicit LockCaseCurrentState(bool canSaveState) { Initialize(canSaveState); }

    void Initialize(bool canSaveState);
    void InitializeBehaviour(const Settings::LockpickBehaviour& behaviour) { LockpickBehaviour = behaviour; }
    void AddUnlockedColumn(int id);
    void Reset();

    /// The slots the latest game on this lock filled with a column, set when that game starts.
    void SetFilledColumns(std::vector<int> ids) { m_FilledColumnIDs = std::move(ids); }
    const std::vector<int>& FilledColumnIDs() const { return m_FilledColumnIDs; }
    bool IsColumnUnlocked(int id) const;
    /// Progress is saved and every slot the latest game filled is open.
    bool IsOpened() const;

    Settings::LockpickBehaviour LockpickBehaviour;
    std::vector<int> UnlockedColumnIDs;
    bool CanSaveState = false;
    bool IsAnyUnlockedColumns = false;

private:
    std::vector<int> m_FilledColumnIDs;
};

} // namespace Game::Gameplay::LockItems
