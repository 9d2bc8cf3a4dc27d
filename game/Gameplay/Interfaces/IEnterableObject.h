#pragma once
// Something the player can be inside: a hiding box or place, a ride, a camera view.
#include "game/Utils/FloatRange.h"

namespace Engine
{
class Transform;
}

namespace Game::Gameplay
{

class IInteractiveObject;
class Player;

class IEnterableObject
{
public:
    virtual ~IEnterableObject() = default;
    virtual bool IsPlayerInside() const = 0;
    /// Whether a player inside may walk.
    virtual bool CanMove() const = 0;
    /// Whether a player inside may use interactions.
    virtual bool CanInteract() const = 0;
    virtual Engine::Transform* Transform() const = 0;
    /// What the player's horizontal look turns while inside (the body turns in a hiding box).
    virtual Engine::Transform* CameraHolder() const = 0;
    /// Vertical look limits in degrees while inside.
    virtual Game::Utils::FloatRange VerticalLookMax() const = 0;
    /// Lets the player out; the player then forgets the object.
    virtual void Exit(Player* player) = 0;
    /// Whether the player inside may use that object.
    virtual bool CanInteractWith(IInteractiveObject* object) const = 0;
};

} // namespace Game::Gameplay
