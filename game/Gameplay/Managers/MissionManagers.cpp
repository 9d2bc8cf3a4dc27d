#include "game/Gameplay/Managers/MissionManagers.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(WaypointsManager, "Game.Gameplay.WaypointsManager", GameplayManager);
NJ_REGISTER_TYPE(EmotesManager, "Game.Gameplay.EmotesManager", GameplayManager);
NJ_REGISTER_TYPE(ObjectivesManager, "Game.Gameplay.ObjectivesManager", GameplayManager);
NJ_REGISTER_TYPE(FragmentableObjectManager, "Game.Gameplay.FragmentableObjectManager", GameplayManager);
NJ_REGISTER_TYPE(TeleportManager, "Game.Gameplay.TeleportManager", GameplayManager);
NJ_REGISTER_TYPE(SecurityManager, "Game.Gameplay.SecurityManager", GameplayManager);
NJ_REGISTER_TYPE(SurfaceManager, "Game.Gameplay.SurfaceManager", GameplayManager);
NJ_REGISTER_TYPE(TrapsManager, "Game.Gameplay.TrapsManager", GameplayManager);
NJ_REGISTER_TYPE(PickupReplacementManager, "Game.Gameplay.PickupReplacementManager", GameplayManager);

} // namespace Game::Gameplay
