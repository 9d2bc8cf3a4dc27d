#pragma once
// An AI-driven enemy agent.
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class Enemy : public Agent
{
};

} // namespace Game::Gameplay
