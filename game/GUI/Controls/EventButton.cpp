/*
 * Passes pointer events on as signals carrying the button itself, after the base Button has
 * handled them, and repeats m_Pressed each frame while m_IsDown is set. A button that is not
 * interactable sends no down, up or click signal.
 */
#include "game/GUI/Controls/EventButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(EventButton, "Game.GUI.EventButton", Engine::UI::Button);

void EventButton::Show()
{
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(true);
    m_IsButtonActive = true;
}

void EventButton::Hide()
{
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(false);
    m_IsButtonActive = false;
}

void EventButton::OnPointerDown(Engine::UI::PointerEventData& e)
{
    Button::OnPointerDown(e);
    if (!IsInteractable() || e.Used()) return;
    m_PointerDown.Invoke(this);
    m_IsDown = true;
    e.Use();
}

void EventButton::OnPointerUp(Engine::UI::PointerEventData& e)
{
    Button::OnPointerUp(e);
    // Cleared before the checks, so a button made non-interactable while held still stops
    // repeating on release.
    m_IsDown = false;
    if (!IsInteractable() || e.Used()) return;
    m_PointerUp.Invoke(this);
    e.Use();
}

void EventButton::OnPointerClick(Engine::UI::PointerEventData& e)
{
    Button::OnPointerClick(e);
    // Used() is not tested here, unlike for down and up, so an event already marked as used still
    // counts as a click.
    if (!IsInteractable()) return;
    m_PointerClick.Invoke(this);
    e.Use();
}

void EventButton::OnDisable()
{
    Button::OnDisable();
    // A button disabled while held may get no pointer-up, so the repeat ends here.
    m_IsDown = false;
}

void EventButton::OnFrame(float)
{
    if (m_IsDown) m_Pressed.Invoke(this);
}

} // namespace Game::GUI
