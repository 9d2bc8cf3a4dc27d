/*
 * Finds reachable positions on the navigation mesh and measures paths. A query snaps the wanted
 * position to the mesh, calculates a path to it into the shared path object, and lets the path's
 * status decide between the snapped point, the last reachable corner and failure. GetLastCorner
 * reads that same shared path, so it must follow the query it belongs to.
 */
#include "game/Gameplay/Navigation/NavMeshUtils.h"

#include "engine/navigation/NavMesh.h"

namespace Game::Gameplay
{

Engine::NavMeshPath& NavMeshUtils::Path()
{
    static Engine::NavMeshPath path;
    return path;
}

const Engine::NavMeshPath& NavMeshUtils::SharedPath() { return Path(); }

std::array<Engine::Vector3, NavMeshUtils::MAX_CORNERS>& NavMeshUtils::Corners()
{
    static std::array<Engine::Vector3, MAX_CORNERS> corners;
    return corners;
}

bool NavMeshUtils::SafePosition(Engine::Vector3 from, Engine::Vector3 near, int areaMask,
                                Engine::Vector3& result, float maxDistance)
{
    Engine::NavMeshPath& path = Path();
    // Cleared first, so a failed sample does not leave the corners of an earlier query behind.
    path.ClearCorners();
    result = Engine::Vector3::Zero();
    Engine::NavMeshHit hit;
    if (!Engine::Navigation::SamplePosition(near, hit, maxDistance, areaMask)) return false;
    if (!Engine::Navigation::CalculatePath(from, hit.m_Position, areaMask, path)) return false;
    switch (path.Status())
    {
    case Engine::ENavMeshPathStatus::PathComplete: result = hit.m_Position; return true;
    // The target itself is out of reach, so the end of the reachable stretch is the answer.
    case Engine::ENavMeshPathStatus::PathPartial: return GetLastCorner(result);
    case Engine::ENavMeshPathStatus::PathInvalid: break;
    }
    return false;
}

bool NavMeshUtils::GetSafeNavmeshPosition(Engine::Vector3 position, int areaMask, Engine::Vector3& result,
                                          float maxDistance)
{
    // Start and target are the same position, so the path runs from the raw position to its
    // snapped point.
    return SafePosition(position, position, areaMask, result, maxDistance);
}

bool NavMeshUtils::GetSafeNavmeshPosition(Engine::Vector3 origin, Engine::Vector3 destination, int areaMask,
                                          Engine::Vector3& result, float maxDistance)
{
    if (!SafePosition(origin, destination, areaMask, result, maxDistance)) return false;
    // Needed for partial paths: with a limit of 2, a path that stops 5 m short of the destination
    // is rejected. Here `result` keeps the rejected point instead of zero.
    return Engine::Vector3::Distance(result, destination) <= maxDistance;
}

bool NavMeshUtils::GetLastCorner(Engine::Vector3& corner)
{
    std::array<Engine::Vector3, MAX_CORNERS>& corners = Corners();
    const int count = Path().GetCornersNonAlloc(corners);
    // A single corner is no path to follow, so it counts as failure.
    if (count > 1)
    {
        corner = corners[static_cast<size_t>(count - 1)];
        return true;
    }
    corner = Engine::Vector3::Zero();
    return false;
}

float NavMeshUtils::GetTotalPathDistance(const Engine::NavMeshPath* path)
{
    if (!path) return 0;
    // Overwrites the shared corner buffer but leaves the shared path as it was.
    std::array<Engine::Vector3, MAX_CORNERS>& corners = Corners();
    const int count = path->GetCornersNonAlloc(corners);
    if (count < 2) return 0;
    float total = 0;
    // Adds the straight pieces between neighbours: corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4
    // = 7.
    for (int i = 1; i < count; ++i)
        total +=
            Engine::Vector3::Distance(corners[static_cast<size_t>(i - 1)], corners[static_cast<size_t>(i)]);
    return total;
}

} // namespace Game::Gameplay
