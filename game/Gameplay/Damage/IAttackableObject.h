#pragma once
// Something weapons can hit: agents while alive, security cameras, breakable objects.
#include "engine/core/Math.h"

namespace Game::Gameplay
{

class IAttackableObject
{
public:
    virtual ~IAttackableObject() = default;
    virtual bool CanBeAttacked() const = 0;
    virtual Engine::Vector3 Velocity() const = 0;
};

} // namespace Game::Gameplay
