#include "game/Agents/Agent.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Agent, "Game.Gameplay.Agent", BaseBehaviour);

Agent::~Agent() = default;

} // namespace Game::Gameplay
