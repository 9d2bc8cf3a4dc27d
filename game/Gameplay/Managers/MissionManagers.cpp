#include "game/Gameplay/Managers/MissionManagers.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(FragmentableObjectManager, "Game.Gameplay.FragmentableObjectManager", GameplayManager);
NJ_REGISTER_TYPE(SecurityManager, "Game.Gameplay.SecurityManager", GameplayManager);
NJ_REGISTER_TYPE(AttractiveObjectManager, "Game.Gameplay.AttractiveObjectManager", GameplayManager);
NJ_REGISTER_TYPE(SurfaceManager, "Game.Gameplay.SurfaceManager", GameplayManager);
NJ_REGISTER_TYPE(NavigationManager, "Game.Gameplay.NavigationManager", GameplayManager);
NJ_REGISTER_TYPE(HintManager, "Game.Gameplay.HintManager", GameplayManager);
NJ_REGISTER_TYPE(PlayerMapManager, "Game.Gameplay.PlayerMapManager", GameplayManager);
NJ_REGISTER_TYPE(MissionMapManager, "Game.Gameplay.MissionMapManager", GameplayManager);

} // namespace Game::Gameplay
