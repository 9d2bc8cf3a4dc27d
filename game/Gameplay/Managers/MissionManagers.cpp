#include "game/Gameplay/Managers/MissionManagers.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SecurityManager, "Game.Gameplay.SecurityManager", GameplayManager);
NJ_REGISTER_TYPE(SurfaceManager, "Game.Gameplay.SurfaceManager", GameplayManager);

} // namespace Game::Gameplay
