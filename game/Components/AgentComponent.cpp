/*
 * Registers the component base with the type registry and gives its pure virtual destructor the
 * body derived destructors call.
 */
#include "game/Components/AgentComponent.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AgentComponent, "Game.Gameplay.AgentComponent", BaseBehaviour);

AgentComponent::~AgentComponent() = default;

} // namespace Game::Gameplay
