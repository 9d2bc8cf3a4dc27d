/*
 * The tag tests share one null-tolerant helper, and both SetActive overloads end in SetIsActive on
 * the owning scene object. Passing a component therefore switches its whole object, not just that
 * component.
 */
#include "game/Extensions/BehaviourExtensions.h"

namespace Game::BehaviourExtensions
{

namespace
{
// A null component or one without a scene object has no tag and gives false.
bool HasTag(const Engine::Component* component, std::string_view tag)
{
    return component && component->GetSceneObject() && component->GetSceneObject()->CompareTag(tag);
}
} // namespace

bool IsPlayer(const Engine::Component* component) { return HasTag(component, PLAYER_TAG); }
bool IsEnemy(const Engine::Component* component) { return HasTag(component, ENEMY_TAG); }
bool IsHidingPlace(const Engine::Component* component) { return HasTag(component, HIDING_PLACE_TAG); }

void SetIsActive(Engine::SceneObject* object, bool active)
{
    if (object) object->SetActive(active);
}

void SetActive(Engine::Transform* node, bool active)
{
    if (node) SetIsActive(node->GetSceneObject(), active);
}

void SetActive(Engine::Component* component, bool active)
{
    if (component) SetIsActive(component->GetSceneObject(), active);
}

} // namespace Game::BehaviourExtensions
