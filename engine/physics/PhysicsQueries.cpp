// Ray, sweep and overlap queries on the world, and the public query functions built on them.
#include <algorithm>
#include <cmath>

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsHelpers.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine
{

using namespace PhysicsDetail;

// ---------------------------------------------------------------------------------------------
// Queries

int PhysicsWorld::ConvertHits(std::vector<RaycastHit>& hits, std::span<RaycastHit> out, EHitOrder order)
{
    // Sorting comes before the cut, so a buffer too small for everything keeps the first hits in
    // the requested order. With 5 hits and room for 3, out receives the first 3 and the method
    // returns 3.
    SortHits(hits, order);
    size_t n = std::min(hits.size(), out.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = hits[i];
    return static_cast<int>(n);
}

// Returns the number of hits written to out. An empty buffer, a direction with almost no length or
// a distance that is not positive gives 0 before Bullet is touched.
int PhysicsWorld::Ray(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                      std::span<RaycastHit> out, bool closestOnly, EHitOrder order)
{
    if (out.empty()) return 0;
    float len = dir.Magnitude();
    // The negated comparison is also true for NaN, so a NaN distance is turned away together with
    // zero and negative ones.
    if (len < 1e-8f || !(maxDistance > 0)) return 0;
    // Bullet reports hits as a fraction of the ray. With a unit direction, fraction times dist is
    // a world distance: direction (0,0,5) and maxDistance 10 become (0,0,1) and 10, and a hit at
    // fraction 0.25 lies 2.5 away.
    dir = dir / len;
    float dist = std::min(maxDistance, MAX_QUERY_DISTANCE);
    // Transforms written since the last sync are pushed into Bullet first; without this the ray
    // would test colliders where they used to be.
    SyncChanged();

    struct CB : btCollisionWorld::RayResultCallback
    {
        const QueryFilter& f;
        btVector3 from;
        Vector3 dir;
        float len;
        bool closest;
        std::vector<RaycastHit>& hits;
        CB(const QueryFilter& filter, btVector3 o, Vector3 d, float l, bool c, std::vector<RaycastHit>& h)
            : f(filter), from(o), dir(d), len(l), closest(c), hits(h)
        {
        }
        // Bullet asks this for each candidate before the exact test. A collider that contains the
        // ray's origin is refused here, so a ray never reports the volume it starts in.
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return Accept(ColliderOf(o), f) && !PointInside(o, from);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override
        {
            RaycastHit h;
            // For a compound body Bullet puts the child's index in m_triangleIndex. That is what
            // tells apart the colliders sharing one body; -1 stands for no shape information.
            h.m_Collider = ChildCollider(r.m_collisionObject,
                                         r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            // A local normal only needs the object's rotation; applying the whole transform would
            // add its position to a direction.
            btVector3 n = normalInWorld
                              ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            h.m_Normal = FacingNormal(FromBt(n), dir);
            h.m_Distance = r.m_hitFraction * len;
            h.m_Point = FromBt(from) + dir * h.m_Distance;
            KeepNearest(hits, h);
            m_collisionObject = r.m_collisionObject;
            // Returning a smaller fraction lets Bullet skip whatever lies beyond this hit. When
            // all hits are wanted the fraction stays at its initial 1, so the ray keeps its full
            // length.
            if (closest) m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    } cb(f, ToBt(origin), dir, dist, closestOnly, m_ScratchHits);
    // The scratch list is a member shared with Sweep and keeps its capacity between calls. Its
    // contents last only until the next query, which is why the hits are copied into the caller's
    // buffer.
    m_ScratchHits.clear();
    m_World->rayTest(ToBt(origin), ToBt(origin + dir * dist), cb);
    // Bullet visits objects in tree order, not by distance, so a closest query may collect a hit
    // at 8 and then one at 3. Sorting by distance puts the 3 first, where a one-element buffer
    // picks it up.
    if (closestOnly && cb.hits.size() > 1) order = EHitOrder::ByDistance;
    return ConvertHits(cb.hits, out, order);
}

// Collects every accepted collider touching the shape at the given pose, then copies as many as
// fit. The return value is the number written, so a full buffer may mean that more were found.
int PhysicsWorld::Overlap(const btCollisionShape& shape, Vector3 pos, Quaternion rot, const QueryFilter& f,
                          std::span<Collider*> out)
{
    SyncChanged();
    btCollisionObject q;
    // Bullet's object takes a non-const shape pointer. The temporary object is never added to the
    // world and only borrows the shape for this call.
    q.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    q.setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    std::vector<Collider*>& found = m_ScratchColliders;
    found.clear();
    ContactCollector cb(f, &q, found, OVERLAP_TOLERANCE);
    m_World->contactTest(&q, cb);
    // Sorting before copying makes a short buffer keep the same colliders from call to call,
    // whatever order Bullet found them in.
    SortByCreation(found);
    size_t n = std::min(found.size(), out.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = found[i];
    return static_cast<int>(n);
}

// Works in two stages: a contact test at the start pose, then a sweep that leaves out whatever
// that test found. Starting overlaps become hits at distance 0 when all hits are wanted and are
// dropped in closest mode, so a closest sweep starting inside a wall reports what lies beyond it.
int PhysicsWorld::Sweep(const btConvexShape& shape, Vector3 from, Quaternion rot, Vector3 dir,
                        float maxDistance, const QueryFilter& f, std::span<RaycastHit> out, bool closestOnly,
                        EHitOrder order)
{
    if (out.empty()) return 0;
    float len = dir.Magnitude();
    // Unlike Ray, a distance of 0 is let through: the sweep is skipped but the starting overlaps
    // are still reported.
    if (len < 1e-8f || maxDistance < 0) return 0;
    dir = dir / len;
    float dist = std::min(maxDistance, MAX_QUERY_DISTANCE);
    SyncChanged();

    // Colliders overlapping the start shape.
    std::vector<Collider*>& start = m_ScratchColliders;
    start.clear();
    {
        btCollisionObject q;
        q.setCollisionShape(const_cast<btConvexShape*>(&shape));
        q.setWorldTransform(btTransform(ToBt(rot), ToBt(from)));
        ContactCollector cb(f, &q, start, OVERLAP_TOLERANCE);
        m_World->contactTest(&q, cb);
    }
    std::vector<RaycastHit>& hits = m_ScratchHits;
    hits.clear();
    // The list of starting overlaps is needed in closest mode too, as the skip list of the sweep
    // below; only turning it into hits is left out.
    if (!closestOnly)
        for (Collider* c : start)
        {
            RaycastHit h;
            h.m_Collider = c;
            h.m_Distance = 0;
            // An overlap has no surface point or entry direction, so the normal is set against the
            // sweep and the point to zero. Neither describes a real contact.
            h.m_Normal = -dir;
            h.m_Point = Vector3::Zero();
            hits.push_back(h);
        }
    if (dist > 0)
    {
        struct CB : btCollisionWorld::ConvexResultCallback
        {
            const QueryFilter& f;
            // Refers to the list of starting overlaps, which must stay unchanged while the sweep
            // runs.
            const std::vector<Collider*>& skip;
            Vector3 dir;
            float len;
            bool closest;
            std::vector<RaycastHit>& hits;
            CB(const QueryFilter& filter, const std::vector<Collider*>& s, Vector3 d, float l, bool c,
               std::vector<RaycastHit>& h)
                : f(filter), skip(s), dir(d), len(l), closest(c), hits(h)
            {
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
                return Accept(c, f) && std::find(skip.begin(), skip.end(), c) == skip.end();
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override
            {
                RaycastHit h;
                h.m_Collider = ChildCollider(r.m_hitCollisionObject,
                                             r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
                btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                            : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                  r.m_hitNormalLocal;
                h.m_Normal = FacingNormal(FromBt(n), dir);
                h.m_Distance = r.m_hitFraction * len;
                // Bullet calls the point local, but it is taken as a world position without any
                // transform, unlike the normal above.
                h.m_Point = FromBt(r.m_hitPointLocal);
                KeepNearest(hits, h);
                if (closest) m_closestHitFraction = r.m_hitFraction;
                return m_closestHitFraction;
            }
        } cb(f, start, dir, dist, closestOnly, hits);
        btQuaternion q = ToBt(rot);
        // Both end poses share one rotation, so the shape slides along dir without turning.
        m_World->convexSweepTest(&shape, btTransform(q, ToBt(from)), btTransform(q, ToBt(from + dir * dist)),
                                 cb, 0);
    }
    // As in Ray, hits gathered in closest mode arrive in no useful order, and the nearest must
    // come first before the list is cut.
    if (closestOnly) order = EHitOrder::ByDistance;
    return ConvertHits(hits, out, order);
}

// ---------------------------------------------------------------------------------------------
// Public query functions

Transform* RaycastHit::GetTransform() const
{
    SceneObject* o = GetSceneObject();
    return o ? &o->GetTransform() : nullptr;
}

namespace Physics
{
namespace
{
// Collide takes triggers in, UseGlobal follows the global switch as it stands at the time of the
// call, and any other value leaves them out.
QueryFilter MakeFilter(int mask, EQueryTriggerInteraction q)
{
    QueryFilter f;
    f.layerMask = mask;
    f.hitTriggers = q == EQueryTriggerInteraction::Collide ||
                    (q == EQueryTriggerInteraction::UseGlobal && HitTriggersSlot());
    return f;
}

// The two points are the centres of the end spheres, not the tips, which matches Bullet's capsule
// height. Points (0,0,0) and (0,2,0) with radius 0.5 give centre (0,1,0), height 2 and a total
// length of 3.
btCapsuleShape MakeCapsule(Vector3 p0, Vector3 p1, float radius, Vector3& center, Quaternion& rot)
{
    Vector3 axis = p1 - p0;
    float h = axis.Magnitude();
    center = (p0 + p1) * 0.5f;
    // Points that coincide have no axis to divide by; the rotation stays identity and the capsule
    // is in effect a sphere.
    rot = h > 1e-6f ? Quaternion::FromToRotation(Vector3::Up(), axis / h) : Quaternion::Identity();
    return btCapsuleShape(std::max(radius, 1e-4f), h);
}
} // namespace

bool QueriesHitTriggers() { return HitTriggersSlot(); }
void SetQueriesHitTriggers(bool hit) { HitTriggersSlot() = hit; }
Vector3 Gravity() { return GravitySlot(); }
// The value is stored even without a world, since the PhysicsWorld constructor reads it. Bodies
// are created with BT_DISABLE_WORLD_GRAVITY, so Bullet's own setGravity passes them by and each
// one is told again through SetUseGravity with its present setting.
void SetGravity(Vector3 gravity)
{
    GravitySlot() = gravity;
    if (PhysicsWorld* w = PhysicsWorld::Get())
    {
        w->BtWorld().setGravity(ToBt(gravity));
        for (const auto& [index, c] : w->Colliders())
            if (c->AttachedRigidbody())
                c->AttachedRigidbody()->SetUseGravity(c->AttachedRigidbody()->UseGravity());
    }
}

void IgnoreCollision(Collider* a, Collider* b, bool ignore)
{
    // Without a world neither collider has ever been enabled; there is nothing to ignore yet.
    if (!a || !b) return;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetIgnore(a, b, ignore);
}

bool GetIgnoreCollision(const Collider* a, const Collider* b)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    return w && w->IsIgnored(a, b);
}

// Visits every collider rather than just the marked ones, so it also notices collider fields that
// were written directly without moving a transform. Its cost grows with the number of colliders.
void SyncTransforms()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SyncAll();
}

// The caller's hit may be null and is written only on success, so on a miss it keeps its earlier
// contents.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
             EQueryTriggerInteraction triggers)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return false;
    RaycastHit h;
    int n = w->Ray(origin, direction, maxDistance, MakeFilter(layerMask, triggers), {&h, 1}, true,
                   EHitOrder::ByDistance);
    if (n > 0 && hit) *hit = h;
    return n > 0;
}

int RaycastAll(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
               int layerMask, EQueryTriggerInteraction triggers, EHitOrder order)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->Ray(origin, direction, maxDistance, MakeFilter(layerMask, triggers), results, false, order)
             : 0;
}

// The length of the segment becomes the distance limit: from (0,0,0) to (0,0,4) is a ray along
// (0,0,1) with limit 4. Points that coincide count as no hit.
bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit, int layerMask, EQueryTriggerInteraction triggers)
{
    Vector3 d = end - start;
    float len = d.Magnitude();
    if (len < 1e-8f) return false;
    return Raycast(start, d / len, hit, len, layerMask, triggers);
}

// Reports the nearest hit only, so colliders the sphere already touches at the origin are passed
// over. A zero or negative radius is raised to 0.0001.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                int layerMask, EQueryTriggerInteraction triggers)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return false;
    btSphereShape s(std::max(radius, 1e-4f));
    RaycastHit h;
    int n = w->Sweep(s, origin, Quaternion::Identity(), direction, maxDistance,
                     MakeFilter(layerMask, triggers), {&h, 1}, true, EHitOrder::ByDistance);
    if (n > 0 && hit) *hit = h;
    return n > 0;
}

// Colliders touched at the origin are included here, at distance 0, in contrast to SphereCast.
int SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                  float maxDistance, int layerMask, EQueryTriggerInteraction triggers, EHitOrder order)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return 0;
    btSphereShape s(std::max(radius, 1e-4f));
    return w->Sweep(s, origin, Quaternion::Identity(), direction, maxDistance,
                    MakeFilter(layerMask, triggers), results, false, order);
}

