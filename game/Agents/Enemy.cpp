#include "game/Agents/Enemy.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Enemy, "Game.Gameplay.Enemy", Agent);

} // namespace Game::Gameplay
