/*
 * Registers DebuffData with the type registry under its full name.
 */
#include "game/Gameplay/Damage/DamageTypes.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(DebuffData, "Game.Gameplay.DebuffData");

} // namespace Game::Gameplay
