#include "game/Gameplay/Managers/MoneyManager.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MoneyManager, "Game.Gameplay.MoneyManager", GameplayManager);

} // namespace Game::Gameplay
