/*
 * Keeps a body's settings as component fields and mirrors them into the Bullet body reached
 * through m_State. Setters store the field first, then change the live body if there is one, and
 * several also notify the PhysicsWorld through MarkBodyChanged or RefreshBody. Velocities live
 * only in Bullet: with no live body they read as zero and writes are dropped. Forces go straight
 * to Bullet and are ignored for kinematic bodies.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine
{

using PhysicsDetail::FromBt;
using PhysicsDetail::ToBt;

namespace
{
// Gives the Bullet body only once it is registered and has a shape collider; callers take null as
// nothing to act on.
btRigidBody* BodyOf(const Rigidbody* rb, const std::unique_ptr<PhysicsDetail::BodyState>& s)
{
    (void)rb;
    return s && s->registered && s->shapeCollider ? s->body.get() : nullptr;
}
} // namespace

Rigidbody::Rigidbody() = default;

// Defined here, where BodyState is complete, because unique_ptr needs the full type to delete it.
Rigidbody::~Rigidbody()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveBody(this);
}

void Rigidbody::SetMass(float mass)
{
    // Bullet reads a mass of 0 as a static body, so zero and negative masses become a tiny
    // positive one.
    m_Mass = mass < 1e-7f ? 1e-7f : mass;
    if (btRigidBody* b = BodyOf(this, m_State); b && !m_IsKinematic)
    {
        // Inertia depends on both mass and shape, so it is worked out again; updateInertiaTensor
        // then carries it into the world-space tensor that torques use.
        btVector3 inertia(0, 0, 0);
        b->getCollisionShape()->calculateLocalInertia(m_Mass, inertia);
        b->setMassProps(m_Mass, inertia);
        b->updateInertiaTensor();
    }
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->MarkBodyChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_IsKinematic == kinematic) return;
    m_IsKinematic = kinematic;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RefreshBody(this);
}

void Rigidbody::SetUseGravity(bool gravity)
{
    m_UseGravity = gravity;
    if (btRigidBody* b = BodyOf(this, m_State))
    {
        b->setGravity(gravity ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));
        // Bullet does not integrate a sleeping body, so without this it would stay at rest after
        // gravity is switched on.
        b->activate(true);
    }
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->MarkBodyChanged(this);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag < 0 ? 0 : drag;
    // setDamping takes both values at once, so the angular one is passed again. The field keeps
    // the full drag while Bullet gets at most 1: a drag of 3 is stored as 3 and applied as 1.
    if (btRigidBody* b = BodyOf(this, m_State)) b->setDamping(std::fmin(m_Drag, 1.0f), std::fmin(m_AngularDrag, 1.0f));
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag < 0 ? 0 : drag;
    if (btRigidBody* b = BodyOf(this, m_State)) b->setDamping(std::fmin(m_Drag, 1.0f), std::fmin(m_AngularDrag, 1.0f));
}

void Rigidbody::SetCollisionDetectionMode(ECollisionDetectionMode mode)
{
    m_CollisionDetectionMode = mode;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RefreshBody(this);
}

Vector3 Rigidbody::Velocity() const
{
    btRigidBody* b = BodyOf(this, m_State);
    return b ? FromBt(b->getLinearVelocity()) : Vector3::Zero();
}

void Rigidbody::SetVelocity(Vector3 v)
{
    if (btRigidBody* b = BodyOf(this, m_State); b && !m_IsKinematic)
    {
        b->setLinearVelocity(ToBt(v));
        b->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const
{
    btRigidBody* b = BodyOf(this, m_State);
    return b ? FromBt(b->getAngularVelocity()) : Vector3::Zero();
}

void Rigidbody::SetAngularVelocity(Vector3 v)
{
    if (btRigidBody* b = BodyOf(this, m_State); b && !m_IsKinematic)
    {
        b->setAngularVelocity(ToBt(v));
        b->activate(true);
    }
}

Vector3 Rigidbody::Position() const { return GetSceneObject() ? GetSceneObject()->GetTransform().Position() : Vector3{}; }

void Rigidbody::AddForce(Vector3 force, EForceMode mode)
{
    btRigidBody* b = BodyOf(this, m_State);
    if (!b || m_IsKinematic) return;
    b->activate(true);
    switch (mode)
    {
    case EForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    // Multiplying by mass cancels the division by it: an acceleration of 2 on mass 4 becomes a
    // force of 8, and 8 / 4 is 2 again.
    case EForceMode::Acceleration: b->applyCentralForce(ToBt(force * m_Mass)); break;
    case EForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case EForceMode::VelocityChange: b->applyCentralImpulse(ToBt(force * m_Mass)); break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, EForceMode mode)
{
    btRigidBody* b = BodyOf(this, m_State);
    if (!b || m_IsKinematic) return;
    b->activate(true);
    // Bullet wants the point as a world-space offset from the centre of mass, not as a world
    // position.
    btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    switch (mode)
    {
    case EForceMode::Force: b->applyForce(ToBt(force), rel); break;
    case EForceMode::Acceleration: b->applyForce(ToBt(force * m_Mass), rel); break;
    case EForceMode::Impulse: b->applyImpulse(ToBt(force), rel); break;
    case EForceMode::VelocityChange: b->applyImpulse(ToBt(force * m_Mass), rel); break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, EForceMode mode)
{
    btRigidBody* b = BodyOf(this, m_State);
    if (!b || m_IsKinematic) return;
    b->activate(true);
    switch (mode)
    {
    case EForceMode::Force: b->applyTorque(ToBt(torque)); break;
    // Inverting the inverse inertia gives the inertia tensor itself, so the torque yields the
    // requested angular acceleration whatever the body's shape or mass.
    case EForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * ToBt(torque)); break;
    case EForceMode::Impulse: b->applyTorqueImpulse(ToBt(torque)); break;
    case EForceMode::VelocityChange:
        b->applyTorqueImpulse(b->getInvInertiaTensorWorld().inverse() * ToBt(torque));
        break;
    }
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, EForceMode mode)
{
    btRigidBody* b = BodyOf(this, m_State);
    if (!b || m_IsKinematic) return;
    Vector3 center = FromBt(b->getCenterOfMassPosition());
    float distance = Vector3::Distance(center, position);
    if (radius > 0 && distance > radius) return;
    // With radius 10 and distance 2.5 the scale is 0.75. Distance is measured to the given
    // position, not the lowered origin, so upwardsModifier changes only the direction.
    float scale = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 from = position - Vector3::Up() * upwardsModifier;
    Vector3 dir = center - from;
    // A body centred on the push origin leaves no direction to normalize, so it goes straight up.
    if (dir.SqrMagnitude() < 1e-12f) dir = Vector3::Up();
    AddForce(dir.Normalized() * (force * scale), mode);
}

void Rigidbody::MovePosition(Vector3 position)
{
    // Writes only the transform; the Bullet body is not touched here.
    if (GetSceneObject()) GetSceneObject()->GetTransform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    if (GetSceneObject()) GetSceneObject()->GetTransform().SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const
{
    btRigidBody* b = BodyOf(this, m_State);
    return b && !b->isActive();
}

void Rigidbody::WakeUp()
{
    if (btRigidBody* b = BodyOf(this, m_State)) b->activate(true);
}

void Rigidbody::Reflect(FieldVisitor& v)
{
    // The visit may write any field: the next step looks at the body again.
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->MarkBodyChanged(this);
    NJ_FIELD(v, m_Mass);
    NJ_FIELD(v, m_Drag);
    NJ_FIELD(v, m_AngularDrag);
    NJ_FIELD(v, m_UseGravity);
    NJ_FIELD(v, m_IsKinematic);
    NJ_FIELD(v, m_CollisionDetectionMode);
}

void Rigidbody::OnEnable() { PhysicsWorld::Ensure().AddBody(this); }

void Rigidbody::OnDisable()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveBody(this);
}

NJ_REGISTER_TYPE(Rigidbody, "Engine.Physics.Rigidbody", Component);

} // namespace Engine
