#pragma once
// Base of every scripted object of the game: scene roots, gameplay objects, agents, pickups,
// managers and the like. It adds transform shortcuts to the engine component.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Game
{

class BaseBehaviour : public Engine::Component
{
public:
    ~BaseBehaviour() override = 0;

    /// World position of the object's own transform.
    Engine::Vector3 Position() const;
    void SetPosition(Engine::Vector3 position);
    /// The transform's forward unit vector.
    Engine::Vector3 Forward() const;
    /// The transform's world rotation.
    Engine::Quaternion Rotation() const;
    /// Activates or deactivates the whole scene object.
    void SetActive(bool active);

protected:
    BaseBehaviour() = default;
};

} // namespace Game
