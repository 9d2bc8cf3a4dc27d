#include "game/Agents/Player.h"

#include "engine/core/TypeRegistry.h"
#include "game/Components/ComponentInventory.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Player, "Game.Gameplay.Player", Agent);

ComponentInventory* Player::Inventory() const { return GetAgentComponent<ComponentInventory>(); }

} // namespace Game::Gameplay
