/*
 * Registers the mission spawn records under their qualified names; their fields come from the
 * Reflect methods in the header.
 */
#include "game/Spawn/SpawnData.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AmmoSpawnData, "Game.Gameplay.AmmoSpawnData");
NJ_REGISTER_TYPE(WeaponSpawnData, "Game.Gameplay.WeaponSpawnData");
NJ_REGISTER_TYPE(ChestSpawnData, "Game.Gameplay.ChestSpawnData");
NJ_REGISTER_TYPE(ItemSpawnData, "Game.Gameplay.ItemSpawnData");

} // namespace Game::Gameplay
