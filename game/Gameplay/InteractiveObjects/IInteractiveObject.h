#pragma once
// Something the player can use by looking at it: a usable level object or a pickup.
namespace Game::Gameplay
{

class Agent;

class IInteractiveObject
{
public:
    virtual ~IInteractiveObject() = default;
    /// Uses the object for the agent.
    virtual void Interact(Agent* agent) = 0;
};

} // namespace Game::Gameplay
