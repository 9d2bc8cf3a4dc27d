#pragma once
// What aims a weapon: where its attacks start, which way they go, which layers they may hit and whether
// the current target may be attacked at all. The owner's weapon component is the director of every
// weapon it carries.
#include "engine/core/Math.h"

namespace Game::Gameplay
{

class IAttackDirector
{
public:
    virtual ~IAttackDirector() = default;
    virtual Engine::Vector3 GetAttackPosition() = 0;
    /// Not necessarily of unit length; the weapons normalise it.
    virtual Engine::Vector3 GetAttackDirection() = 0;
    virtual int GetLayerMask() = 0;
    virtual bool IsValidTarget() = 0;
};

} // namespace Game::Gameplay
