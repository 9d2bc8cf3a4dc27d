#pragma once
// The mission's arbiter of patrol-waypoint claims: it tells an enemy which waypoints of its spawn
// point's route it may walk to (free ones and its own) and keeps each enemy to one claim at a time.
#include <vector>

#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class Agent;
class PatrolWaypoint;
class Waypoint;

class WaypointsManager : public GameplayManager
{
public:
    /// Appends, in route order, each existing waypoint of the agent's route that is free or locked by
    /// the agent; the list is not cleared first.
    void GetAvailableWaypoints(const Agent* agent, std::vector<Waypoint*>& result) const;
    /// Claims a patrol waypoint that nobody holds, first freeing the agent's other claims on its route.
    bool LockWaypoint(Waypoint* waypoint, Agent* agent);
    /// Frees a patrol waypoint the agent holds.
    bool ReleaseWaypoint(Waypoint* waypoint, Agent* agent);
    void ReleaseLockedPatrolWaypoints(Agent* agent);
};

} // namespace Game::Gameplay
