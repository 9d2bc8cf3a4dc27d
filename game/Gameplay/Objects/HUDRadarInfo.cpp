/*
 * Registers the anchor type and reflects its list of marker kinds after the base fields.
 */
#include "game/Gameplay/Objects/HUDRadarInfo.h"

#include "engine/core/Reflection.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HUDRadarInfo, "Game.Gameplay.HUDRadarInfo", BaseBehaviour);

void HUDRadarInfo::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Types);
}

} // namespace Game::Gameplay
