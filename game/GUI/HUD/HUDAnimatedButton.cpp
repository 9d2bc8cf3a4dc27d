/*
 * Passes presses to the owner's callback and draws the cooldown that the other callback reports.
 * Initialize has to come first, as it stores both callbacks and looks up the fill image and the
 * button. An accepted press arms m_ShowReadyNotification, and the frame update disarms it again
 * when it announces that the cooldown is over.
 */
#include "game/GUI/HUD/HUDAnimatedButton.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDAnimatedButton, "Game.GUI.HUDAnimatedButton", HUDControl);

void HUDAnimatedButton::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_ReadySound);
    NJ_FIELD(v, m_CooldownSound);
    NJ_FIELD(v, m_TweenCooldownEnd);
    NJ_FIELD(v, m_TweenCanNotUse);
}

void HUDAnimatedButton::Initialize(GUI::Frontend* frontend, std::function<bool()> activate,
                                   std::function<float()> getReuseProgress)
{
    GUIBehaviour::Initialize(frontend);
    m_Activate = std::move(activate);
    m_GetReuseProgress = std::move(getReuseProgress);
    m_ImageCooldown.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageFill", true));
    m_Button.Reset(GetComponentInChildren<Engine::UI::Button>(true));
    if (Engine::UI::Image* fill = m_ImageCooldown.Get()) fill->SetFillAmount(0);
    if (Engine::UI::CanvasGroup* group = CanvasGroup()) group->SetAlpha(1);
    if (Engine::UI::Button* button = m_Button.Get())
    {
        // Removed before it is added, so that a second Initialize does not make one click call
        // Activate twice.
        button->OnClick().RemoveListener(this, &HUDAnimatedButton::Activate);
        button->OnClick().AddListener(this, &HUDAnimatedButton::Activate);
    }
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(false);
}

void HUDAnimatedButton::OnDeinitialize()
{
    if (Engine::UI::Button* button = m_Button.Get()) button->OnClick().RemoveListener(this, &HUDAnimatedButton::Activate);
    // Lets go of whatever the callbacks captured; from here a press counts as refused and the
    // update returns early.
    m_Activate = nullptr;
    m_GetReuseProgress = nullptr;
}

void HUDAnimatedButton::Activate()
{
    if (m_Activate && m_Activate())
    {
        // Armed without looking at the cooldown: if the progress is already 0 at the next update,
        // the ready cue plays then.
        m_ShowReadyNotification = true;
        return;
    }
    if (Engine::UI::TweenSequence* tween = m_TweenCanNotUse.Get()) tween->Begin();
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_CooldownSound.Shared());
}

void HUDAnimatedButton::OnUpdate() { UpdateCooldown(); }

void HUDAnimatedButton::UpdateCooldown()
{
    if (!IsInitialized() || !m_GetReuseProgress) return;
    const float progress = m_GetReuseProgress();
    if (Engine::UI::Image* fill = m_ImageCooldown.Get()) fill->SetFillAmount(progress);
    // At a progress of 0.4 the fill shows 0.4 and the flag waits; at 0 the cue plays once, because
    // announcing it clears the flag.
    if (!(progress > 0) && m_ShowReadyNotification) ActivateReadyNotification();
}

void HUDAnimatedButton::ActivateReadyNotification()
{
    if (Engine::UI::TweenSequence* tween = m_TweenCooldownEnd.Get()) tween->Begin();
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_ReadySound.Shared());
    m_ShowReadyNotification = false;
}

// A progress of 0.3 arms the cue and 0 disarms it, so a button that was ready all along does not
// announce itself when shown.
void HUDAnimatedButton::Show() { m_ShowReadyNotification = m_GetReuseProgress && m_GetReuseProgress() > 0; }

void HUDAnimatedButton::SetTweens(Engine::UI::TweenSequence* cooldownEnd, Engine::UI::TweenSequence* canNotUse)
{
    m_TweenCooldownEnd.Set(cooldownEnd);
    m_TweenCanNotUse.Set(canNotUse);
}

} // namespace Game::GUI
