// The movement and action buttons' own looks and states: the joystick visual, crouch, lean, hide,
// snake camera, pause, and the attack buttons that hide only their buttons.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDSneakShade.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/InteractiveObjects/ISnakeCamTarget.h"
#include "game/Input/TouchJoystick.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDSneakShade, "Game.GUI.HUDSneakShade", HUDShade);

namespace
{
// Looks the player up through the frontend and its director each time it is called, so callers
// that do not cache the result follow a replaced player. It gives null when any link of the chain
// is null, and the callers test for that.
Gameplay::Player* PlayerOfFrontend(const Frontend* frontend)
{
    const Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    return director ? director->GetPlayer() : nullptr;
}
} // namespace

// ---- sneak shade ----

void HUDSneakShade::OnInitialize()
{
    HUDShade::OnInitialize();
    // The flag lets a second initialization pass without subscribing the handler twice;
    // OnDeinitialize clears it, so the pair can be run again.
    if (m_Subscribed) return;
    Messages::Subscribe(MessageID::Player::Respawned, this, &HUDSneakShade::OnRespawned);
    m_Subscribed = true;
}

void HUDSneakShade::OnDeinitialize()
{
    HUDShade::OnDeinitialize();
    if (!m_Subscribed) return;
    Messages::Unsubscribe(MessageID::Player::Respawned, this, &HUDSneakShade::OnRespawned);
    m_Subscribed = false;
}

void HUDSneakShade::OnRespawned(Engine::Object*, const std::any&)
{
    Gameplay::Player* player = PlayerOfFrontend(Frontend());
    // Reads the crouch state from the controller after the respawn instead of trusting what the
    // shade showed before it. Without a player or a controller the shade is hidden.
    const Gameplay::ComponentPlayerController* controller = player ? player->PlayerController() : nullptr;
    if (controller && controller->IsCrouching())
        Show();
    else
        Hide();
}

