/*
 * Turns a scene's colliders into world-space triangles for navigation, and can write them next to
 * the active navigation mesh as a Wavefront OBJ file. Collect walks the object tree down from the
 * roots; CollectStaticColliders runs it with the filter against moving things, DumpObj without it.
 * AppendCollider then chooses a triangulation by collider kind, and each shape ends up in
 * TriangleSoup::Add. Winding is settled just before that step: closed shapes face outward, mesh
 * triangles face up. The process-wide list of off-mesh links and its lookup by id are also kept
 * here.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine
{
namespace NavigationDetail
{

void TriangleSoup::Add(Vector3 a, Vector3 b, Vector3 c)
{
    // Must be read before the insert, so that it is the index of the first new vertex: with 6
    // vertices stored, the triangle becomes 6, 7, 8. Corners are not shared between triangles.
    int base = VertexCount();
    for (Vector3 v : {a, b, c}) verts.insert(verts.end(), {v.x, v.y, v.z});
    tris.insert(tris.end(), {base, base + 1, base + 2});
}

namespace
{
/// Adds a triangle turned so its normal points away from `inside`.
void AddOutward(TriangleSoup& out, Vector3 a, Vector3 b, Vector3 c, Vector3 inside)
{
    Vector3 n = Vector3::Cross(b - a, c - a);
    Vector3 centre = (a + b + c) / 3.0f;
    // A negative product means the normal points towards `inside`; swapping two corners reverses
    // it. The test uses transformed points, so a matrix that mirrors the shape still gives outward
    // faces. It relies on a convex shape with `inside` within it.
    if (Vector3::Dot(n, centre - inside) < 0) std::swap(b, c);
    out.Add(a, b, c);
}

/// Adds a triangle turned to face up (the mesh builder walks on up-facing sides).
void AddUpward(TriangleSoup& out, Vector3 a, Vector3 b, Vector3 c)
{
    // A vertical triangle has y = 0 here and keeps the order it came in.
    if (Vector3::Cross(b - a, c - a).y < 0) std::swap(b, c);
    out.Add(a, b, c);
}

void AddBox(TriangleSoup& out, const Matrix4x4& m, Vector3 center, Vector3 size)
{
    Vector3 h = size * 0.5f;
    Vector3 p[8];
    // Bits 0, 1 and 2 of the corner number choose the positive side on x, y and z: corner 5 is
    // (+x, -y, +z).
    for (int i = 0; i < 8; ++i)
        p[i] = m.MultiplyPoint(center + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    Vector3 inside = m.MultiplyPoint(center);
    // Corners follow the edge of each face, so the cut from f[0] to f[2] is a diagonal and the two
    // triangles cover the face without overlap. Opposite faces turn the same way, which is why
    // AddOutward has to settle the winding.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces)
    {
        AddOutward(out, p[f[0]], p[f[1]], p[f[2]], inside);
        AddOutward(out, p[f[0]], p[f[2]], p[f[3]], inside);
    }
}

/// A closed polyhedron around a (local) segment along `axis`: a capsule, or a sphere when the segment is a point.
void AddRounded(TriangleSoup& out, const Matrix4x4& m, Vector3 center, float radius, float halfSegment, int axis)
{
    const int SEG = 8, RINGS = 3;
    struct Ring
    {
        float pitch, offset;
    };
    std::vector<Ring> rings;
    // Rings climb from the bottom pole in steps of 30 degrees. The equator appears twice, once at
    // each end of the segment, and the band between the two is the straight side of a capsule.
    for (int r = 0; r <= RINGS; ++r) rings.push_back({-Mathf::PI / 2 + Mathf::PI / 2 * r / RINGS, -halfSegment});
    for (int r = 0; r <= RINGS; ++r) rings.push_back({Mathf::PI / 2 * r / RINGS, halfSegment});
    auto point = [&](float yaw, const Ring& ring) {
        float cp = std::cos(ring.pitch);
        Vector3 v{radius * cp * std::cos(yaw), radius * std::sin(ring.pitch) + ring.offset, radius * cp * std::sin(yaw)};
        // The shape is built along y, then y trades places with x or z. Such a swap mirrors it,
        // which is harmless because AddOutward picks the winding afterwards.
        if (axis == 0) v = {v.y, v.x, v.z};
        if (axis == 2) v = {v.x, v.z, v.y};
        return m.MultiplyPoint(center + v);
    };
    Vector3 inside = m.MultiplyPoint(center);
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < SEG; ++s)
        {
            float y0 = 2 * Mathf::PI * s / SEG, y1 = 2 * Mathf::PI * (s + 1) / SEG;
            Vector3 a = point(y0, rings[r]), b = point(y1, rings[r]);
            Vector3 c = point(y1, rings[r + 1]), d = point(y0, rings[r + 1]);
            // At a pole one edge of the quad shrinks to a point, so the triangle on that edge has
            // no area and is left out.
            if ((b - a).SqrMagnitude() > 1e-12f) AddOutward(out, a, b, c, inside);
            if ((d - c).SqrMagnitude() > 1e-12f) AddOutward(out, a, c, d, inside);
        }
}
} // namespace

void AppendCollider(const Collider& c, TriangleSoup& out)
{
    const Transform& t = c.GetSceneObject()->GetTransform();
    const Matrix4x4& m = t.LocalToWorldMatrix();
    switch (c.Kind())
    {
    case EColliderKind::Box:
        AddBox(out, m, c.Center(), static_cast<const BoxCollider&>(c).Size());
        break;
    case EColliderKind::Sphere:
        AddRounded(out, m, c.Center(), static_cast<const SphereCollider&>(c).Radius(), 0, 1);
        break;
    case EColliderKind::Capsule:
    {
        auto& cap = static_cast<const CapsuleCollider&>(c);
        // The height includes both round ends: height 2 and radius 0.5 give a half segment of 0.5.
        // A height below twice the radius is clamped to 0 and gives a sphere.
        AddRounded(out, m, c.Center(), cap.Radius(), std::max(0.0f, cap.Height() * 0.5f - cap.Radius()),
                   cap.Direction());
        break;
    }
    case EColliderKind::Controller:
    {
        auto& cc = static_cast<const CharacterController&>(c);
        AddRounded(out, m, c.Center(), cc.Radius(), std::max(0.0f, cc.Height() * 0.5f - cc.Radius()), 1);
        break;
    }
    case EColliderKind::Mesh:
    {
        auto& mesh = static_cast<const MeshCollider&>(c);
        const auto& v = mesh.Vertices();
        const auto& idx = mesh.Indices();
        int n = static_cast<int>(v.size());
        bool any = false;
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
        {
            // A triple with an index outside the vertex array is skipped alone; the rest of the
            // mesh is still added.
            if (idx[i] < 0 || idx[i + 1] < 0 || idx[i + 2] < 0 || idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n)
                continue;
            AddUpward(out, m.MultiplyPoint(v[idx[i]]), m.MultiplyPoint(v[idx[i + 1]]), m.MultiplyPoint(v[idx[i + 2]]));
            any = true;
        }
        // Reached when no triple was usable. A mesh that is not convex adds nothing in that case.
        if (!any && mesh.Convex() && !v.empty())
        {
            // A hull given as points only: its bounding box.
            Vector3 lo = v[0], hi = v[0];
            for (Vector3 p : v)
            {
                lo = Vector3::Min(lo, p);
                hi = Vector3::Max(hi, p);
            }
            AddBox(out, m, (lo + hi) * 0.5f, hi - lo);
        }
        break;
    }
    }
}

// A null object counts as active, since the loop then has nothing to reject.
bool ActiveChain(const SceneObject* o)
{
    for (; o; o = o->Parent())
        if (!o->ActiveSelf() || o->IsDestroyed()) return false;
    return true;
}

namespace
{
/// With `staticOnly`, what moves stays out: characters (objects with an agent or a character controller,
/// and everything under them), bodies that physics moves, triggers, and obstacles (which carve instead).
void Collect(const SceneObject* o, int layerMask, bool staticOnly, std::vector<const Collider*>& out)
{
    // Returning here drops the whole subtree, so a child needs no look at its ancestors as long as
    // the walk starts at a root.
    if (!o->ActiveSelf() || o->IsDestroyed()) return;
    if (staticOnly && (o->GetComponent<NavMeshAgent>() || o->GetComponent<CharacterController>())) return;
    for (size_t i = 0; i < o->ComponentCount(); ++i)
    {
        auto* c = dynamic_cast<const Collider*>(o->ComponentAt(i));
        if (!c || !c->Enabled() || c->IsDestroyed()) continue;
        if (staticOnly)
        {
            // Unlike the character test above, this skips only the object's own colliders; its
            // children are still visited.
            if (c->IsTrigger() || o->GetComponent<NavMeshObstacle>()) continue;
            // The search goes up the parents because a body also moves the colliders on objects
            // below it. Kinematic bodies stay in.
            const Rigidbody* body = o->GetComponentInParent<Rigidbody>(true);
            if (body && !body->IsKinematic()) continue;
        }
        if (!((layerMask >> o->Layer()) & 1)) continue;
        out.push_back(c);
    }
    for (size_t i = 0; i < o->ChildCount(); ++i) Collect(o->Child(i), layerMask, staticOnly, out);
}
} // namespace

void CollectStaticColliders(const Scene& scene, int layerMask, std::vector<const Collider*>& out)
{
    for (size_t i = 0; i < scene.RootCount(); ++i) Collect(scene.Root(i), layerMask, true, out);
}

// Callers share this one list by reference. It holds plain pointers that FindLink dereferences, so
// a link must be taken out before it is destroyed.
std::vector<OffMeshLink*>& Links()
{
    static std::vector<OffMeshLink*> links;
    return links;
}

OffMeshLink* FindLink(uint32_t id)
{
    for (OffMeshLink* l : Links())
        if (l->LinkId() == id) return l;
    return nullptr;
}

} // namespace NavigationDetail

namespace Navigation
{
bool DumpObj(const Scene& scene, const std::string& path)
{
    using namespace NavigationDetail;
    std::vector<const Collider*> colliders;
    // The dump takes every layer and also triggers, characters and moving bodies, so it can show
    // more than CollectStaticColliders returns.
    for (size_t i = 0; i < scene.RootCount(); ++i) NavigationDetail::Collect(scene.Root(i), ~0, false, colliders);
    TriangleSoup soup;
    for (const Collider* c : colliders) AppendCollider(*c, soup);
    std::vector<Vector3> nav;
    if (NavMeshSurface* s = NavMeshSurface::Active()) nav = s->Triangles();

    std::filesystem::path p(path);
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as the
    // failed open below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::trunc);
    if (!f)
    {
        Log::Error("Navigation dump: cannot write '" + path + "'");
        return false;
    }
    char line[128];
    f << "# scene " << scene.Name() << ": " << soup.TriangleCount() << " collider triangles, " << nav.size() / 3
      << " navmesh triangles\n";
    f << "o colliders\n";
    for (int i = 0; i < soup.VertexCount(); ++i)
    {
        std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", soup.verts[i * 3], soup.verts[i * 3 + 1],
                      soup.verts[i * 3 + 2]);
        f << line;
    }
    // OBJ counts vertices from 1, hence the + 1.
    for (int t = 0; t < soup.TriangleCount(); ++t)
        f << "f " << soup.tris[t * 3] + 1 << ' ' << soup.tris[t * 3 + 1] + 1 << ' ' << soup.tris[t * 3 + 2] + 1 << '\n';
    f << "o navmesh\n";
    // OBJ vertex numbers run on across objects, so mesh faces start after the collider vertices:
    // with 6 of those, the first face is 7 8 9.
    int base = soup.VertexCount();
    for (Vector3 v : nav)
    {
        std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", v.x, v.y, v.z);
        f << line;
    }
    for (size_t t = 0; t + 2 < nav.size(); t += 3)
        f << "f " << base + t + 1 << ' ' << base + t + 2 << ' ' << base + t + 3 << '\n';
    // Buffered text may fail only when it reaches the disk, so the stream is flushed before its
    // state is checked.
    f.flush();
    if (!f)
    {
        Log::Error("Navigation dump: writing '" + path + "' failed");
        return false;
    }
    return true;
}
} // namespace Navigation

} // namespace Engine
