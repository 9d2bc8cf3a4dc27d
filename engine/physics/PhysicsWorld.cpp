// The physics world: its lifetime, the membership of colliders and bodies, syncing transforms into
// Bullet, the fixed step and ignored collider pairs.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PairCache.h"
#include "engine/physics/PhysicsHelpers.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine
{

using namespace PhysicsDetail;

namespace
{

/// Bullet's world whose per-step passes visit only what is simulated. Bullet's own passes (bounding
/// boxes, kinematic state, island tags) visit every collision object each step, so a step would grow
/// with the level's static colliders; those never change between steps, and what moves outside the
/// simulation (controllers, moved colliders) has its bounding box updated when it is synced.
class StepWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet finds a body in its list of simulated bodies by a walk along it on removal; the places
    // kept here give the same swap with the last one at once.
    void addRigidBody(btRigidBody* body) override
    {
        // Bullet puts only non-static bodies on this list, so the size before the call shows
        // afterwards whether the body was added to it.
        const int before = m_nonStaticRigidBodies.size();
        btDiscreteDynamicsWorld::addRigidBody(body);
        NoteAdded(body, before);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override
    {
        const int before = m_nonStaticRigidBodies.size();
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        NoteAdded(body, before);
    }
    void removeRigidBody(btRigidBody* body) override
    {
        // Static bodies have no entry and go straight to the removal below. Otherwise the last
        // body fills the gap: removing B from A, B, C, D moves D to place 1 and records that
        // place. When the body is itself last, nothing is recorded, so its erased entry does not
        // come back.
        if (auto it = m_SimulatedAt.find(body); it != m_SimulatedAt.end())
        {
            const int at = it->second;
            const int last = m_nonStaticRigidBodies.size() - 1;
            m_SimulatedAt.erase(it);
            m_nonStaticRigidBodies.swap(at, last);
            m_nonStaticRigidBodies.pop_back();
            if (at < last) m_SimulatedAt[m_nonStaticRigidBodies[at]] = at;
        }
        // The base collision world is called on purpose: btDiscreteDynamicsWorld's version hands
        // rigid bodies back to removeRigidBody, which would recurse without end.
        btCollisionWorld::removeCollisionObject(body);
    }

    void updateAabbs() override
    {
        // A sleeping body has not moved, so its bounding box still holds; SyncCollider updates the
        // box of one that is moved from outside.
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
        // First pass: dynamic bodies get consecutive tags from 0, which serve as their indices in
        // the union-find built next. The tags must be in place before findUnions, which joins
        // touching bodies by them.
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
        // Bodies linked by an enabled constraint must share an island even when they do not touch,
        // or the solver would treat them apart and one could sleep while the other moves.
        for (int i = 0; i < m_constraints.size(); ++i)
        {
            btTypedConstraint* c = m_constraints[i];
            if (!c->isEnabled()) continue;
            const btRigidBody& a = c->getRigidBodyA();
            const btRigidBody& b = c->getRigidBodyB();
            if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject())
                islands.getUnionFind().unite(a.getIslandTag(), b.getIslandTag());
        }
        // Second pass in the same order, so index names the same body as before. With dynamic
        // bodies A, B and C where A touches B, A and B end up with one common tag and C keeps its
        // 2.
        index = 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject())
            {
                body->setIslandTag(islands.getUnionFind().find(index));
                // Bullet's island builder reads this size field as the body's place in the world's
                // object array. It is overwritten only now because uniting still needs the real
                // sizes.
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

private:
    // Records the place of a body that was really appended; a static one leaves the list unchanged
    // and gets no entry.
    void NoteAdded(btRigidBody* body, int before)
    {
        if (m_nonStaticRigidBodies.size() > before) m_SimulatedAt[body] = m_nonStaticRigidBodies.size() - 1;
    }

    // Place of each body in m_nonStaticRigidBodies. It must follow every add and every swap on
    // removal, or a later removal takes out the wrong body.
    std::unordered_map<const btRigidBody*, int> m_SimulatedAt;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Lifetime

PhysicsWorld* PhysicsWorld::Get() { return WorldSlot(); }

// Creates the world on first use. The world deletes itself once its last collider and body are
// gone, so the reference must not be kept across removals.
PhysicsWorld& PhysicsWorld::Ensure()
{
    if (!WorldSlot()) WorldSlot() = new PhysicsWorld();
    return *WorldSlot();
}

// Bullet keeps plain pointers to the configuration, dispatcher, pair cache, broadphase, solver and
// filter, so the members own them and each is built before whatever uses it.
PhysicsWorld::PhysicsWorld()
{
    m_Config = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Config.get());
    m_PairCache = std::make_unique<PairCache>();
    m_Broadphase = std::make_unique<btDbvtBroadphase>(m_PairCache.get());
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World =
        std::make_unique<StepWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Config.get());
    m_Filter = std::make_unique<LayerFilter>();
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_World->setGravity(ToBt(GravitySlot()));
    // Bounding boxes of what sleeps (static colliders) are updated when they move, never per step.
    m_World->setForceUpdateAllAabbs(false);
    // The watcher is a static function that looks up the current world itself, so it does nothing
    // when called while no world exists.
    Transform::SetWatcher(&PhysicsWorld::OnTransformChanged);
    m_Runtime = Runtime::Current();
    if (m_Runtime) m_Runtime->AddSystem(this);
}

PhysicsWorld::~PhysicsWorld()
{
    // The runtime remembered from construction is only touched if it is still the current one;
    // otherwise the pointer may refer to one that is gone.
    if (m_Runtime && Runtime::Current() == m_Runtime) m_Runtime->RemoveSystem(this);
    if (WorldSlot() == this) WorldSlot() = nullptr;
    // Constraints refer to bodies, so they leave while the bodies and m_World still exist.
    // Clearing registered lets a later world take the joint in again.
    for (Joint* j : m_Joints)
    {
        DetachJoint(j);
        j->m_State->registered = false;
    }
    // Members should have left; detach whatever remains so Bullet never sees freed objects.
    for (int i = m_World->getNumCollisionObjects() - 1; i >= 0; --i)
        m_World->removeCollisionObject(m_World->getCollisionObjectArray()[i]);
}

// May delete this object, so callers make it their last action and touch no member afterwards.
// While a Busy guard is held the release is only noted, and OnFixedStep or OnEndFrame carries it
// out later.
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
    // Colliders may have come back since the release was noted, so emptiness is checked again.
    if (m_ReleasePending && m_Busy == 0 && m_Colliders.empty() && m_Bodies.empty()) delete this;
}

