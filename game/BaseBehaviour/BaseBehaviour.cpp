/*
 * Forwards the shortcuts to the engine's transform and scene object, holding no state of its own.
 */
#include "game/BaseBehaviour/BaseBehaviour.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Game
{

NJ_REGISTER_TYPE(BaseBehaviour, "Game.BaseBehaviour", Engine::Component);

// Pure in the header, yet derived destructors still call it, so the body must exist.
BaseBehaviour::~BaseBehaviour() = default;

Engine::Vector3 BaseBehaviour::Position() const { return GetTransform().Position(); }

void BaseBehaviour::SetPosition(Engine::Vector3 position) { GetTransform().SetPosition(position); }

Engine::Vector3 BaseBehaviour::Forward() const { return GetTransform().Forward(); }

Engine::Quaternion BaseBehaviour::Rotation() const { return GetTransform().Rotation(); }

void BaseBehaviour::SetActive(bool active)
{
    // Without a scene object the call does nothing.
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(active);
}

} // namespace Game
