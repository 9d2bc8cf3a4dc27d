#pragma once
// A place the player can hide in: a hiding spot, a hiding interactive object or the hiding box.
namespace Game::Gameplay
{

class Player;

class IHidingPlace
{
public:
    virtual ~IHidingPlace() = default;
    /// Whether the place hides its user from eyes that watched him enter.
    virtual bool IsInvisibleAfterEnter() const = 0;
    /// Whether a player hidden in it may move.
    virtual bool CanMove() const = 0;
    virtual bool CanUse() const = 0;
    /// The player inside, or null.
    virtual Gameplay::Player* Player() const = 0;
    virtual void Use(Gameplay::Player* player) = 0;
    virtual void Leave(Gameplay::Player* player) = 0;
    /// An enemy has confirmed the hidden player.
    virtual void Invalidate() = 0;
};

} // namespace Game::Gameplay
