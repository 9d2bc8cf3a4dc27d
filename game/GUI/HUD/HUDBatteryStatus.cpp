/*
 * Draws the charge of a weapon's energy cells on its progress bars. Initialisation collects the
 * bars, arming draws them at once, and updates redraw them whenever a countdown runs out.
 */
#include "game/GUI/HUD/HUDBatteryStatus.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/GUI/Controls/ProgressBarControl.h"
#include "game/Gameplay/Weapons/RechargableWeapon.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDBatteryStatus, "Game.GUI.HUDBatteryStatus", Gameplay::WeaponComponent);

void HUDBatteryStatus::OnInitialize(Gameplay::Weapon* weapon)
{
    // Null for a weapon of another kind; the bars then stay at the 0 set below.
    m_RechargableWeapon.Reset(dynamic_cast<Gameplay::RechargableWeapon*>(weapon));
    m_Indicators.clear();
    for (ProgressBarControl* bar : GetSceneObject()->GetComponentsInChildren<ProgressBarControl>(false))
    {
        // The order in which the bars are found decides which cell each one shows.
        m_Indicators.emplace_back(bar);
        bar->SetProgress(0);
    }
}

void HUDBatteryStatus::OnArm()
{
    GetSceneObject()->SetActive(true);
    // Shown with the cells' charge at once, not a refresh later.
    m_RefreshTimer = 0;
    UpdateStatus(0);
}

void HUDBatteryStatus::OnDisarm() { GetSceneObject()->SetActive(false); }

void HUDBatteryStatus::OnUpdate(float deltaTime)
{
    // The weapon keeps updating its plug-ins while put away; a hidden row is not refreshed.
    if (!GetSceneObject()->ActiveSelf()) return;
    UpdateStatus(deltaTime);
}

void HUDBatteryStatus::UpdateStatus(float deltaTime)
{
    m_RefreshTimer -= deltaTime;
    if (m_RefreshTimer > 0) return;
    // Restarts from the full interval and drops the overshoot: with frames of 0.03 s and an
    // interval of 0.1 s, every fourth frame redraws.
    m_RefreshTimer = REFRESH_INTERVAL;
    const Gameplay::RechargableWeapon* weapon = m_RechargableWeapon.Get();
    if (!weapon) return;
    for (size_t i = 0; i < m_Indicators.size(); ++i)
        if (ProgressBarControl* bar = m_Indicators[i].Get())
            bar->SetProgress(weapon->GetEneryCellStatus(static_cast<int>(i)));
}

} // namespace Game::GUI
