#pragma once
// A door or openable container standing on an off-mesh link, which an enemy opens when it is in the way.
namespace Game::Gameplay
{

class Agent;

class IAIOpenableObject
{
public:
    virtual ~IAIOpenableObject() = default;
    /// The way is free.
    virtual bool IsOpen() const = 0;
    /// Opens it for the agent.
    virtual void ForceOpen(Agent* agent) = 0;
    virtual void ForceClose(Agent* agent) = 0;
};

} // namespace Game::Gameplay
