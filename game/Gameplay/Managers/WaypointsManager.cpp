/*
 * Reads an agent's patrol route from its enemy spawn point and grants or frees claims on the
 * waypoints there. The manager stores nothing itself: each waypoint holds its own lock, and these
 * methods only ask and change it. An agent without an enemy spawn point has no route, so it is
 * offered no waypoints.
 */
#include "game/Gameplay/Managers/WaypointsManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(WaypointsManager, "Game.Gameplay.WaypointsManager", GameplayManager);

namespace
{
const EnemySpawnPoint* RouteOf(const Agent* agent)
{
    return agent ? dynamic_cast<const EnemySpawnPoint*>(agent->SpawnPoint()) : nullptr;
}
} // namespace

void WaypointsManager::GetAvailableWaypoints(const Agent* agent, std::vector<Waypoint*>& result) const
{
    const EnemySpawnPoint* point = RouteOf(agent);
    if (!point) return;
    for (const Engine::ObjectRef<PatrolWaypoint>& ref : point->PatrolWaypoints())
        if (PatrolWaypoint* waypoint = ref.Get())
            if (!waypoint->IsLocked() || waypoint->IsLockOwner(agent)) result.push_back(waypoint);
}

bool WaypointsManager::LockWaypoint(Waypoint* waypoint, Agent* agent)
{
    auto* patrol = dynamic_cast<PatrolWaypoint*>(waypoint);
    // Checked before anything is released, so a refused request leaves the agent's present claim
    // alone. A waypoint the agent already holds is refused too.
    if (!patrol || patrol->IsLocked()) return false;
    // Frees only claims on the agent's own route; one on a waypoint outside it would stay.
    ReleaseLockedPatrolWaypoints(agent);
    return patrol->Lock(agent);
}

bool WaypointsManager::ReleaseWaypoint(Waypoint* waypoint, Agent* agent)
{
    auto* patrol = dynamic_cast<PatrolWaypoint*>(waypoint);
    if (!patrol || !patrol->IsLockOwner(agent)) return false;
    return patrol->ReleaseLock(agent);
}

void WaypointsManager::ReleaseLockedPatrolWaypoints(Agent* agent)
{
    const EnemySpawnPoint* point = RouteOf(agent);
    if (!point) return;
    for (const Engine::ObjectRef<PatrolWaypoint>& ref : point->PatrolWaypoints())
        if (PatrolWaypoint* waypoint = ref.Get())
            if (waypoint->IsLockOwner(agent)) waypoint->ReleaseLock(agent);
}

} // namespace Game::Gameplay
