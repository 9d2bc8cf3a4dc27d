#include "game/Camera/PlayerCamera.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PlayerCamera, "Game.Gameplay.PlayerCamera", BaseBehaviour);

} // namespace Game::Gameplay