// ---------------------------------------------------------------------------------------------
// Membership

namespace
{
// Builds a shape with the scale baked in, or returns null for a mesh with nothing usable in it.
// Very small sizes are raised to a minimum. A concave mesh also leaves its triangle data in b.
std::unique_ptr<btCollisionShape> BuildShape(Collider* c, Vector3 scale, ColliderBody& b)
{
    // Sizes and radii need positive factors, so a mirrored object uses the absolute scale. Mesh
    // vertices below take the signed scale instead, as they really have to be mirrored.
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    b.mesh.reset();
    switch (c->Kind())
    {
    case EColliderKind::Box:
    {
        // Bullet wants half extents: size (2,1,4) with scale (1,-3,1) becomes (1,1.5,2).
        Vector3 he = Vector3::Scale(static_cast<BoxCollider*>(c)->Size(), s) * 0.5f;
        he = Vector3::Max(he, {0.001f, 0.001f, 0.001f});
        auto shape = std::make_unique<btBoxShape>(ToBt(he));
        // Keeps the margin inside thin boxes: at most 40 percent of the smallest half extent, and
        // never above 0.04.
        shape->setMargin(std::min(0.04f, std::min({he.x, he.y, he.z}) * 0.4f));
        return shape;
    }
    case EColliderKind::Sphere:
    {
        // A sphere cannot be stretched, so the largest axis scale decides its radius.
        float r = static_cast<SphereCollider*>(c)->Radius() * std::max({s.x, s.y, s.z});
        return std::make_unique<btSphereShape>(std::max(r, 0.001f));
    }
    case EColliderKind::Capsule:
    {
        auto* cap = static_cast<CapsuleCollider*>(c);
        int axis = cap->Direction();
        // The scale along the capsule's axis acts on its height, the larger of the other two on
        // its radius.
        float along = axis == 0 ? s.x : (axis == 2 ? s.z : s.y);
        float across = axis == 0 ? std::max(s.y, s.z) : (axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z));
        float r = std::max(cap->Radius() * across, 0.001f);
        // Height counts the round caps and Bullet's does not. Height 2 with radius 0.5 leaves 1;
        // height 0.8 would leave -0.2 and is held at 0, which is a sphere.
        float h = std::max(cap->Height() * along - 2 * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case EColliderKind::Controller:
    {
        auto* cc = static_cast<CharacterController*>(c);
        // A controller's capsule always stands along Y, so only the x and z scales widen it.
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
            // Passing false puts off the bounding box update for each point; recalcLocalAabb does
            // it once after the last one.
            for (Vector3 p : v)
                hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            return hull;
        }
        auto mesh = std::make_unique<btTriangleMesh>();
        int tris = 0;
        // An incomplete triple at the end is ignored: 7 indices give two triangles and the seventh
        // is left over.
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
        {
            int a = idx[i], bb = idx[i + 1], cc = idx[i + 2];
            int n = static_cast<int>(v.size());
            // A triangle that points outside the vertex list is dropped alone; the rest of the
            // mesh is still built.
            if (a < 0 || bb < 0 || cc < 0 || a >= n || bb >= n || cc >= n) continue;
            mesh->addTriangle(ToBt(Vector3::Scale(v[a], scale)), ToBt(Vector3::Scale(v[bb], scale)),
                              ToBt(Vector3::Scale(v[cc], scale)));
            ++tris;
        }
        // With no triangle left there is nothing to build a tree over, so the collider gets no
        // shape and MakeObject stops early.
        if (tris == 0) return nullptr;
        auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        // The shape only points to the triangle data, so the data moves to the collider's state to
        // live as long. Moving the unique_ptr does not change the address the shape holds.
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
    // Slots 5 to 7 mean different things for each kind; slot 0 holds the kind, so equal numbers
    // from two kinds do not match. Unused slots stay 0.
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
    case EColliderKind::Sphere:
        s[5] = static_cast<const SphereCollider*>(c)->Radius();
        break;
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
        // A mesh is represented by its vertex and index counts, not by its contents, so the
        // comparison costs the same for any mesh size.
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
    // Body settings count only for the collider that serves as the body's shape; for the others rb
    // is null and these slots stay 0.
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
    // A concave triangle mesh cannot be simulated as a moving body in Bullet, so such colliders
    // neither become a body's shape nor join a compound.
    return c->Kind() == EColliderKind::Mesh && !static_cast<const MeshCollider*>(c)->Convex();
}
} // namespace

// Chooses the broadphase group and mask, then adds the object. A collider without a body pairs
// with everything but static objects; a trigger has mask 0 and is kept in the separate trigger
// tree instead.
void PhysicsWorld::Insert(btCollisionObject* obj, Collider* c)
{
    m_MembershipChanged = true;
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
            // Two kinematic objects have nothing to push, so their mask names only dynamic bodies
            // and characters, while a dynamic body accepts every group.
            bool kinematic = obj->isStaticOrKinematicObject();
            group = kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
            mask = kinematic ? (btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::CharacterFilter)
                             : btBroadphaseProxy::AllFilter;
        }
        m_World->addRigidBody(rb, group, mask);
    }
    else
        m_World->addCollisionObject(obj, group, mask);
    // Must follow the add above, because the leaf is made from the broadphase proxy the object
    // receives there.
    if (c->IsTrigger()) AddTriggerLeaf(c, obj);
}

