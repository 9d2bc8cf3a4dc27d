#pragma once
// A firearm whose rounds are energy cells that refill by themselves: each shot drains the first full
// cell, which is full again a fixed time later, and while the weapon is in hand its count follows the
// number of full cells (recounted every 0.1 s). The battery indicator reads each cell's charge.
#include <vector>

#include "game/Gameplay/Weapons/WeaponFirearm.h"

namespace Game::Gameplay
{

class RechargableWeapon : public WeaponFirearm
{
public:
    static constexpr float CHECK_INTERVAL = 0.1f;

    class EnergyCell
    {
    public:
        explicit EnergyCell(float rechargeDuration) : m_RechargeDuration(rechargeDuration) {}
        /// Mission-clock time at which the cell is full; 0 for a new, full cell.
        float FullyChargeTime = 0;
        /// The charge 0..1 at the mission clock.
        float GetProgress() const;
        bool IsFull() const { return GetProgress() >= 1; }
        float RechargeDuration() const { return m_RechargeDuration; }

    private:
        float m_RechargeDuration = 0;
    };

    void Reflect(Engine::FieldVisitor& v) override;

    /// The charge of a cell, 0..1; 0 for an index outside the cells.
    float GetEneryCellStatus(int cellIndex) const;
    const std::vector<EnergyCell>& EnergyCells() const { return m_EnergyCells; }
    float RechargeTime() const { return m_RechargeTime; }

protected:
    void OnInitialize() override;
    void OnAttack() override;
    void OnWeaponUpdate(float deltaTime) override;

private:
    void Recount();

    float m_RechargeTime = 60;
    std::vector<EnergyCell> m_EnergyCells;
    float m_CheckTimer = 0.5f;
};

} // namespace Game::Gameplay
