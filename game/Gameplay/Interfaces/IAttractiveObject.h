#pragma once
// Something enemies come to inspect: a noise source announced by "noise.appeared" with itself as the
// sender.
#include "engine/core/Math.h"

namespace Game::Gameplay
{

class Agent;

class IAttractiveObject
{
public:
    virtual ~IAttractiveObject() = default;
    virtual Engine::Vector3 Position() const = 0;
    /// Hearing distance of the noise; 0 or less lets every listener use its own hearing range.
    virtual float MaxDistance() const = 0;
    /// An enemy has reached the noise.
    virtual void Inspect(Agent* agent) = 0;
};

} // namespace Game::Gameplay
