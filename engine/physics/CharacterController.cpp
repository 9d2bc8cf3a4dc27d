/*
 * Filters requested motion and turns a horizontal speed into a walk with falling, while
 * PhysicsWorld::MoveController does the sweeping. SimpleMove builds one frame's motion and passes
 * it to Move; the flags left by that move decide, through IsGrounded, whether the fall speed
 * carries over to the next frame. The shape setters store their value first and then call
 * ShapeChanged.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine
{

ECollisionFlags CharacterController::Move(Vector3 motion)
{
    // A disabled controller (or one on an inactive object) does not move.
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w || !IsActiveAndEnabled())
    {
        m_Velocity = Vector3::Zero();
        m_Flags = ECollisionFlags::None;
        return m_Flags;
    }
    if (motion.SqrMagnitude() < m_MinMoveDistance * m_MinMoveDistance)
    {
        // The flags are kept, so a grounded controller given a motion of 0.0005 against the
        // default minimum of 0.001 still counts as grounded.
        m_Velocity = Vector3::Zero();
        return m_Flags;
    }
    return w->MoveController(this, motion);
}

bool CharacterController::SimpleMove(Vector3 speed)
{
    float dt = Time::DeltaTime();
    if (IsGrounded())
        m_FallSpeed = 0;
    // Gravity is added even straight after the reset, so a standing controller still gets a
    // vertical motion; speed.y is ignored.
    m_FallSpeed += Physics::Gravity().y * dt;
    Vector3 motion{speed.x * dt, m_FallSpeed * dt, speed.z * dt};
    Move(motion);
    if (IsGrounded()) m_FallSpeed = 0;
    return IsGrounded();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height < 0 ? 0 : height;
    ShapeChanged();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius < 0 ? 0 : radius;
    ShapeChanged();
}

void CharacterController::SetDetectCollisions(bool detect)
{
    if (m_DetectCollisions == detect) return;
    m_DetectCollisions = detect;
    ShapeChanged();
}

void CharacterController::Reflect(FieldVisitor& v)
{
    Collider::Reflect(v);
    NJ_FIELD(v, m_Height);
    NJ_FIELD(v, m_Radius);
    NJ_FIELD(v, m_SlopeLimit);
    NJ_FIELD(v, m_StepOffset);
    NJ_FIELD(v, m_SkinWidth);
    NJ_FIELD(v, m_MinMoveDistance);
    NJ_FIELD(v, m_DetectCollisions);
}

NJ_REGISTER_TYPE(CharacterController, "Engine.Physics.CharacterController", Collider);

} // namespace Engine
