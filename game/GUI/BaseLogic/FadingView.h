#pragma once
// A view whose background colour fades in when it opens and can fade out before it closes. Fades run
// on scaled time, so they stand still while the game is paused.
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class FadingView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    using View::Close;
    /// Without fade-out closes at once; with it, closes when the fade-out ends.
    void Close(bool fadeOut);

    bool IsFadingIn() const { return m_IsFadingIn; }
    bool IsFadingOut() const { return m_IsFadingOut; }
    bool IsFadeOutClosing() const { return m_IsFadeOutClosing; }
    float FadeInDuration() const { return m_FadeInDuration; }
    float FadeOutDuration() const { return m_FadeOutDuration; }

    void OnUpdate() override;
    void OnOpen() override;
    virtual void OnAlphaChanged(float alpha) { (void)alpha; }

    // Scene-set members, also settable by code.
    Engine::UI::Image* Background() const { return m_Background.Get(); }
    void SetBackground(Engine::UI::Image* image) { m_Background.Set(image); }
    void SetColors(Engine::Color from, Engine::Color to)
    {
        m_FromColor = from;
        m_ToColor = to;
    }
    void SetFadeInDuration(float seconds) { m_FadeInDuration = seconds; }
    void SetFadeOutDuration(float seconds) { m_FadeOutDuration = seconds; }

private:
    void StartFadeIn();
    void StartFadeOut();
    void SetBackgroundColor(Engine::Color c);
    Engine::Color BackgroundColor() const;
    /// Sum of the squared channel differences below 1e-10.
    static bool SameColor(Engine::Color a, Engine::Color b);

    Engine::ObjectRef<Engine::UI::Image> m_Background;
    Engine::Color m_FromColor = Engine::Color::Clear();
    Engine::Color m_ToColor = Engine::Color::Black();
    float m_FadeInDuration = 0.25f;
    float m_FadeOutDuration = 1.0f;
    float m_CurrentTime = 0;
    bool m_IsFadingIn = false;
    bool m_IsFadingOut = false;
    bool m_IsFadeOutClosing = false;
    /// The colour a view without background image fades, so that it still opens and closes on time.
    Engine::Color m_Current;
};

} // namespace Game::GUI
