/*
 * Keeps each collider's settings and tells the physics world when they change or when the collider
 * comes and goes. Setters write their fields and then call ShapeChanged, which asks the world to
 * refresh this collider, whereas Reflect only marks it unsynced before the fields are visited.
 * Enabling obtains the world through Ensure; the other paths use Get and do nothing when there is
 * no world.
 */
#include "engine/physics/Collider.h"

#include <atomic>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

namespace Engine
{

namespace
{
uint64_t NextCreationIndex()
{
    // Atomic, so colliders constructed on different threads still get distinct numbers; the first
    // one gets 1.
    static std::atomic<uint64_t> next{1};
    return next++;
}
} // namespace

Collider::Collider() : m_CreationIndex(NextCreationIndex()) {}

Collider::~Collider()
{
    // Makes the same call as OnDestroyed, while m_Body still exists: members are destroyed only
    // after this body has run.
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(this, true);
}

void Collider::SetIsTrigger(bool trigger)
{
    if (m_IsTrigger == trigger) return;
    m_IsTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 center)
{
    m_Center = center;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const
{
    // A body that has adopted this collider wins over the search through the hierarchy.
    if (m_Body && m_Body->adoptedBy) return m_Body->adoptedBy;
    SceneObject* o = GetSceneObject();
    if (!o) return nullptr;
    Rigidbody* rb = o->GetComponentInParent<Rigidbody>(true);
    // A disabled body found by the search gives null; the search is not resumed further up.
    return rb && rb->Enabled() ? rb : nullptr;
}

Bounds Collider::GetBounds() const
{
    Bounds b;
    if (GetSceneObject()) b.center = GetSceneObject()->GetTransform().Position();
    if (!m_Body || !m_Body->active) return b;
    // Synced first, so that the box read below reflects the object's current state. The cast is
    // needed because this method is const and SyncCollider takes a mutable collider.
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SyncCollider(const_cast<Collider*>(this), false);
    btVector3 mn, mx;
    m_Body->active->getCollisionShape()->getAabb(m_Body->active->getWorldTransform(), mn, mx);
    Vector3 lo = PhysicsDetail::FromBt(mn), hi = PhysicsDetail::FromBt(mx);
    // Extents are half sizes: corners at x = 1 and x = 4 give a centre of 2.5 and an extent of
    // 1.5.
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
}

void Collider::ShapeChanged()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RefreshCollider(this);
}

void Collider::Reflect(FieldVisitor& v)
{
    // The visit may write any field: the next query syncs this collider whatever it changed.
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->MarkUnsynced(this);
    NJ_FIELD(v, m_IsTrigger);
    NJ_FIELD(v, m_Center);
}

void Collider::OnEnable() { PhysicsWorld::Ensure().AddCollider(this); }

void Collider::OnDisable()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}

void Collider::OnDestroyed()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(this, true);
}

void BoxCollider::SetSize(Vector3 size)
{
    m_Size = size;
    ShapeChanged();
}

void BoxCollider::Awake()
{
    // Both values must be exactly the defaults, so a box with either one changed keeps its own
    // settings.
    if (!(m_Size == Vector3::One()) || !(m_Center == Vector3::Zero())) return;
    auto* mr = GetSceneObject()->GetComponent<MeshRenderer>();
    if (!mr || !mr->HasLocalBounds()) return;
    Bounds b = mr->LocalBounds();
    // The fields are written directly rather than through the setters, so the world is refreshed
    // once, with centre and size already matching.
    m_Center = b.center;
    m_Size = b.Size();
    ShapeChanged();
}

void BoxCollider::Reflect(FieldVisitor& v)
{
    Collider::Reflect(v);
    NJ_FIELD(v, m_Size);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    ShapeChanged();
}

void SphereCollider::Reflect(FieldVisitor& v)
{
    Collider::Reflect(v);
    NJ_FIELD(v, m_Radius);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis)
{
    // An axis out of range becomes Y rather than the nearest valid one: 3 gives 1, not 2.
    m_Direction = axis < 0 || axis > 2 ? 1 : axis;
    ShapeChanged();
}

void CapsuleCollider::Reflect(FieldVisitor& v)
{
    Collider::Reflect(v);
    NJ_FIELD(v, m_Radius);
    NJ_FIELD(v, m_Height);
    NJ_FIELD(v, m_Direction);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices)
{
    // Both arrays are replaced before the refresh, so it never pairs new vertices with old
    // indices.
    m_Vertices = std::move(vertices);
    m_Indices = std::move(indices);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    ShapeChanged();
}

void MeshCollider::Reflect(FieldVisitor& v)
{
    Collider::Reflect(v);
    NJ_FIELD(v, m_Convex);
    NJ_FIELD(v, m_Vertices);
    NJ_FIELD(v, m_Indices);
}

NJ_REGISTER_TYPE(Collider, "Engine.Physics.Collider", Component);
NJ_REGISTER_TYPE(BoxCollider, "Engine.Physics.BoxCollider", Collider);
NJ_REGISTER_TYPE(SphereCollider, "Engine.Physics.SphereCollider", Collider);
NJ_REGISTER_TYPE(CapsuleCollider, "Engine.Physics.CapsuleCollider", Collider);
NJ_REGISTER_TYPE(MeshCollider, "Engine.Physics.MeshCollider", Collider);

} // namespace Engine
