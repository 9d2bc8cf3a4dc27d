/*
 * Both operations go through Switch, which gives the listed objects the opposite of the requested
 * state, so one call flips the whole arrangement.
 */
#include "game/Gameplay/Objects/NavMeshObjectHelper.h"

#include "engine/core/Reflection.h"
#include "engine/wiring/Operations.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(NavMeshObjectHelper, "Game.Gameplay.NavMeshObjectHelper", BaseBehaviour);
NJ_REGISTER_OPERATION(NavMeshObjectHelper, "Activate", &NavMeshObjectHelper::Activate);
NJ_REGISTER_OPERATION(NavMeshObjectHelper, "Deactivate", &NavMeshObjectHelper::Deactivate);

void NavMeshObjectHelper::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_IgnoreSelf);
    NJ_FIELD(v, m_ToDeactivate);
}

void NavMeshObjectHelper::Activate() { Switch(true); }

void NavMeshObjectHelper::Deactivate() { Switch(false); }

void NavMeshObjectHelper::Switch(bool active)
{
    // m_IgnoreSelf spares just this object; the listed ones are switched either way. Activate, for
    // instance, then hides them and leaves this object as it was.
    if (!m_IgnoreSelf) SetActive(active);
    for (const Engine::ObjectRef<Engine::SceneObject>& ref : m_ToDeactivate)
        if (Engine::SceneObject* o = ref.Get()) o->SetActive(!active);
}

} // namespace Game::Gameplay
