#pragma once
// Engine-internal helpers shared by the physics world's sources: the process-wide settings, the
// acceptance rule of queries and the Bullet callbacks that collect contacts and penetrations.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine
{
class PhysicsWorld;
namespace PhysicsDetail
{
inline PhysicsWorld*& WorldSlot()
{
    static PhysicsWorld* world = nullptr;
    return world;
}
inline Vector3& GravitySlot()
{
    static Vector3 g{0, -9.81f, 0};
    return g;
}
inline bool& HitTriggersSlot()
{
    static bool hit = true;
    return hit;
}

inline constexpr float MAX_QUERY_DISTANCE = 10000.0f;
inline constexpr float OVERLAP_TOLERANCE = 1e-5f;

inline Collider* ColliderOf(const btCollisionObject* o)
{
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

/// The collider a leaf shape met by a query or contact belongs to: the child shapes of a body made of
/// several colliders name their own collider.
inline Collider* LeafCollider(const btCollisionObject* o, const btCollisionShape* leaf)
{
    if (leaf && leaf != o->getCollisionShape() && leaf->getUserPointer())
        return static_cast<Collider*>(leaf->getUserPointer());
    return ColliderOf(o);
}

/// The collider of a compound body's child by its index (ray and sweep results give it).
inline Collider* ChildCollider(const btCollisionObject* o, int child)
{
    const btCollisionShape* s = o->getCollisionShape();
    if (s && s->isCompound())
    {
        auto* compound = static_cast<const btCompoundShape*>(s);
        if (child >= 0 && child < compound->getNumChildShapes() &&
            compound->getChildShape(child)->getUserPointer())
            return static_cast<Collider*>(compound->getChildShape(child)->getUserPointer());
    }
    return ColliderOf(o);
}

inline bool IsController(const Collider* c) { return c->Kind() == EColliderKind::Controller; }

inline bool Accept(const Collider* c, const QueryFilter& f)
{
    if (!c || c == f.exclude) return false;
    const SceneObject* o = c->GetSceneObject();
    if (!o || !((f.layerMask >> o->Layer()) & 1)) return false;
    if (c->IsTrigger() && !f.hitTriggers) return false;
    if (f.solidOnly && IsController(c) && !static_cast<const CharacterController*>(c)->DetectCollisions())
        return false;
    return true;
}

/// Whether a point lies strictly inside a convex collider; surfaces (meshes) have no inside.
inline bool PointInside(const btCollisionObject* obj, const btVector3& p)
{
    const btCollisionShape* s = obj->getCollisionShape();
    btVector3 l = obj->getWorldTransform().invXform(p);
    switch (s->getShapeType())
    {
    case BOX_SHAPE_PROXYTYPE:
    {
        btVector3 he = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
        return std::fabs(l.x()) < he.x() && std::fabs(l.y()) < he.y() && std::fabs(l.z()) < he.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
    {
        btScalar r = static_cast<const btSphereShape*>(s)->getRadius();
        return l.length2() < r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        auto* c = static_cast<const btCapsuleShape*>(s);
        int axis = c->getUpAxis();
        btScalar hh = c->getHalfHeight();
        btVector3 q(0, 0, 0);
        q[axis] = std::clamp(l[axis], -hh, hh);
        btScalar r = c->getRadius();
        return (l - q).length2() < r * r;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE:
    {
        btGjkEpaSolver2::sResults res;
        return btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(s),
                                               obj->getWorldTransform(), res) < 0;
    }
    default:
        return false;
    }
}

inline void SortHits(std::vector<RaycastHit>& hits, EHitOrder order)
{
    if (order == EHitOrder::ByDistance)
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b)
                         {
                             if (a.m_Distance != b.m_Distance) return a.m_Distance < b.m_Distance;
                             return a.m_Collider->CreationIndex() < b.m_Collider->CreationIndex();
                         });
    else
        std::sort(hits.begin(), hits.end(),
                  [](const RaycastHit& a, const RaycastHit& b)
                  { return a.m_Collider->CreationIndex() < b.m_Collider->CreationIndex(); });
}

inline void KeepNearest(std::vector<RaycastHit>& hits, const RaycastHit& h)
{
    for (auto& e : hits)
        if (e.m_Collider == h.m_Collider)
        {
            if (h.m_Distance < e.m_Distance) e = h;
            return;
        }
    hits.push_back(h);
}

inline Vector3 FacingNormal(Vector3 n, Vector3 dir)
{
    n = n.Normalized();
    return Vector3::Dot(n, dir) > 0 ? -n : n;
}

/// Contacts of the simulation follow the layer matrix and the controllers' collision switch.
struct LayerFilter : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        Collider* a = ColliderOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Collider* b = ColliderOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        if (Physics::GetIgnoreLayerCollision(a->GetSceneObject()->Layer(), b->GetSceneObject()->Layer()))
            return false;
        for (Collider* c : {a, b})
            if (IsController(c) && !static_cast<CharacterController*>(c)->DetectCollisions()) return false;
        return true;
    }
};

