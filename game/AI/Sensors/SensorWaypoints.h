#pragma once
// The sense that plans an enemy's patrol over its spawn point's route. Without random patrol the route is
// walked in order; with it the waypoints of a cycle come in random order. Waypoints claimed by another
// enemy, the one just finished, those already used in the cycle and, where the waypoint asks for it,
// those without a complete path are skipped; once nothing is left a new cycle starts from the used ones.
#include <vector>

#include "engine/core/Object.h"
#include "engine/navigation/NavMesh.h"
#include "game/AI/Sensors/SensorBase.h"

namespace Game::Gameplay
{

class Waypoint;
class WaypointsManager;

class SensorWaypoints : public SensorBase
{
public:
    explicit SensorWaypoints(Agent* owner);

    Waypoint* CurrentWaypoint() const { return m_CurrentWaypoint.Get(); }
    Waypoint* LastWaypoint() const { return m_LastWaypoint.Get(); }

    /// Whether the route offers any waypoint now (free or the enemy's own).
    bool HasPatrolWaypoints();
    /// Finishes the current waypoint, then picks and claims the next one; false when none is left.
    bool PlanNextWaypoint();
    /// Frees the current waypoint's claim and makes it the last one.
    void FinishCurrentWaypoint();

protected:
    void OnInitialize() override;
    void OnClean() override;

private:
    bool LoadAvailableWaypoints();
    bool IsUsed(const Waypoint* waypoint) const;
    bool IsReachable(const Waypoint* waypoint);

    Engine::Ref<Waypoint> m_CurrentWaypoint;
    Engine::Ref<Waypoint> m_LastWaypoint;
    std::vector<Waypoint*> m_AvailableWaypoints;
    std::vector<Engine::Ref<Waypoint>> m_UsedWaypoints;
    Engine::NavMeshPath m_Path;
    Engine::Ref<WaypointsManager> m_Manager;
};

} // namespace Game::Gameplay
