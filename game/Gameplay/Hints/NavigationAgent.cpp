/*
 * Sends a guide object along a navigation path and retires it on arrival. GoToPosition checks the
 * whole route before it starts a run; OnFrame then turns the object and calls Deactivate once it
 * is near the target. Deactivate clears m_IsActive and either switches the object off or hands it
 * to HideRoutine, so a fading guide is tracked by its routine handle alone. Initialize must run
 * first to supply the agent.
 */
#include "game/Gameplay/Hints/NavigationAgent.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Renderer.h"
#include "game/Gameplay/Navigation/NavMeshUtils.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(NavigationAgent, "Game.Gameplay.NavigationAgent", BaseBehaviour);

void NavigationAgent::Initialize()
{
    m_NavMeshAgent.Reset(GetComponent<Engine::NavMeshAgent>());
    m_Trail.Reset(GetComponentInChildren<Engine::TrailRenderer>(true));
    m_Path = Engine::NavMeshPath();
    if (Engine::NavMeshAgent* agent = m_NavMeshAgent.Get()) agent->SetUpdateRotation(false);
}

// Each refusal comes before the object, its agent or the run state is changed, so a refused call
// leaves a current run going, although m_Path may already be overwritten.
bool NavigationAgent::GoToPosition(Engine::Vector3 from, Engine::Vector3 target, float minPathLength)
{
    constexpr int ALL = Engine::Navigation::ALL_AREAS;
    Engine::Vector3 start, end;
    // An end off the mesh refuses the run rather than leading to the world origin.
    if (!NavMeshUtils::GetSafeNavmeshPosition(from, ALL, start, SNAP_DISTANCE)) return false;
    if (!NavMeshUtils::GetSafeNavmeshPosition(target, ALL, end, SNAP_DISTANCE)) return false;
    if (Engine::Vector3::Distance(start, end) < MIN_NAVIGATION_DISTANCE) return false;
    if (!Engine::Navigation::CalculatePath(start, end, ALL, m_Path) ||
        m_Path.Status() == Engine::ENavMeshPathStatus::PathInvalid)
        return false;
    // This measures the way along the path, not the straight line: ends 3 m apart with a 12 m
    // detour between them pass a minimum of 10.
    if (NavMeshUtils::GetTotalPathDistance(&m_Path) < minPathLength) return false;

    // A fade that was cut short leaves the object partly shrunk.
    GetTransform().SetLocalScale(Engine::Vector3::One());
    // Off and on again: the trail drops the last run's points.
    SetActive(false);
    SetActive(true);
    Engine::NavMeshAgent* agent = m_NavMeshAgent.Get();
    if (agent)
    {
        agent->Warp(start);
        agent->SetIsStopped(false);
        agent->SetPath(m_Path);
    }
    // A leftover fade would switch the new run off at its end, and while its handle is running
    // OnFrame cannot detect arrival.
    StopRoutine(m_DeactivationRoutine);
    m_IsActive = true;
    m_TargetDestination = end;
    return true;
}

void NavigationAgent::OnFrame(float dt)
{
    (void)dt;
    if (!m_IsActive) return;
    if (!m_DeactivationRoutine.IsRunning() &&
        Engine::Vector3::Distance(Position(), m_TargetDestination) < MIN_NAVIGATION_DISTANCE)
    {
        Deactivate(false);
        return;
    }
    RotateToTarget();
}

void NavigationAgent::RotateToTarget()
{
    Engine::NavMeshAgent* agent = m_NavMeshAgent.Get();
    if (!agent) return;
    Engine::Vector3 direction = agent->SteeringTarget() - Position();
    // Only the heading counts, so the guide stays upright on slopes. With no horizontal distance
    // left it keeps its last heading, as a zero vector gives no direction.
    direction.y = 0;
    if (direction.SqrMagnitude() > 0) GetTransform().SetForward(direction.Normalized());
}

void NavigationAgent::Deactivate(bool immediate)
{
    if (!m_IsActive || m_DeactivationRoutine.IsRunning()) return;
    m_IsActive = false;
    m_TargetDestination = Engine::Vector3::Zero();
    if (Engine::NavMeshAgent* agent = m_NavMeshAgent.Get()) agent->Stop();
    if (immediate)
        SetActive(false);
    else
        m_DeactivationRoutine = StartRoutine(HideRoutine(HIDE_DURATION));
}

// Shrinks the object in step with time. With a delay of 1 and frames of 0.25 s the scale goes
// 0.75, 0.5, 0.25, 0 and the loop ends. A delay of zero skips the loop, and with it the division.
Engine::Routine NavigationAgent::HideRoutine(float delay)
{
    float remaining = delay;
    while (remaining > 0)
    {
        const float dt = Engine::Time::DeltaTime();
        remaining -= dt;
        const float scale = std::max(0.0f, GetTransform().LocalScale().x - dt / delay);
        GetTransform().SetLocalScale(Engine::Vector3::One() * scale);
        RotateToTarget();
        co_await Engine::NextFrame{};
    }
    // Full size is restored for the next run, in the same step that switches the object off.
    GetTransform().SetLocalScale(Engine::Vector3::One());
    m_DeactivationRoutine = {};
    // Last: switching the object off ends this routine.
    SetActive(false);
}

} // namespace Game::Gameplay
