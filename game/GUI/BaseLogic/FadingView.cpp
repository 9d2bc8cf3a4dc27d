/*
 * Fades a background colour between two end colours, one step per OnUpdate, and can delay closing
 * until the fade-out ends. The start methods reset the shared progress and raise one of two
 * direction flags; OnUpdate moves the colour and clears the flag at the end. Updates run only
 * while the object is active, so OnOpen activates it first.
 */
#include "game/GUI/BaseLogic/FadingView.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(FadingView, "Game.GUI.FadingView", View);

void FadingView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_Background);
    NJ_FIELD(v, m_FromColor);
    NJ_FIELD(v, m_ToColor);
    NJ_FIELD(v, m_FadeInDuration);
    NJ_FIELD(v, m_FadeOutDuration);
}

void FadingView::Close(bool fadeOut)
{
    if (!fadeOut)
    {
        OnClose();
        return;
    }
    // Tells OnUpdate to call OnClose once the fade-out has reached its end colour.
    m_IsFadeOutClosing = true;
    StartFadeOut();
}

void FadingView::OnOpen()
{
    SetActive(true);
    SetOpened(true);
    m_IsFadeOutClosing = false;
    SetBackgroundColor(m_FadeInDuration <= 0 ? m_ToColor : m_FromColor);
    StartFadeIn();
}

void FadingView::StartFadeIn()
{
    m_CurrentTime = 0;
    m_IsFadingIn = true;
    m_IsFadingOut = false;
    // Without a duration the fade-in ends here, and OnAlphaChanged still reports the final alpha.
    if (m_FadeInDuration <= 0)
    {
        SetBackgroundColor(m_ToColor);
        OnAlphaChanged(BackgroundColor().a);
        m_IsFadingIn = false;
    }
}

void FadingView::StartFadeOut()
{
    m_CurrentTime = 0;
    m_IsFadingOut = true;
    m_IsFadingIn = false;
    if (m_FadeOutDuration <= 0) SetBackgroundColor(m_FromColor);
}

void FadingView::OnUpdate()
{
    if (!m_IsFadingIn && !m_IsFadingOut) return;
    const bool in = m_IsFadingIn;
    // Progress advances only after the colour is set: with a 0.25 s fade and 0.125 s frames, t is
    // 0, 0.5 and 1, so the third update ends the fade.
    const float t = Engine::Mathf::Clamp01(m_CurrentTime);
    const Engine::Color a = in ? m_FromColor : m_ToColor;
    const Engine::Color b = in ? m_ToColor : m_FromColor;
    SetBackgroundColor(
        {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});

    const float duration = in ? m_FadeInDuration : m_FadeOutDuration;
    // A duration of 0 must not be a divisor; the large step instead makes the clamped t equal 1 on
    // the next update.
    if (duration > 0)
        m_CurrentTime += Engine::Time::DeltaTime() / duration;
    else
        m_CurrentTime += in ? 1000.0f : 10.0f;

    OnAlphaChanged(BackgroundColor().a);

    // The comparison has a tolerance because interpolation may miss the end colour by a rounding
    // error.
    if (!SameColor(BackgroundColor(), b)) return;
    if (in)
    {
        m_IsFadingIn = false;
        return;
    }
    m_IsFadingOut = false;
    if (m_IsFadeOutClosing) OnClose();
}

void FadingView::SetBackgroundColor(Engine::Color c)
{
    if (Engine::UI::Image* image = m_Background.Get())
        image->SetColor(c);
    else
        m_Current = c;
}

Engine::Color FadingView::BackgroundColor() const
{
    if (const Engine::UI::Image* image = m_Background.Get()) return image->GetColor();
    return m_Current;
}

bool FadingView::SameColor(Engine::Color a, Engine::Color b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

} // namespace Game::GUI