namespace
{

// Switches only the image component, so the object and its children stay active. ShowObject below
// acts on the whole object instead.
void SetVisible(Engine::UI::Image* image, bool visible)
{
    if (image) image->SetEnabled(visible);
}

void ShowObject(Engine::SceneObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

void ShowObject(Engine::Component* component, bool shown)
{
    // A null component becomes a null object, which the overload above ignores, so callers can
    // pass an unresolved reference straight in.
    ShowObject(component ? component->GetSceneObject() : nullptr, shown);
}
} // namespace

// ---- joystick ----

void HUDJoystickControl::Configure(InputModule::TouchJoystick* joystick, InputModule::EBehaviour behaviour, bool isLeft)
{
    m_Behaviour = behaviour;
    m_Joystick.Reset(joystick);
    m_IsLeft = isLeft;
    m_ImagePivot.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImagePivot", true));
    m_ImageThumb.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageThumb", true));
    if (Engine::UI::RectTransform* rect = GetComponent<Engine::UI::RectTransform>())
    {
        // Both anchors sit on the same bottom corner, {0, 0} for the left stick and {1, 0} for the
        // right. The rest position is then an offset from that corner, which is why the right
        // stick needs a negative x: -100 points into the screen.
        const Engine::Vector2 corner{isLeft ? 0.0f : 1.0f, 0.0f};
        rect->SetAnchors(corner, corner);
        // Kept as the anchored position, so that the rest place follows a change of screen size.
        m_DefaultPosition = {isLeft ? 100.0f : -100.0f, 100.0f};
        rect->SetAnchoredPosition(m_DefaultPosition);
    }
    if (behaviour == InputModule::EBehaviour::Hidden) SetActive(false);
    // At rest only a static stick is visible. For the other behaviours the images stay off until
    // OnUpdate sees a movement.
    SetImagesVisible(behaviour == InputModule::EBehaviour::Static);
    const Engine::UI::RectTransform* pivotRect = m_ImagePivot ? m_ImagePivot->GetRectTransform() : nullptr;
    // The thumb's travel is half the pivot image's width less the thumb offset: a width of 200
    // with an offset of 20 would give 80. Without a pivot image it is 0, and the thumb stays in
    // the centre.
    m_Radius = pivotRect ? pivotRect->GetRect().width * 0.5f - m_ThumbOffset : 0.0f;
    m_IsConfigured = true;
}

InputModule::TouchJoystick* HUDJoystickControl::Joystick() const
{
    // The reference is not held as a TouchJoystick, so the type is checked on each call. Null
    // means that there is no joystick or that it is of another type, and OnUpdate then leaves the
    // visual alone.
    return dynamic_cast<InputModule::TouchJoystick*>(m_Joystick.Get());
}

void HUDJoystickControl::SetImagesVisible(bool visible)
{
    SetVisible(m_ImagePivot.Get(), visible);
    SetVisible(m_ImageThumb.Get(), visible);
}

// Undoes what OnUpdate does during a drag: the base goes back to its corner, the thumb to the
// centre of the base, and the images to their visibility at rest. OnUpdate repeats it on every
// frame without movement, so it must stay harmless to repeat.
void HUDJoystickControl::ResetToDefault()
{
    if (Engine::UI::RectTransform* rect = GetComponent<Engine::UI::RectTransform>())
        rect->SetAnchoredPosition(m_DefaultPosition);
    if (Engine::UI::Image* thumb = m_ImageThumb.Get())
        if (Engine::UI::RectTransform* thumbRect = thumb->GetRectTransform())
            thumbRect->SetAnchoredPosition(Engine::Vector2::Zero());
    SetImagesVisible(m_Behaviour == InputModule::EBehaviour::Static);
}

void HUDJoystickControl::OnUpdate()
{
    const InputModule::TouchJoystick* joystick = Joystick();
    if (!m_IsConfigured || !joystick) return;
    const Engine::Vector2 move = joystick->Move();
    // The comparison uses the squared length, so 1e-10 stands for a deflection of 0.00001.
    // Anything shorter counts as no movement.
    if (move.SqrMagnitude() < 1e-10f)
    {
        ResetToDefault();
        return;
    }
    // A stick that is not static moves its base to the joystick's current pivot. Only x and y are
    // taken over; the old z is kept so that the control's depth does not change. A static stick
    // stays in its corner.
    if (m_Behaviour != InputModule::EBehaviour::Static)
        if (Engine::UI::RectTransform* rect = GetComponent<Engine::UI::RectTransform>())
        {
            const Engine::Vector2 pivot = joystick->Pivot();
            rect->SetPosition({pivot.x, pivot.y, rect->Position().z});
        }
    // The movement is scaled to the travel worked out in Configure: a move of (0.5, 0) with a
    // radius of 80 puts the thumb 40 to the right of the centre.
    if (Engine::UI::Image* thumb = m_ImageThumb.Get())
        if (Engine::UI::RectTransform* thumbRect = thumb->GetRectTransform()) thumbRect->SetAnchoredPosition(move * m_Radius);
    SetImagesVisible(true);
}

// ---- crouch ----

void HUDCrouchControl::Reflect(Engine::FieldVisitor& v)
{
    HUDEventButtonControl::Reflect(v);
    NJ_FIELD(v, m_SnakeShade);
    NJ_FIELD(v, m_SpriteStand);
    NJ_FIELD(v, m_SpriteCrouch);
    NJ_FIELD(v, m_CrouchSound);
    NJ_FIELD(v, m_StandSound);
}

void HUDCrouchControl::SetSprites(std::string stand, std::string crouch)
{
    m_SpriteStand = Game::Settings::SpriteRef(std::move(stand));
    m_SpriteCrouch = Game::Settings::SpriteRef(std::move(crouch));
}

void HUDCrouchControl::SetSounds(std::string crouch, std::string stand)
{
    m_CrouchSound = Engine::AssetRef<Engine::AudioClip>(std::move(crouch));
    m_StandSound = Engine::AssetRef<Engine::AudioClip>(std::move(stand));
}

void HUDCrouchControl::OnInitialize()
{
    HUDEventButtonControl::OnInitialize();
    EventButton* button = Button();
    m_ButtonImage.Reset(button ? button->GetComponent<Engine::UI::Image>() : nullptr);
    // Starts from the standing state, so the button first offers the crouch sprite and the shade
    // is off. The message handlers below change both later.
    SetIcon(false);
    if (HUDSneakShade* shade = m_SnakeShade.Get()) shade->Hide();
    // Dropping the three subscriptions first keeps a repeated initialization from registering the
    // handlers twice. No flag is needed here, unlike in the sneak shade.
    OnDeinitialize();
    Messages::Subscribe(MessageID::Player::Spawned, this, &HUDCrouchControl::OnPlayerSpawned);
    Messages::Subscribe(MessageID::Player::StandUp, this, &HUDCrouchControl::OnPlayerStandUp);
    Messages::Subscribe(MessageID::Player::Crouch, this, &HUDCrouchControl::OnPlayerCrouch);
}

void HUDCrouchControl::OnDeinitialize()
{
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDCrouchControl::OnPlayerSpawned);
    Messages::Unsubscribe(MessageID::Player::StandUp, this, &HUDCrouchControl::OnPlayerStandUp);
    Messages::Unsubscribe(MessageID::Player::Crouch, this, &HUDCrouchControl::OnPlayerCrouch);
}

