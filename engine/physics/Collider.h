#pragma once
// Collision shapes on scene objects. A collider is solid or a trigger; enabling, disabling and
// changing it at run time takes effect at once in the physics world.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine
{

class Rigidbody;
class PhysicsWorld;
namespace PhysicsDetail
{
struct ColliderBody;
}

enum class EColliderKind : int
{
    Box = 0,
    Sphere = 1,
    Capsule = 2,
    Mesh = 3,
    Controller = 4
};

class Collider : public Component
{
public:
    Collider();
    ~Collider() override;

    virtual EColliderKind Kind() const = 0;

    bool IsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    /// Offset of the shape from the object's origin, in local space.
    Vector3 Center() const { return m_Center; }
    void SetCenter(Vector3 center);
    /// The rigid body this collider moves with (on its object or an ancestor), or null.
    Rigidbody* AttachedRigidbody() const;
    /// World-space bounding box; empty (zero extents at the object) while not in the world.
    Bounds GetBounds() const;
    /// Order of creation, unique for the process; unsorted query results follow it.
    uint64_t CreationIndex() const { return m_CreationIndex; }

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

protected:
    /// Rebuilds the shape after a size change.
    void ShapeChanged();

    bool m_IsTrigger = false;
    Vector3 m_Center;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    std::unique_ptr<PhysicsDetail::ColliderBody> m_Body;
    uint64_t m_CreationIndex = 0;
};

class BoxCollider : public Collider
{
public:
    EColliderKind Kind() const override { return EColliderKind::Box; }
    Vector3 Size() const { return m_Size; }
    void SetSize(Vector3 size);
    void Reflect(FieldVisitor& v) override;
    /// One left at the default size and centre, on an object whose mesh renderer knows its bounds
    /// (a piece added to at run time), takes the renderer's box.
    void Awake() override;

private:
    Vector3 m_Size = Vector3::One();
};

class SphereCollider : public Collider
{
public:
    EColliderKind Kind() const override { return EColliderKind::Sphere; }
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    void Reflect(FieldVisitor& v) override;

private:
    float m_Radius = 0.5f;
};

/// Axis of a capsule in local space: X 0, Y 1, Z 2.
class CapsuleCollider : public Collider
{
public:
    EColliderKind Kind() const override { return EColliderKind::Capsule; }
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    /// Total height, end caps included.
    float Height() const { return m_Height; }
    void SetHeight(float height);
    int Direction() const { return m_Direction; }
    void SetDirection(int axis);
    void Reflect(FieldVisitor& v) override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

/// Triangles in local space; convex turns them into their hull (needed on moving bodies).
class MeshCollider : public Collider
{
public:
    EColliderKind Kind() const override { return EColliderKind::Mesh; }
    const std::vector<Vector3>& Vertices() const { return m_Vertices; }
    const std::vector<int>& Indices() const { return m_Indices; }
    /// Sets the triangles (three indices each); out-of-range indices drop their triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    bool Convex() const { return m_Convex; }
    void SetConvex(bool convex);
    void Reflect(FieldVisitor& v) override;

private:
    std::vector<Vector3> m_Vertices;
    std::vector<int> m_Indices;
    bool m_Convex = false;
};

/// A contact point of a collision.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    float m_Separation = 0;
};

/// What a component learns of a collision with another collider.
struct Collision
{
    Collider* m_Collider = nullptr;       // the other collider
    Collider* m_ThisCollider = nullptr;   // ours
    Rigidbody* m_Rigidbody = nullptr;     // the other collider's body, if any
    Vector3 m_RelativeVelocity;
    std::vector<ContactPoint> m_Contacts;
    SceneObject* GetSceneObject() const { return m_Collider ? m_Collider->GetSceneObject() : nullptr; }
};

} // namespace Engine
