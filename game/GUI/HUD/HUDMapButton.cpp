/*
 * Shows a HUD button that opens PlayerMapView, as long as the map manager has a map available.
 * OnInitialize passes the manager to the embedded map control and registers the button as a
 * listener. A show refused for want of a map is remembered in m_IsShowPending, and SetMap repeats
 * it.
 */
#include "engine/core/SceneObject.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/PlayerMapControl.h"
#include "game/GUI/Views/PlayerMapView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"

namespace Game::GUI
{

namespace
{
Gameplay::PlayerMapManager* MapManagerOf(const GUIBehaviour& control)
{
    GUI::Frontend* frontend = control.Frontend();
    Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    return director ? director->GetPlayerMapManager() : nullptr;
}
} // namespace

PlayerMapControl* HUDMapButton::MapControl() const
{
    return dynamic_cast<PlayerMapControl*>(m_MapControl.Get());
}

void HUDMapButton::OnInitialize()
{
    HUDButtonControl::OnInitialize();
    Gameplay::PlayerMapManager* manager = MapManagerOf(*this);
    if (!manager)
    {
        Hide();
        return;
    }
    PlayerMapControl* control = GetComponentInChildren<PlayerMapControl>(true);
    m_MapControl.Reset(control);
    if (control) control->Initialize(manager, true, true);
    manager->RegisterListener(this);
}

void HUDMapButton::OnShow()
{
    Gameplay::PlayerMapManager* manager = MapManagerOf(*this);
    if (!manager || !manager->IsMapAvailable())
    {
        Hide();
        // Set after Hide, because OnHide clears the flag and would lose the request. Without a
        // manager nothing is left pending, since no SetMap could be expected from it.
        m_IsShowPending = manager != nullptr;
        return;
    }
    m_IsShowPending = false;
    HUDButtonControl::OnShow();
}

void HUDMapButton::OnHide()
{
    m_IsShowPending = false;
    HUDButtonControl::OnHide();
}

void HUDMapButton::SetMap(Map2DConfig*, int)
{
    // Show goes through OnShow again, which checks availability afresh and may leave the request
    // pending.
    if (m_IsShowPending) Show();
}

void HUDMapButton::OnButtonClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->Show<PlayerMapView>();
}

} // namespace Game::GUI
