#pragma once
// The path guide: a small glowing object that runs along the navigation mesh from just ahead of the
// player to the current objective, showing the way, and fades out when it arrives. Its own navigation
// agent moves it; it turns itself towards the next corner. Its trail starts afresh with every run.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/navigation/NavMesh.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class NavMeshAgent;
class TrailRenderer;
} // namespace Engine

namespace Game::Gameplay
{

class NavigationAgent : public BaseBehaviour
{
public:
    /// Runs shorter than this straight distance are not started; within it the guide has arrived.
    static constexpr float MIN_NAVIGATION_DISTANCE = 0.5f;
    /// How far from a run's ends the navigation mesh may be.
    static constexpr float SNAP_DISTANCE = 2;
    static constexpr float HIDE_DURATION = 1;

    void OnFrame(float dt) override;

    /// Takes the navigation agent and trail of its object and stops the agent turning the object.
    void Initialize();
    /// Starts a run from `from` to `target`, both snapped to the mesh. False, starting nothing, when an
    /// end is off the mesh, the ends lie closer than 0.5 m, no path joins them or it is shorter than
    /// `minPathLength`.
    bool GoToPosition(Engine::Vector3 from, Engine::Vector3 target, float minPathLength);
    /// Ends a run: at once (switched off) or by shrinking away over a second.
    void Deactivate(bool immediate);
    /// A run or its fade-out is under way.
    bool IsActive() const { return m_IsActive || m_DeactivationRoutine.IsRunning(); }
    bool IsFading() const { return m_DeactivationRoutine.IsRunning(); }
    Engine::Vector3 TargetDestination() const { return m_TargetDestination; }
    Engine::NavMeshAgent* Agent() const { return m_NavMeshAgent.Get(); }
    Engine::TrailRenderer* Trail() const { return m_Trail.Get(); }

private:
    void RotateToTarget();
    Engine::Routine HideRoutine(float delay);

    Engine::Ref<Engine::NavMeshAgent> m_NavMeshAgent;
    Engine::Ref<Engine::TrailRenderer> m_Trail;
    Engine::Vector3 m_TargetDestination;
    bool m_IsActive = false;
    Engine::NavMeshPath m_Path;
    Engine::RoutineHandle m_DeactivationRoutine;
};

} // namespace Game::Gameplay
