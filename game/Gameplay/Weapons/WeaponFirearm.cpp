#include "game/Gameplay/Weapons/WeaponFirearm.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(WeaponFirearm, "Game.Gameplay.WeaponFirearm", Weapon);

const Game::Settings::FirearmWeaponSetttings* WeaponFirearm::FirearmSettings() const
{
    return dynamic_cast<const Game::Settings::FirearmWeaponSetttings*>(Settings());
}

int WeaponFirearm::MaxAmmo() const
{
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    return settings ? settings->MaxAmmo() : Game::Settings::FirearmWeaponSetttings::NO_AMMO_LIMIT;
}

bool WeaponFirearm::TryLoadAmmo(const Game::Settings::AmmoSettings* ammo)
{
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    if (!ammo || !settings) return false;
    if (std::find(settings->m_Ammo.begin(), settings->m_Ammo.end(), ammo->ID()) == settings->m_Ammo.end())
        return false;
    LoadAmmo(ammo->Amount());
    return true;
}

void WeaponFirearm::LoadAmmo(int amount)
{
    const long long sum = static_cast<long long>(m_Ammo) + amount;
    m_Ammo = static_cast<int>(std::clamp<long long>(sum, 0, MaxAmmo()));
}

} // namespace Game::Gameplay
