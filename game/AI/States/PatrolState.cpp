/*
 * Walks the enemy to a single waypoint and then gives the waypoint back to the sensor that planned
 * it. Entry plans and starts the leg, updates only add speech, and arrival marks the state
 * finished. The sensor keeps the current waypoint, so this state holds no pointer to it and
 * fetches the sensor anew each time.
 */
#include "game/AI/States/PatrolState.h"

#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/Sensors/SensorWaypoints.h"
#include "game/Gameplay/Waypoints/Waypoint.h"

namespace Game::Gameplay
{

PatrolState::PatrolState(IAIEntity* entity) : AIState(entity)
{
    if (m_AIConfig) SetSpeeches(m_AIConfig->IdleState.Sounds);
}

SensorWaypoints* PatrolState::Sensor() const
{
    ComponentSensors* sensors = m_AIEntity ? m_AIEntity->Sensors() : nullptr;
    return sensors ? sensors->WayPoints() : nullptr;
}

bool PatrolState::GetIsValid()
{
    if (!AIState::GetIsValid()) return false;
    if (m_Blackboard && (m_Blackboard->IsCharmed() || m_Blackboard->IsInjured() || m_Blackboard->IsDizzy() ||
                         m_Blackboard->IsFear() || m_Blackboard->IsAlerted()))
        return false;
    SensorWaypoints* sensor = Sensor();
    if (!sensor || !sensor->HasPatrolWaypoints()) return false;
    return !HasReachableValidTarget();
}

void PatrolState::OnEnterState()
{
    AIState::OnEnterState();
    SetWalkSpeed();
    SensorWaypoints* sensor = Sensor();
    // Both planning and walking must succeed; otherwise control falls through to Finish.
    if (sensor && sensor->PlanNextWaypoint())
        if (Waypoint* waypoint = sensor->CurrentWaypoint(); waypoint && GoTo(waypoint->Position(), 0, true))
            return;
    Finish();
}

void PatrolState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    Speak();
}

void PatrolState::OnDestinationReached()
{
    AIState::OnDestinationReached();
    // The waypoint stays claimed until OnExitState releases it.
    IsFinished = true;
}

void PatrolState::Finish()
{
    IsFinished = true;
    if (SensorWaypoints* sensor = Sensor()) sensor->FinishCurrentWaypoint();
}

void PatrolState::OnExitState()
{
    // Also covers a leg broken off midway. After a failed start this is the second release,
    // following the one in Finish, so FinishCurrentWaypoint has to tolerate a repeated call.
    if (SensorWaypoints* sensor = Sensor()) sensor->FinishCurrentWaypoint();
    AIState::OnExitState();
}

} // namespace Game::Gameplay