namespace
{
/// A trigger's leaf holds its broad-phase bounds with room to move, so a trigger that moves a little
/// keeps its leaf; the bounds themselves are tested exactly before any contact test.
btDbvtVolume RoomyBounds(const btBroadphaseProxy& proxy)
{
    btDbvtVolume v = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
    // A trigger 2 units wide gets 2 * 0.25 + 0.05 = 0.55 on each side, so bounds from -1 to 1
    // become -1.55 to 1.55. The fixed part gives flat or tiny triggers some room too.
    const btVector3 room = (proxy.m_aabbMax - proxy.m_aabbMin) * 0.25f + btVector3(0.05f, 0.05f, 0.05f);
    v.Expand(room);
    return v;
}
} // namespace

// Any earlier leaf is removed first, so a trigger is in the tree and the list at most once.
// triggerAt is its place in the list.
void PhysicsWorld::AddTriggerLeaf(Collider* c, btCollisionObject* obj)
{
    RemoveTriggerLeaf(c);
    btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
    if (!proxy) return;
    ColliderBody& b = *c->m_Body;
    b.triggerLeaf = m_TriggerTree.insert(RoomyBounds(*proxy), c);
    b.triggerAt = m_TriggerColliders.size();
    m_TriggerColliders.push_back(c);
}

void PhysicsWorld::RemoveTriggerLeaf(Collider* c)
{
    ColliderBody& b = *c->m_Body;
    // A leaf exists exactly while the collider is in m_TriggerColliders, so a null leaf means
    // there is nothing to take out and the list below cannot be empty.
    if (!b.triggerLeaf) return;
    m_TriggerTree.remove(b.triggerLeaf);
    b.triggerLeaf = nullptr;
    // The list's order does not matter: the last one takes the place.
    Collider* last = m_TriggerColliders.back();
    m_TriggerColliders[b.triggerAt] = last;
    // The moved collider has to learn its new place, or its own removal would later overwrite
    // another entry. If c is itself the last one, both writes are harmless.
    last->m_Body->triggerAt = b.triggerAt;
    m_TriggerColliders.pop_back();
}

void PhysicsWorld::RefreshTriggerLeaves()
{
    for (Collider* c : m_TriggerColliders)
    {
        ColliderBody& b = *c->m_Body;
        btBroadphaseProxy* proxy = b.active ? b.active->getBroadphaseHandle() : nullptr;
        if (!proxy) continue;
        // As long as the exact bounds fit in the roomy leaf, the tree is left alone; only a
        // trigger that has left its leaf pays for a reinsertion.
        if (b.triggerLeaf->volume.Contain(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax))) continue;
        btDbvtVolume roomy = RoomyBounds(*proxy);
        m_TriggerTree.update(b.triggerLeaf, roomy);
    }
}

