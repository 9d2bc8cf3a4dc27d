#pragma once
// A weapon that shoots. Declared so that the enemies' ranged attacks can tell it apart; the shot
// itself comes with the weapons.
#include "game/Gameplay/Weapons/Weapon.h"

namespace Game::Gameplay
{

class WeaponFirearm : public Weapon
{
};

} // namespace Game::Gameplay
