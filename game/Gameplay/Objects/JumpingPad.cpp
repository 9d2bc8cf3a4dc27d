#include "game/Gameplay/Objects/JumpingPad.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(JumpingPad, "Game.Gameplay.JumpingPad", BaseBehaviour);

} // namespace Game::Gameplay
