#pragma once
// A capsule moved by game code with sweep-and-slide: it climbs steps up to the step offset, walks
// slopes up to the slope limit, keeps the skin width from what it touches and reports each collider a
// move touched to every component on its object (OnControllerColliderHit), after the move.

#include "engine/physics/Collider.h"

namespace Engine
{

class CharacterController;

/// Where the last move touched something; flags combine.
enum class ECollisionFlags : int
{
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4
};
inline constexpr ECollisionFlags operator|(ECollisionFlags a, ECollisionFlags b)
{
    return static_cast<ECollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline constexpr bool HasFlag(ECollisionFlags flags, ECollisionFlags f)
{
    return (static_cast<int>(flags) & static_cast<int>(f)) != 0;
}

struct ControllerColliderHit
{
    CharacterController* m_Controller = nullptr;
    Collider* m_Collider = nullptr;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength = 0;
    SceneObject* GetSceneObject() const { return m_Collider ? m_Collider->GetSceneObject() : nullptr; }
};

class CharacterController : public Collider
{
public:
    EColliderKind Kind() const override { return EColliderKind::Controller; }

    /// Moves by `motion` (world metres), colliding and sliding; the flags of what it touched.
    ECollisionFlags Move(Vector3 motion);
    /// Moves horizontally at `speed` (metres per second) for the frame, under gravity; true when grounded.
    bool SimpleMove(Vector3 speed);

    bool IsGrounded() const { return HasFlag(m_Flags, ECollisionFlags::Below); }
    ECollisionFlags CollisionFlags() const { return m_Flags; }
    /// Actual speed of the last move.
    Vector3 Velocity() const { return m_Velocity; }

    float Height() const { return m_Height; }
    void SetHeight(float height);
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    float SlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = Mathf::Clamp(degrees, 0.0f, 180.0f); }
    float StepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset) { m_StepOffset = offset < 0 ? 0 : offset; }
    float SkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width < 0.0001f ? 0.0001f : width; }
    float MinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float d) { m_MinMoveDistance = d < 0 ? 0 : d; }
    /// While off, other controllers and bodies pass through it (queries and triggers still see it).
    bool DetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);

    void Reflect(FieldVisitor& v) override;

private:
    friend class PhysicsWorld;
    float m_Height = 2.0f;
    float m_Radius = 0.5f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_SkinWidth = 0.08f;
    float m_MinMoveDistance = 0.001f;
    bool m_DetectCollisions = true;
    ECollisionFlags m_Flags = ECollisionFlags::None;
    Vector3 m_Velocity;
    float m_FallSpeed = 0;
};

} // namespace Engine
