#pragma once
// Engine-internal: Detour objects behind a navigation surface and collider triangulation.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMesh.h"

namespace Engine
{

class Scene;
class SceneObject;
class Collider;
class OffMeshLink;
class NavMeshObstacle;
class NavMeshSurface;

namespace NavigationDetail
{

inline void Copy(float* dst, Vector3 v)
{
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}
inline Vector3 Vec(const float* f) { return {f[0], f[1], f[2]}; }

/// Polygons whose area bit is in the mask (each polygon's flags hold the bit of its area).
struct Filter : dtQueryFilter
{
    explicit Filter(int areaMask) { setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff)); }
};

/// Triangles in world space; `tris` holds three vertex indices each.
struct TriangleSoup
{
    std::vector<float> verts;
    std::vector<int> tris;
    void Add(Vector3 a, Vector3 b, Vector3 c);
    int VertexCount() const { return static_cast<int>(verts.size() / 3); }
    int TriangleCount() const { return static_cast<int>(tris.size() / 3); }
};

/// Appends the triangles of a collider (boxes, spheres and capsules as small polyhedra), faces outward
/// or, for meshes, facing up.
void AppendCollider(const Collider& c, TriangleSoup& out);
/// Static, solid, enabled colliders of the scene on the given layers.
void CollectStaticColliders(const Scene& scene, int layerMask, std::vector<const Collider*>& out);
/// Whether an object and all its ancestors are switched on.
bool ActiveChain(const SceneObject* o);

/// Every enabled off-mesh link of the process.
std::vector<OffMeshLink*>& Links();
OffMeshLink* FindLink(uint32_t id);

struct Compressor final : dtTileCacheCompressor
{
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

struct MeshProcess final : dtTileCacheMeshProcess
{
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
    /// The scene of the surface: only its links are built into its tiles.
    const Scene* scene = nullptr;
    std::vector<float> verts, rads;
    std::vector<unsigned char> dirs, areas;
    std::vector<unsigned short> flags;
    std::vector<unsigned int> ids;
};

struct SurfaceData
{
    ~SurfaceData();
    void Free();
    dtNavMesh* nav = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    Compressor compressor;
    dtTileCacheAlloc alloc;
    MeshProcess process;
    float origin[3] = {0, 0, 0};
    float tileWorld = 1;
    int tilesX = 0, tilesZ = 0;
    bool baked = false;
    bool pending = false; // obstacle requests not yet carved
    bool opened = false;  // one of them removes a carve
    int maxObstacles = 0;
    std::vector<Ref<NavMeshObstacle>> obstacles;

    /// The last paths planned, with what they were asked for: a guard asks the same way several times a
    /// frame (whether a target is reachable, where to stop, its walk), and the answer is the same until
    /// the mesh changes.
    struct PlannedPath
    {
        bool used = false;
        bool ok = false;
        Vector3 source, target;
        int areaMask = 0;
        int generation = 0;
        NavMeshPath path;
    };
    static constexpr size_t PLANNED_PATHS = 8;
    std::array<PlannedPath, PLANNED_PATHS> planned;
    size_t nextPlanned = 0;
};

/// For tools and benchmarks that call Detour directly on a surface's mesh.
struct SurfaceAccess
{
    static SurfaceData* Get(NavMeshSurface& s);
};

} // namespace NavigationDetail
} // namespace Engine
