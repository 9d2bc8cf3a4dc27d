#pragma once
// The player's agent.
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class ComponentInventory;

class Player : public Agent
{
public:
    /// The mission inventory among the player's components, or none.
    ComponentInventory* Inventory() const;
};

} // namespace Game::Gameplay
