#pragma once
// The character part that carries weapons: the player's and armed enemies' kinds derive from it.
// Declared here so that agents can find it; the weapon behaviour comes with the weapons.
#include "game/Components/AgentComponent.h"

namespace Game::Settings
{
class AmmoSettings;
}

namespace Game::Gameplay
{

class Weapon;

class ComponentWeapons : public AgentComponent
{
public:
    /// The weapon in the current slot, or null.
    virtual Weapon* CurrentWeapon() const { return nullptr; }
    /// Shows and readies the current weapon.
    virtual void Arm() { m_IsArmed = true; }
    /// Puts the current weapon away.
    virtual void Disarm() { m_IsArmed = false; }
    /// Adds a taken ammunition pickup to the matching weapon.
    virtual void LoadAmmo(const Game::Settings::AmmoSettings* ammo) { (void)ammo; }
    bool IsArmed() const { return m_IsArmed; }

private:
    bool m_IsArmed = false;
};

} // namespace Game::Gameplay
