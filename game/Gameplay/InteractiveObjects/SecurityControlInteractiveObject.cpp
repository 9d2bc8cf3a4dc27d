/*
 * Passes a use straight on to the mission's director, which does the switching off; the panel
 * keeps no state of its own, and without a director nothing happens.
 */
#include "game/Gameplay/InteractiveObjects/SecurityControlInteractiveObject.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SecurityControlInteractiveObject, "Game.Gameplay.SecurityControlInteractiveObject",
                 InteractiveObject);

void SecurityControlInteractiveObject::OnInteraction(Agent*)
{
    if (::Game::Gameplay::GameplayDirector* director = Director()) director->DisableSecurity();
}

} // namespace Game::Gameplay
