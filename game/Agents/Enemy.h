#pragma once
// An AI-driven enemy agent.
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class Enemy : public Agent
{
public:
    /// Whether the enemy chases the player; the director polls it for the pursuit music.
    virtual bool IsPursuit() const { return false; }
};

} // namespace Game::Gameplay
