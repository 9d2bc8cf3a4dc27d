#pragma once
// Movement helpers of the AI.
#include "engine/core/Routine.h"
#include "engine/navigation/NavMeshAgent.h"

namespace Game::Gameplay
{

class Agent;

class AIUtils
{
public:
    /// Walks an agent straight across an ordinary off-mesh link while its navigation agent waits on it,
    /// at the navigation speed (2 m/s when that is 0), facing the end point; one step a frame. Once the
    /// time the speed gives has passed and the agent is within 0.1 m, it is put on the end point and the
    /// link is completed. Ends early, rotation restored and the link left alone, when the navigation
    /// agent leaves the link by other means, and at once without an agent or navigation agent.
    static Engine::Routine TraverseOffMeshLink(Agent* agent, Engine::OffMeshLinkData link);
};

} // namespace Game::Gameplay
