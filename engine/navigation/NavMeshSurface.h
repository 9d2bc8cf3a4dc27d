#pragma once
// The baked navigation mesh of a scene: a tiled mesh with a tile cache, built from the scene's static
// colliders when the scene loads (on first use at the latest). Static means solid and enabled, on no
// body that physics moves, on no object with a navigation obstacle, and not on or under an agent or a
// character controller. Obstacles switched during a frame are carved together before the next query or
// agent step. Queries use the last surface enabled.
#include <memory>

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

namespace Engine
{

class NavMeshObstacle;
class OffMeshLink;
namespace NavigationDetail
{
struct SurfaceData;
struct SurfaceAccess;
}

class NavMeshSurface : public Component
{
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    /// The surface queries run on, or null.
    static NavMeshSurface* Active();

    /// Builds the mesh now from the scene's static colliders; false when nothing walkable was found.
    bool Bake();
    bool IsBaked() const;
    /// Seconds the last bake took (wall time, for tools and logs).
    double LastBakeSeconds() const { return m_LastBakeSeconds; }
    /// Counts up on every bake, carve and link change, so paths can tell they are stale.
    int Generation() const { return m_Generation; }
    int TileCount() const;

    float AgentRadius() const { return m_AgentRadius; }
    void SetAgentRadius(float r) { m_AgentRadius = r; }
    float AgentHeight() const { return m_AgentHeight; }
    void SetAgentHeight(float h) { m_AgentHeight = h; }
    float AgentClimb() const { return m_AgentClimb; }
    void SetAgentClimb(float c) { m_AgentClimb = c; }
    float AgentSlope() const { return m_AgentSlope; }
    void SetAgentSlope(float s) { m_AgentSlope = s; }
    float CellSize() const { return m_CellSize; }
    void SetCellSize(float s) { m_CellSize = s; }
    /// How many obstacles the tile cache holds (taken at the next bake, raised to the obstacles present
    /// then); carving one more is refused with an error.
    int MaxObstacles() const { return m_MaxObstacles; }
    void SetMaxObstacles(int n) { m_MaxObstacles = n; }
    /// Layers whose colliders are baked.
    int LayerMask() const { return m_LayerMask; }
    void SetLayerMask(int mask) { m_LayerMask = mask; }

    // Queries (Navigation:: functions forward here).
    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
    bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask);
    /// Triangles of the mesh polygons, three vertices each, for dumps and debug drawing.
    std::vector<Vector3> Triangles();

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstRun() override;
    void OnFrame(float dt) override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    friend class OffMeshLink;
    friend struct NavigationDetail::SurfaceAccess;
    bool EnsureBaked();
    /// Baked, with the obstacle changes asked for so far carved in.
    bool Ready();
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);
    void LinkChanged(OffMeshLink* link);
    void Settle();
    /// The mesh changed without a rebuild (a link switched): paths can tell; `opened` when a way may
    /// have opened.
    void Touched(bool opened);
    /// CalculatePath's search, on a ready mesh with the path's fields reset.
    bool PlanPath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);

    float m_AgentRadius = 0.4f;
    float m_AgentHeight = 1.8f;
    float m_AgentClimb = 0.4f;
    float m_AgentSlope = 45.0f;
    float m_CellSize = 0.15f;
    float m_CellHeight = 0.1f;
    int m_TileSize = 64;
    int m_LayerMask = ~0;
    int m_MaxObstacles = 2048;
    double m_LastBakeSeconds = 0;
    int m_Generation = 0;
    int m_OpenedGeneration = 0; // the last change that may have opened a way (a carve removed, a link on)
    std::unique_ptr<NavigationDetail::SurfaceData> m_Data;
};

} // namespace Engine
