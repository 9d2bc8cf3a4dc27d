#pragma once
// A decoy that charms enemies: they watch a random point around it, at a radius drawn from its range.
#include "game/Utils/FloatRange.h"

namespace Engine
{
class Transform;
}

namespace Game::Gameplay
{

class IDecoyObject
{
public:
    virtual ~IDecoyObject() = default;
    virtual Engine::Transform* Transform() const = 0;
    virtual const Game::Utils::FloatRange& Distance() const = 0;
};

} // namespace Game::Gameplay
