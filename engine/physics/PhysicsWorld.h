#pragma once
// Engine-internal: the Bullet world behind colliders, bodies, controllers and queries. Only engine
// sources (and benchmarks) include this header.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Engine
{

namespace PhysicsDetail
{
struct ColliderBody
{
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> plain; // used when no body adopts the collider
    btCollisionObject* active = nullptr;      // the object in the world
    Rigidbody* adoptedBy = nullptr;
    Vector3 scaledCenter;
    std::array<float, 12> signature{}; // the settings the shape and body were built from
    Vector3 lastPos;
    Quaternion lastRot;
    Vector3 lastScale = Vector3::One();
    bool mover = false;   // moved after its first step; synced before every query
    bool settled = false; // has been through a step
    bool tracked = false; // in the world's list of colliders synced before queries
    size_t trackedAt = 0; // its index there while tracked
    bool unsynced = false; // its transform changed since it was last synced
    bool bodyChanged = false; // its body's fields changed without a rebuild: synced at the next step
    size_t unsyncedAt = 0; // its index in the world's list of those
    // The trigger pass's last overlap test of this collider, reused while nothing it rests on changed:
    // the object and its pose, the layers it looked for, and what it found with their layers then.
    bool triggerTested = false;
    const btCollisionObject* triggerObject = nullptr;
    btTransform triggerPose;
    int triggerMask = 0;
    uint64_t triggerStep = 0;
    std::vector<std::pair<Ref<Collider>, int>> triggerFound;
    /// The last trigger pass at which its object was found moved or rebuilt.
    uint64_t changedStep = 0;
    /// A trigger's leaf in the world's tree of triggers, and its index in the world's list of them.
    btDbvtNode* triggerLeaf = nullptr;
    size_t triggerAt = 0;
};

struct BodyState
{
    // With colliders besides the shape collider (on its object or below): the compound of all of them,
    // with copies of the others' shapes. The others stay in the world for queries and triggers only.
    // Declared before the body, which refers to them, so the body goes first.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btTriangleMesh>> partMeshes;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::vector<Collider*> members;
    std::unique_ptr<btRigidBody> body;
    Collider* shapeCollider = nullptr;
    bool registered = false;
    size_t bodyAt = 0; // its place in the world's list of bodies
};

/// A dynamic body's pose read back from a step, with its depth in the hierarchy.
struct BodyPose
{
    Collider* c = nullptr;
    int depth = 0;
    Vector3 pos;
    Quaternion rot;
};

struct JointState
{
    std::unique_ptr<btConeTwistConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    bool registered = false;
};

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// A query's acceptance rule for colliders.
struct QueryFilter
{
    int layerMask = ~0;
    bool hitTriggers = true;
    const Collider* exclude = nullptr;
    /// Controller sweeps: skip controllers that do not detect collisions and ignored pairs.
    bool solidOnly = false;
};
} // namespace PhysicsDetail

class PhysicsWorld final : public ISystem
{
public:
    /// The world, or null when nothing physical exists.
    static PhysicsWorld* Get();
    static PhysicsWorld& Ensure();

    void AddCollider(Collider* c);
    /// Whether the collider is registered.
    bool HasCollider(const Collider* c) const;
    /// Takes a collider out of the world. The trigger overlaps it leaves end at the next fixed step, so
    /// switching it off and on again before then changes nothing; a destroyed one ends them at once.
    void RemoveCollider(Collider* c, bool destroyed = false);
    /// Rebuilds the shape and flags of a collider in the world.
    void RefreshCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void RefreshBody(Rigidbody* rb);

    void SyncAll();
    void SyncMovers();
    /// Syncs the colliders whose transforms or fields changed since they were last synced: what a query
    /// needs.
    void SyncChanged();
    /// A collider of the world whose transform or fields (written directly, as loaders do) may have
    /// changed: synced before the next query.
    void MarkUnsynced(Collider* c);
    /// A body whose fields changed without a rebuild (mass, gravity, a visit of its fields): its shape
    /// collider is looked at again by the next step.
    void MarkBodyChanged(Rigidbody* rb);
    void SyncCollider(Collider* c, bool force);
    /// Room around the broad-phase bounds of a solid collider moved from outside the simulation (a
    /// kinematic body, a collider without a body), in metres on every side.
    static constexpr float CARRIED_BOUNDS_ROOM = 0.25f;

    void OnFixedStep(float dt) override;
    void OnEndFrame() override;

    // Queries (see Physics.h).
    int Ray(Vector3 origin, Vector3 dir, float maxDistance, const PhysicsDetail::QueryFilter& f,
            std::span<RaycastHit> out, bool closestOnly, EHitOrder order);
    int Sweep(const btConvexShape& shape, Vector3 from, Quaternion rot, Vector3 dir, float maxDistance,
              const PhysicsDetail::QueryFilter& f, std::span<RaycastHit> out, bool closestOnly,
              EHitOrder order);
    int Overlap(const btCollisionShape& shape, Vector3 pos, Quaternion rot,
                const PhysicsDetail::QueryFilter& f, std::span<Collider*> out);

    ECollisionFlags MoveController(CharacterController* cc, Vector3 motion);

    /// Joints hold from when both their bodies are in the world; a body rebuilt (made kinematic or
    /// dynamic, reshaped) has its joints made again from the poses of that moment.
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void DetachJoint(Joint* j);
    bool JointHolds(const Joint* j);

    void SetIgnore(Collider* a, Collider* b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;

    btDiscreteDynamicsWorld& BtWorld() { return *m_World; }
    size_t ColliderCount() const { return m_Colliders.size(); }
    /// The registered colliders by creation index, so in creation order.
    const std::map<uint64_t, Collider*>& Colliders() const { return m_Colliders; }

    PhysicsWorld();
    ~PhysicsWorld() override;

private:
    struct Pair
    {
        uint64_t a = 0, b = 0;
        Ref<Collider> ca, cb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    /// Holds the world alive while callbacks run: a release asked for meanwhile waits until it ends.
    struct Busy
    {
        PhysicsWorld& w;
        explicit Busy(PhysicsWorld& world) : w(world) { ++w.m_Busy; }
        ~Busy() { --w.m_Busy; }
    };

    void Insert(btCollisionObject* obj, Collider* c);
    void MakeObject(Collider* c);
    void DropObject(Collider* c);
    void ApplyIgnores(Collider* c);
    void AttachJoint(Joint* j);
    /// The Bullet body of a rigid body while it is in the world.
    static btRigidBody* LiveBody(const Rigidbody* rb);
    void DetachJointsOf(const btRigidBody* body);
    /// The body whose compound shape `c` adds to, or null.
    Rigidbody* CompoundOwner(const Collider* c) const;
    /// The registered body whose compound lists the collider: the first or the last of them in the list
    /// of bodies when several do.
    Rigidbody* CompoundHolder(const Collider* c, bool last) const;
    /// Replaces a body's compound members, keeping the index of holders in step.
    void SetMembers(Rigidbody* rb, std::vector<Collider*> members);
    /// Takes a body off the list of bodies.
    void DropFromBodies(Rigidbody* rb);
    std::vector<Collider*> CompoundMembers(Rigidbody* rb, const Collider* shapeCollider) const;
    /// Keeps a collider that is part of a body's compound out of contacts (the body has them).
    void MakeContactFree(btCollisionObject* obj);
    void WriteBackBodies();
    void UpdateTriggers();
    void UpdateCollisions();
    void DeliverTrigger(Collider* self, Collider* other, int kind);
    void DeliverCollision(Collider* self, Collider* other, bool enter, std::vector<ContactPoint> contacts);
    static std::vector<ContactPoint> ReadContacts(const btPersistentManifold* m, bool selfIsA);
    void ExitPairsOf(Collider* c);
    void MaybeRelease();
    void UpdateCarriedBounds(btCollisionObject& obj);
    void Track(Collider* c);
    static void OnTransformChanged(Transform& t);
    template <class F> void ForReceivers(Collider* self, F&& f);
    int ConvertHits(std::vector<RaycastHit>& hits, std::span<RaycastHit> out, EHitOrder order);
    bool ControllerSweep(CharacterController* cc, const btConvexShape& shape, Vector3 from, Vector3 dir,
                         float dist, RaycastHit& hit);
    void Depenetrate(CharacterController* cc, const btConvexShape& shape, Vector3& pos);

    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    // The broad phase's pairs, with each proxy's partners listed (outlives the broad phase using it).
    std::unique_ptr<btOverlappingPairCache> m_PairCache;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    Runtime* m_Runtime = nullptr;
    std::map<uint64_t, Collider*> m_Colliders; // by creation index
    // In the order they came; a body removed leaves an empty slot (never the last one), closed up once
    // half the list is empty.
    std::vector<Rigidbody*> m_Bodies;
    size_t m_BodyHoles = 0;
    // The bodies whose compound members include a collider (the key is only compared, never followed).
    std::unordered_map<const Collider*, std::vector<Rigidbody*>> m_MemberOf;
    std::vector<Joint*> m_Joints;
    // Movers, bodies, controllers and colliders not yet stepped; a collider removed leaves an empty slot
    // until the next step closes the list up.
    std::vector<Collider*> m_Tracked;
    // Tracked colliders whose transforms changed since their last sync (empty slots for removed ones).
    std::vector<Collider*> m_Unsynced;
    std::vector<Pair> m_TriggerPairs;
    std::vector<Pair> m_CollisionPairs;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> m_Ignored;
    // Reused by queries so that a query allocates nothing once warmed up.
    std::vector<RaycastHit> m_ScratchHits;
    std::vector<Collider*> m_ScratchColliders;
    // Reused by each step's trigger update; receivers by delivery depth (a hook may deliver again).
    std::vector<Pair> m_ScratchPairs;
    std::vector<Collider*> m_ScratchFound;
    std::vector<std::pair<Pair, int>> m_ScratchEvents;
    std::deque<std::vector<Ref<Component>>> m_ReceiverPool;
    size_t m_DeliverDepth = 0;
    std::vector<PhysicsDetail::BodyPose> m_ScratchPoses;
    size_t m_AddedSinceOptimize = 0;
    // Trigger passes so far, and whether a collider came, went or was rebuilt since the last one (then
    // every overlap is tested again).
    uint64_t m_TriggerStep = 0;
    bool m_MembershipChanged = true;
    // The trigger colliders in a tree of their own, with the bounds their objects have in the broad
    // phase: a solid collider looks for the triggers it touches among these only, never among every
    // solid object around it (a crowd).
    btDbvt m_TriggerTree;
    std::vector<Collider*> m_TriggerColliders;
    std::vector<Collider*> m_ScratchNear;
    void AddTriggerLeaf(Collider* c, btCollisionObject* obj);
    void RemoveTriggerLeaf(Collider* c);
    void RefreshTriggerLeaves();
    int m_Busy = 0;
    bool m_ReleasePending = false;
};

} // namespace Engine
