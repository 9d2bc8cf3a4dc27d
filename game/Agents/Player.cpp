#include "game/Agents/Player.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Player, "Game.Gameplay.Player", Agent);

} // namespace Game::Gameplay
