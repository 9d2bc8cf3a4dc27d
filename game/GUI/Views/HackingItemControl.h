#pragma once
// One symbol of the hacking screen: a clickable button of the grid, or a read-only cell of the puzzle row.
// It shows its picture on the button's child "Image" and a background on the child "BG".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI
{
class Button;
class Image;
} // namespace Engine::UI

namespace Game::GUI
{

class HackingItemControl : public Engine::Component
{
public:
    /// Raised with the control on a click of its button.
    Engine::UI::UIEvent<HackingItemControl*>& Click() { return m_Click; }

    /// Finds the button (inactive ones too) and its two images and puts the scale back to 1; a read-only
    /// control's button does not react and has no background. Once per control.
    void Initialize(bool readOnly);
    /// Sets the picture; the image shows only with one.
    void SetSprite(const std::string& sprite);
    std::string Sprite() const;
    void SetImageColor(Engine::Color color);
    Engine::Color ImageColor() const;
    void ShowBackground(bool show);
    Engine::UI::Button* Button() const { return m_Button.Get(); }

private:
    void OnButtonClicked();

    Engine::UI::UIEvent<HackingItemControl*> m_Click;
    Engine::Ref<Engine::UI::Button> m_Button;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Image> m_ImageBG;
    bool m_Initialized = false;
};

} // namespace Game::GUI