// Builds the Bullet object for a collider whose old object has already been dropped. The result is
// either a rigid body, when a registered body on the same object still lacks a shape, or a plain
// collision object. Afterwards b.active points to whichever was made, or is null if no shape could
// be built.
void PhysicsWorld::MakeObject(Collider* c)
{
    ColliderBody& b = *c->m_Body;
    Transform& t = c->GetSceneObject()->GetTransform();
    // SyncCollider compares against these stored values to tell whether the transform has changed
    // since.
    b.lastPos = t.Position();
    b.lastRot = t.Rotation();
    b.lastScale = t.LossyScale();
    b.scaledCenter = Vector3::Scale(c->Center(), b.lastScale);
    b.shape = BuildShape(c, b.lastScale, b);
    b.active = nullptr;
    // Stored even when no shape results, so a collider that cannot be built is not tried again at
    // each sync until one of its fields changes.
    b.signature = Signature(c, nullptr);
    if (!b.shape) return;
    b.shape->setUserPointer(c);
    // Controllers stay upright whatever the object's rotation.
    Quaternion rot = IsController(c) ? Quaternion::Identity() : b.lastRot;
    // The collider's centre is turned with the object: position (0,1,0), centre (0,0.5,0) and
    // scale 2 without rotation put the Bullet object at (0,2,0).
    btTransform xf(ToBt(rot), ToBt(b.lastPos + rot * b.scaledCenter));

    // A body on the same object takes its first collider as its shape.
    Rigidbody* rb = c->GetSceneObject()->GetComponent<Rigidbody>();
    // The empty shapeCollider is what makes the first suitable collider win; later ones on the
    // same object take the other branch.
    if (rb && rb->m_State && rb->m_State->registered && !rb->m_State->shapeCollider && !IsController(c) &&
        !IsStaticShape(c))
    {
        BodyState& s = *rb->m_State;
        // The other solid colliders on the object and below join this one in a compound shape, placed
        // relative to this collider.
        std::vector<Collider*> members = CompoundMembers(rb, c);
        std::unique_ptr<btCompoundShape> compound;
        std::vector<std::unique_ptr<btCollisionShape>> parts;
        std::vector<std::unique_ptr<btTriangleMesh>> partMeshes;
        if (!members.empty())
        {
            compound = std::make_unique<btCompoundShape>();
            // The body's frame is this collider's frame, so its own shape sits at identity and the
            // members are placed around it.
            compound->addChildShape(btTransform::getIdentity(), b.shape.get());
            // Brings a member's world pose into that frame: with this collider at (0,1,0) and a
            // member at (0,3,0), both unrotated, the child lies at (0,2,0).
            btTransform inv = xf.inverse();
            for (Collider* m : members)
            {
                Transform& mt = m->GetSceneObject()->GetTransform();
                ColliderBody scratch;
                auto part = BuildShape(m, mt.LossyScale(), scratch);
                if (!part) continue;
                part->setUserPointer(m);
                Quaternion mr = mt.Rotation();
                Vector3 mc = Vector3::Scale(m->Center(), mt.LossyScale());
                compound->addChildShape(inv * btTransform(ToBt(mr), ToBt(mt.Position() + mr * mc)),
                                        part.get());
                parts.push_back(std::move(part));
                if (scratch.mesh) partMeshes.push_back(std::move(scratch.mesh));
                // The member keeps its own object so that queries still find it, but its contacts
                // now come from the compound; leaving both active would make it collide twice.
                if (m->m_Body->active) MakeContactFree(m->m_Body->active);
            }
        }
        btCollisionShape* bodyShape =
            compound ? static_cast<btCollisionShape*>(compound.get()) : b.shape.get();
        // Mass 0 means immovable to Bullet, which is right for kinematic bodies only. A dynamic
        // body of mass 0 gets 0.0001 so that it still moves.
        float mass = rb->IsKinematic() ? 0.0f : std::max(rb->Mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) bodyShape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bodyShape, inertia);
        info.m_startWorldTransform = xf;
        info.m_linearDamping = std::min(rb->Drag(), 1.0f);
        info.m_angularDamping = std::min(rb->AngularDrag(), 1.0f);
        // A rebuilt body keeps its motion and the forces gathered for the next step.
        btVector3 lv(0, 0, 0), av(0, 0, 0), force(0, 0, 0), torque(0, 0, 0);
        // DropObject leaves the old body in place for this moment; it is out of the world but
        // still holds its motion.
        if (s.body)
        {
            lv = s.body->getLinearVelocity();
            av = s.body->getAngularVelocity();
            force = s.body->getTotalForce();
            torque = s.body->getTotalTorque();
        }
        // The old body is replaced before its compound and parts are, because it points to them.
        s.body = std::make_unique<btRigidBody>(info);
        s.compound = std::move(compound);
        s.parts = std::move(parts);
        s.partMeshes = std::move(partMeshes);
        SetMembers(rb, std::move(members));
        btRigidBody* body = s.body.get();
        int flags = body->getCollisionFlags();
        if (rb->IsKinematic())
        {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            // A kinematic body is moved from outside, so Bullet must not put it to sleep for lack
            // of velocity.
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body->setCollisionFlags(flags);
        body->setUserPointer(c);
        body->setGravity(rb->UseGravity() ? ToBt(GravitySlot()) : btVector3(0, 0, 0));
        // With this flag Bullet does not overwrite the gravity set above when the body is added,
        // which is how UseGravity can be off for a single body.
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
            // Continuous detection is sized from this collider's own shape. A bounding radius of
            // 0.5 gives a threshold of 0.25 per step and a swept sphere of radius 0.2, which fits
            // inside the shape.
            b.shape->getBoundingSphere(center, radius);
            body->setCcdMotionThreshold(radius * 0.5f);
            body->setCcdSweptSphereRadius(radius * 0.4f);
        }
        // From here the body counts as having a shape, so other colliders see it through
        // CompoundOwner and can no longer be adopted.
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
    // A collider that belongs to another collider's body must not make contacts of its own; the
    // compound stands in for it.
    if (!b.adoptedBy && CompoundOwner(c)) MakeContactFree(b.active);
    // Bullet's ignore lists hold object pointers, so a new object starts without any and has to be
    // given its pairs again.
    ApplyIgnores(c);
    // Taken again now that the adopting body is known: SyncCollider compares with adoptedBy, and
    // the earlier signature without it would cause a rebuild at each sync.
    b.signature = Signature(c, b.adoptedBy);
}

// Takes the collider's object out of Bullet and undoes its adoption. The order matters: the
// trigger leaf, constraints and ignore entries refer to the object and go before it does. The
// collider stays registered, and MakeObject can follow at once.
void PhysicsWorld::DropObject(Collider* c)
{
    m_MembershipChanged = true;
    ColliderBody& b = *c->m_Body;
    RemoveTriggerLeaf(c);
    if (b.active)
    {
        // A constraint must not outlive its body's place in the world. The joints stay listed, and
        // AttachJoint connects them again once both bodies are back.
        if (auto* body = btRigidBody::upcast(b.active)) DetachJointsOf(body);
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
        // Frees the place, so the next suitable collider passed to MakeObject can become the
        // body's shape.
        b.adoptedBy->m_State->shapeCollider = nullptr;
        // The body object is kept so its velocity survives a rebuild.
    }
    b.adoptedBy = nullptr;
    b.active = nullptr;
    b.plain.reset();
}

// Finds the registered body whose compound this collider belongs in. Null for triggers,
// controllers and concave meshes, for the collider that is the body's own shape, and while the
// body has no shape yet.
Rigidbody* PhysicsWorld::CompoundOwner(const Collider* c) const
{
    if (c->IsTrigger() || IsController(c) || IsStaticShape(c) || !c->GetSceneObject()) return nullptr;
    Rigidbody* rb = c->GetSceneObject()->GetComponentInParent<Rigidbody>(true);
    if (!rb || !rb->m_State || !rb->m_State->registered) return nullptr;
    Collider* shape = rb->m_State->shapeCollider;
    return shape && shape != c ? rb : nullptr;
}

// A collider below a nested rigid body belongs to that one, which the last condition sorts out.
// Only colliders that already have an object count, so one added later makes AddCollider rebuild
// the body.
std::vector<Collider*> PhysicsWorld::CompoundMembers(Rigidbody* rb, const Collider* shapeCollider) const
{
    std::vector<Collider*> out;
    for (Collider* m : rb->GetSceneObject()->GetComponentsInChildren<Collider>())
        if (m != shapeCollider && m->m_Body && m->m_Body->active && !m->IsTrigger() && !IsController(m) &&
            !IsStaticShape(m) && m->GetSceneObject()->GetComponentInParent<Rigidbody>(true) == rb)
            out.push_back(m);
    return out;
}

