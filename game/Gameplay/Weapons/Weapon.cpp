#include "game/Gameplay/Weapons/Weapon.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Weapon, "Game.Gameplay.Weapon", BaseBehaviour);

float Weapon::Damage() const { return m_Settings ? m_Settings->Damage : 0; }

float Weapon::Range() const { return m_Settings ? m_Settings->Range : 0; }

void Weapon::Setup(const Game::Settings::WeaponSettings* settings, Agent* owner)
{
    m_Settings = settings;
    m_Owner.Reset(owner);
}

void Weapon::Attack()
{
    if (CanAttack())
        OnAttack();
    else
        OnAttackFailed();
}

} // namespace Game::Gameplay