struct ContactCollector : btCollisionWorld::ContactResultCallback
{
    const QueryFilter& filter;
    const btCollisionObject* query;
    std::vector<Collider*>& found;
    float tolerance;
    /// Only trigger colliders are of interest (a solid collider looking for the triggers it touches):
    /// solid objects are passed over before the narrow phase. Triggers never join a body of several
    /// colliders, so such a body is solid throughout.
    bool triggersOnly;
    ContactCollector(const QueryFilter& f, const btCollisionObject* q, std::vector<Collider*>& out, float tol,
                     bool onlyTriggers = false)
        : filter(f), query(q), found(out), tolerance(tol), triggersOnly(onlyTriggers)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == query) return false;
        const Collider* c = ColliderOf(o);
        if (triggersOnly && c && !c->IsTrigger()) return false;
        return Accept(c, filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        if (cp.getDistance() > tolerance) return 0;
        bool queryIsA = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* q = queryIsA ? w0 : w1;
        const btCollisionObjectWrapper* w = queryIsA ? w1 : w0;
        // From a body of several colliders, only the querying collider's own part counts.
        if (LeafCollider(q->getCollisionObject(), q->getCollisionShape()) != ColliderOf(query)) return 0;
        Collider* c = LeafCollider(w->getCollisionObject(), w->getCollisionShape());
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

inline void SortByCreation(std::vector<Collider*>& v)
{
    std::sort(v.begin(), v.end(),
              [](const Collider* a, const Collider* b) { return a->CreationIndex() < b->CreationIndex(); });
}

/// What blocks a controller: solid colliders on the layers its layer collides with, itself excluded.
inline QueryFilter ControllerFilter(const CharacterController* cc)
{
    QueryFilter f;
    f.layerMask = Physics::GetLayerCollisionMask(cc->GetSceneObject()->Layer());
    f.hitTriggers = false;
    f.exclude = cc;
    f.solidOnly = true;
    return f;
}

/// Pushes out of penetrations, each contact along its normal.
struct PenetrationCollector : btCollisionWorld::ContactResultCallback
{
    const QueryFilter& filter;
    const btCollisionObject* query;
    btVector3 push{0, 0, 0};
    bool any = false;
    PenetrationCollector(const QueryFilter& f, const btCollisionObject* q) : filter(f), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != query && Accept(ColliderOf(o), filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        btScalar d = cp.getDistance();
        if (d >= 0) return 0;
        btVector3 n = cp.m_normalWorldOnB; // from the other object towards ours when ours is A
        if (w0->getCollisionObject() != query) n = -n;
        btVector3 p = n * (-d);
        // Keep the largest push along each axis so overlapping contacts do not add up.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(p[i]) > std::fabs(push[i])) push[i] = p[i];
        any = true;
        return 0;
    }
};
} // namespace PhysicsDetail
} // namespace Engine
