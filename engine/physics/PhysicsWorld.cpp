#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine
{

using namespace PhysicsDetail;

namespace
{
PhysicsWorld*& WorldSlot()
{
    static PhysicsWorld* world = nullptr;
    return world;
}
Vector3& GravitySlot()
{
    static Vector3 g{0, -9.81f, 0};
    return g;
}
bool& HitTriggersSlot()
{
    static bool hit = true;
    return hit;
}

constexpr float MAX_QUERY_DISTANCE = 10000.0f;
constexpr float OVERLAP_TOLERANCE = 1e-5f;

Collider* ColliderOf(const btCollisionObject* o) { return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr; }

bool IsController(const Collider* c) { return c->Kind() == EColliderKind::Controller; }

bool Accept(const Collider* c, const QueryFilter& f)
{
    if (!c || c == f.exclude) return false;
    const SceneObject* o = c->GetSceneObject();
    if (!o || !((f.layerMask >> o->Layer()) & 1)) return false;
    if (c->IsTrigger() && !f.hitTriggers) return false;
    if (f.solidOnly && IsController(c) && !static_cast<const CharacterController*>(c)->DetectCollisions()) return false;
    return true;
}

/// Whether a point lies strictly inside a convex collider; surfaces (meshes) have no inside.
bool PointInside(const btCollisionObject* obj, const btVector3& p)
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
        return btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(s), obj->getWorldTransform(),
                                               res) < 0;
    }
    default:
        return false;
    }
}

void SortHits(std::vector<RaycastHit>& hits, EHitOrder order)
{
    if (order == EHitOrder::ByDistance)
        std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
            if (a.m_Distance != b.m_Distance) return a.m_Distance < b.m_Distance;
            return a.m_Collider->CreationIndex() < b.m_Collider->CreationIndex();
        });
    else
        std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
            return a.m_Collider->CreationIndex() < b.m_Collider->CreationIndex();
        });
}

void KeepNearest(std::vector<RaycastHit>& hits, const RaycastHit& h)
{
    for (auto& e : hits)
        if (e.m_Collider == h.m_Collider)
        {
            if (h.m_Distance < e.m_Distance) e = h;
            return;
        }
    hits.push_back(h);
}

Vector3 FacingNormal(Vector3 n, Vector3 dir)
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
        if (Physics::GetIgnoreLayerCollision(a->GetSceneObject()->Layer(), b->GetSceneObject()->Layer())) return false;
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
    ContactCollector(const QueryFilter& f, const btCollisionObject* q, std::vector<Collider*>& out, float tol)
        : filter(f), query(q), found(out), tolerance(tol)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != query && Accept(ColliderOf(o), filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        if (cp.getDistance() > tolerance) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ColliderOf(other);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

void SortByCreation(std::vector<Collider*>& v)
{
    std::sort(v.begin(), v.end(),
              [](const Collider* a, const Collider* b) { return a->CreationIndex() < b->CreationIndex(); });
}

/// What blocks a controller: solid colliders on the layers its layer collides with, itself excluded.
QueryFilter ControllerFilter(const CharacterController* cc)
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
} // namespace

/// Bullet's world whose per-step passes visit only what is simulated. Bullet's own passes (bounding
/// boxes, kinematic state, island tags) visit every collision object each step, so a step would grow
/// with the level's static colliders; those never change between steps, and what moves outside the
/// simulation (controllers, moved colliders) has its bounding box updated when it is synced.
class StepWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
    }

    void saveKinematicState(btScalar timeStep) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }

    /// The island pass of Bullet over the simulated bodies only; static objects keep the island tag
    /// -1 they are created with.
    void calculateSimulationIslands() override
    {
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        int index = 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject()) body->setIslandTag(index++);
            body->setCompanionId(-1);
            body->setHitFraction(1);
        }
        islands.initUnionFind(index);
        islands.findUnions(getDispatcher(), this);
        for (int i = 0; i < m_constraints.size(); ++i)
        {
            btTypedConstraint* c = m_constraints[i];
            if (!c->isEnabled()) continue;
            const btRigidBody& a = c->getRigidBodyA();
            const btRigidBody& b = c->getRigidBodyB();
            if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject())
                islands.getUnionFind().unite(a.getIslandTag(), b.getIslandTag());
        }
        index = 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject())
            {
                body->setIslandTag(islands.getUnionFind().find(index));
                islands.getUnionFind().getElement(index).m_sz = body->getWorldArrayIndex();
                body->setCompanionId(-1);
                ++index;
            }
            else
            {
                body->setIslandTag(-1);
                body->setCompanionId(-2);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Lifetime

struct PhysicsWorld::Busy
{
    PhysicsWorld& w;
    explicit Busy(PhysicsWorld& world) : w(world) { ++w.m_Busy; }
    ~Busy() { --w.m_Busy; }
};

PhysicsWorld* PhysicsWorld::Get() { return WorldSlot(); }

PhysicsWorld& PhysicsWorld::Ensure()
{
    if (!WorldSlot()) WorldSlot() = new PhysicsWorld();
    return *WorldSlot();
}

PhysicsWorld::PhysicsWorld()
{
    m_Config = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Config.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<StepWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Config.get());
    m_Filter = std::make_unique<LayerFilter>();
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_World->setGravity(ToBt(GravitySlot()));
    // Bounding boxes of what sleeps (static colliders) are updated when they move, never per step.
    m_World->setForceUpdateAllAabbs(false);
    Transform::SetWatcher(&PhysicsWorld::OnTransformChanged);
    m_Runtime = Runtime::Current();
    if (m_Runtime) m_Runtime->AddSystem(this);
}

PhysicsWorld::~PhysicsWorld()
{
    if (m_Runtime && Runtime::Current() == m_Runtime) m_Runtime->RemoveSystem(this);
    if (WorldSlot() == this) WorldSlot() = nullptr;
    // Members should have left; detach whatever remains so Bullet never sees freed objects.
    for (int i = m_World->getNumCollisionObjects() - 1; i >= 0; --i)
        m_World->removeCollisionObject(m_World->getCollisionObjectArray()[i]);
}

void PhysicsWorld::MaybeRelease()
{
    if (!m_Colliders.empty() || !m_Bodies.empty()) return;
    if (m_Busy > 0)
    {
        m_ReleasePending = true;
        return;
    }
    delete this;
}

