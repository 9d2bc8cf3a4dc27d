#include "game/Gameplay/Objects/PickupReplacement.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PickupReplacement, "Game.Gameplay.PickupReplacement", BaseBehaviour);

void PickupReplacement::Place(Engine::Vector3 position)
{
    Engine::Transform& transform = GetTransform();
    transform.SetPosition(position);
    transform.SetRotation(Engine::Quaternion::Euler(0, Engine::Random::Range(0.0f, 90.0f), 0));
    SetActive(true);
}

} // namespace Game::Gameplay
