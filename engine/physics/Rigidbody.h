#pragma once
// A simulated body. It takes the first collider on its own object as its shape; colliders on the
// same object or below follow it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine
{

class Collider;
class PhysicsWorld;
namespace PhysicsDetail
{
struct BodyState;
}

enum class EForceMode : int
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5
};

enum class ECollisionDetectionMode : int
{
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

class Rigidbody : public Component
{
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return m_Mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool gravity);
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    ECollisionDetectionMode CollisionDetectionMode() const { return m_CollisionDetectionMode; }
    void SetCollisionDetectionMode(ECollisionDetectionMode mode);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 v);
    /// World position of the body (its object's position).
    Vector3 Position() const;

    void AddForce(Vector3 force, EForceMode mode = EForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, EForceMode mode = EForceMode::Force);
    void AddTorque(Vector3 torque, EForceMode mode = EForceMode::Force);
    /// A push away from `position`, fading linearly to nothing at `radius` (0: no fading, no limit);
    /// the push comes from `upwardsModifier` metres below the centre, which lifts the body.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                           EForceMode mode = EForceMode::Force);
    /// Moves a kinematic body (teleports a dynamic one) before the next step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    bool IsSleeping() const;
    void WakeUp();

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    float m_Mass = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    ECollisionDetectionMode m_CollisionDetectionMode = ECollisionDetectionMode::Discrete;
    std::unique_ptr<PhysicsDetail::BodyState> m_State;
};

} // namespace Engine
