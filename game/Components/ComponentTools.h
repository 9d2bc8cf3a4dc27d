#pragma once
// The player's tools (crowbar and the like); the tools' own behaviour comes with them.
#include "game/Components/AgentComponent.h"

namespace Game::Gameplay
{

class ComponentTools : public AgentComponent
{
};

} // namespace Game::Gameplay
