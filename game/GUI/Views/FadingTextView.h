#pragma once
// A text that fades in with the view's background, closes itself by fading out after a while of
// level time, and fades its text with the background.
#include <string>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/FadingView.h"

namespace Engine::UI
{
class Text;
}

namespace Game::GUI
{

class FadingTextView : public FadingView
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnOpen() override;
    void OnUpdate() override;
    void OnAlphaChanged(float alpha) override;
    /// The text to show; here the label's current content.
    virtual std::string GetText();

    void SetAutoCloseAfter(float seconds) { m_AutoCloseAfter = seconds; }
    /// Clip name of the sound played on opening.
    void SetOpenSound(std::string clip) { m_OpenSound = std::move(clip); }
    Engine::UI::Text* Label() const { return m_Text.Get(); }

private:
    float m_AutoCloseAfter = 5;
    std::string m_OpenSound;
    Engine::Ref<Engine::UI::Text> m_Text;
    float m_CloseTime = 0;
};

} // namespace Game::GUI
