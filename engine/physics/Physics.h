#pragma once
// Scene queries into caller-owned buffers, gravity and collision ignoring.
//
// Start overlaps: a ray or line never hits a collider its origin is inside. A sphere or capsule
// cast into a buffer reports each collider overlapping its start shape as a hit at distance 0 with
// the normal opposite the cast direction and a zero point; a closest-hit cast skips those colliders.
// Results not sorted by distance come in collider creation order.
#include <span>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"

namespace Engine
{

class Rigidbody;
class Transform;

enum class EQueryTriggerInteraction : int
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2
};

enum class EHitOrder : int
{
    ByCreation = 0,
    ByDistance = 1
};

/// One hit of a query.
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    float m_Distance = 0;
    Collider* m_Collider = nullptr;

    Vector3 Point() const { return m_Point; }
    Vector3 Normal() const { return m_Normal; }
    float Distance() const { return m_Distance; }
    Collider* GetCollider() const { return m_Collider; }
    SceneObject* GetSceneObject() const { return m_Collider ? m_Collider->GetSceneObject() : nullptr; }
    Transform* GetTransform() const;
    Rigidbody* GetRigidbody() const { return m_Collider ? m_Collider->AttachedRigidbody() : nullptr; }
};

namespace Physics
{
inline constexpr float INFINITE_DISTANCE = 1e30f;

/// Whether queries with UseGlobal hit triggers (default true).
bool QueriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
Vector3 Gravity();
void SetGravity(Vector3 gravity);

/// Contacts and triggers between two colliders are ignored until switched back.
void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
bool GetIgnoreCollision(const Collider* a, const Collider* b);

/// Writes moved transforms into the world; queries and steps do it themselves for moving colliders.
void SyncTransforms();

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit = nullptr, float maxDistance = INFINITE_DISTANCE,
             int layerMask = DEFAULT_RAYCAST_LAYERS,
             EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
int RaycastAll(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
               float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
               EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal,
               EHitOrder order = EHitOrder::ByCreation);
/// A ray from `start` to `end`.
bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit = nullptr, int layerMask = DEFAULT_RAYCAST_LAYERS,
              EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);

bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit = nullptr,
                float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
int SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                  float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                  EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal,
                  EHitOrder order = EHitOrder::ByCreation);
/// A capsule between the centres of its two end spheres.
bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit* hit = nullptr,
                 float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                 EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
int CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction, std::span<RaycastHit> results,
                   float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                   EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal,
                   EHitOrder order = EHitOrder::ByCreation);

// The same closest-hit queries writing into a hit record.
inline bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                    int layerMask = DEFAULT_RAYCAST_LAYERS,
                    EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal)
{
    return Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}
inline bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DEFAULT_RAYCAST_LAYERS,
                     EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal)
{
    return Linecast(start, end, &hit, layerMask, triggers);
}
inline bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                       float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                       EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal)
{
    return SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}
inline bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                        EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal)
{
    return CapsuleCast(point1, point2, radius, direction, &hit, maxDistance, layerMask, triggers);
}

/// Colliders overlapping the shape, in creation order; the count written.
int OverlapSphere(Vector3 position, float radius, std::span<Collider*> results, int layerMask = ALL_LAYERS,
                  EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
int OverlapBox(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
               Quaternion orientation = Quaternion::Identity(), int layerMask = ALL_LAYERS,
               EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
int OverlapCapsule(Vector3 point0, Vector3 point1, float radius, std::span<Collider*> results,
                   int layerMask = ALL_LAYERS,
                   EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
bool CheckSphere(Vector3 position, float radius, int layerMask = ALL_LAYERS,
                 EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
bool CheckCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask = ALL_LAYERS,
                  EQueryTriggerInteraction triggers = EQueryTriggerInteraction::UseGlobal);
} // namespace Physics

} // namespace Engine
