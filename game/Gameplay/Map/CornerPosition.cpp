/*
 * Registers the corner marker with the type registry and exposes its corner type as a reflected
 * field.
 */
#include "game/Gameplay/Map/CornerPosition.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CornerPosition, "Game.Gameplay.CornerPosition", BaseBehaviour);

void CornerPosition::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Type);
}

} // namespace Game::Gameplay
