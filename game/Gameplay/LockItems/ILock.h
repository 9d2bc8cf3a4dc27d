#pragma once
// Something of a lock that can be switched on, opened and closed again: a rider of a column.
#include "game/Gameplay/LockItems/LockTypes.h"

namespace Game::Gameplay::LockItems
{

class ILock
{
public:
    virtual ~ILock() = default;
    virtual LockItems::LockState LockState() const = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

} // namespace Game::Gameplay::LockItems
