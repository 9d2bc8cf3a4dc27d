#pragma once
// Tag tests, activation and child lookups on scene objects and their components. A missing object
// or component is ignored.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Game::BehaviourExtensions
{

inline constexpr std::string_view PLAYER_TAG = "Player";
inline constexpr std::string_view ENEMY_TAG = "Enemy";
inline constexpr std::string_view HIDING_PLACE_TAG = "HidingPlace";

bool IsPlayer(const Engine::Component* component);
bool IsEnemy(const Engine::Component* component);
bool IsHidingPlace(const Engine::Component* component);

void SetIsActive(Engine::SceneObject* object, bool active);
void SetActive(Engine::Transform* node, bool active);
void SetActive(Engine::Component* component, bool active);

namespace Detail
{
template <class T>
T* FindNamedInChildren(const Engine::SceneObject* object, std::string_view name, bool includeInactive)
{
    if (!includeInactive && !object->ActiveInHierarchy()) return nullptr;
    if (object->Name() == name)
        if (T* t = object->GetComponent<T>()) return t;
    for (size_t i = 0; i < object->ChildCount(); ++i)
    {
        const Engine::SceneObject* child = object->Child(i);
        if (child && !child->IsDestroyed())
            if (T* t = FindNamedInChildren<T>(child, name, includeInactive)) return t;
    }
    return nullptr;
}
} // namespace Detail

/// The first T on the component's object or its descendants, depth-first, whose object is named
/// exactly `name`; inactive objects only when asked.
template <class T>
T* GetComponentInChildren(const Engine::Component* component, std::string_view name, bool includeInactive = false)
{
    if (!component || !component->GetSceneObject()) return nullptr;
    return Detail::FindNamedInChildren<T>(component->GetSceneObject(), name, includeInactive);
}

/// The object's T, adding one when it has none.
template <class T>
T* AddMissingComponent(Engine::SceneObject* object)
{
    if (!object) return nullptr;
    if (T* t = object->GetComponent<T>()) return t;
    return object->AddComponent<T>();
}

/// The T on the same object as the component, or none.
template <class T>
T* GetComponentNotAlloc(const Engine::Component* component)
{
    return component ? component->GetComponent<T>() : nullptr;
}

} // namespace Game::BehaviourExtensions
