#pragma once
// Something the player can use by looking at it: a usable level object or a pickup.
namespace Game::Gameplay
{

class Agent;

class IInteractiveObject
{
public:
    virtual ~IInteractiveObject() = default;
    /// Uses the object for the agent; false when the use was refused.
    virtual bool Interact(Agent* agent) = 0;
};

} // namespace Game::Gameplay
