#include "game/Gameplay/Objects/BreakableObject.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(BreakableObject, "Game.Gameplay.BreakableObject", BaseBehaviour);

void BreakableObject::Break(Engine::Vector3 force)
{
    m_IsBroken = true;
    m_LastForce = force;
}

} // namespace Game::Gameplay