void PhysicsWorld::OnEndFrame()
{
    if (m_ReleasePending && m_Busy == 0 && m_Colliders.empty() && m_Bodies.empty()) delete this;
}

// ---------------------------------------------------------------------------------------------
// Membership

namespace
{
std::unique_ptr<btCollisionShape> BuildShape(Collider* c, Vector3 scale, ColliderBody& b)
{
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    b.mesh.reset();
    switch (c->Kind())
    {
    case EColliderKind::Box:
    {
        Vector3 he = Vector3::Scale(static_cast<BoxCollider*>(c)->Size(), s) * 0.5f;
        he = Vector3::Max(he, {0.001f, 0.001f, 0.001f});
        auto shape = std::make_unique<btBoxShape>(ToBt(he));
        shape->setMargin(std::min(0.04f, std::min({he.x, he.y, he.z}) * 0.4f));
        return shape;
    }
    case EColliderKind::Sphere:
    {
        float r = static_cast<SphereCollider*>(c)->Radius() * std::max({s.x, s.y, s.z});
        return std::make_unique<btSphereShape>(std::max(r, 0.001f));
    }
    case EColliderKind::Capsule:
    {
        auto* cap = static_cast<CapsuleCollider*>(c);
        int axis = cap->Direction();
        float along = axis == 0 ? s.x : (axis == 2 ? s.z : s.y);
        float across = axis == 0 ? std::max(s.y, s.z) : (axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z));
        float r = std::max(cap->Radius() * across, 0.001f);
        float h = std::max(cap->Height() * along - 2 * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case EColliderKind::Controller:
    {
        auto* cc = static_cast<CharacterController*>(c);
        float r = std::max(cc->Radius() * std::max(s.x, s.z), 0.001f);
        float h = std::max(cc->Height() * s.y - 2 * r, 0.0f);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case EColliderKind::Mesh:
    {
        auto* m = static_cast<MeshCollider*>(c);
        const auto& v = m->Vertices();
        const auto& idx = m->Indices();
        if (m->Convex())
        {
            if (v.empty()) return nullptr;
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vector3 p : v) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            return hull;
        }
        auto mesh = std::make_unique<btTriangleMesh>();
        int tris = 0;
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
        {
            int a = idx[i], bb = idx[i + 1], cc = idx[i + 2];
            int n = static_cast<int>(v.size());
            if (a < 0 || bb < 0 || cc < 0 || a >= n || bb >= n || cc >= n) continue;
            mesh->addTriangle(ToBt(Vector3::Scale(v[a], scale)), ToBt(Vector3::Scale(v[bb], scale)),
                              ToBt(Vector3::Scale(v[cc], scale)));
            ++tris;
        }
        if (tris == 0) return nullptr;
        auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        b.mesh = std::move(mesh);
        return shape;
    }
    }
    return nullptr;
}

/// Everything a collider's Bullet object is built from, so fields written directly (by loaders and
/// cloning) are noticed and the object rebuilt.
std::array<float, 12> Signature(const Collider* c, const Rigidbody* rb)
{
    std::array<float, 12> s{};
    Vector3 center = c->Center();
    s[0] = static_cast<float>(c->Kind());
    s[1] = c->IsTrigger() ? 1.0f : 0.0f;
    s[2] = center.x;
    s[3] = center.y;
    s[4] = center.z;
    switch (c->Kind())
    {
    case EColliderKind::Box:
    {
        Vector3 v = static_cast<const BoxCollider*>(c)->Size();
        s[5] = v.x;
        s[6] = v.y;
        s[7] = v.z;
        break;
    }
    case EColliderKind::Sphere: s[5] = static_cast<const SphereCollider*>(c)->Radius(); break;
    case EColliderKind::Capsule:
    {
        auto* k = static_cast<const CapsuleCollider*>(c);
        s[5] = k->Radius();
        s[6] = k->Height();
        s[7] = static_cast<float>(k->Direction());
        break;
    }
    case EColliderKind::Mesh:
    {
        auto* m = static_cast<const MeshCollider*>(c);
        s[5] = static_cast<float>(m->Vertices().size());
        s[6] = static_cast<float>(m->Indices().size());
        s[7] = m->Convex() ? 1.0f : 0.0f;
        break;
    }
    case EColliderKind::Controller:
    {
        auto* k = static_cast<const CharacterController*>(c);
        s[5] = k->Radius();
        s[6] = k->Height();
        s[7] = k->DetectCollisions() ? 1.0f : 0.0f;
        break;
    }
    }
    if (rb)
    {
        s[8] = rb->IsKinematic() ? 1.0f : 0.0f;
        s[9] = rb->Mass();
        s[10] = rb->UseGravity() ? 1.0f : 0.0f;
        s[11] = static_cast<float>(rb->CollisionDetectionMode());
    }
    return s;
}

bool IsStaticShape(const Collider* c)
{
    return c->Kind() == EColliderKind::Mesh && !static_cast<const MeshCollider*>(c)->Convex();
}
} // namespace

void PhysicsWorld::Insert(btCollisionObject* obj, Collider* c)
{
    int group = btBroadphaseProxy::StaticFilter;
    int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    if (c->IsTrigger())
    {
        group = btBroadphaseProxy::SensorTrigger;
        mask = 0;
    }
    else if (IsController(c))
    {
        group = btBroadphaseProxy::CharacterFilter;
        mask = btBroadphaseProxy::DefaultFilter;
    }
    if (auto* rb = btRigidBody::upcast(obj))
    {
        if (!c->IsTrigger())
        {
            bool kinematic = obj->isStaticOrKinematicObject();
            group = kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
            mask = kinematic ? (btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::CharacterFilter)
                             : btBroadphaseProxy::AllFilter;
        }
        m_World->addRigidBody(rb, group, mask);
    }
    else
        m_World->addCollisionObject(obj, group, mask);
}

void PhysicsWorld::MakeObject(Collider* c)
{
    ColliderBody& b = *c->m_Body;
    Transform& t = c->GetSceneObject()->GetTransform();
    b.lastPos = t.Position();
    b.lastRot = t.Rotation();
    b.lastScale = t.LossyScale();
    b.scaledCenter = Vector3::Scale(c->Center(), b.lastScale);
    b.shape = BuildShape(c, b.lastScale, b);
    b.active = nullptr;
    b.signature = Signature(c, nullptr);
    if (!b.shape) return;
    b.shape->setUserPointer(c);
    Quaternion rot = IsController(c) ? Quaternion::Identity() : b.lastRot;
    btTransform xf(ToBt(rot), ToBt(b.lastPos + rot * b.scaledCenter));

    // A body on the same object takes its first collider as its shape.
    Rigidbody* rb = c->GetSceneObject()->GetComponent<Rigidbody>();
    if (rb && rb->m_State && rb->m_State->registered && !rb->m_State->shapeCollider && !IsController(c) &&
        !IsStaticShape(c))
    {
        BodyState& s = *rb->m_State;
        float mass = rb->IsKinematic() ? 0.0f : std::max(rb->Mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
        info.m_startWorldTransform = xf;
        info.m_linearDamping = std::min(rb->Drag(), 1.0f);
        info.m_angularDamping = std::min(rb->AngularDrag(), 1.0f);
        // A rebuilt body keeps its motion and the forces gathered for the next step.
        btVector3 lv(0, 0, 0), av(0, 0, 0), force(0, 0, 0), torque(0, 0, 0);
        if (s.body)
        {
            lv = s.body->getLinearVelocity();
            av = s.body->getAngularVelocity();
            force = s.body->getTotalForce();
            torque = s.body->getTotalTorque();
        }
        s.body = std::make_unique<btRigidBody>(info);
        btRigidBody* body = s.body.get();
        int flags = body->getCollisionFlags();
        if (rb->IsKinematic())
        {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body->setCollisionFlags(flags);
        body->setUserPointer(c);
        body->setGravity(rb->UseGravity() ? ToBt(GravitySlot()) : btVector3(0, 0, 0));
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (!rb->IsKinematic())
        {
            body->setLinearVelocity(lv);
            body->setAngularVelocity(av);
            body->applyCentralForce(force);
            body->applyTorque(torque);
        }
        if (rb->CollisionDetectionMode() != ECollisionDetectionMode::Discrete)
        {
            btVector3 center;
            btScalar radius;
            b.shape->getBoundingSphere(center, radius);
            body->setCcdMotionThreshold(radius * 0.5f);
            body->setCcdSweptSphereRadius(radius * 0.4f);
        }
        s.shapeCollider = c;
        b.adoptedBy = rb;
        Track(c);
        b.active = body;
        b.plain.reset();
    }
    else
    {
        b.adoptedBy = nullptr;
        b.plain = std::make_unique<btCollisionObject>();
        b.plain->setCollisionShape(b.shape.get());
        b.plain->setWorldTransform(xf);
        b.plain->setUserPointer(c);
        int flags = b.plain->getCollisionFlags();
        if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (IsController(c)) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.plain->setCollisionFlags(flags);
        // A collider without a body rests in the broadphase's static set until it moves.
        if (!IsController(c) && !b.mover) b.plain->setActivationState(ISLAND_SLEEPING);
        b.active = b.plain.get();
    }
    Insert(b.active, c);
    ApplyIgnores(c);
    b.signature = Signature(c, b.adoptedBy);
}

void PhysicsWorld::DropObject(Collider* c)
{
    ColliderBody& b = *c->m_Body;
    if (b.active)
    {
        // Partners forget the object being dropped, so a later object at the same address is not ignored.
        for (auto& [x, y] : m_Ignored)
        {
            Collider* other = x.Get() == c ? y.Get() : (y.Get() == c ? x.Get() : nullptr);
            if (other && other->m_Body && other->m_Body->active)
                other->m_Body->active->setIgnoreCollisionCheck(b.active, false);
        }
        if (auto* body = btRigidBody::upcast(b.active))
            m_World->removeRigidBody(body);
        else
            m_World->removeCollisionObject(b.active);
    }
    if (b.adoptedBy && b.adoptedBy->m_State)
    {
        b.adoptedBy->m_State->shapeCollider = nullptr;
        // The body object is kept so its velocity survives a rebuild.
    }
    b.adoptedBy = nullptr;
    b.active = nullptr;
    b.plain.reset();
}

void PhysicsWorld::AddCollider(Collider* c)
{
    if (!c->m_Body) c->m_Body = std::make_unique<ColliderBody>();
    auto it = std::lower_bound(m_Colliders.begin(), m_Colliders.end(), c, [](const Collider* a, const Collider* b) {
        return a->CreationIndex() < b->CreationIndex();
    });
    if (it != m_Colliders.end() && *it == c) return;
    m_Colliders.insert(it, c);
    c->GetSceneObject()->GetTransform().SetWatched(true);
    ++m_AddedSinceOptimize;
    MakeObject(c);
    Track(c);
}

void PhysicsWorld::OnTransformChanged(Transform& t)
{
    PhysicsWorld* w = Get();
    SceneObject* o = t.GetSceneObject();
    if (!w || !o) return;
    for (size_t i = 0; i < o->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<Collider*>(o->ComponentAt(i)); c && c->m_Body && c->m_Body->active)
            w->Track(c);
}

void PhysicsWorld::Track(Collider* c)
{
    if (c->m_Body->tracked) return;
    c->m_Body->tracked = true;
    m_Tracked.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c, bool destroyed)
{
    if (destroyed)
    {
        Busy busy(*this);
        ExitPairsOf(c);
    }
    auto it = std::find(m_Colliders.begin(), m_Colliders.end(), c);
    if (it == m_Colliders.end())
    {
        MaybeRelease();
        return;
    }
    {
        Busy busy(*this);
        it = std::find(m_Colliders.begin(), m_Colliders.end(), c);
        if (it != m_Colliders.end()) m_Colliders.erase(it);
        if (c->m_Body && c->m_Body->tracked)
        {
            std::erase(m_Tracked, c);
            c->m_Body->tracked = false;
        }
        Rigidbody* owner = c->m_Body ? c->m_Body->adoptedBy : nullptr;
        if (c->m_Body) DropObject(c);
        // Another collider of the object may take over as the body's shape.
        if (owner && c->GetSceneObject())
            for (Collider* other : c->GetSceneObject()->GetComponents<Collider>())
                if (other != c && other->m_Body && other->m_Body->active && !other->m_Body->adoptedBy &&
                    std::find(m_Colliders.begin(), m_Colliders.end(), other) != m_Colliders.end())
                {
                    DropObject(other);
                    MakeObject(other);
                    if (owner->m_State->shapeCollider) break;
                }
        std::erase_if(m_CollisionPairs, [c](const Pair& p) { return p.ca.Get() == c || p.cb.Get() == c; });
    }
    MaybeRelease();
}

void PhysicsWorld::RefreshCollider(Collider* c)
{
    if (std::find(m_Colliders.begin(), m_Colliders.end(), c) == m_Colliders.end()) return;
    DropObject(c);
    MakeObject(c);
}

void PhysicsWorld::AddBody(Rigidbody* rb)
{
    if (!rb->m_State) rb->m_State = std::make_unique<BodyState>();
    if (rb->m_State->registered) return;
    rb->m_State->registered = true;
    m_Bodies.push_back(rb);
    // Rebuild the object's colliders so the first one becomes the body.
    for (Collider* c : rb->GetSceneObject()->GetComponents<Collider>())
        if (std::find(m_Colliders.begin(), m_Colliders.end(), c) != m_Colliders.end())
        {
            DropObject(c);
            MakeObject(c);
        }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb)
{
    if (!rb->m_State || !rb->m_State->registered) return;
    rb->m_State->registered = false;
    std::erase(m_Bodies, rb);
    if (Collider* c = rb->m_State->shapeCollider)
    {
        DropObject(c);
        MakeObject(c);
    }
    rb->m_State->body.reset();
    MaybeRelease();
}

void PhysicsWorld::RefreshBody(Rigidbody* rb)
{
    if (!rb->m_State || !rb->m_State->registered) return;
    if (Collider* c = rb->m_State->shapeCollider)
    {
        DropObject(c);
        MakeObject(c);
    }
}

// ---------------------------------------------------------------------------------------------
// Transforms

void PhysicsWorld::SyncCollider(Collider* c, bool force)
{
    ColliderBody& b = *c->m_Body;
    Transform& t = c->GetSceneObject()->GetTransform();
    Vector3 pos = t.Position();
    Quaternion rot = t.Rotation();
    Vector3 scale = t.LossyScale();
    if (Signature(c, b.adoptedBy) != b.signature)
    {
        RefreshCollider(c);
        return;
    }
    if (!force && pos == b.lastPos && rot == b.lastRot && scale == b.lastScale) return;
    if (!(scale == b.lastScale))
    {
        b.mover = b.settled;
        Track(c);
        RefreshCollider(c);
        return;
    }
    b.lastPos = pos;
    b.lastRot = rot;
    if (!b.active) return;
    if (!b.mover && b.settled && b.active == b.plain.get()) b.plain->setActivationState(ACTIVE_TAG);
    b.mover = b.mover || b.settled;
    if (b.mover) Track(c);
    Quaternion r = IsController(c) ? Quaternion::Identity() : rot;
    btTransform xf(ToBt(r), ToBt(pos + r * b.scaledCenter));
    b.active->setWorldTransform(xf);
    if (auto* body = btRigidBody::upcast(b.active))
    {
        body->setInterpolationWorldTransform(xf);
        body->activate(true);
    }
    m_World->updateSingleAabb(b.active);
}

void PhysicsWorld::SyncAll()
{
    for (Collider* c : m_Colliders) SyncCollider(c, false);
}

void PhysicsWorld::SyncMovers()
{
    for (size_t i = 0; i < m_Tracked.size(); ++i) SyncCollider(m_Tracked[i], false);
}

void PhysicsWorld::WriteBackBodies()
{
    for (Rigidbody* rb : m_Bodies)
    {
        Collider* c = rb->m_State->shapeCollider;
        if (!c || rb->IsKinematic()) continue;
        ColliderBody& b = *c->m_Body;
        auto* body = btRigidBody::upcast(b.active);
        if (!body || !body->isActive()) continue;
        const btTransform& xf = body->getWorldTransform();
        Quaternion rot = FromBt(xf.getRotation());
        Vector3 pos = FromBt(xf.getOrigin()) - rot * b.scaledCenter;
        Transform& t = b.adoptedBy->GetSceneObject()->GetTransform();
        t.SetPositionAndRotation(pos, rot);
        Transform& ct = c->GetSceneObject()->GetTransform();
        b.lastPos = ct.Position();
        b.lastRot = ct.Rotation();
    }
}

// ---------------------------------------------------------------------------------------------
// Stepping, triggers and collisions

void PhysicsWorld::OnFixedStep(float dt)
{
    {
        Busy busy(*this);
        // Many colliders added since the last step (a level loading): rebuild the broadphase tree.
        if (m_AddedSinceOptimize >= 256)
        {
            m_Broadphase->optimize();
            m_AddedSinceOptimize = 0;
        }
        // Only what changed since the last step is synced; what moves stays on the list.
        SyncMovers();
        size_t keep = 0;
        for (Collider* c : m_Tracked)
        {
            ColliderBody& b = *c->m_Body;
            b.settled = true;
            b.tracked = b.mover || b.adoptedBy || IsController(c);
            if (b.tracked) m_Tracked[keep++] = c;
        }
        m_Tracked.resize(keep);
        if (!m_Bodies.empty())
        {
            m_World->stepSimulation(dt, 0, dt);
            WriteBackBodies();
            UpdateCollisions();
        }
        UpdateTriggers();
    }
    if (m_ReleasePending && m_Colliders.empty() && m_Bodies.empty()) delete this;
}

void PhysicsWorld::UpdateTriggers()
{
    std::vector<Pair>& now = m_ScratchPairs;
    std::vector<Collider*>& found = m_ScratchFound;
    now.clear();
    for (Collider* c : m_Tracked)
    {
        ColliderBody& b = *c->m_Body;
        if (!b.active) continue;
        // Only what moves (bodies, controllers, moved colliders) can start or end an overlap.
        bool participant = b.mover || b.adoptedBy || IsController(c);
        if (!participant) continue;
        found.clear();
        QueryFilter f;
        f.layerMask = Physics::GetLayerCollisionMask(c->GetSceneObject()->Layer());
        f.exclude = c;
        ContactCollector cb(f, b.active, found, OVERLAP_TOLERANCE);
        m_World->contactTest(b.active, cb);
        for (Collider* o : found)
        {
            if (!c->IsTrigger() && !o->IsTrigger()) continue;
            if (IsIgnored(c, o)) continue;
            Pair p;
            bool cFirst = c->CreationIndex() < o->CreationIndex();
            p.a = cFirst ? c->CreationIndex() : o->CreationIndex();
            p.b = cFirst ? o->CreationIndex() : c->CreationIndex();
            p.ca = cFirst ? c : o;
            p.cb = cFirst ? o : c;
            now.push_back(p);
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
              now.end());

    // A pair whose collider was switched off since the last step and is not back ends here.
    auto& events = m_ScratchEvents; // 0 enter, 1 stay, 2 exit
    events.clear();
    for (const Pair& p : now)
        events.emplace_back(p, std::binary_search(m_TriggerPairs.begin(), m_TriggerPairs.end(), p) ? 1 : 0);
    for (const Pair& p : m_TriggerPairs)
        if (!std::binary_search(now.begin(), now.end(), p)) events.emplace_back(p, 2);
    std::swap(m_TriggerPairs, now);
    for (auto& [p, kind] : events)
    {
        Collider* a = p.ca.Get();
        Collider* b = p.cb.Get();
        if (!a || !b) continue;
        if (kind != 2 && !std::binary_search(m_TriggerPairs.begin(), m_TriggerPairs.end(), p)) continue;
        DeliverTrigger(a, b, kind);
        if (p.cb.Get() && p.ca.Get()) DeliverTrigger(b, a, kind);
    }
}

template <class F>
void PhysicsWorld::ForReceivers(Collider* self, F&& f)
{
    SceneObject* o = self->GetSceneObject();
    if (!o) return;
    // A snapshot per delivery depth: a hook may switch components or deliver again.
    if (m_ReceiverPool.size() <= m_DeliverDepth) m_ReceiverPool.emplace_back();
    std::vector<Ref<Component>>& targets = m_ReceiverPool[m_DeliverDepth];
    targets.clear();
    for (size_t i = 0; i < o->ComponentCount(); ++i) targets.emplace_back(o->ComponentAt(i));
    Rigidbody* rb = self->AttachedRigidbody();
    if (rb && rb->GetSceneObject() != o)
        for (size_t i = 0; i < rb->GetSceneObject()->ComponentCount(); ++i)
            targets.emplace_back(rb->GetSceneObject()->ComponentAt(i));
    ++m_DeliverDepth;
    for (auto& r : targets)
        if (Component* c = r.Get())
            if (c->IsActiveAndEnabled() && !c->IsDestroyed()) f(c);
    --m_DeliverDepth;
}

void PhysicsWorld::DeliverTrigger(Collider* self, Collider* other, int kind)
{
    Ref<Collider> otherRef(other);
    ForReceivers(self, [&](Component* c) {
        Collider* o = otherRef.Get();
        if (!o) return;
        if (kind == 0)
            Detail::CallHook(c, "OnTriggerEnter", [c, o] { c->OnTriggerEnter(o); });
        else if (kind == 1)
            Detail::CallHook(c, "OnTriggerStay", [c, o] { c->OnTriggerStay(o); });
        else
            Detail::CallHook(c, "OnTriggerExit", [c, o] { c->OnTriggerExit(o); });
    });
}

void PhysicsWorld::ExitPairsOf(Collider* c)
{
    std::vector<Pair> gone;
    for (const Pair& p : m_TriggerPairs)
        if (p.ca.Get() == c || p.cb.Get() == c) gone.push_back(p);
    if (gone.empty()) return;
    std::erase_if(m_TriggerPairs, [c](const Pair& p) { return p.ca.Get() == c || p.cb.Get() == c; });
    for (const Pair& p : gone)
    {
        Collider* a = p.ca.Get();
        Collider* b = p.cb.Get();
        if (!a || !b) continue;
        DeliverTrigger(a, b, 2);
        if (p.ca.Get() && p.cb.Get()) DeliverTrigger(b, a, 2);
    }
}

void PhysicsWorld::UpdateCollisions()
{
    std::vector<Pair> now;
    std::vector<const btPersistentManifold*> manifolds;
    int n = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i)
    {
        const btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        bool touching = false;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.01f) touching = true;
        if (!touching) continue;
        Collider* a = ColliderOf(m->getBody0());
        Collider* b = ColliderOf(m->getBody1());
        if (!a || !b || a->IsTrigger() || b->IsTrigger()) continue;
        if (a->CreationIndex() > b->CreationIndex()) std::swap(a, b);
        Pair p;
        p.a = a->CreationIndex();
        p.b = b->CreationIndex();
        p.ca = a;
        p.cb = b;
        now.push_back(p);
        manifolds.push_back(m);
    }
    std::vector<size_t> order(now.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return now[x] < now[y]; });
    std::vector<Pair> sorted;
    // Contacts are copied out before any callback runs: a callback that switches a collider off frees
    // its manifolds, and a query inside one reuses their memory.
    struct Enter
    {
        Pair pair;
        std::vector<ContactPoint> contactsA, contactsB;
    };
    std::vector<Enter> enters;
    for (size_t i : order)
    {
        if (!sorted.empty() && sorted.back().a == now[i].a && sorted.back().b == now[i].b) continue;
        sorted.push_back(now[i]);
        if (!std::binary_search(m_CollisionPairs.begin(), m_CollisionPairs.end(), now[i]))
            enters.push_back({now[i], ReadContacts(manifolds[i], now[i].ca.Get()),
                              ReadContacts(manifolds[i], now[i].cb.Get())});
    }
    std::vector<Pair> exits;
    for (const Pair& p : m_CollisionPairs)
        if (!std::binary_search(sorted.begin(), sorted.end(), p)) exits.push_back(p);
    m_CollisionPairs = sorted;
    for (Enter& e : enters)
        if (e.pair.ca.Get() && e.pair.cb.Get())
        {
            DeliverCollision(e.pair.ca.Get(), e.pair.cb.Get(), true, std::move(e.contactsA));
            if (e.pair.ca.Get() && e.pair.cb.Get())
                DeliverCollision(e.pair.cb.Get(), e.pair.ca.Get(), true, std::move(e.contactsB));
        }
    for (const Pair& p : exits)
        if (p.ca.Get() && p.cb.Get())
        {
            DeliverCollision(p.ca.Get(), p.cb.Get(), false, {});
            if (p.ca.Get() && p.cb.Get()) DeliverCollision(p.cb.Get(), p.ca.Get(), false, {});
        }
}

std::vector<ContactPoint> PhysicsWorld::ReadContacts(const btPersistentManifold* m, const Collider* self)
{
    std::vector<ContactPoint> out;
    bool selfIsA = ColliderOf(m->getBody0()) == self;
    for (int k = 0; k < m->getNumContacts(); ++k)
    {
        const btManifoldPoint& cp = m->getContactPoint(k);
        ContactPoint pt;
        pt.m_Point = FromBt(selfIsA ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB());
        Vector3 nb = FromBt(cp.m_normalWorldOnB);
        pt.m_Normal = selfIsA ? nb : -nb; // points from the other collider towards ours
        pt.m_Separation = cp.getDistance();
        out.push_back(pt);
    }
    return out;
}

void PhysicsWorld::DeliverCollision(Collider* self, Collider* other, bool enter, std::vector<ContactPoint> contacts)
{
    Collision col;
    col.m_Collider = other;
    col.m_ThisCollider = self;
    col.m_Rigidbody = other->AttachedRigidbody();
    Vector3 vs = self->AttachedRigidbody() ? self->AttachedRigidbody()->Velocity() : Vector3{};
    Vector3 vo = col.m_Rigidbody ? col.m_Rigidbody->Velocity() : Vector3{};
    col.m_RelativeVelocity = vo - vs;
    col.m_Contacts = std::move(contacts);
    ForReceivers(self, [&](Component* c) {
        if (enter)
            Detail::CallHook(c, "OnCollisionEnter", [c, &col] { c->OnCollisionEnter(col); });
        else
            Detail::CallHook(c, "OnCollisionExit", [c, &col] { c->OnCollisionExit(col); });
    });
}

// ---------------------------------------------------------------------------------------------
// Ignored pairs

void PhysicsWorld::ApplyIgnores(Collider* c)
{
    std::erase_if(m_Ignored, [](auto& p) { return !p.first.Get() || !p.second.Get(); });
    for (auto& [a, b] : m_Ignored)
    {
        Collider* other = a.Get() == c ? b.Get() : (b.Get() == c ? a.Get() : nullptr);
        if (!other || !other->m_Body || !other->m_Body->active || !c->m_Body->active) continue;
        c->m_Body->active->setIgnoreCollisionCheck(other->m_Body->active, true);
        other->m_Body->active->setIgnoreCollisionCheck(c->m_Body->active, true);
    }
}

void PhysicsWorld::SetIgnore(Collider* a, Collider* b, bool ignore)
{
    if (!a || !b || a == b) return;
    bool was = IsIgnored(a, b);
    if (ignore && !was) m_Ignored.emplace_back(a, b);
    if (!ignore && was)
        std::erase_if(m_Ignored, [a, b](auto& p) {
            return (p.first.Get() == a && p.second.Get() == b) || (p.first.Get() == b && p.second.Get() == a);
        });
    if (a->m_Body && b->m_Body && a->m_Body->active && b->m_Body->active)
    {
        a->m_Body->active->setIgnoreCollisionCheck(b->m_Body->active, ignore);
        b->m_Body->active->setIgnoreCollisionCheck(a->m_Body->active, ignore);
        for (btCollisionObject* o : {a->m_Body->active, b->m_Body->active})
            if (o->getBroadphaseHandle())
                m_World->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), m_Dispatcher.get());
    }
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const
{
    for (auto& [x, y] : m_Ignored)
        if ((x.Get() == a && y.Get() == b) || (x.Get() == b && y.Get() == a)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Queries

int PhysicsWorld::ConvertHits(std::vector<RaycastHit>& hits, std::span<RaycastHit> out, EHitOrder order)
{
    SortHits(hits, order);
    size_t n = std::min(hits.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = hits[i];
    return static_cast<int>(n);
}

int PhysicsWorld::Ray(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                      std::span<RaycastHit> out, bool closestOnly, EHitOrder order)
{
    if (out.empty()) return 0;
    float len = dir.Magnitude();
    if (len < 1e-8f || !(maxDistance > 0)) return 0;
    dir = dir / len;
    float dist = std::min(maxDistance, MAX_QUERY_DISTANCE);
    SyncMovers();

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
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return Accept(ColliderOf(o), f) && !PointInside(o, from);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override
        {
            RaycastHit h;
            h.m_Collider = ColliderOf(r.m_collisionObject);
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            h.m_Normal = FacingNormal(FromBt(n), dir);
            h.m_Distance = r.m_hitFraction * len;
            h.m_Point = FromBt(from) + dir * h.m_Distance;
            KeepNearest(hits, h);
            m_collisionObject = r.m_collisionObject;
            if (closest) m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    } cb(f, ToBt(origin), dir, dist, closestOnly, m_ScratchHits);
    m_ScratchHits.clear();
    m_World->rayTest(ToBt(origin), ToBt(origin + dir * dist), cb);
    if (closestOnly && cb.hits.size() > 1) order = EHitOrder::ByDistance;
    return ConvertHits(cb.hits, out, order);
}

int PhysicsWorld::Overlap(const btCollisionShape& shape, Vector3 pos, Quaternion rot, const QueryFilter& f,
                          std::span<Collider*> out)
{
    SyncMovers();
    btCollisionObject q;
    q.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    q.setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    std::vector<Collider*>& found = m_ScratchColliders;
    found.clear();
    ContactCollector cb(f, &q, found, OVERLAP_TOLERANCE);
    m_World->contactTest(&q, cb);
    SortByCreation(found);
    size_t n = std::min(found.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = found[i];
    return static_cast<int>(n);
}

int PhysicsWorld::Sweep(const btConvexShape& shape, Vector3 from, Quaternion rot, Vector3 dir, float maxDistance,
                        const QueryFilter& f, std::span<RaycastHit> out, bool closestOnly, EHitOrder order)
{
    if (out.empty()) return 0;
    float len = dir.Magnitude();
    if (len < 1e-8f || maxDistance < 0) return 0;
    dir = dir / len;
    float dist = std::min(maxDistance, MAX_QUERY_DISTANCE);
    SyncMovers();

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
    if (!closestOnly)
        for (Collider* c : start)
        {
            RaycastHit h;
            h.m_Collider = c;
            h.m_Distance = 0;
            h.m_Normal = -dir;
            h.m_Point = Vector3::Zero();
            hits.push_back(h);
        }
    if (dist > 0)
    {
        struct CB : btCollisionWorld::ConvexResultCallback
        {
            const QueryFilter& f;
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
                h.m_Collider = ColliderOf(r.m_hitCollisionObject);
                btVector3 n = normalInWorld
                                  ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                h.m_Normal = FacingNormal(FromBt(n), dir);
                h.m_Distance = r.m_hitFraction * len;
                h.m_Point = FromBt(r.m_hitPointLocal);
                KeepNearest(hits, h);
                if (closest) m_closestHitFraction = r.m_hitFraction;
                return m_closestHitFraction;
            }
        } cb(f, start, dir, dist, closestOnly, hits);
        btQuaternion q = ToBt(rot);
        m_World->convexSweepTest(&shape, btTransform(q, ToBt(from)), btTransform(q, ToBt(from + dir * dist)), cb,
                                 0);
    }
    if (closestOnly) order = EHitOrder::ByDistance;
    return ConvertHits(hits, out, order);
}

// ---------------------------------------------------------------------------------------------
// Character controller

bool PhysicsWorld::ControllerSweep(CharacterController* cc, const btConvexShape& shape, Vector3 from, Vector3 dir,
                                   float dist, RaycastHit& hit)
{
    const QueryFilter f = ControllerFilter(cc);
    RaycastHit hits[8];
    int n = Sweep(shape, from, Quaternion::Identity(), dir, dist, f, hits, false, EHitOrder::ByDistance);
    for (int i = 0; i < n; ++i)
    {
        if (hits[i].m_Distance == 0 && hits[i].m_Point == Vector3::Zero()) continue; // touching at the start
        if (IsIgnored(cc, hits[i].m_Collider)) continue;
        hit = hits[i];
        return true;
    }
    return false;
}

void PhysicsWorld::Depenetrate(CharacterController* cc, const btConvexShape& shape, Vector3& pos)
{
    const QueryFilter f = ControllerFilter(cc);
    for (int iter = 0; iter < 4; ++iter)
    {
        btCollisionObject q;
        q.setCollisionShape(const_cast<btConvexShape*>(&shape));
        q.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        PenetrationCollector cb(f, &q);
        m_World->contactTest(&q, cb);
        if (!cb.any) return;
        pos += FromBt(cb.push) + FromBt(cb.push).Normalized() * (cc->SkinWidth() * 0.5f);
    }
}

ECollisionFlags PhysicsWorld::MoveController(CharacterController* cc, Vector3 motion)
{
    Transform& t = cc->GetSceneObject()->GetTransform();
    Vector3 objStart = t.Position();
    // Not in the world yet (moved by a sibling before its own OnEnable ran), or without a shape.
    if (!cc->m_Body || !cc->m_Body->active || !cc->m_Body->shape)
    {
        t.SetPosition(objStart + motion);
        return ECollisionFlags::None;
    }
    ColliderBody& b = *cc->m_Body;
    SyncCollider(cc, false);
    const auto& shape = static_cast<const btConvexShape&>(*b.shape);
    Vector3 start = objStart + b.scaledCenter;
    float skin = cc->SkinWidth();
    float slopeCos = std::cos(cc->SlopeLimit() * Mathf::Deg2Rad);
    Vector3 startPos = start;
    Depenetrate(cc, shape, startPos);

    std::vector<ControllerColliderHit> reports;
    ECollisionFlags flags = ECollisionFlags::None;
    Vector3 horizontal{motion.x, 0, motion.z};
    float vertical = motion.y;
    auto report = [&](const RaycastHit& h, Vector3 moveDir, float moveLen) {
        ControllerColliderHit r;
        r.m_Controller = cc;
        r.m_Collider = h.m_Collider;
        r.m_Point = h.m_Point;
        r.m_Normal = h.m_Normal;
        r.m_MoveDirection = moveDir;
        r.m_MoveLength = moveLen;
        reports.push_back(r);
    };

    // The capsule's contact normal is tilted on edges; the surface under the contact decides walkability.
    auto surfaceNormal = [&](const RaycastHit& h, Vector3 capsulePos) {
        Vector3 toAxis{capsulePos.x - h.m_Point.x, 0, capsulePos.z - h.m_Point.z};
        float l = toAxis.Magnitude();
        Vector3 o = h.m_Point + Vector3::Up() * 0.05f - (l > 1e-5f ? toAxis / l * 0.01f : Vector3::Zero());
        QueryFilter f;
        f.layerMask = Physics::GetLayerCollisionMask(cc->GetSceneObject()->Layer());
        f.hitTriggers = false;
        f.exclude = cc;
        RaycastHit r;
        if (Ray(o, Vector3::Down(), 0.1f, f, {&r, 1}, true, EHitOrder::ByDistance) && r.m_Collider == h.m_Collider)
            return r.m_Normal;
        return h.m_Normal;
    };

    auto attempt = [&](bool onGround, Vector3& pos, ECollisionFlags& fl) -> Vector3 {
        bool allowStep = onGround;
        pos = startPos;
        fl = ECollisionFlags::None;
        reports.clear();
        Vector3 groundNormal = Vector3::Zero();
        float stepUp = (allowStep && horizontal.SqrMagnitude() > 1e-12f) ? cc->StepOffset() : 0.0f;
        float up = stepUp + std::max(vertical, 0.0f);
        float climbed = 0;
        RaycastHit h;
        if (up > 0)
        {
            if (ControllerSweep(cc, shape, pos, Vector3::Up(), up + skin, h))
            {
                climbed = std::max(0.0f, std::min(up, h.m_Distance - skin));
                if (vertical > 0 && climbed < up - 1e-5f)
                {
                    fl = fl | ECollisionFlags::Above;
                    report(h, Vector3::Up(), up);
                }
            }
            else
                climbed = up;
            pos.y += climbed;
        }
        float stepClimbed = std::min(climbed, stepUp);
        Vector3 remaining = horizontal;
        for (int i = 0; i < 5 && remaining.SqrMagnitude() > 1e-10f; ++i)
        {
            float len = remaining.Magnitude();
            Vector3 dir = remaining / len;
            if (!ControllerSweep(cc, shape, pos, dir, len + skin, h))
            {
                pos += remaining;
                break;
            }
            float d = std::max(0.0f, std::min(len, h.m_Distance - skin));
            pos += dir * d;
            fl = fl | ECollisionFlags::Sides;
            report(h, dir, len);
            Vector3 n = h.m_Normal;
            if (n.y < slopeCos - 1e-4f)
            {
                n.y = 0;
                if (n.SqrMagnitude() < 1e-8f) break;
                n = n.Normalized();
            }
            remaining = Vector3::ProjectOnPlane(dir * (len - d), n);
            if (n.y < slopeCos - 1e-4f) remaining.y = 0;
        }
        float down = stepClimbed + std::max(-vertical, 0.0f);
        // Walking on from the ground, it follows the ground down by up to the step offset (slopes and
        // stairs going down); a larger drop, or a surface too steep to stand on, is left to falling.
        float snap = (onGround && vertical <= 0 && horizontal.SqrMagnitude() > 1e-12f) ? cc->StepOffset() : 0.0f;
        float reach = down + snap;
        if (ControllerSweep(cc, shape, pos, Vector3::Down(), reach + 2 * skin, h))
        {
            bool ground = h.m_Distance <= down + 1.5f * skin;
            bool snapped = false;
            if (!ground && h.m_Distance <= reach + 1.5f * skin)
            {
                Vector3 at = pos - Vector3::Up() * std::max(0.0f, h.m_Distance - skin);
                Vector3 n = surfaceNormal(h, at);
                ground = snapped = n.y >= slopeCos - 1e-4f;
            }
            float d = std::max(0.0f, std::min(ground ? reach : down, h.m_Distance - skin));
            pos.y -= d;
            if (ground)
            {
                fl = fl | ECollisionFlags::Below;
                groundNormal = surfaceNormal(h, pos);
                if (vertical < 0 || stepClimbed > 0 || snapped) report(h, Vector3::Down(), down);
            }
        }
        else
            pos.y -= down;
        return groundNormal;
    };

    Vector3 pos;
    // Steps are climbed from the ground only, never in mid-air.
    Vector3 ground = attempt(cc->IsGrounded(), pos, flags);
    bool steep = HasFlag(flags, ECollisionFlags::Below) && ground.y < slopeCos - 1e-4f;
    if (steep && pos.y > startPos.y + 1e-3f) attempt(false, pos, flags);

    Vector3 objEnd = pos - b.scaledCenter;
    t.SetPosition(objEnd);
    SyncCollider(cc, true);
    float dt = Time::DeltaTime();
    cc->m_Velocity = dt > 0 ? (objEnd - objStart) / dt : Vector3::Zero();
    cc->m_Flags = flags;
    if (!reports.empty())
    {
        // Every component on the controller's object hears every hit; a snapshot, since a listener may
        // add, remove or switch components (or destroy the controller) as it hears one.
        Ref<CharacterController> self(cc);
        SceneObject* o = cc->GetSceneObject();
        std::vector<Ref<Component>> listeners;
        std::vector<Ref<Collider>> touched;
        for (auto& r : reports) touched.emplace_back(r.m_Collider);
        for (size_t i = 0; i < o->ComponentCount(); ++i) listeners.emplace_back(o->ComponentAt(i));
        {
            Busy busy(*this);
            for (size_t k = 0; k < reports.size(); ++k)
                for (auto& l : listeners)
                {
                    if (!self.Get() || !touched[k].Get()) break;
                    const ControllerColliderHit& r = reports[k];
                    Component* c = l.Get();
                    if (!c || !c->IsActiveAndEnabled() || c->IsDestroyed()) continue;
                    Detail::CallHook(c, "OnControllerColliderHit", [c, &r] { c->OnControllerColliderHit(r); });
                }
        }
        if (m_ReleasePending && m_Colliders.empty() && m_Bodies.empty()) delete this;
    }
    return flags;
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
QueryFilter MakeFilter(int mask, EQueryTriggerInteraction q)
{
    QueryFilter f;
    f.layerMask = mask;
    f.hitTriggers = q == EQueryTriggerInteraction::Collide ||
                    (q == EQueryTriggerInteraction::UseGlobal && HitTriggersSlot());
    return f;
}

btCapsuleShape MakeCapsule(Vector3 p0, Vector3 p1, float radius, Vector3& center, Quaternion& rot)
{
    Vector3 axis = p1 - p0;
    float h = axis.Magnitude();
    center = (p0 + p1) * 0.5f;
    rot = h > 1e-6f ? Quaternion::FromToRotation(Vector3::Up(), axis / h) : Quaternion::Identity();
    return btCapsuleShape(std::max(radius, 1e-4f), h);
}
} // namespace

bool QueriesHitTriggers() { return HitTriggersSlot(); }
void SetQueriesHitTriggers(bool hit) { HitTriggersSlot() = hit; }
Vector3 Gravity() { return GravitySlot(); }
void SetGravity(Vector3 gravity)
{
    GravitySlot() = gravity;
    if (PhysicsWorld* w = PhysicsWorld::Get())
    {
        w->BtWorld().setGravity(ToBt(gravity));
        for (Collider* c : w->Colliders())
            if (c->AttachedRigidbody()) c->AttachedRigidbody()->SetUseGravity(c->AttachedRigidbody()->UseGravity());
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

void SyncTransforms()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SyncAll();
}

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

int RaycastAll(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance, int layerMask,
               EQueryTriggerInteraction triggers, EHitOrder order)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->Ray(origin, direction, maxDistance, MakeFilter(layerMask, triggers), results, false, order) : 0;
}

bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit, int layerMask, EQueryTriggerInteraction triggers)
{
    Vector3 d = end - start;
    float len = d.Magnitude();
    if (len < 1e-8f) return false;
    return Raycast(start, d / len, hit, len, layerMask, triggers);
}

bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                EQueryTriggerInteraction triggers)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return false;
    btSphereShape s(std::max(radius, 1e-4f));
    RaycastHit h;
    int n = w->Sweep(s, origin, Quaternion::Identity(), direction, maxDistance, MakeFilter(layerMask, triggers),
                     {&h, 1}, true, EHitOrder::ByDistance);
    if (n > 0 && hit) *hit = h;
    return n > 0;
}

int SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                  int layerMask, EQueryTriggerInteraction triggers, EHitOrder order)
{
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return 0;
    btSphereShape s(std::max(radius, 1e-4f));
    return w->Sweep(s, origin, Quaternion::Identity(), direction, maxDistance, MakeFilter(layerMask, triggers),
                    results, false, order);
}

bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                 int layerMask, EQueryTriggerInteraction triggers)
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

int CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction, std::span<RaycastHit> results,
                   float maxDistance, int layerMask, EQueryTriggerInteraction triggers, EHitOrder order)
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
    Collider* one[1];
    return OverlapSphere(position, radius, one, layerMask, triggers) > 0;
}

bool CheckCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask, EQueryTriggerInteraction triggers)
{
    Collider* one[1];
    return OverlapCapsule(point0, point1, radius, one, layerMask, triggers) > 0;
}
} // namespace Physics

} // namespace Engine