// Leaves the object in the broadphase, where rays and sweeps can still reach it, but with a mask
// of 0 that allows no pairs. An object that already has mask 0 is left as it is.
void PhysicsWorld::MakeContactFree(btCollisionObject* obj)
{
    m_MembershipChanged = true;
    btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
    if (!proxy || proxy->m_collisionFilterMask == 0) return;
    proxy->m_collisionFilterGroup = btBroadphaseProxy::SensorTrigger;
    proxy->m_collisionFilterMask = 0;
    // The filter is asked when a pair is created, so pairs that already exist have to be removed
    // by hand.
    m_World->getPairCache()->removeOverlappingPairsContainingProxy(proxy, m_Dispatcher.get());
}

// The map is keyed by creation index; comparing the pointer as well makes sure the entry really is
// this collider.
bool PhysicsWorld::HasCollider(const Collider* c) const
{
    auto it = m_Colliders.find(c->CreationIndex());
    return it != m_Colliders.end() && it->second == c;
}

void PhysicsWorld::AddCollider(Collider* c)
{
    if (!c->m_Body) c->m_Body = std::make_unique<ColliderBody>();
    // A collider already in the map is left alone, so adding it twice does not build a second
    // object.
    if (!m_Colliders.try_emplace(c->CreationIndex(), c).second) return;
    c->GetSceneObject()->GetTransform().SetWatched(true);
    ++m_AddedSinceOptimize;
    MakeObject(c);
    // Puts the collider on the list for the next step, where it is synced once more and marked as
    // settled even if it never moves.
    Track(c);
    // The body's compound was built before this collider existed and must be rebuilt to take it
    // in.
    if (Rigidbody* owner = CompoundOwner(c)) RefreshBody(owner);
}

void PhysicsWorld::OnTransformChanged(Transform& t)
{
    PhysicsWorld* w = Get();
    SceneObject* o = t.GetSceneObject();
    if (!w || !o) return;
    // Told of every move of every watched transform: the object's colliders are a kept answer.
    for (void* found : o->KeptComponents<Collider>())
        if (auto* c = static_cast<Collider*>(found); c->m_Body && c->m_Body->active)
        {
            // The tracked list is read by the next step and the unsynced list by the next query,
            // so a moved collider goes on both.
            w->Track(c);
            w->MarkUnsynced(c);
        }
}

void PhysicsWorld::Track(Collider* c)
{
    if (c->m_Body->tracked) return;
    c->m_Body->tracked = true;
    // Remembering the place lets RemoveCollider clear the entry without a search.
    c->m_Body->trackedAt = m_Tracked.size();
    m_Tracked.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c, bool destroyed)
{
    if (destroyed)
    {
        // The guard keeps the world alive if handling the exits leads to more removals; a release
        // wanted meanwhile is only noted.
        Busy busy(*this);
        ExitPairsOf(c);
    }
    if (!HasCollider(c))
    {
        // The collider may be unknown here, yet a release put off by the guard above can now go
        // ahead.
        MaybeRelease();
        return;
    }
    {
        // The guard has to end before MaybeRelease at the bottom: while it is held the release
        // would only be put off, and it must not outlive the world it refers to.
        Busy busy(*this);
        m_Colliders.erase(c->CreationIndex());
        if (c->m_Body && c->m_Body->tracked)
        {
            // Entries are set to null rather than erased, because other colliders remember their
            // places and the list may be in the middle of a walk.
            if (c->m_Body->trackedAt < m_Tracked.size() && m_Tracked[c->m_Body->trackedAt] == c)
                m_Tracked[c->m_Body->trackedAt] = nullptr;
            c->m_Body->tracked = false;
        }
        if (c->m_Body && c->m_Body->unsynced)
        {
            if (c->m_Body->unsyncedAt < m_Unsynced.size() && m_Unsynced[c->m_Body->unsyncedAt] == c)
                m_Unsynced[c->m_Body->unsyncedAt] = nullptr;
            c->m_Body->unsynced = false;
        }
        // Read before DropObject, which clears adoptedBy.
        Rigidbody* owner = c->m_Body ? c->m_Body->adoptedBy : nullptr;
        Rigidbody* compoundOwner = owner ? nullptr : CompoundHolder(c, true);
        if (c->m_Body) DropObject(c);
        // The dropped collider no longer has an active object, so CompoundMembers leaves it out of
        // the rebuilt shape.
        if (compoundOwner) RefreshBody(compoundOwner);
        // Another collider of the object may take over as the body's shape.
        if (owner && c->GetSceneObject())
            for (Collider* other : c->GetSceneObject()->GetComponents<Collider>())
                if (other != c && other->m_Body && other->m_Body->active && !other->m_Body->adoptedBy &&
                    HasCollider(other))
                {
                    // Making the object anew gives MakeObject the chance to adopt it; the loop
                    // ends with the first one that becomes the shape.
                    DropObject(other);
                    MakeObject(other);
                    if (owner->m_State->shapeCollider) break;
                }
        // Without this a later collision update would still hold a pair with a collider that has
        // left.
        std::erase_if(m_CollisionPairs, [c](const Pair& p) { return p.ca.Get() == c || p.cb.Get() == c; });
    }
    MaybeRelease();
}

void PhysicsWorld::RefreshCollider(Collider* c)
{
    if (!HasCollider(c)) return;
    DropObject(c);
    MakeObject(c);
    // The compound it is part of holds a copy of its old shape.
    if (Rigidbody* rb = CompoundHolder(c, false)) RefreshBody(rb);
}

// Looks up the body whose compound contains the collider. If several list it, the order of
// m_Bodies decides, and last picks the final one instead of the first.
Rigidbody* PhysicsWorld::CompoundHolder(const Collider* c, bool last) const
{
    auto it = m_MemberOf.find(c);
    if (it == m_MemberOf.end()) return nullptr;
    const std::vector<Rigidbody*>& holders = it->second;
    if (holders.size() == 1) return holders.front();
    Rigidbody* found = nullptr;
    for (Rigidbody* rb : m_Bodies)
        if (rb && std::find(holders.begin(), holders.end(), rb) != holders.end())
        {
            found = rb;
            if (!last) break;
        }
    return found;
}

