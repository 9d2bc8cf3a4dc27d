#pragma once
// Something the player can be inside: a hiding box or place, a ride, a camera view.
namespace Engine
{
class Transform;
}

namespace Game::Gameplay
{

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
    /// Lets the player out; the player then forgets the object.
    virtual void Exit(Player* player) = 0;
};

} // namespace Game::Gameplay
