/*
 * Picks the waypoints of a patrol one at a time. Planning first closes the current waypoint, then
 * refills the candidate list from the manager, strips it and claims one entry; the used list and
 * the last waypoint are the memory between calls. OnInitialize has to find the manager first,
 * since without it the list stays empty and planning fails.
 */
#include "game/AI/Sensors/SensorWaypoints.h"

#include "engine/core/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/WaypointsManager.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

namespace
{
// Room reserved up front to spare reallocations, not a limit on the route's length.
constexpr size_t LIST_CAPACITY = 64;
}

SensorWaypoints::SensorWaypoints(Agent* owner) : SensorBase(owner, nullptr)
{
    m_AvailableWaypoints.reserve(LIST_CAPACITY);
    m_UsedWaypoints.reserve(LIST_CAPACITY);
}

void SensorWaypoints::OnInitialize()
{
    const Gameplay::GameplayDirector* director = GameplayDirector();
    m_Manager.Reset(director ? director->GetGameplayManager<WaypointsManager>() : nullptr);
}

void SensorWaypoints::OnClean()
{
    m_CurrentWaypoint.Reset(nullptr);
    m_LastWaypoint.Reset(nullptr);
    m_UsedWaypoints.clear();
    m_AvailableWaypoints.clear();
}

// Refills the same list that LoadAvailableWaypoints filters, so a call discards any earlier
// filtering.
bool SensorWaypoints::HasPatrolWaypoints()
{
    m_AvailableWaypoints.clear();
    if (WaypointsManager* manager = m_Manager.Get())
        manager->GetAvailableWaypoints(Owner(), m_AvailableWaypoints);
    return !m_AvailableWaypoints.empty();
}

bool SensorWaypoints::IsUsed(const Waypoint* waypoint) const
{
    for (const Engine::Ref<Waypoint>& used : m_UsedWaypoints)
        if (used.Get() == waypoint) return true;
    return false;
}

bool SensorWaypoints::IsReachable(const Waypoint* waypoint)
{
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = owner ? owner->NavMeshAgent() : nullptr;
    if (!nav) return false;
    if (!Engine::Navigation::CalculatePath(nav->NextPosition(), waypoint->Position(), nav->AreaMask(),
                                           m_Path))
        return false;
    // A partial path ends short of the waypoint, so it counts as unreachable.
    return m_Path.Status() == Engine::ENavMeshPathStatus::PathComplete;
}

bool SensorWaypoints::LoadAvailableWaypoints()
{
    if (!HasPatrolWaypoints()) return false;
    const Waypoint* last = m_LastWaypoint.Get();
    // Walks backwards so that an erase shifts only entries already checked, and the survivors keep
    // their order.
    for (size_t i = m_AvailableWaypoints.size(); i-- > 0;)
    {
        Waypoint* candidate = m_AvailableWaypoints[i];
        if (IsUsed(candidate) || candidate == last || (candidate->ValidatePath() && !IsReachable(candidate)))
            m_AvailableWaypoints.erase(m_AvailableWaypoints.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // On a route A, B, C walked in order, finishing C leaves all three used and the list empty. It
    // is refilled as A, B, C, the used list is cleared and A comes next.
    if (m_AvailableWaypoints.empty())
    {
        // A new cycle: every waypoint used in the last one, in the order used.
        for (const Engine::Ref<Waypoint>& used : m_UsedWaypoints)
            if (Waypoint* w = used.Get()) m_AvailableWaypoints.push_back(w);
        m_UsedWaypoints.clear();
    }
    return !m_AvailableWaypoints.empty();
}

bool SensorWaypoints::PlanNextWaypoint()
{
    // Runs before the search, so when that fails the old waypoint is already released and no
    // current one is set.
    FinishCurrentWaypoint();
    if (!LoadAvailableWaypoints()) return false;
    Agent* owner = Owner();
    const auto* point = owner ? dynamic_cast<const EnemySpawnPoint*>(owner->SpawnPoint()) : nullptr;
    size_t index = 0;
    if (point && point->IsRandomPatrol() && m_AvailableWaypoints.size() > 1)
        index = static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(m_AvailableWaypoints.size())));
    Waypoint* next = m_AvailableWaypoints[index];
    m_CurrentWaypoint.Reset(next);
    if (!IsUsed(next)) m_UsedWaypoints.emplace_back(next);
    if (WaypointsManager* manager = m_Manager.Get()) manager->LockWaypoint(next, owner);
    return true;
}

void SensorWaypoints::FinishCurrentWaypoint()
{
    Waypoint* current = m_CurrentWaypoint.Get();
    if (!current) return;
    if (WaypointsManager* manager = m_Manager.Get()) manager->ReleaseWaypoint(current, Owner());
    m_LastWaypoint.Reset(current);
    m_CurrentWaypoint.Reset(nullptr);
}

} // namespace Game::Gameplay