// Keeps m_MemberOf the exact reverse of the member lists: rb is taken out for its old members and
// then added for the new ones. A collider held by no body has no entry, which CompoundHolder
// relies on when it reads a found entry.
void PhysicsWorld::SetMembers(Rigidbody* rb, std::vector<Collider*> members)
{
    for (const Collider* m : rb->m_State->members)
        if (auto it = m_MemberOf.find(m); it != m_MemberOf.end())
        {
            std::vector<Rigidbody*>& holders = it->second;
            if (auto h = std::find(holders.begin(), holders.end(), rb); h != holders.end()) holders.erase(h);
            if (holders.empty()) m_MemberOf.erase(it);
        }
    rb->m_State->members = std::move(members);
    for (const Collider* m : rb->m_State->members)
        m_MemberOf[m].push_back(rb);
}

void PhysicsWorld::AddBody(Rigidbody* rb)
{
    if (!rb->m_State) rb->m_State = std::make_unique<BodyState>();
    if (rb->m_State->registered) return;
    // Has to be set before the colliders are rebuilt below, as MakeObject passes over bodies that
    // are not registered.
    rb->m_State->registered = true;
    rb->m_State->bodyAt = m_Bodies.size();
    m_Bodies.push_back(rb);
    // Rebuild the object's colliders so the first one becomes the body.
    for (Collider* c : rb->GetSceneObject()->GetComponents<Collider>())
        if (HasCollider(c))
        {
            DropObject(c);
            MakeObject(c);
        }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb)
{
    if (!rb->m_State || !rb->m_State->registered) return;
    // Cleared first, so the colliders rebuilt below become plain objects instead of being adopted
    // again.
    rb->m_State->registered = false;
    DropFromBodies(rb);
    // Copied because the next call empties the list, and the former members are needed at the end.
    std::vector<Collider*> members = rb->m_State->members;
    SetMembers(rb, {});
    if (Collider* c = rb->m_State->shapeCollider)
    {
        DropObject(c);
        MakeObject(c);
    }
    // Only now is the body out of Bullet, so it can be freed, before the compound and parts it
    // points to.
    rb->m_State->body.reset();
    rb->m_State->compound.reset();
    rb->m_State->parts.clear();
    rb->m_State->partMeshes.clear();
    // Its other colliders take part in contacts on their own again.
    for (Collider* m : members)
        if (HasCollider(m))
        {
            DropObject(m);
            MakeObject(m);
        }
    MaybeRelease();
}

// Leaves a hole instead of shifting the list, so the places stored in other bodies stay right and
// a loop over m_Bodies is not disturbed.
void PhysicsWorld::DropFromBodies(Rigidbody* rb)
{
    const size_t at = rb->m_State->bodyAt;
    if (at >= m_Bodies.size() || m_Bodies[at] != rb) return;
    m_Bodies[at] = nullptr;
    ++m_BodyHoles;
    // Trimming holes from the end means the list is really empty once the last body leaves, which
    // MaybeRelease depends on.
    while (!m_Bodies.empty() && !m_Bodies.back())
    {
        m_Bodies.pop_back();
        --m_BodyHoles;
    }
    // Closing up waits for at least 64 holes that make up half the list: with 200 entries 99 holes
    // are left alone and 100 are closed. The order of the bodies is kept, as CompoundHolder picks
    // by it.
    if (m_BodyHoles < 64 || m_BodyHoles * 2 < m_Bodies.size()) return;
    size_t keep = 0;
    for (Rigidbody* b : m_Bodies)
        if (b)
        {
            b->m_State->bodyAt = keep;
            m_Bodies[keep++] = b;
        }
    m_Bodies.resize(keep);
    m_BodyHoles = 0;
}

// Rebuilds the body through its shape collider, which gathers the compound members afresh. A body
// without a shape has nothing to rebuild.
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
    // Checked before the pose, so a changed field is noticed on a collider that has not moved. The
    // rebuild reads the current pose, so nothing more is needed afterwards.
    if (Signature(c, b.adoptedBy) != b.signature)
    {
        RefreshCollider(c);
        return;
    }
    if (!force && pos == b.lastPos && rot == b.lastRot && scale == b.lastScale) return;
    if (!(scale == b.lastScale))
    {
        // Scale is baked into the shape, so it needs a rebuild. mover is set before that because
        // MakeObject uses it to decide whether a plain object starts asleep.
        b.mover = b.settled;
        Track(c);
        RefreshCollider(c);
        return;
    }
    b.lastPos = pos;
    b.lastRot = rot;
    if (!b.active) return;
    // A settled collider that moves for the first time leaves the sleeping state it was created
    // in.
    if (!b.mover && b.settled && b.active == b.plain.get()) b.plain->setActivationState(ACTIVE_TAG);
    // Only moves after the first step count. A wall placed while loading is not settled yet and
    // soon leaves the tracked list; a door moved later becomes a mover and is then visited at each
    // step.
    b.mover = b.mover || b.settled;
    if (b.mover) Track(c);
    Quaternion r = IsController(c) ? Quaternion::Identity() : rot;
    btTransform xf(ToBt(r), ToBt(pos + r * b.scaledCenter));
    b.active->setWorldTransform(xf);
    if (auto* body = btRigidBody::upcast(b.active))
    {
        // The interpolation pose is set too, so Bullet does not keep the old place beside the new
        // one.
        body->setInterpolationWorldTransform(xf);
        body->activate(true);
    }
    m_World->updateSingleAabb(b.active);
}

void PhysicsWorld::SyncAll()
{
    // SyncCollider may rebuild objects but neither adds nor erases map entries, so the loop stays
    // valid.
    for (const auto& [index, c] : m_Colliders)
        SyncCollider(c, false);
}

