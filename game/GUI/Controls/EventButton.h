#pragma once
// A button that reports being pressed, released, clicked and held, so that controls can react to
// holding it (hold-to-use, crouch, sprint, attack). It keeps the toolkit's Interactable flag and click
// listeners. A pointer down that a receiver in front already used starts no hold; hiding a held button
// ends the hold without an Up, so a control that hides it must end its own hold.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Game::GUI
{

class EventButton : public Engine::UI::Button
{
public:
    Engine::UI::UIEvent<EventButton*>& Down() { return m_PointerDown; }
    Engine::UI::UIEvent<EventButton*>& Up() { return m_PointerUp; }
    Engine::UI::UIEvent<EventButton*>& Click() { return m_PointerClick; }
    /// Raised every frame while held.
    Engine::UI::UIEvent<EventButton*>& Pressed() { return m_Pressed; }

    bool IsDown() const { return m_IsDown; }
    bool IsButtonActive() const { return m_IsButtonActive; }
    /// Activates the button's object.
    void Show();
    /// Deactivates the button's object, which ends a hold.
    void Hide();

    void OnPointerDown(Engine::UI::PointerEventData& e) override;
    void OnPointerUp(Engine::UI::PointerEventData& e) override;
    void OnPointerClick(Engine::UI::PointerEventData& e) override;
    void OnDisable() override;
    void OnFrame(float dt) override;

private:
    Engine::UI::UIEvent<EventButton*> m_PointerDown;
    Engine::UI::UIEvent<EventButton*> m_PointerUp;
    Engine::UI::UIEvent<EventButton*> m_PointerClick;
    Engine::UI::UIEvent<EventButton*> m_Pressed;
    bool m_IsDown = false;
    bool m_IsButtonActive = false;
};

} // namespace Game::GUI