// MakeCapsule turns the two points into a centre and a rotation; the centre is what travels along
// direction, so hit distances are measured from the start pose.
bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit* hit,
                 float maxDistance, int layerMask, EQueryTriggerInteraction triggers)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return false;
    Vector3 c;
    Quaternion r;
    btCapsuleShape s = MakeCapsule(point1, point2, radius, c, r);
    RaycastHit h;
    int n = w->Sweep(s, c, r, direction, maxDistance, MakeFilter(layerMask, triggers), {&h, 1}, true,
                     EHitOrder::ByDistance);
    if (n > 0 && hit) *hit = h;
    return n > 0;
}

int CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                   std::span<RaycastHit> results, float maxDistance, int layerMask,
                   EQueryTriggerInteraction triggers, EHitOrder order)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return 0;
    Vector3 c;
    Quaternion r;
    btCapsuleShape s = MakeCapsule(point1, point2, radius, c, r);
    return w->Sweep(s, c, r, direction, maxDistance, MakeFilter(layerMask, triggers), results, false, order);
}

int OverlapSphere(Vector3 position, float radius, std::span<Collider*> results, int layerMask,
                  EQueryTriggerInteraction triggers)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return 0;
    btSphereShape s(std::max(radius, 1e-4f));
    return w->Overlap(s, position, Quaternion::Identity(), MakeFilter(layerMask, triggers), results);
}