void PhysicsWorld::SyncMovers()
{
    // Walked by index because a rebuild inside SyncCollider can track another collider and make
    // the list grow.
    for (size_t i = 0; i < m_Tracked.size(); ++i)
        if (Collider* c = m_Tracked[i]) SyncCollider(c, false);
    // OnTransformChanged puts a moved collider on both lists, so the walk above has covered these.
    // The flags must be cleared with the list, or MarkUnsynced would ignore the colliders from
    // then on.
    for (Collider* c : m_Unsynced)
        if (c) c->m_Body->unsynced = false;
    m_Unsynced.clear();
}

void PhysicsWorld::MarkUnsynced(Collider* c)
{
    // The flag keeps a collider that moves many times between two queries on the list only once.
    if (!c->m_Body || !c->m_Body->active || c->m_Body->unsynced) return;
    c->m_Body->unsynced = true;
    c->m_Body->unsyncedAt = m_Unsynced.size();
    m_Unsynced.push_back(c);
}

void PhysicsWorld::SyncChanged()
{
    // A sync may move others (a rebuilt body): the list may grow while it is walked.
    for (size_t i = 0; i < m_Unsynced.size(); ++i)
        if (Collider* c = m_Unsynced[i])
        {
            // Cleared before the sync, so a change made during it puts the collider at the end of
            // the list, where this loop still reaches it.
            c->m_Body->unsynced = false;
            SyncCollider(c, false);
        }
    for (Collider* c : m_Unsynced)
        if (c) c->m_Body->unsynced = false;
    m_Unsynced.clear();
}

void PhysicsWorld::WriteBackBodies()
{
    // Bodies may sit below one another (a ragdoll's bones): the poses are read first and written from
    // the top of the hierarchy down, so a parent's write never moves a child already written.
    std::vector<BodyPose>& poses = m_ScratchPoses;
    poses.clear();
    for (Rigidbody* rb : m_Bodies)
    {
        if (!rb) continue;
        Collider* c = rb->m_State->shapeCollider;
        if (!c || rb->IsKinematic()) continue;
        ColliderBody& b = *c->m_Body;
        auto* body = btRigidBody::upcast(b.active);
        // A sleeping body has not moved, so its transform is left alone.
        if (!body || !body->isActive()) continue;
        const btTransform& xf = body->getWorldTransform();
        Quaternion rot = FromBt(xf.getRotation());
        // Counts the ancestors, which gives the order of writing: 0 for a root object, 1 for its
        // children.
        int depth = 0;
        for (SceneObject* p = rb->GetSceneObject()->Parent(); p; p = p->Parent())
            ++depth;
        // Undoes the offset added in MakeObject: a body at (0,2,0) with scaled centre (0,1,0) and
        // no rotation puts its object at (0,1,0).
        poses.push_back({c, depth, FromBt(xf.getOrigin()) - rot * b.scaledCenter, rot});
    }
    std::stable_sort(poses.begin(), poses.end(),
                     [](const BodyPose& x, const BodyPose& y) { return x.depth < y.depth; });
    for (const BodyPose& p : poses)
    {
        ColliderBody& b = *p.c->m_Body;
        b.adoptedBy->GetSceneObject()->GetTransform().SetPositionAndRotation(p.pos, p.rot);
        Transform& ct = p.c->GetSceneObject()->GetTransform();
        // Read back from the transform rather than taken from p, since going through a parent can
        // round the values. SyncCollider compares exactly and would otherwise take the difference
        // for a move from outside and wake the body.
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
        // Tried at each step: a joint whose bodies were not ready, or were rebuilt, is connected
        // as soon as both are in the world.
        for (Joint* j : m_Joints)
            AttachJoint(j);
        // Many colliders added since the last step (a level loading): rebuild the broadphase tree.
        if (m_AddedSinceOptimize >= 256)
        {
            m_Broadphase->optimize();
            m_AddedSinceOptimize = 0;
        }
        // Only what changed since the last step is synced; what moves stays on the list.
        SyncMovers();
        // Closes up the tracked list in place, dropping null entries and colliders that no longer
        // need a visit.
        size_t keep = 0;
        for (Collider* c : m_Tracked)
        {
            if (!c) continue;
            ColliderBody& b = *c->m_Body;
            b.settled = true;
            // Movers, body shapes and controllers stay on the list. Any other collider leaves
            // after its first step and returns only when its transform changes.
            b.tracked = b.mover || b.adoptedBy || IsController(c);
            if (b.tracked)
            {
                b.trackedAt = keep;
                m_Tracked[keep++] = c;
            }
        }
        m_Tracked.resize(keep);
        // Without bodies there is nothing to simulate, but triggers are still updated because
        // controllers and moved colliders can enter them.
        if (!m_Bodies.empty())
        {
            // Zero substeps makes Bullet advance exactly once by dt, with no interpolation or time
            // carried over.
            m_World->stepSimulation(dt, 0, dt);
            // Written before collisions and triggers are updated, so both work with transforms
            // from this step.
            WriteBackBodies();
            UpdateCollisions();
        }
        UpdateTriggers();
    }
    // Comes after the guard's scope has ended, and last, as no member may be used once the world
    // is deleted.
    if (m_ReleasePending && m_Colliders.empty() && m_Bodies.empty()) delete this;
}

// ---------------------------------------------------------------------------------------------
// Joints

btRigidBody* PhysicsWorld::LiveBody(const Rigidbody* rb)
{
    if (!rb || !rb->IsActiveAndEnabled()) return nullptr;
    const BodyState* s = rb->m_State.get();
    // Having a body is not enough: DropObject keeps a body that has left the world so its motion
    // can be read, and a constraint must not be attached to that.
    return s && s->registered && s->shapeCollider && s->body && s->body->isInWorld() ? s->body.get()
                                                                                     : nullptr;
}

