/*
 * Makes the inverse-kinematics relay known to the type registry by name.
 */
#include "game/Gameplay/Objects/AnimatorEventsProvider.h"

#include "engine/core/Reflection.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AnimatorEventsProvider, "Game.Gameplay.AnimatorEventsProvider", BaseBehaviour);

} // namespace Game::Gameplay
