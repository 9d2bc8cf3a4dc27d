#pragma once
// Navigation-mesh queries on the baked surface: nearest point, paths with corners, straight rays.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine
{

class Scene;
class NavMeshSurface;

enum class ENavMeshPathStatus : int
{
    PathComplete = 0,
    PathPartial = 1,
    PathInvalid = 2
};

/// A computed path: its corners from start to end and whether it reaches the goal.
class NavMeshPath
{
public:
    /// A path through the given corners (for measuring, and for paths game code keeps). It runs through no
    /// mesh polygons, so agents refuse to follow it. Without corners the path is invalid whatever the status.
    static NavMeshPath FromCorners(std::vector<Vector3> corners,
                                   ENavMeshPathStatus status = ENavMeshPathStatus::PathComplete);
    const std::vector<Vector3>& Corners() const { return m_Corners; }
    /// Copies as many corners as fit; the count copied.
    int GetCornersNonAlloc(std::span<Vector3> out) const;
    ENavMeshPathStatus Status() const { return m_Status; }
    void ClearCorners();
    /// Length along the corners.
    float Length() const;

private:
    friend class NavMeshSurface;
    friend class NavMeshAgent;
    std::vector<Vector3> m_Corners;
    std::vector<uint64_t> m_Polys; // the corridor the path runs through
    Vector3 m_Target;              // the goal as asked for
    ENavMeshPathStatus m_Status = ENavMeshPathStatus::PathInvalid;
    int m_Generation = -1;         // the bake it was computed on
};

struct NavMeshHit
{
    Vector3 m_Position;
    Vector3 m_Normal;
    float m_Distance = 0;
    int m_Mask = 0;
    bool m_Hit = false;
};

namespace Navigation
{
inline constexpr int ALL_AREAS = -1;
inline constexpr int WALKABLE_AREA = 0;
inline constexpr int NOT_WALKABLE_AREA = 1;
inline constexpr int JUMP_AREA = 2;

/// The nearest mesh point within `maxDistance` of `source` on an allowed area.
bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
/// A path from the mesh point nearest `source` towards `target`; false when invalid.
bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
/// Walks a straight line over the mesh; true when an edge stops it before `target` (hit says where).
bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask);
/// The length of a path along its corners.
float PathLength(const NavMeshPath& path);

/// Writes the scene's colliders and the current navigation mesh as a Wavefront OBJ file
/// (objects "colliders" and "navmesh"); false, with a logged reason, when the file cannot be written.
bool DumpObj(const Scene& scene, const std::string& path);
} // namespace Navigation

} // namespace Engine
