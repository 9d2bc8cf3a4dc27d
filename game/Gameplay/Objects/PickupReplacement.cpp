/*
 * Reuses one prop instance by moving it, giving it a new random yaw and switching it on, so it can
 * be placed again.
 */
#include "game/Gameplay/Objects/PickupReplacement.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PickupReplacement, "Game.Gameplay.PickupReplacement", BaseBehaviour);

void PickupReplacement::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Rigidbody);
    NJ_FIELD(v, m_Collider);
}

void PickupReplacement::Place(Engine::Vector3 position)
{
    Engine::Transform& transform = GetTransform();
    transform.SetPosition(position);
    transform.SetRotation(Engine::Quaternion::Euler(0, Engine::Random::Range(0.0f, 90.0f), 0));
    // Activation comes last, so the prop is already at its new place and angle when it appears.
    SetActive(true);
}

} // namespace Game::Gameplay