// Only lists the joint. The constraint is made by AttachJoint, from the next step or from
// JointHolds, since the bodies may not exist yet.
void PhysicsWorld::AddJoint(Joint* j)
{
    if (!j->m_State) j->m_State = std::make_unique<JointState>();
    if (j->m_State->registered) return;
    j->m_State->registered = true;
    m_Joints.push_back(j);
}

void PhysicsWorld::RemoveJoint(Joint* j)
{
    if (!j->m_State || !j->m_State->registered) return;
    DetachJoint(j);
    j->m_State->registered = false;
    std::erase(m_Joints, j);
}

void PhysicsWorld::DetachJoint(Joint* j)
{
    if (!j->m_State || !j->m_State->constraint) return;
    // Bullet holds a plain pointer to the constraint, so it leaves the world before it is freed.
    m_World->removeConstraint(j->m_State->constraint.get());
    j->m_State->constraint.reset();
    j->m_State->a = j->m_State->b = nullptr;
}

void PhysicsWorld::DetachJointsOf(const btRigidBody* body)
{
    // Joints are detached but not taken off the list, so the loop stays valid and they can be
    // attached again.
    for (Joint* j : m_Joints)
        if (j->m_State->constraint && (j->m_State->a == body || j->m_State->b == body)) DetachJoint(j);
}

bool PhysicsWorld::JointHolds(const Joint* j)
{
    if (!j->m_State || !j->m_State->registered) return false;
    // Tries to connect the joint right away, so the answer does not depend on whether a step has
    // run since its bodies became ready.
    AttachJoint(const_cast<Joint*>(j));
    return j->m_State->constraint != nullptr;
}

void PhysicsWorld::AttachJoint(Joint* j)
{
    JointState& s = *j->m_State;
    // An attached joint is left as it is, which lets the method be called at each step.
    if (s.constraint || !j->IsActiveAndEnabled()) return;
    btRigidBody* a = LiveBody(j->GetSceneObject()->GetComponent<Rigidbody>());
    btRigidBody* b = LiveBody(j->ConnectedBody());
    if (!a || !b || a == b) return;
    // The joint's frame in the world, then in each body's own frame as the bodies stand now.
    Transform& t = j->GetSceneObject()->GetTransform();
    // Bullet's cone-twist constraint twists about its frame's X axis, so the frame is turned to
    // bring X onto the joint's axis.
    Quaternion frameRot = t.Rotation() * Quaternion::FromToRotation(Vector3::Right(), j->Axis());
    btTransform world(ToBt(frameRot), ToBt(t.TransformPoint(j->Anchor())));
    // The same world frame seen from each body: with body A at (0,1,0) and the anchor at (0,2,0),
    // both unrotated, the frame lies at (0,1,0) in A.
    btTransform inA = a->getWorldTransform().inverse() * world;
    btTransform inB = b->getWorldTransform().inverse() * world;
    s.constraint = std::make_unique<btConeTwistConstraint>(*a, *b, inA, inB);
    float swing = j->SwingLimit() * Mathf::Deg2Rad;
    // One angle for both swing directions gives a round cone. The settings are in degrees and
    // Bullet takes radians.
    s.constraint->setLimit(swing, swing, j->TwistLimit() * Mathf::Deg2Rad);
    s.a = a;
    s.b = b;
    // True turns off collisions between the two linked bodies, which may overlap at the joint.
    m_World->addConstraint(s.constraint.get(), true);
    a->activate(true);
    b->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Ignored pairs

void PhysicsWorld::ApplyIgnores(Collider* c)
{
    // Pairs with a collider that no longer exists are cleared out here, before the rest are
    // applied.
    std::erase_if(m_Ignored, [](auto& p) { return !p.first.Get() || !p.second.Get(); });
    for (auto& [a, b] : m_Ignored)
    {
        Collider* other = a.Get() == c ? b.Get() : (b.Get() == c ? a.Get() : nullptr);
        if (!other || !other->m_Body || !other->m_Body->active || !c->m_Body->active) continue;
        // Entered on both objects, so the pair is ignored whichever of the two Bullet asks. A
        // partner without an object is passed over and gets its entry when its own object is made.
        c->m_Body->active->setIgnoreCollisionCheck(other->m_Body->active, true);
        other->m_Body->active->setIgnoreCollisionCheck(c->m_Body->active, true);
    }
}

void PhysicsWorld::SetIgnore(Collider* a, Collider* b, bool ignore)
{
    if (!a || !b || a == b) return;
    m_MembershipChanged = true;
    // Keeps each pair in the list once, in whichever order the colliders were given.
    bool was = IsIgnored(a, b);
    if (ignore && !was) m_Ignored.emplace_back(a, b);
    if (!ignore && was)
        std::erase_if(m_Ignored,
                      [a, b](auto& p) {
                          return (p.first.Get() == a && p.second.Get() == b) ||
                                 (p.first.Get() == b && p.second.Get() == a);
                      });
    // If either collider has no object yet, the pair waits in m_Ignored until ApplyIgnores finds
    // both.
    if (a->m_Body && b->m_Body && a->m_Body->active && b->m_Body->active)
    {
        a->m_Body->active->setIgnoreCollisionCheck(b->m_Body->active, ignore);
        b->m_Body->active->setIgnoreCollisionCheck(a->m_Body->active, ignore);
        // Cached contacts of these objects were made under the old rule; clearing them makes
        // Bullet decide afresh.
        for (btCollisionObject* o : {a->m_Body->active, b->m_Body->active})
            if (o->getBroadphaseHandle())
                m_World->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), m_Dispatcher.get());
    }
}

// The order of the two colliders does not matter. The list is searched from the start, so the cost
// grows with the number of ignored pairs.
bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const
{
    for (auto& [x, y] : m_Ignored)
        if ((x.Get() == a && y.Get() == b) || (x.Get() == b && y.Get() == a)) return true;
    return false;
}

} // namespace Engine
