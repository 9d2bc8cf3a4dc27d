/*
 * Connects a HUD control to the button below it and passes each click on to the subclass, the
 * event's receivers and the hint. OnInitialize finds the button and subscribes; OnDeinitialize
 * drops the subscriptions.
 */
#include "game/GUI/BaseLogic/HUDButtonControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDButtonControl, "Game.GUI.HUDButtonControl", HUDControl);

void HUDButtonControl::OnInitialize()
{
    HUDControl::OnInitialize();
    m_Button.Reset(GetComponentInChildren<Engine::UI::Button>(true));
    // Must follow the button lookup, because GetImage searches under m_Button when there is one.
    m_Image.Reset(GetImage());
    if (Engine::UI::Button* button = m_Button.Get())
    {
        // Initialised again by a later set-up, the control still answers a click once.
        button->OnClick().RemoveListener(this, &HUDButtonControl::OnClick);
        button->OnClick().AddListener(this, &HUDButtonControl::OnClick);
    }
}

void HUDButtonControl::OnDeinitialize()
{
    // Clears the whole event, including listeners that other code added to this button.
    if (Engine::UI::Button* button = m_Button.Get()) button->OnClick().RemoveAllListeners();
    m_ButtonClicked.RemoveAllListeners();
}

Engine::UI::Image* HUDButtonControl::GetImage()
{
    if (Engine::UI::Button* button = m_Button.Get())
        return button->GetComponentInChildren<Engine::UI::Image>(true);
    return GetComponentInChildren<Engine::UI::Image>(true);
}

void HUDButtonControl::OnClick()
{
    OnButtonClicked();
    m_ButtonClicked.Invoke(this);
    // Does nothing if no hint is showing, so each click may call it.
    HideHint();
}

} // namespace Game::GUI