int OverlapBox(Vector3 center, Vector3 halfExtents, std::span<Collider*> results, Quaternion orientation,
               int layerMask, EQueryTriggerInteraction triggers)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return 0;
    Vector3 he = Vector3::Max(halfExtents, {1e-4f, 1e-4f, 1e-4f});
    btBoxShape s(ToBt(he));
    // The margin must stay below the box's own thickness. Half extents (1, 0.05, 1) give 0.02;
    // from a smallest half extent of 0.1 upwards it is 0.04.
    s.setMargin(std::min(0.04f, std::min({he.x, he.y, he.z}) * 0.4f));
    return w->Overlap(s, center, orientation, MakeFilter(layerMask, triggers), results);
}

int OverlapCapsule(Vector3 point0, Vector3 point1, float radius, std::span<Collider*> results, int layerMask,
                   EQueryTriggerInteraction triggers)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return 0;
    Vector3 c;
    Quaternion r;
    btCapsuleShape s = MakeCapsule(point0, point1, radius, c, r);
    return w->Overlap(s, c, r, MakeFilter(layerMask, triggers), results);
}

bool CheckSphere(Vector3 position, float radius, int layerMask, EQueryTriggerInteraction triggers)
{
    // Room for one collider is enough for a yes or no. An empty buffer would make the count 0
    // whatever was found.
    Collider* one[1];
    return OverlapSphere(position, radius, one, layerMask, triggers) > 0;
}

bool CheckCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask,
                  EQueryTriggerInteraction triggers)
{
    Collider* one[1];
    return OverlapCapsule(point0, point1, radius, one, layerMask, triggers) > 0;
}
} // namespace Physics

} // namespace Engine
