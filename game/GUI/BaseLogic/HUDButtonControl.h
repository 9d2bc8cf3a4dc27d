#pragma once
// A HUD control with a button: a click runs OnButtonClicked, then the ButtonClicked event with the
// control, then hides the hint.
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Engine::UI
{
class Button;
class Image;
} // namespace Engine::UI

namespace Game::GUI
{

class HUDButtonControl : public HUDControl
{
public:
    Engine::UI::Button* Button() const { return m_Button.Get(); }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    /// Receivers take the control.
    Engine::UI::UIEvent<HUDButtonControl*>& ButtonClicked() { return m_ButtonClicked; }

    void OnInitialize() override;
    void OnDeinitialize() override;
    virtual void OnButtonClicked() {}
    /// The first image under the button, or under the control when it has no button.
    virtual Engine::UI::Image* GetImage();

private:
    void OnClick();

    Engine::Ref<Engine::UI::Button> m_Button;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::UI::UIEvent<HUDButtonControl*> m_ButtonClicked;
};

} // namespace Game::GUI
