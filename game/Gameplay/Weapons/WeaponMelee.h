#pragma once
// The enemies' melee weapon: a short sphere cast along the attack direction that sees only the
// player's layer, one hit on the nearest hit zone, and a hit sound whether or not the zone took it.
#include "game/Gameplay/Weapons/Weapon.h"

namespace Game::Gameplay
{

class DamageData;

class WeaponMelee : public Weapon
{
public:
    static constexpr float RADIUS = 0.3f;

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void OnInitialize() override;
    void OnAttack() override;

private:
    Game::Utils::Sounds m_HitSounds;
    /// Taken from the shared pool once and kept for the weapon's life.
    DamageData* m_DamageData = nullptr;
};

} // namespace Game::Gameplay
