#pragma once
// The character part that carries weapons: the player's and armed enemies' kinds derive from it.
// Declared here so that agents can find it; the weapon behaviour comes with the weapons.
#include <vector>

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
    /// The weapons held, in slot order; the mission's end reports them.
    const std::vector<Engine::Ref<Weapon>>& Weapons() const { return m_Weapons; }
    void AddWeapon(Weapon* weapon);
    /// Shows and readies the current weapon.
    virtual void Arm() { m_IsArmed = true; }
    /// Puts the current weapon away.
    virtual void Disarm() { m_IsArmed = false; }
    /// Adds a taken ammunition pickup to the matching weapon.
    virtual void LoadAmmo(const Game::Settings::AmmoSettings* ammo) { (void)ammo; }
    bool IsArmed() const { return m_IsArmed; }

private:
    std::vector<Engine::Ref<Weapon>> m_Weapons;
    bool m_IsArmed = false;
};

} // namespace Game::Gameplay
