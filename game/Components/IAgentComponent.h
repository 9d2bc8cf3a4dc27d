#pragma once
// The contract between an agent and the parts it is built from: the agent alone drives every part
// through one fixed lifecycle, so no part runs a per-frame callback of its own.
namespace Game::Gameplay
{

class Agent;

class IAgentComponent
{
public:
    virtual ~IAgentComponent() = default;

    /// Once, when the agent is set up for the mission.
    virtual void Initialize(Agent* agent) = 0;
    /// Once, when the agent is torn down.
    virtual void Deinitialize(Agent* agent) = 0;
    /// The agent is being placed at a spawn point (before its own spawn hook).
    virtual void Spawn(Agent* agent) = 0;
    /// The agent's spawn is complete.
    virtual void Spawned(Agent* agent) = 0;
    /// The agent leaves play (first step of its despawn).
    virtual void Despawn(Agent* agent) = 0;
    /// The agent is being respawned (before its own respawn hook).
    virtual void Respawn(Agent* agent) = 0;
    /// The agent's respawn is complete.
    virtual void Respawned(Agent* agent) = 0;
    /// Once a frame while the agent's object is active, frame time in seconds.
    virtual void Update(float dt) = 0;
};

} // namespace Game::Gameplay
