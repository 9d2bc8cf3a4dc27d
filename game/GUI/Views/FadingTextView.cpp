/*
 * Shows a label whose text is fetched again on each update and closes the view when a set level
 * time is reached. OnOpen works out that time, fills the label and plays the sound; OnUpdate then
 * refreshes the text and starts the closing fade. OnAlphaChanged passes the view's alpha on to the
 * label.
 */
#include "game/GUI/Views/FadingTextView.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/BaseLogic/Frontend.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(FadingTextView, "Game.GUI.FadingTextView", FadingView);

void FadingTextView::Reflect(Engine::FieldVisitor& v)
{
    FadingView::Reflect(v);
    NJ_FIELD(v, m_AutoCloseAfter);
    NJ_FIELD(v, m_OpenSound);
}

void FadingTextView::OnInitialize()
{
    FadingView::OnInitialize();
    m_Text.Reset(GetComponentInChildren<Engine::UI::Text>(true));
}

void FadingTextView::OnOpen()
{
    FadingView::OnOpen();
    // Stored as a point in level time: opening at 12 seconds with the default delay of 5 gives a
    // closing time of 17.
    if (m_AutoCloseAfter > 0) m_CloseTime = Engine::Time::TimeSinceLevelLoad() + m_AutoCloseAfter;
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(GetText());
    if (GUI::Frontend* frontend = Frontend(); frontend && !m_OpenSound.empty())
        frontend->PlayOneShot(Engine::AudioClips::Find(m_OpenSound));
}

void FadingTextView::OnUpdate()
{
    FadingView::OnUpdate();
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(GetText());
    // A closing time of 0, the initial value, means none is set. The IsFadeOutClosing test keeps a
    // fade already under way from being started again on each frame.
    if (!IsFadeOutClosing() && IsOpened() && m_CloseTime > 0 &&
        Engine::Time::TimeSinceLevelLoad() >= m_CloseTime)
        Close(true);
}

void FadingTextView::OnAlphaChanged(float alpha)
{
    if (Engine::UI::Text* text = m_Text.Get()) text->SetAlpha(alpha);
}

// The base version hands the label its own text back, so the refresh changes nothing; an override
// can supply text that changes while the view is open.
std::string FadingTextView::GetText()
{
    const Engine::UI::Text* text = m_Text.Get();
    return text ? text->String() : std::string();
}

} // namespace Game::GUI
