/*
 * Drives a fill image and the alpha of its canvas group from two separate values, the progress and
 * a fade target. Show and Hide mostly just set the target, and OnFrame moves the alpha towards it
 * a step at a time. Initialize must come first, since it finds both parts and OnFrame does nothing
 * before it.
 */
#include "game/GUI/Controls/ProgressControl.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ProgressControl, "Game.GUI.ProgressControl", Engine::Component);

void ProgressControl::Initialize()
{
    m_ImageFill.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageFill", true));
    m_CanvasGroup.Reset(GetComponent<Engine::UI::CanvasGroup>());
    if (Engine::UI::Image* fill = m_ImageFill.Get()) fill->SetFillAmount(0);
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(0);
    m_IsInitialized = true;
}

void ProgressControl::Show()
{
    ResetProgress();
    GetSceneObject()->SetActive(true);
    m_IsActive = true;
    m_TargetValue = 1;
}

void ProgressControl::ResetProgress()
{
    m_Progress = 0;
    if (Engine::UI::Image* fill = m_ImageFill.Get()) fill->SetFillAmount(0);
}

// Without immediate the alpha is left for OnFrame to fade. With it the alpha already equals the
// new target, so no fade follows.
void ProgressControl::Hide(bool immediate)
{
    m_IsActive = false;
    m_TargetValue = 0;
    if (immediate)
        if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(0);
}

bool ProgressControl::IsVisible() const
{
    Engine::UI::CanvasGroup* group = m_CanvasGroup.Get();
    return group && group->Alpha() > 0;
}

void ProgressControl::OnFrame(float dt)
{
    if (!m_IsInitialized) return;
    // Progress set after Hide does not reach the image, which keeps the fill frozen during the
    // fade out.
    if (m_IsActive)
        if (Engine::UI::Image* fill = m_ImageFill.Get()) fill->SetFillAmount(m_Progress);
    Engine::UI::CanvasGroup* group = m_CanvasGroup.Get();
    if (!group || group->Alpha() == m_TargetValue) return;
    // The step scales with frame time: a dt of 0.02 moves the alpha by 0.2. MoveTowards stops at
    // the target instead of passing it, which lets the equality test above end the fade.
    group->SetAlpha(
        Engine::Mathf::Clamp01(Engine::Mathf::MoveTowards(group->Alpha(), m_TargetValue, dt * FADE_SPEED)));
}

} // namespace Game::GUI
