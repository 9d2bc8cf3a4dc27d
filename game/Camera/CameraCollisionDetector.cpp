/*
 * Slides an object between its resting local position and the same point with z at 0, steered by
 * two overlap tests a frame. OnFirstRun records the resting position, so the object must be in
 * place by then.
 */
#include "game/Camera/CameraCollisionDetector.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CameraCollisionDetector, "Game.Gameplay.CameraCollisionDetector", BaseBehaviour);

void CameraCollisionDetector::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_Radius);
}

void CameraCollisionDetector::OnFirstRun()
{
    m_LayerMask = Engine::LayerMask::GetMask({"Default", "Interaction", "Pickup"});
    m_DefaultPosition = GetSceneObject()->GetTransform().LocalPosition();
    m_MaxPosition = {m_DefaultPosition.x, m_DefaultPosition.y, 0};
}

void CameraCollisionDetector::OnFrame(float dt)
{
    Engine::Transform& t = GetSceneObject()->GetTransform();
    const Engine::Vector3 position = t.Position();
    Engine::Vector3 target;
    // Only the number of hits matters; the collider array is just the buffer the query needs.
    // Triggers are ignored.
    if (Engine::Physics::OverlapSphere(position, m_Radius, m_Colliders, m_LayerMask,
                                       Engine::EQueryTriggerInteraction::Ignore) > 0)
        target = m_MaxPosition;
    else if (Engine::Physics::OverlapSphere(position, m_Radius * 2, m_Colliders, m_LayerMask,
                                            Engine::EQueryTriggerInteraction::Ignore) > 0)
        return;
    else
        target = m_DefaultPosition;
    const Engine::Vector3 local = t.LocalPosition();
    // Stopping within 0.1 keeps the fixed-length steps from swinging back and forth around the
    // target.
    if (Engine::Vector3::Distance(local, target) <= 0.1f) return;
    t.SetLocalPosition(local + (target - local).Normalized() * (m_Speed * dt));
}

} // namespace Game::Gameplay
