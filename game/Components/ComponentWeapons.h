#pragma once
// The character part that carries weapons: the player's and armed enemies' kinds derive from it.
// Declared here so that agents can find it; the weapon behaviour comes with the weapons.
#include "game/Components/AgentComponent.h"

namespace Game::Gameplay
{

class Weapon;

class ComponentWeapons : public AgentComponent
{
public:
    /// The weapon in the current slot, or null.
    virtual Weapon* CurrentWeapon() const { return nullptr; }
};

} // namespace Game::Gameplay
