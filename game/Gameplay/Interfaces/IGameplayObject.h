#pragma once
// A level object that the mission director initialises, resets after a lost life and de-initialises
// (interactive objects, triggers, zones, security devices, hiding places, traps, props).
namespace Game::Gameplay
{

class GameplayDirector;

class IGameplayObject
{
public:
    virtual ~IGameplayObject() = default;
    /// The object is ready for play.
    virtual bool IsInitialized() const = 0;
    virtual GameplayDirector* Director() const = 0;
    /// Remembers the director and prepares the object.
    virtual void Initialize(GameplayDirector* director) = 0;
    /// Drops subscriptions and handlers.
    virtual void Deinitialize() = 0;
    /// Back to the start-of-life state after the player lost a life.
    virtual void Reset() = 0;
};

} // namespace Game::Gameplay
