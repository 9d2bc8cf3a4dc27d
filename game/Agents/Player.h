#pragma once
// The player's agent.
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class Player : public Agent
{
};

} // namespace Game::Gameplay