void HUDCrouchControl::SetIcon(bool crouching)
{
    // The icon shows what a press does.
    if (Engine::UI::Image* image = m_ButtonImage.Get())
    {
        const Game::Settings::SpriteRef& sprite = crouching ? m_SpriteStand : m_SpriteCrouch;
        // An unset sprite leaves the picture that the image already has instead of blanking the
        // button.
        if (!sprite.IsEmpty()) image->SetSprite(sprite.Path());
    }
}

// The player is cached here because OnUpdate needs it every frame. Until the first spawn message
// the reference is empty and OnUpdate returns early.
void HUDCrouchControl::OnPlayerSpawned(Engine::Object*, const std::any&) { m_Player.Reset(PlayerOfFrontend(Frontend())); }

// Shade, sound and icon change on the message and not in Toggle, so they follow any crouch that is
// announced, whether or not it began with this button.
void HUDCrouchControl::OnPlayerCrouch(Engine::Object*, const std::any&)
{
    if (HUDSneakShade* shade = m_SnakeShade.Get()) shade->Show();
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_CrouchSound.Shared());
    SetIcon(true);
}

void HUDCrouchControl::OnPlayerStandUp(Engine::Object*, const std::any&)
{
    if (HUDSneakShade* shade = m_SnakeShade.Get()) shade->Hide();
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_StandSound.Shared());
    SetIcon(false);
}

// Shared by the on-screen button and the "Crouch" input, so both take the same path. It only asks
// the controller for the other stance and leaves the visuals to the message handlers. The hint
// goes away even when there is no controller to act on.
void HUDCrouchControl::Toggle(Gameplay::Player& player)
{
    if (Gameplay::ComponentPlayerController* controller = player.PlayerController())
    {
        if (controller->IsCrouching())
            controller->StandUp();
        else
            controller->Crouch();
    }
    HideHint();
}

void HUDCrouchControl::OnClick(Gameplay::Player& player) { Toggle(player); }

void HUDCrouchControl::OnUpdate()
{
    Gameplay::Player* player = m_Player.Get();
    if (!player) return;
    if (Engine::Input::GetButtonDown("Crouch")) Toggle(*player);
    const Gameplay::ComponentPlayerController* controller = player->PlayerController();
    // Repeated each frame because CanStand can change while the player moves. It replaces the
    // value set by OnShow as soon as a player and a controller exist.
    if (EventButton* button = Button(); button && controller) button->SetInteractable(controller->CanStand());
}

void HUDCrouchControl::OnShow()
{
    HUDControl::OnShow();
    if (EventButton* button = Button()) button->SetInteractable(true);
}

// ---- lean ----

void HUDPeakControl::Reflect(Engine::FieldVisitor& v)
{
    HUDButtonControl::Reflect(v);
    NJ_FIELD(v, m_PeakOn);
    NJ_FIELD(v, m_PeakOff);
}

void HUDPeakControl::SetSprites(std::string peakOn, std::string peakOff)
{
    m_PeakOn = Game::Settings::SpriteRef(std::move(peakOn));
    m_PeakOff = Game::Settings::SpriteRef(std::move(peakOff));
}

