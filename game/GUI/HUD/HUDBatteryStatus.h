#pragma once
// The charge of a rechargeable weapon's energy cells as a row of small bars on the weapon itself, shown
// while the weapon is armed: bar i shows cell i, refreshed ten times a second.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Weapons/WeaponComponent.h"

namespace Game::Gameplay
{
class RechargableWeapon;
}

namespace Game::GUI
{

class ProgressBarControl;

class HUDBatteryStatus : public Gameplay::WeaponComponent
{
public:
    /// Seconds between two refreshes of the bars.
    static constexpr float REFRESH_INTERVAL = 0.1f;

    const std::vector<Engine::Ref<ProgressBarControl>>& Indicators() const { return m_Indicators; }

protected:
    void OnInitialize(Gameplay::Weapon* weapon) override;
    void OnArm() override;
    void OnDisarm() override;
    void OnUpdate(float deltaTime) override;

private:
    void UpdateStatus(float deltaTime);

    std::vector<Engine::Ref<ProgressBarControl>> m_Indicators;
    Engine::Ref<Gameplay::RechargableWeapon> m_RechargableWeapon;
    float m_RefreshTimer = 0;
};

} // namespace Game::GUI
