/*
 * Registers the manager type by name; it needs no other code here.
 */
#include "game/Gameplay/Managers/MissionMapManager.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MissionMapManager, "Game.Gameplay.MissionMapManager", GameplayManager);

} // namespace Game::Gameplay