void HUDPeakControl::OnInitialize()
{
    HUDButtonControl::OnInitialize();
    if (Engine::UI::Image* image = Image(); image && !m_PeakOn.IsEmpty()) image->SetSprite(m_PeakOn.Path());
    // Unsubscribing before subscribing keeps one registration when the control is initialized
    // again.
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDPeakControl::OnPlayerSpawned);
    Messages::Subscribe(MessageID::Player::Spawned, this, &HUDPeakControl::OnPlayerSpawned);
}

void HUDPeakControl::OnDeinitialize()
{
    HUDButtonControl::OnDeinitialize();
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDPeakControl::OnPlayerSpawned);
}

void HUDPeakControl::OnPlayerSpawned(Engine::Object*, const std::any&)
{
    const Gameplay::Player* player = PlayerOfFrontend(Frontend());
    // The camera is kept for the icon polling, while a click looks the player up afresh. A spawn
    // without a player clears the camera, and RefreshIcon then does nothing.
    m_PlayerCamera.Reset(player ? player->PlayerCamera() : nullptr);
    m_IsReady = true;
}

void HUDPeakControl::RefreshIcon()
{
    const Gameplay::PlayerCamera* camera = m_PlayerCamera.Get();
    Engine::UI::Image* image = Image();
    if (!camera || !image) return;
    // As with the crouch button, the icon shows the effect of the next press: while the camera is
    // peaking it is the sprite that ends the lean.
    const Game::Settings::SpriteRef& sprite = camera->IsPeaking() ? m_PeakOff : m_PeakOn;
    if (!sprite.IsEmpty()) image->SetSprite(sprite.Path());
}

void HUDPeakControl::OnButtonClicked()
{
    Gameplay::Player* player = PlayerOfFrontend(Frontend());
    if (Gameplay::ComponentPlayerController* controller = player ? player->PlayerController() : nullptr)
        controller->TogglePeak();
    // Refreshed at once so that the press does not have to wait for the next poll.
    RefreshIcon();
}

void HUDPeakControl::OnUpdate()
{
    if (!m_IsReady) return;
    m_CheckTimer -= Engine::Time::DeltaTime();
    // Polling catches a lean that changes without this button. The timer must drop below 0: from
    // 0.25 with frames of 0.1 s it goes 0.15, 0.05, -0.05, and the third frame refreshes. It then
    // restarts from 0.25, without carrying the overshoot over.
    if (m_CheckTimer >= 0) return;
    m_CheckTimer = 0.25f;
    RefreshIcon();
}

// ---- hide ----

void HUDHideControl::Show(Gameplay::IHidingPlace* place)
{
    GUIBehaviour::Show();
    // OnShow does not read the place, so it can be stored after the base call. OnHide drops it
    // again, which means each show has to supply its own.
    SetHidingPlace(place);
}

Gameplay::IHidingPlace* HUDHideControl::HidingPlace() const { return m_HidingPlace.Get(); }

void HUDHideControl::SetHidingPlace(Gameplay::IHidingPlace* place) { m_HidingPlace.Reset(place); }

void HUDHideControl::OnInitialize()
{
    HUDButtonControl::OnInitialize();
    m_ImageHide.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageHide", true));
    m_ImageUnhide.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageUnhide", true));
}

// Exactly one of the two pictures is active when both exist: the unhide picture for a hidden
// player, the hide picture otherwise.
void HUDHideControl::ShowImage(bool hidden)
{
    ShowObject(m_ImageHide.Get(), !hidden);
    ShowObject(m_ImageUnhide.Get(), hidden);
}

void HUDHideControl::OnShow()
{
    HUDControl::OnShow();
    ShowImage(false);
}

void HUDHideControl::OnHide()
{
    HUDControl::OnHide();
    // With the place gone, a click that still arrives stops at the first test in OnButtonClicked.
    m_HidingPlace.Reset();
}

void HUDHideControl::OnButtonClicked()
{
    Gameplay::IHidingPlace* place = HidingPlace();
    if (!place || !place->CanUse()) return;
    // The player comes from the hiding place and not from the frontend, so the place decides whom
    // the button acts on.
    Gameplay::Player* player = place->Player();
    if (!player) return;
    if (player->IsHidden())
        player->LeaveHidingPlace(place);
    else
        player->UseHidingPlace(place);
    // The state is read again after the call instead of being assumed, so the picture stays right
    // when the player did not change state.
    ShowImage(player->IsHidden());
}

