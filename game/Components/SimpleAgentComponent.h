#pragma once
// A character part made in code rather than placed on the character's objects: the same lifecycle and
// hooks as AgentComponent. An agent takes it into its list only through GetCustomAgentComponents, and
// whoever made it keeps it alive (the agent's list holds it weakly).
#include "engine/core/Object.h"
#include "game/Components/AgentComponentLifecycle.h"

namespace Game::Gameplay
{

class SimpleAgentComponent : public Engine::Object, public AgentComponentLifecycle
{
};

} // namespace Game::Gameplay
