#include "game/Gameplay/Teleport/TeleportPoint.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(TeleportPoint, "Game.Gameplay.TeleportPoint", BaseBehaviour);

} // namespace Game::Gameplay