// ---- snake camera ----

void HUDSnakeCamControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_SpyShade);
}

void HUDSnakeCamControl::OnInitialize()
{
    HUDControl::OnInitialize();
    // Has to run before m_Button is replaced: it removes the listener from the button still held,
    // which could not be reached afterwards.
    OnDeinitialize();
    m_Button.Reset(GetComponentInChildren<Engine::UI::Button>(true));
    if (Engine::UI::Button* button = m_Button.Get())
        m_ClickListener = button->OnClick().AddListener(this, &HUDSnakeCamControl::ToggleSnakeCam);
}

void HUDSnakeCamControl::OnDeinitialize()
{
    if (Engine::UI::Button* button = m_Button.Get(); button && m_ClickListener >= 0)
        button->OnClick().RemoveListener(m_ClickListener);
    // -1 marks that no listener is registered, so a second call does not remove one again.
    m_ClickListener = -1;
}

namespace
{
// Accepts a context boxed either as the target interface or as a plain object that implements it.
// The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches the
// exact type only: a pointer boxed as some derived class fits neither case and yields null.
Gameplay::ISnakeCamTarget* SnakeCamTargetOf(const std::any& context)
{
    if (const auto* target = std::any_cast<Gameplay::ISnakeCamTarget*>(&context)) return *target;
    if (const auto* object = std::any_cast<Engine::Object*>(&context))
        return dynamic_cast<Gameplay::ISnakeCamTarget*>(*object);
    return nullptr;
}
} // namespace

void HUDSnakeCamControl::OnShow()
{
    HUDControl::OnShow();
    ShowObject(m_SpyShade.Get(), false);
    Gameplay::ISnakeCamTarget* target = SnakeCamTargetOf(Context());
    Gameplay::Player* player = PlayerOfFrontend(Frontend());
    // The control takes itself away again when its context is no target or the target refuses this
    // player, so a caller may show it without testing first.
    if (!target || !target->CanSnakeCam(player)) Hide();
}

void HUDSnakeCamControl::OnHide()
{
    HUDControl::OnHide();
    ShowObject(m_SpyShade.Get(), false);
}

void HUDSnakeCamControl::ToggleSnakeCam()
{
    Gameplay::ISnakeCamTarget* target = SnakeCamTargetOf(Context());
    Gameplay::Player* player = PlayerOfFrontend(Frontend());
    // Tested again on each click because the answer may have changed since the control was shown.
    if (!target || !target->CanSnakeCam(player)) return;
    if (target->IsSnakeCamActive())
    {
        ShowObject(m_SpyShade.Get(), false);
        target->Deactivate(player);
    }
    else
    {
        // The shade follows the state read just before: it goes on ahead of activation and off
        // ahead of deactivation.
        ShowObject(m_SpyShade.Get(), true);
        target->Activate(player);
    }
}

// ---- pause ----

void HUDPauseControl::OnButtonClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    // Only asks for the pause menu; whoever listens to the message decides what happens.
    Messages::Send(MessageID::HUD::PauseMenuRequest, this);
}

// ---- attack buttons: hiding hides only the button ----

namespace
{
// Switches the button's object and leaves the control's own object active. A control without a
// button is skipped.
void ShowButton(const HUDEventButtonControl& control, bool shown)
{
    if (EventButton* button = control.Button()) ShowObject(button, shown);
}
} // namespace

void HUDAttackControl::OnInitialize()
{
    HUDEventButtonControl::OnInitialize();
    // The button starts switched off and first appears with OnShow.
    ShowButton(*this, false);
}

void HUDAttackControl::OnShow()
{
    HUDControl::OnShow();
    ShowButton(*this, true);
}

void HUDAttackControl::OnHide() { ShowButton(*this, false); }

void HUDSneakAttackControl::OnInitialize()
{
    HUDEventButtonControl::OnInitialize();
    // Same arrangement as the attack control: off until OnShow, and from then on only the button
    // is switched.
    ShowButton(*this, false);
}

void HUDSneakAttackControl::OnShow()
{
    HUDControl::OnShow();
    ShowButton(*this, true);
}

void HUDSneakAttackControl::OnHide() { ShowButton(*this, false); }

} // namespace Game::GUI
