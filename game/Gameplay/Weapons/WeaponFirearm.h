#pragma once
// A weapon that shoots and takes ammunition. For now it keeps the ammunition as plain counts and
// accepts the ammunition its settings list; the shots come with the firearms' own work.
#include "game/Gameplay/Weapons/Weapon.h"

namespace Game::Gameplay
{

class WeaponFirearm : public Weapon
{
public:
    /// Loads the ammunition's amount when the settings list its identifier; false otherwise.
    bool TryLoadAmmo(const Game::Settings::AmmoSettings* ammo);
    /// Adds rounds, up to MaxAmmo.
    void LoadAmmo(int amount);
    int Ammo() const { return m_Ammo; }
    /// The settings' maximum; no limit when they set none.
    int MaxAmmo() const;
    const Game::Settings::FirearmWeaponSetttings* FirearmSettings() const;

private:
    int m_Ammo = 0;
};

} // namespace Game::Gameplay
