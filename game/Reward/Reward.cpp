/*
 * Registers the reward type with the engine's registry as "Game.Reward".
 */
#include "game/Reward/Reward.h"

#include "engine/core/TypeRegistry.h"

namespace Game
{

NJ_REGISTER_TYPE(Reward, "Game.Reward");

} // namespace Game
