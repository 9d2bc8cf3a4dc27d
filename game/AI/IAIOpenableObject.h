#pragma once
// A door or openable container standing on an off-mesh link that an enemy opens on its way, and that a
// scripted character opens or closes on command.
namespace Game::Gameplay
{

class Agent;

class IAIOpenableObject
{
public:
    virtual ~IAIOpenableObject() = default;
    /// Whether the way through is free.
    virtual bool IsOpen() const = 0;
    /// Opens it for the agent, without the usual checks.
    virtual void ForceOpen(Agent* agent) = 0;
    /// Closes it for the agent, without the usual checks.
    virtual void ForceClose(Agent* agent) = 0;
};

} // namespace Game::Gameplay
