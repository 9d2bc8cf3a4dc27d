#pragma once
// An object whose lock the player picks in the lock-picking minigame; the HUD's lock-pick button calls
// Lockpick. The saved state keeps the progress of an interrupted attempt.
#include <memory>

namespace Game::Gameplay
{

namespace LockItems
{
class LockCaseCurrentState;
}

class ILockpickInteractiveObject
{
public:
    virtual ~ILockpickInteractiveObject() = default;
    virtual bool CanLockpick() const = 0;
    /// The HUD offers only the lock-pick button.
    virtual bool CanLockpickOnly() const = 0;
    virtual bool CanSaveState() const = 0;
    virtual std::shared_ptr<LockItems::LockCaseCurrentState> LockCaseCurrentState() const = 0;
    /// Starts the minigame on this lock.
    virtual void Lockpick() = 0;
};

} // namespace Game::Gameplay
