/*
 * Registers the teleport point type and passes its safe-zone flag and kind to field visitors after
 * the base's fields.
 */
#include "game/Gameplay/Teleport/TeleportPoint.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(TeleportPoint, "Game.Gameplay.TeleportPoint", BaseBehaviour);

void TeleportPoint::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_IsSafeZone);
    NJ_FIELD(v, m_Type);
}

} // namespace Game::Gameplay
