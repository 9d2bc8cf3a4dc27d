/*
 * Connects small HUD controls to messages and game state. The drop and unlock controls turn clicks
 * into messages, the alert frame copies the director's pursuit state on every update, and the buy
 * button keeps its disabled picture in step with the button. The trap bar works over several
 * frames: TrapTriggered shows it and names the trap, presses start and steer the remaining time,
 * and OnUpdate moves and draws that time until the trap is despawned.
 */
#include "game/GUI/HUD/HUDSmallControls.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/BearTrap.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDDropControl, "Game.GUI.HUDDropControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDAlertControl, "Game.GUI.HUDAlertControl", HUDControl);
NJ_REGISTER_TYPE(HUDBuyButton, "Game.GUI.HUDBuyButton", HUDButtonControl);
NJ_REGISTER_TYPE(HUDTrapEscapeControl, "Game.GUI.HUDTrapEscapeControl", GUIBehaviour);
NJ_REGISTER_TYPE(HUDUnLockControl, "Game.GUI.HUDUnLockControl", HUDControl);

void HUDDropControl::OnButtonClicked() { Messages::Send(MessageID::HUD::DropItemRequest, this); }

// ---- pursuit alert ----

void HUDAlertControl::OnInitialize()
{
    HUDControl::OnInitialize();
    m_ImageAlert.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageAlert", true));
    m_Frame.Reset(GetSceneObject()->FindDescendant("Frame"));
    if (Engine::SceneObject* frame = m_Frame.Get()) frame->SetActive(false);
}

void HUDAlertControl::OnUpdate()
{
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    // Without a director the frame is off.
    if (Engine::SceneObject* frame = m_Frame.Get()) frame->SetActive(director && director->IsPursuit());
}

// ---- buy button ----

void HUDBuyButton::OnInitialize()
{
    HUDButtonControl::OnInitialize();
    m_Icon.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Image", true));
    const Engine::UI::Image* icon = m_Icon.Get();
    // The label is searched for beneath the icon, so a button without an icon has no label either.
    m_Text.Reset(icon ? icon->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    m_ImageDisabled.Reset(GetSceneObject()->FindDescendant("ImageDisabled"));
    // Writes the button's present state back to itself, so that the disabled picture matches it
    // from the start. Without a button the picture is shown.
    SetInteractable(Interactable());
}

const std::string& HUDBuyButton::Icon() const
{
    // Gives the returned reference something lasting to point to when there is no icon.
    static const std::string none;
    const Engine::UI::Image* icon = m_Icon.Get();
    return icon ? icon->Sprite() : none;
}

void HUDBuyButton::SetIcon(std::string sprite)
{
    if (Engine::UI::Image* icon = m_Icon.Get()) icon->SetSprite(std::move(sprite));
}

bool HUDBuyButton::Interactable() const
{
    const Engine::UI::Button* button = Button();
    return button && button->Interactable();
}

// Changes button and picture together; setting the button directly would leave the picture behind.
void HUDBuyButton::SetInteractable(bool interactable)
{
    if (Engine::UI::Button* button = Button()) button->SetInteractable(interactable);
    if (Engine::SceneObject* disabled = m_ImageDisabled.Get()) disabled->SetActive(!interactable);
}

// ---- bear-trap escape ----

void HUDTrapEscapeControl::OnInitialize()
{
    m_Progress.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Progress", true));
}

// The trap must be active by the next update, or OnUpdate hides the control again.
void HUDTrapEscapeControl::TrapTriggered(Gameplay::BearTrap* trap)
{
    Show();
    m_Trap.Reset(trap);
}

void HUDTrapEscapeControl::OnShow()
{
    GUIBehaviour::OnShow();
    if (Engine::UI::Image* progress = m_Progress.Get()) progress->SetFillAmount(0);
}

void HUDTrapEscapeControl::OnHide()
{
    GUIBehaviour::OnHide();
    // Back to the marker value, so the next trap loads its own duration at the first press.
    m_RemainingDisarmTime = NOT_STARTED;
    m_IsPressed = false;
}

void HUDTrapEscapeControl::OnPointerDown(Engine::UI::PointerEventData&)
{
    m_IsPressed = true;
    const Gameplay::BearTrap* trap = m_Trap.Get();
    // The marker value is below 0 too, so the first press loads the full duration. A later press
    // finds time remaining and continues from there.
    if (m_RemainingDisarmTime <= 0 && trap) m_RemainingDisarmTime = std::max(0.0f, trap->DisarmDuration());
}

void HUDTrapEscapeControl::OnPointerUp(Engine::UI::PointerEventData&) { m_IsPressed = false; }

float HUDTrapEscapeControl::Fill() const
{
    const Engine::UI::Image* progress = m_Progress.Get();
    return progress ? progress->FillAmount() : 0;
}

void HUDTrapEscapeControl::OnUpdate()
{
    Gameplay::BearTrap* trap = m_Trap.Get();
    if (!trap || !trap->IsActive())
    {
        Hide();
        return;
    }
    // An exact comparison works because this value is only ever assigned, not calculated. Until
    // the first press the bar stays empty.
    if (m_RemainingDisarmTime == NOT_STARTED) return;
    const float duration = trap->DisarmDuration();
    const float dt = Engine::Time::DeltaTime();
    // A duration of 0 or less frees the player at the first press, bar full.
    if (duration > 0)
        m_RemainingDisarmTime = std::clamp(m_RemainingDisarmTime + (m_IsPressed ? -dt : dt), 0.0f, duration);
    else
        m_RemainingDisarmTime = 0;
    // With a duration of 4 s, holding for 1 s leaves 3 and fills 1 - 3/4 = 0.25; letting go for
    // 0.5 s brings the time to 3.5 and the fill down to 0.125.
    if (Engine::UI::Image* progress = m_Progress.Get())
        progress->SetFillAmount(duration > 0 ? 1 - m_RemainingDisarmTime / duration : 1);
    // The clamp above ends at exactly 0, so equality is enough.
    if (m_RemainingDisarmTime == 0)
    {
        trap->Despawn();
        Hide();
    }
}

// ---- unlock button ----

void HUDUnLockControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_UnLockButton);
}

// Takes effect at the next OnInitialize, which attaches the click listener.
void HUDUnLockControl::SetUnLockButton(Engine::UI::Button* button) { m_UnLockButton.Set(button); }

void HUDUnLockControl::OnInitialize()
{
    HUDControl::OnInitialize();
    // Drops the listener of an earlier initialization, so that one click does not send the message
    // twice.
    OnDeinitialize();
    m_Button.Reset(GetComponentInChildren<EventButton>(true));
    if (Engine::UI::Button* button = m_UnLockButton.Get())
        m_ClickListener = button->OnClick().AddListener(this, &HUDUnLockControl::OnUnLockClicked);
}

void HUDUnLockControl::OnDeinitialize()
{
    if (Engine::UI::Button* button = m_UnLockButton.Get(); button && m_ClickListener >= 0)
        button->OnClick().RemoveListener(m_ClickListener);
    // -1 stands for no listener, which makes a repeated call harmless.
    m_ClickListener = -1;
}

void HUDUnLockControl::OnUnLockClicked() { Messages::Send(MessageID::Lock::ButtonUnlockClicked, this); }

} // namespace Game::GUI
