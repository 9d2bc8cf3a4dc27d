/*
 * Turns a scene's static colliders into a tiled Detour mesh and answers nearest-point, path and
 * ray queries on it. A bake gathers triangles, sorts them by tile, rasterises each tile into
 * layers held by a tile cache, and builds the mesh tiles from those. Obstacle changes are then
 * queued on that cache and carved together by Settle, which Ready runs before a query touches the
 * mesh. Each bake, carve or link change raises a generation number, which decides whether a
 * remembered path still holds. The Navigation functions forward to the surface enabled last.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"

namespace Engine
{

using namespace NavigationDetail;

namespace
{
// Enabled surfaces in the order they were enabled, so the back is the current one. The list holds
// plain pointers, which is why surfaces take themselves out on disable and on destruction.
std::vector<NavMeshSurface*>& Surfaces()
{
    static std::vector<NavMeshSurface*> s;
    return s;
}

// Sizes the stack arrays in PlanPath and Raycast. It also caps the corners of a path, not just its
// polygons.
constexpr int MAX_PATH_POLYS = 512;

/// Unique across surfaces, so an agent never mistakes one surface's mesh for another's.
int NextGeneration()
{
    // The first number handed out is 1, so a surface still at 0 has never been baked or changed.
    static int generation = 0;
    return ++generation;
}
// Layers of one tile above this count are not stored. The tile cache capacity is computed from the
// same number, so the two must stay in step.
constexpr int MAX_LAYERS_PER_TILE = 8;
// Half sizes of the search box around a point: 2 to each side, 4 up and down.
const float DEFAULT_EXTENTS[3] = {2.0f, 4.0f, 2.0f};

// Smallest power of two not below v: 160 gives 256, 64 stays 64, and 0 gives 1.
unsigned int NextPow2(unsigned int v)
{
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Rounds down, so 256 gives 8 and 300 also gives 8. Both 0 and 1 give 0.
unsigned int Log2(unsigned int v)
{
    unsigned int r = 0;
    while (v >>= 1) ++r;
    return r;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Detour plumbing

namespace NavigationDetail
{
// Stores the layer as it is: the "compressed" form is a plain copy of the same size, so memory is
// traded for speed when tiles are rebuilt.
dtStatus Compressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                              const int maxCompressed, int* compressedSize)
{
    if (bufferSize > maxCompressed) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus Compressor::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                const int maxBufferSize, int* bufferSize)
{
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// Called by the tile cache whenever it builds a tile's mesh, so a link change reaches the mesh by
// rebuilding the link's tile. It sets the polygons' areas and flags, then supplies the off-mesh
// links.
void MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags)
{
    for (int i = 0; i < params->polyCount; ++i)
    {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = Navigation::WALKABLE_AREA;
        // One flag bit per area: area 3 gives flag 8. The mask keeps the shift inside the 16 bits
        // of a flag.
        polyFlags[i] = static_cast<unsigned short>(1u << (polyAreas[i] & 15));
    }
    // Links whose start lies in this tile.
    verts.clear();
    // These lists are members because params receives raw pointers into them, which are read after
    // this method has returned. They must not be touched until the tile is built.
    rads.clear();
    dirs.clear();
    areas.clear();
    flags.clear();
    ids.clear();
    for (OffMeshLink* l : Links())
    {
        // Without a scene set, links of every scene are taken.
        if (scene && l->GetSceneObject()->GetScene() != scene) continue;
        Vector3 s = l->StartWorld();
        Vector3 e = l->EndWorld();
        // The lower edge counts as inside and the upper edge does not, so a start exactly on a
        // border goes to one tile rather than two. Height is not compared here.
        bool inside = s.x >= params->bmin[0] && s.x < params->bmax[0] && s.z >= params->bmin[2] &&
                      s.z < params->bmax[2];
        if (!inside) continue;
        verts.insert(verts.end(), {s.x, s.y, s.z, e.x, e.y, e.z});
        rads.push_back(params->walkableRadius > 0 ? params->walkableRadius : 0.4f);
        dirs.push_back(l->BiDirectional() ? DT_OFFMESH_CON_BIDIR : 0);
        int area = std::clamp(l->Area(), 0, 15);
        areas.push_back(static_cast<unsigned char>(area));
        // A link switched off still goes into the mesh, but with no flag bits, so a filter that
        // asks for a matching bit passes it by.
        flags.push_back(l->Activated() ? static_cast<unsigned short>(1u << area) : 0);
        ids.push_back(l->LinkId());
    }
    params->offMeshConCount = static_cast<int>(ids.size());
    params->offMeshConVerts = verts.data();
    params->offMeshConRad = rads.data();
    params->offMeshConDir = dirs.data();
    params->offMeshConAreas = areas.data();
    params->offMeshConFlags = flags.data();
    params->offMeshConUserID = ids.data();
}

SurfaceData::~SurfaceData() { Free(); }

// The result of Ready is dropped: the caller gets the data even after a failed bake and has to
// check that a mesh exists.
SurfaceData* SurfaceAccess::Get(NavMeshSurface& s)
{
    s.Ready();
    return s.m_Data.get();
}

// The query goes first because it points into the mesh. Nulling the pointers makes repeated calls
// harmless, and the list of obstacles survives for the next bake.
void SurfaceData::Free()
{
    if (query) dtFreeNavMeshQuery(query);
    if (cache) dtFreeTileCache(cache);
    if (nav) dtFreeNavMesh(nav);
    query = nullptr;
    cache = nullptr;
    nav = nullptr;
    baked = false;
}
} // namespace NavigationDetail

// ---------------------------------------------------------------------------------------------
// Surface

NavMeshSurface::NavMeshSurface() : m_Data(std::make_unique<SurfaceData>()) {}

// Covers a surface destroyed while still listed; erasing one that is absent does nothing.
NavMeshSurface::~NavMeshSurface() { std::erase(Surfaces(), this); }

NavMeshSurface* NavMeshSurface::Active() { return Surfaces().empty() ? nullptr : Surfaces().back(); }

void NavMeshSurface::OnEnable()
{
    // Erasing first avoids a duplicate entry and moves a surface that is enabled again to the
    // back, making it the active one.
    std::erase(Surfaces(), this);
    Surfaces().push_back(this);
}

void NavMeshSurface::OnDisable() { std::erase(Surfaces(), this); }

void NavMeshSurface::OnFirstRun() { EnsureBaked(); }

// Carves what was queued even when no query asks for it; with nothing pending this returns at
// once.
void NavMeshSurface::OnFrame(float) { Settle(); }

bool NavMeshSurface::IsBaked() const { return m_Data->baked; }

// A failed bake leaves the flag false, so the next call tries the whole bake again.
bool NavMeshSurface::EnsureBaked() { return m_Data->baked || Bake(); }

bool NavMeshSurface::Ready()
{
    if (!EnsureBaked()) return false;
    if (m_Data->pending) Settle();
    return true;
}

// getMaxTiles is the capacity of the mesh, so slots without a header are empty and are skipped.
int NavMeshSurface::TileCount() const
{
    if (!m_Data->nav) return 0;
    int n = 0;
    const dtNavMesh* nav = m_Data->nav;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = nav->getTile(i); t && t->header) ++n;
    return n;
}

void NavMeshSurface::Touched(bool opened)
{
    m_Generation = NextGeneration();
    // Stays behind when a change could only block ways, which lets a holder of a path tell the two
    // kinds of change apart.
    if (opened) m_OpenedGeneration = m_Generation;
}

// Carves all queued obstacle requests into the mesh. Adding and removing only queue, so many
// changes in a frame cost one pass and one new generation.
void NavMeshSurface::Settle()
{
    SurfaceData& d = *m_Data;
    if (!d.cache || !d.pending) return;
    d.pending = false;
    // One update handles every queued request and rebuilds one touched tile.
    bool upToDate = false;
    // The cache rebuilds one tile per update, so this loops until it reports that it is up to
    // date. The bound ends the loop if that never happens.
    for (int guard = 0; guard < 4096 && !upToDate; ++guard)
        if (dtStatusFailed(d.cache->update(0, d.nav, &upToDate))) break;
    // Raised after the carving, so paths planned on the earlier mesh no longer match.
    Touched(d.opened);
    d.opened = false;
}

// Rebuilds everything from scratch. The old mesh is released before the checks, so a refused bake
// leaves the surface without a mesh. A tile or layer that fails to build is skipped and the bake
// goes on.
bool NavMeshSurface::Bake()
{
    auto started = std::chrono::steady_clock::now();
    SurfaceData& d = *m_Data;
    d.Free();
    // Done before the first early return, so paths on the freed mesh turn stale even when this
    // bake fails.
    Touched(true);
    // The obstacles' references belonged to the cache just freed. With the mark left set,
    // AddObstacle would skip them and they would not be carved into the new mesh.
    for (auto& o : d.obstacles)
        if (NavMeshObstacle* ob = o.Get()) ob->m_Added = false;

    Scene* scene = GetSceneObject() ? GetSceneObject()->GetScene() : nullptr;
    if (!scene) return false;
    // Settings come from scene files: ones the builder cannot work with are refused, not rasterised.
    // A tile's layers store their width in a byte.
    if (!(m_CellSize > 0) || !(m_CellHeight > 0) || m_TileSize < 1 || m_TileSize > 255 || !(m_AgentHeight > 0) ||
        !(m_AgentRadius >= 0) || !(m_AgentClimb >= 0) || !(m_AgentSlope >= 0))
    {
        // NaN settings end up here too, because the float checks are negated comparisons.
        Log::Error("Navigation surface '" + Name() + "': unusable bake settings");
        return false;
    }
    // Obstacles enabled before this surface was are picked up here.
    for (SceneObject* root : scene->Roots())
        for (NavMeshObstacle* ob : root->GetComponentsInChildren<NavMeshObstacle>())
            if (ob->IsActiveAndEnabled() &&
                std::find_if(d.obstacles.begin(), d.obstacles.end(), [ob](auto& r) { return r.Get() == ob; }) ==
                    d.obstacles.end())
                d.obstacles.emplace_back(ob);
    std::vector<const Collider*> colliders;
    CollectStaticColliders(*scene, m_LayerMask, colliders);
    TriangleSoup soup;
    for (const Collider* c : colliders) AppendCollider(*c, soup);
    if (soup.TriangleCount() == 0)
    {
        Log::Warning("Navigation surface '" + Name() + "' found no static geometry to bake");
        return false;
    }

    float bmin[3], bmax[3];
    rcCalcBounds(soup.verts.data(), soup.VertexCount(), bmin, bmax);
    const float cs = m_CellSize, ch = m_CellHeight;
    const int ts = m_TileSize;
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cs, &gw, &gh);
    // Rounded up so the last partial tile is kept: 130 cells with tiles of 64 give (130 + 63) / 64
    // = 3 tiles.
    d.tilesX = (gw + ts - 1) / ts;
    d.tilesZ = (gh + ts - 1) / ts;
    // Side of a tile in world units: 64 cells of 0.15 make 9.6.
    d.tileWorld = ts * cs;
    rcVcopy(d.origin, bmin);

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = m_AgentSlope;
    // Recast wants cells, and each rounding errs towards caution: height and radius go up, climb
    // goes down. With the defaults, height 1.8 / 0.1 gives 18, climb 0.4 / 0.1 gives 4, and radius
    // 0.4 / 0.15 = 2.67 gives 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(m_AgentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(m_AgentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(m_AgentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    // Margin rasterised around each tile so that erosion and filtering near its edge see the
    // neighbouring geometry. A radius of 3 cells gives 6, and a tile of 64 becomes 64 + 12 = 76
    // cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;

    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, bmin);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    // The tile cache takes these three in world units, unlike the cell counts in cfg above.
    tcp.walkableHeight = m_AgentHeight;
    tcp.walkableRadius = m_AgentRadius;
    tcp.walkableClimb = m_AgentClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = d.tilesX * d.tilesZ * MAX_LAYERS_PER_TILE;
    int present = 0;
    for (auto& o : d.obstacles)
        present += o.Get() != nullptr;
    // Obstacle references hold their index in 16 bits.
    d.maxObstacles = std::clamp(std::max(m_MaxObstacles, present), 1, 0xffff);
    tcp.maxObstacles = d.maxObstacles;

    d.cache = dtAllocTileCache();
    d.nav = dtAllocNavMesh();
    d.query = dtAllocNavMeshQuery();
    // Has to be set before tiles are built, since the link pass filters by it.
    d.process.scene = GetSceneObject()->GetScene();
    if (!d.cache || !d.nav || !d.query || dtStatusFailed(d.cache->init(&tcp, &d.alloc, &d.compressor, &d.process)))
    {
        Log::Error("Navigation surface '" + Name() + "': tile cache set-up failed");
        d.Free();
        return false;
    }
    dtNavMeshParams np{};
    rcVcopy(np.orig, bmin);
    np.tileWidth = d.tileWorld;
    np.tileHeight = d.tileWorld;
    // Tile and polygon indices share 22 bits, which leaves ten for the salt in a 32-bit polygon
    // reference. A grid of 5 by 4 tiles needs 160 slots, rounded to 256: 8 bits for tiles and 14
    // for polygons, or 16384 per tile. The cap of 14 keeps at least 8 bits for polygons.
    unsigned int tileBits = std::min(Log2(NextPow2(static_cast<unsigned int>(tcp.maxTiles))), 14u);
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (22 - tileBits);
    // The mesh must be initialised before the query that attaches to it. 4096 is the number of
    // search nodes, which bounds how far one path search can spread.
    if (dtStatusFailed(d.nav->init(&np)) || dtStatusFailed(d.query->init(d.nav, 4096)))
    {
        Log::Error("Navigation surface '" + Name() + "': mesh set-up failed");
        d.Free();
        return false;
    }

    // Triangles binned by tile so each tile rasterises only what touches it.
    std::vector<std::vector<int>> bins(static_cast<size_t>(d.tilesX * d.tilesZ));
    const float border = cfg.borderSize * cs;
    std::vector<unsigned char> triAreas;
    for (int t = 0; t < soup.TriangleCount(); ++t)
    {
        // Index 0 is world x and index 1 is world z; height plays no part in choosing a tile.
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k)
        {
            const float* v = &soup.verts[soup.tris[t * 3 + k] * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        // The range is widened by the border, so a triangle is also given to tiles that see it
        // only in their margin. With tiles of 9.6 and a border of 0.9, a triangle from x = 10 to
        // 12 past the origin yields floor(9.1 / 9.6) = 0 and floor(12.9 / 9.6) = 1, so it enters
        // both tiles. The clamps keep the indices inside the grid.
        int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - border - bmin[0]) / d.tileWorld)));
        int x1 = std::min(d.tilesX - 1, static_cast<int>(std::floor((hi[0] + border - bmin[0]) / d.tileWorld)));
        int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - border - bmin[2]) / d.tileWorld)));
        int z1 = std::min(d.tilesZ - 1, static_cast<int>(std::floor((hi[1] + border - bmin[2]) / d.tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bins[static_cast<size_t>(z * d.tilesX + x)].push_back(t);
    }

    rcContext ctx(false);
    std::vector<int> tileTris;
    for (int tz = 0; tz < d.tilesZ; ++tz)
        for (int tx = 0; tx < d.tilesX; ++tx)
        {
            const std::vector<int>& bin = bins[static_cast<size_t>(tz * d.tilesX + tx)];
            // No triangle reaches this tile, so it gets no layers and no mesh.
            if (bin.empty()) continue;
            rcConfig tc = cfg;
            // The tile's own square plus the margin on each side; the height range is that of the
            // whole scene.
            tc.bmin[0] = bmin[0] + tx * d.tileWorld - border;
            tc.bmin[1] = bmin[1];
            tc.bmin[2] = bmin[2] + tz * d.tileWorld - border;
            tc.bmax[0] = bmin[0] + (tx + 1) * d.tileWorld + border;
            tc.bmax[1] = bmax[1];
            tc.bmax[2] = bmin[2] + (tz + 1) * d.tileWorld + border;

            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
            // Each stage runs only if the ones before it succeeded, while the frees at the end run
            // either way.
            bool ok = solid && chf && lset &&
                      rcCreateHeightfield(&ctx, *solid, tc.width, tc.height, tc.bmin, tc.bmax, cs, ch);
            if (ok)
            {
                tileTris.clear();
                for (int t : bin)
                    for (int k = 0; k < 3; ++k) tileTris.push_back(soup.tris[t * 3 + k]);
                int nt = static_cast<int>(bin.size());
                // Must start at zero: rcMarkWalkableTriangles writes only the triangles that are
                // flat enough and leaves the others as they were.
                triAreas.assign(static_cast<size_t>(nt), 0);
                rcMarkWalkableTriangles(&ctx, tc.walkableSlopeAngle, soup.verts.data(), soup.VertexCount(),
                                        tileTris.data(), nt, triAreas.data());
                ok = rcRasterizeTriangles(&ctx, soup.verts.data(), soup.VertexCount(), tileTris.data(),
                                          triAreas.data(), nt, *solid, tc.walkableClimb);
            }
            if (ok)
            {
                // Order matters: this filter makes low steps walkable again and would override the
                // ledge filter if it ran after it.
                rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *solid);
                rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *solid);
                rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *solid);
                // Erosion pulls the walkable area back from walls by the agent radius. It comes
                // before the layers are cut, so the cached layers already hold the narrowed area.
                ok = rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid, *chf) &&
                     rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf) &&
                     rcBuildHeightfieldLayers(&ctx, *chf, tc.borderSize, tc.walkableHeight, *lset);
            }
            if (ok)
                for (int i = 0; i < std::min(lset->nlayers, MAX_LAYERS_PER_TILE); ++i)
                {
                    const rcHeightfieldLayer& layer = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    // Detour's tile y is the grid's z.
                    header.ty = tz;
                    header.tlayer = i;
                    rcVcopy(header.bmin, layer.bmin);
                    rcVcopy(header.bmax, layer.bmax);
                    header.width = static_cast<unsigned char>(layer.width);
                    header.height = static_cast<unsigned char>(layer.height);
                    header.minx = static_cast<unsigned char>(layer.minx);
                    header.maxx = static_cast<unsigned char>(layer.maxx);
                    header.miny = static_cast<unsigned char>(layer.miny);
                    header.maxy = static_cast<unsigned char>(layer.maxy);
                    header.hmin = static_cast<unsigned short>(layer.hmin);
                    header.hmax = static_cast<unsigned short>(layer.hmax);
                    unsigned char* data = nullptr;
                    int size = 0;
                    if (dtStatusFailed(dtBuildTileCacheLayer(&d.compressor, &header, layer.heights, layer.areas,
                                                             layer.cons, &data, &size)))
                        continue;
                    // On success the cache owns the buffer and frees it with the tile. On failure
                    // it is still ours and has to be freed here.
                    if (dtStatusFailed(d.cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                        dtFree(data);
                }
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightfieldLayerSet(lset);
            // Builds from whatever layers the cache holds for this column. Off-mesh links starting
            // here are added during this call.
            d.cache->buildNavMeshTilesAt(tx, tz, d.nav);
        }
    // Must precede the loop below, as AddObstacle only lists an obstacle while the surface is not
    // baked.
    d.baked = true;
    for (auto& o : d.obstacles)
        if (NavMeshObstacle* ob = o.Get()) AddObstacle(ob);
    Settle();
    m_LastBakeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

// Lists the obstacle and, on a baked surface, queues its carve. An obstacle that does not carve,
// or that comes before the bake, is just listed.
void NavMeshSurface::AddObstacle(NavMeshObstacle* o)
{
    SurfaceData& d = *m_Data;
    Ref<NavMeshObstacle> ref(o);
    if (std::find_if(d.obstacles.begin(), d.obstacles.end(), [o](auto& r) { return r.Get() == o; }) ==
        d.obstacles.end())
        d.obstacles.push_back(ref);
    if (!d.baked || o->m_Added || !o->m_Carve) return;
    Transform& t = o->GetSceneObject()->GetTransform();
    Vector3 scale = t.LossyScale();
    Vector3 center = t.TransformPoint(o->m_Center);
    dtObstacleRef r = 0;
    // Kept as a lambda so the same request can be made a second time after the queue has been
    // emptied.
    auto request = [&]() -> dtStatus {
        if (o->m_Shape == ENavMeshObstacleShape::Box)
        {
            // The box's world bounds: exact for quarter turns about the vertical.
            Vector3 he = Vector3::Scale(o->m_Size, scale) * 0.5f;
            Quaternion q = t.Rotation();
            // Each rotated half axis adds its absolute share to the world extents. A box of 2 by 1
            // by 2 turned 45 degrees about the vertical reaches 0.71 + 0.71 = 1.41 in x and z, or
            // 1.81 with an agent radius of 0.4.
            Vector3 ax = q * Vector3{he.x, 0, 0}, ay = q * Vector3{0, he.y, 0}, az = q * Vector3{0, 0, he.z};
            // Widened by the agent radius, as the bake keeps agents that far from walls.
            Vector3 ext{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x) + m_AgentRadius,
                        std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                        std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z) + m_AgentRadius};
            float mn[3], mx[3];
            Copy(mn, center - ext);
            Copy(mx, center + ext);
            return d.cache->addBoxObstacle(mn, mx, &r);
        }
        // A cylinder cannot be elliptical here, so the larger horizontal scale is used. Rotation
        // is ignored and the cylinder stays upright.
        float radius = o->m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)) + m_AgentRadius;
        float height = o->m_Height * std::fabs(scale.y);
        float pos[3];
        // The cache expects the centre of the base: a height of 2 centred at y = 1 starts at y =
        // 0.
        Copy(pos, center - Vector3{0, height * 0.5f, 0});
        return d.cache->addObstacle(pos, radius, height, &r);
    };
    dtStatus st = request();
    if (dtStatusFailed(st))
    {
        // The request queue is full, or every slot is taken (removed obstacles free theirs once carved):
        // carve what is queued and ask once more.
        Settle();
        st = request();
    }
    if (dtStatusFailed(st))
    {
        Log::Error("Navigation surface '" + Name() + "': obstacle '" + o->Name() +
                   "' not carved, the tile cache is full (" + std::to_string(d.maxObstacles) +
                   " obstacles; raise the surface's obstacle capacity)");
        return;
    }
    // Set only once the request was accepted. A refused obstacle stays in the list, so a later
    // bake tries it again.
    o->m_Added = true;
    o->m_Ref = r;
    // The pose at the time of the request, which the carved hole corresponds to.
    o->m_CarvedPos = t.Position();
    o->m_CarvedRot = t.Rotation();
    d.pending = true;
}

// Takes the obstacle off the list, along with entries whose object is gone, and queues the removal
// of its hole if one was carved.
void NavMeshSurface::RemoveObstacle(NavMeshObstacle* o)
{
    SurfaceData& d = *m_Data;
    std::erase_if(d.obstacles, [o](auto& r) { return r.Get() == o || !r.Get(); });
    if (!o->m_Added) return;
    o->m_Added = false;
    if (!d.cache) return;
    // A refused request usually means a full queue, so what is queued gets carved before asking
    // again.
    if (dtStatusFailed(d.cache->removeObstacle(o->m_Ref)))
    {
        Settle();
        d.cache->removeObstacle(o->m_Ref);
    }
    // Set after the possible Settle above, which clears both flags; set earlier, the second
    // request would be left uncarved.
    d.pending = true;
    d.opened = true;
}

void NavMeshSurface::LinkChanged(OffMeshLink* link)
{
    SurfaceData& d = *m_Data;
    // Nothing to rebuild yet: the bake reads the links itself.
    if (!d.baked) return;
    // Rebuild the tile holding the start so the link is (re)made with its current settings.
    float p[3];
    Copy(p, link->StartWorld());
    // floor rather than a plain cast: a start half a unit before the origin gives -1 and is
    // refused by the range check, where a cast would give tile 0. With the origin at -20 and tiles
    // of 9.6, x = 3 gives 23 / 9.6 = 2.39, tile 2.
    int tx = static_cast<int>(std::floor((p[0] - d.origin[0]) / d.tileWorld));
    int tz = static_cast<int>(std::floor((p[2] - d.origin[2]) / d.tileWorld));
    if (tx >= 0 && tz >= 0 && tx < d.tilesX && tz < d.tilesZ) d.cache->buildNavMeshTilesAt(tx, tz, d.nav);
    // Links of other tiles that moved out are dropped with their old tile on the next rebuild.
    Touched(true);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavMeshSurface::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask)
{
    hit = NavMeshHit{};
    // Written as a negation so that NaN is refused together with zero and negative distances.
    if (!Ready() || !(maxDistance > 0)) return false;
    Filter f(areaMask);
    float c[3], ext[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
    Copy(c, source);
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when nothing lies in the box, so both are
    // checked.
    if (dtStatusFailed(m_Data->query->findNearestPoly(c, ext, &f, &ref, nearest)) || !ref) return false;
    Vector3 p = Vec(nearest);
    float dist = Vector3::Distance(p, source);
    // The search area is a box, whose corners lie farther away than the distance asked for. With a
    // limit of 1, a point off by 0.8 in x and z is at 1.13 and is refused.
    if (dist > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    m_Data->nav->getTileAndPolyByRef(ref, &tile, &poly);
    hit.m_Position = p;
    // A fixed up vector, not the slope of the polygon found.
    hit.m_Normal = Vector3::Up();
    hit.m_Distance = dist;
    hit.m_Mask = poly ? 1 << poly->getArea() : 0;
    hit.m_Hit = true;
    return true;
}

namespace
{
/// Bit for bit, so a remembered answer is only ever given for the very same question.
bool Same(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
} // namespace

// Resets the path, then answers from a small store of recent results or plans anew. Ready has to
// come before the lookup, since carving changes the generation the entries are compared with.
bool NavMeshSurface::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path)
{
    path.ClearCorners();
    path.m_Polys.clear();
    path.m_Target = target;
    path.m_Status = ENavMeshPathStatus::PathInvalid;
    if (!Ready()) return false;
    SurfaceData& d = *m_Data;
    // Failed plans are remembered too, so repeating a hopeless request does not repeat the search.
    // Entries need no clearing when the mesh changes, because their generation no longer matches.
    for (const SurfaceData::PlannedPath& p : d.planned)
        if (p.used && p.generation == m_Generation && p.areaMask == areaMask && Same(p.source, source) &&
            Same(p.target, target))
        {
            path = p.path;
            return p.ok;
        }
    const bool ok = PlanPath(source, target, areaMask, path);
    SurfaceData::PlannedPath& slot = d.planned[d.nextPlanned];
    // The slots are used in a ring, so the oldest entry is overwritten first.
    d.nextPlanned = (d.nextPlanned + 1) % SurfaceData::PLANNED_PATHS;
    slot.used = true;
    slot.ok = ok;
    slot.source = source;
    slot.target = target;
    slot.areaMask = areaMask;
    slot.generation = m_Generation;
    slot.path = path;
    return ok;
}

// Snaps both ends to the mesh, finds a corridor of polygons between them, then pulls it straight
// into corners. False means an end had no mesh nearby or no corridor was found; a path that stops
// short still returns true, marked partial.
bool NavMeshSurface::PlanPath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path)
{
    path.m_Generation = m_Generation;
    Filter f(areaMask);
    dtNavMeshQuery& q = *m_Data->query;
    float s[3], e[3], sp[3], ep[3];
    Copy(s, source);
    Copy(e, target);
    dtPolyRef startRef = 0, endRef = 0;
    q.findNearestPoly(s, DEFAULT_EXTENTS, &f, &startRef, sp);
    if (!startRef) return false;
    q.findNearestPoly(e, DEFAULT_EXTENTS, &f, &endRef, ep);
    if (!endRef)
    {
        // Only the target gets this second, wider look, so a goal well off the mesh still gives a
        // path towards it. The source must be near the mesh.
        const float wide[3] = {20.0f, 20.0f, 20.0f};
        q.findNearestPoly(e, wide, &f, &endRef, ep);
        if (!endRef) return false;
    }
    dtPolyRef polys[MAX_PATH_POLYS];
    int n = 0;
    dtStatus st = q.findPath(startRef, endRef, sp, ep, &f, polys, &n, MAX_PATH_POLYS);
    if (dtStatusFailed(st) || n == 0) return false;
    // Partial covers a search cut short, a corridor that ends before the goal polygon, and a
    // target more than 0.5 * 2 = 1 unit from its snapped point.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[n - 1] != endRef ||
                   Vector3::Distance(Vec(ep), target) > 0.5f * (DEFAULT_EXTENTS[0]);
    // The corridor ends elsewhere, so the end moves to the point of its last polygon nearest the
    // target. Otherwise the straightening would aim at a point outside the corridor.
    if (polys[n - 1] != endRef) q.closestPointOnPoly(polys[n - 1], e, ep, nullptr);
    float straight[MAX_PATH_POLYS * 3];
    unsigned char flags[MAX_PATH_POLYS];
    dtPolyRef refs[MAX_PATH_POLYS];
    int ns = 0;
    q.findStraightPath(sp, ep, polys, n, straight, flags, refs, &ns, MAX_PATH_POLYS);
    for (int i = 0; i < ns; ++i) path.m_Corners.push_back(Vec(&straight[i * 3]));
    path.m_Polys.assign(polys, polys + n);
    path.m_Status = partial ? ENavMeshPathStatus::PathPartial : ENavMeshPathStatus::PathComplete;
    return true;
}

// True means the way is blocked and false means the target was reached. The ray walks along the
// mesh surface, so height differences do not stop it.
bool NavMeshSurface::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask)
{
    hit = NavMeshHit{};
    hit.m_Position = source;
    if (!Ready()) return true;
    Filter f(areaMask);
    dtNavMeshQuery& q = *m_Data->query;
    float s[3], e[3], sp[3];
    Copy(s, source);
    Copy(e, target);
    dtPolyRef startRef = 0;
    q.findNearestPoly(s, DEFAULT_EXTENTS, &f, &startRef, sp);
    // A source with no mesh nearby counts as blocked on the spot, with distance 0.
    if (!startRef)
    {
        hit.m_Hit = true;
        return true;
    }
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef visited[MAX_PATH_POLYS];
    int nv = 0;
    q.raycast(startRef, sp, e, &f, &t, normal, visited, &nv, MAX_PATH_POLYS);
    Vector3 start = Vec(sp);
    // Detour casts in the horizontal plane, so the end takes the start's height and t is applied
    // to a level line.
    Vector3 end{target.x, start.y, target.z};
    // Detour returns a very large t when no wall was met. Otherwise t is the fraction covered:
    // 0.25 on a line of 10 stops after 2.5.
    if (t > 1.0f)
    {
        hit.m_Position = target;
        hit.m_Distance = Vector3::Distance(start, target);
        return false;
    }
    Vector3 p = Vector3::LerpUnclamped(start, end, t);
    // The level line has no true height, so it is read from the last polygon the ray entered. If
    // that fails, the start's height stays.
    if (nv > 0)
    {
        float pp[3], h = 0;
        Copy(pp, p);
        if (dtStatusSucceed(q.getPolyHeight(visited[nv - 1], pp, &h))) p.y = h;
    }
    hit.m_Position = p;
    hit.m_Normal = Vec(normal);
    hit.m_Distance = Vector3::Distance(start, p);
    hit.m_Hit = true;
    return true;
}

// Bakes first if needed, then cuts each ground polygon into a fan around its first vertex.
std::vector<Vector3> NavMeshSurface::Triangles()
{
    std::vector<Vector3> out;
    if (!Ready()) return out;
    const dtNavMesh* nav = m_Data->nav;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
    {
        const dtMeshTile* t = nav->getTile(i);
        if (!t || !t->header) continue;
        for (int p = 0; p < t->header->polyCount; ++p)
        {
            const dtPoly& poly = t->polys[p];
            // A link polygon is a mere segment and has no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            // A polygon of 5 vertices gives 3 triangles: 0-1-2, 0-2-3 and 0-3-4.
            for (int k = 2; k < poly.vertCount; ++k)
            {
                out.push_back(Vec(&t->verts[poly.verts[0] * 3]));
                out.push_back(Vec(&t->verts[poly.verts[k - 1] * 3]));
                out.push_back(Vec(&t->verts[poly.verts[k] * 3]));
            }
        }
    }
    return out;
}

// Only settings are listed. Bake time and generations belong to the running mesh and are left out.
void NavMeshSurface::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_AgentRadius);
    NJ_FIELD(v, m_AgentHeight);
    NJ_FIELD(v, m_AgentClimb);
    NJ_FIELD(v, m_AgentSlope);
    NJ_FIELD(v, m_CellSize);
    NJ_FIELD(v, m_CellHeight);
    NJ_FIELD(v, m_TileSize);
    NJ_FIELD(v, m_LayerMask);
    NJ_FIELD(v, m_MaxObstacles);
}

NJ_REGISTER_TYPE(NavMeshSurface, "Engine.Navigation.NavMeshSurface", Component);

// ---------------------------------------------------------------------------------------------
// Paths and free functions

int NavMeshPath::GetCornersNonAlloc(std::span<Vector3> out) const
{
    // Corners that do not fit are left out, and the count returned is the number written.
    size_t n = std::min(out.size(), m_Corners.size());
    for (size_t i = 0; i < n; ++i) out[i] = m_Corners[i];
    return static_cast<int>(n);
}

// The target and the generation are kept; only the route and its status are reset.
void NavMeshPath::ClearCorners()
{
    m_Corners.clear();
    m_Polys.clear();
    m_Status = ENavMeshPathStatus::PathInvalid;
}

NavMeshPath NavMeshPath::FromCorners(std::vector<Vector3> corners, ENavMeshPathStatus status)
{
    NavMeshPath p;
    // Read before the corners are moved from below. An empty list gives an invalid path whatever
    // status was passed.
    p.m_Target = corners.empty() ? Vector3::Zero() : corners.back();
    p.m_Status = corners.empty() ? ENavMeshPathStatus::PathInvalid : status;
    p.m_Corners = std::move(corners);
    return p;
}

// Sum of the straight pieces between corners, so a path with fewer than two corners has length 0.
float NavMeshPath::Length() const
{
    float len = 0;
    for (size_t i = 1; i < m_Corners.size(); ++i) len += Vector3::Distance(m_Corners[i - 1], m_Corners[i]);
    return len;
}

namespace Navigation
{
bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask)
{
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s)
    {
        // Cleared so the caller does not read a hit left from an earlier call.
        hit = NavMeshHit{};
        return false;
    }
    return s->SamplePosition(source, hit, maxDistance, areaMask);
}

bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path)
{
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s)
    {
        path.ClearCorners();
        return false;
    }
    return s->CalculatePath(source, target, areaMask, path);
}

bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask)
{
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s)
    {
        hit = NavMeshHit{};
        hit.m_Position = source;
        // With no surface a ray counts as blocked at its source, so a caller does not take the way
        // for open.
        hit.m_Hit = true;
        return true;
    }
    return s->Raycast(source, target, hit, areaMask);
}

float PathLength(const NavMeshPath& path) { return path.Length(); }
} // namespace Navigation

} // namespace Engine
