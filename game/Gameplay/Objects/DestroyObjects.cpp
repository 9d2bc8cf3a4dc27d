/*
 * Switches off a reflected list of scene objects when DeactivateObjects() is called, and registers
 * two container types beside its own.
 */
#include "game/Gameplay/Objects/DestroyObjects.h"

#include "engine/core/Reflection.h"
#include "game/Gameplay/Objects/Containers.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(DestroyObjects, "Game.Gameplay.DestroyObjects", BaseBehaviour);
NJ_REGISTER_TYPE(SharedContainer, "Game.Gameplay.SharedContainer", BaseBehaviour);
NJ_REGISTER_TYPE(HelpersContainer, "Game.Gameplay.HelpersContainer", BaseBehaviour);

void DestroyObjects::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_ToDestroy);
}

void DestroyObjects::DeactivateObjects()
{
    // An entry whose reference yields no object is passed over, so one missing target does not
    // stop the rest.
    for (const Engine::ObjectRef<Engine::SceneObject>& ref : m_ToDestroy)
        if (Engine::SceneObject* o = ref.Get()) o->SetActive(false);
}

} // namespace Game::Gameplay
