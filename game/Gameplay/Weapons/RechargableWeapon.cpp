/*
 * Ties a firearm's ammunition to cells that store the clock time at which they are full, so charge
 * is worked out from the clock on demand and no cell needs a per-frame update. OnInitialize makes
 * the cells, OnAttack drains one, and Recount later brings the ammo count back in line with them.
 */
#include "game/Gameplay/Weapons/RechargableWeapon.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(RechargableWeapon, "Game.Gameplay.RechargableWeapon", WeaponFirearm);

float RechargableWeapon::EnergyCell::GetProgress() const
{
    const float clock = Clock();
    if (clock > FullyChargeTime) return 1;
    // Drained at 100 with a duration of 60, a cell is full at 160; at 130 its charge is (130 -
    // 100) / 60 = 0.5.
    const float start = FullyChargeTime - m_RechargeDuration;
    if (clock < start) return 0;
    // A refill of no duration is full at once.
    if (FullyChargeTime - start <= 0) return 1;
    return (clock - start) / (FullyChargeTime - start);
}

void RechargableWeapon::Reflect(Engine::FieldVisitor& v)
{
    WeaponFirearm::Reflect(v);
    NJ_FIELD(v, m_RechargeTime);
}

void RechargableWeapon::OnInitialize()
{
    WeaponFirearm::OnInitialize();
    // Cleared before the settings are checked, so the early return leaves no cells and Recount
    // then does not touch the ammo.
    m_EnergyCells.clear();
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    // An unlimited maximum would mean the largest int of cells: such a weapon fires as a plain firearm.
    if (!settings || settings->m_MaxAmmo <= 0)
    {
        GameLog::Error("rechargeable weapon \"" + std::string(settings ? settings->ID() : GetSceneObject()->Name()) +
                       "\" has no positive MaxAmmo: it makes no energy cells");
        return;
    }
    // A negative time counts as 0, and a cell with that duration is full again at once.
    const float duration = m_RechargeTime > 0 ? m_RechargeTime : 0;
    m_EnergyCells.assign(static_cast<size_t>(settings->m_MaxAmmo), EnergyCell(duration));
}

void RechargableWeapon::OnAttack()
{
    WeaponFirearm::OnAttack();
    for (EnergyCell& cell : m_EnergyCells)
        if (cell.IsFull())
        {
            cell.FullyChargeTime = Clock() + cell.RechargeDuration();
            break;
        }
}

void RechargableWeapon::OnWeaponUpdate(float deltaTime)
{
    WeaponFirearm::OnWeaponUpdate(deltaTime);
    m_CheckTimer -= deltaTime;
    if (m_CheckTimer > 0) return;
    m_CheckTimer = CHECK_INTERVAL;
    Recount();
}

void RechargableWeapon::Recount()
{
    // At full ammo the cells are not consulted; the count has to drop first.
    if (m_EnergyCells.empty() || Ammo() == MaxAmmo()) return;
    int full = 0;
    for (const EnergyCell& cell : m_EnergyCells)
        if (cell.IsFull()) ++full;
    if (full != Ammo()) SetAmmo(full);
}

float RechargableWeapon::GetEneryCellStatus(int cellIndex) const
{
    if (cellIndex < 0 || cellIndex >= static_cast<int>(m_EnergyCells.size())) return 0;
    return m_EnergyCells[static_cast<size_t>(cellIndex)].GetProgress();
}

} // namespace Game::Gameplay
