#include "game/Gameplay/Managers/SpawnManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SpawnManager, "Game.Gameplay.SpawnManager", GameplayManager);

} // namespace Game::Gameplay
