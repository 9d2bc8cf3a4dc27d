#include "game/Agents/Player.h"

#include "engine/core/TypeRegistry.h"
#include "game/Components/ComponentInventory.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Player, "Game.Gameplay.Player", Agent);

ComponentInventory* Player::Inventory() const { return GetAgentComponent<ComponentInventory>(); }

// Hiding places come with the player's own parts; until then there is nothing to invalidate.
void Player::InvalidateHidingPlace(bool forceLeave) { (void)forceLeave; }

} // namespace Game::Gameplay
