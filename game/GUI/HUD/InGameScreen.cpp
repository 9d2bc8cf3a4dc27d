/*
 * Decides which parts of the in-game HUD are visible as the state of play changes. Initialize
 * gathers the controls beneath this screen's object, hides those the mission blocks, sets the
 * starting state and subscribes the rows of MessageTable; Deinitialize takes the same rows back.
 * After that the message handlers show or hide single controls, open views through the frontend,
 * or call one of the sets: default, common or hide. ShowHUDControl respects the blocked list and
 * ShowUnconditionally passes it by, so the choice between them is part of a handler's behaviour.
 * OnFrame polls for the lean control alone.
 */
#include "game/GUI/HUD/InGameScreen.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Components/InteractiveObjectSensor.h"
#include "game/Components/PeekSensor.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDBoosts.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/GUI/HUD/HUDRadar.h"
#include "game/GUI/Views/CoverViews.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/LockpickingView.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/InteractiveObjects/IHackingContext.h"
#include "game/Gameplay/InteractiveObjects/IInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/ISnakeCamTarget.h"
#include "game/Gameplay/InteractiveObjects/ISpyable.h"
#include "game/Gameplay/Items/IActivableItem.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Input/InputController.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Settings/MissionSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(InGameScreen, "Game.GUI.InGameScreen", Engine::Component);

namespace
{
template <class T> Engine::Ref<T> RefOf(T* t) { return Engine::Ref<T>(t); }
} // namespace

// The single list that both Initialize and Deinitialize walk, so a handler added here is
// subscribed and unsubscribed without further code. It is built on the first call and shared by
// all screens, which works because it holds member pointers and no object.
const std::vector<InGameScreen::MessageRow>& InGameScreen::MessageTable()
{
    static const std::vector<MessageRow> table = {
        {MessageID::Player::Spawned, &InGameScreen::OnPlayerSpawned},
        {MessageID::Player::Respawned, &InGameScreen::OnPlayerRespawned},
        {MessageID::Player::Catched, &InGameScreen::OnPlayerCatched},
        {MessageID::Player::Died, &InGameScreen::OnPlayerDied},
        {MessageID::HidingPlace::AreaEnter, &InGameScreen::OnHidingAreaEnter},
        {MessageID::HidingPlace::AreaLeave, &InGameScreen::OnHidingAreaLeave},
        {MessageID::HidingPlace::PlayerEnter, &InGameScreen::OnHidingPlayerEnter},
        {MessageID::HidingPlace::PlayerLeave, &InGameScreen::OnHidingPlayerLeave},
        {MessageID::HUD::PauseMenuRequest, &InGameScreen::OnPauseMenuRequest},
        {MessageID::InteractiveObject::Enter, &InGameScreen::OnInteractiveObjectEnter},
        {MessageID::InteractiveObject::Leave, &InGameScreen::OnInteractiveObjectLeave},
        {MessageID::HUD::ScreenShade, &InGameScreen::OnScreenShade},
        {MessageID::Tutorial::Started, &InGameScreen::OnTutorialStarted},
        {MessageID::Tutorial::Finished, &InGameScreen::OnTutorialFinished},
        {MessageID::Weapon::Armed, &InGameScreen::OnWeaponArmed},
        {MessageID::Weapon::Disarming, &InGameScreen::OnWeaponDisarming},
        {MessageID::Weapon::Obtained, &InGameScreen::OnWeaponObtained},
        {MessageID::Hacking::Start, &InGameScreen::OnHackingRequest},
        {MessageID::Player::SnakeCamActivated, &InGameScreen::OnSnakeCamActivated},
        {MessageID::Player::SnakeCamDeactivated, &InGameScreen::OnSnakeCamDeactivated},
        {MessageID::Security::StartSpy, &InGameScreen::OnStartSpy},
        {MessageID::Security::StopSpy, &InGameScreen::OnStopSpy},
        {MessageID::Input::TouchInitialized, &InGameScreen::OnTouchInitialized},
        {MessageID::Lock::LockpickingStarted, &InGameScreen::OnLockpickingStarted},
        {MessageID::Lock::LockpickingEnded, &InGameScreen::OnLockpickingEnded},
        {MessageID::Player::SneakAttackStateEnter, &InGameScreen::OnSneakAttackEnter},
        {MessageID::Player::SneakAttackStateLeave, &InGameScreen::OnSneakAttackLeave},
        {MessageID::Player::InvisibilityChanged, &InGameScreen::OnInvisibilityChanged},
        {MessageID::Player::PulledFromObject, &InGameScreen::OnPulledFromObject},
        {MessageID::HUD::ShowVisionShade, &InGameScreen::OnShowVisionShade},
        {MessageID::HUD::HideVisionShade, &InGameScreen::OnHideVisionShade},
        {MessageID::HUD::ShowGadgets, &InGameScreen::OnShowGadgets},
        {MessageID::HUD::HideGadgets, &InGameScreen::OnHideGadgets},
        {MessageID::HUD::ShowMovementControls, &InGameScreen::OnShowMovementControls},
        {MessageID::HUD::HideMovementControls, &InGameScreen::OnHideMovementControls},
        {MessageID::Game::ShowSimpleMessage, &InGameScreen::OnShowSimpleMessage},
        {MessageID::Input::DebugRequest, &InGameScreen::OnDebugRequest},
        {MessageID::Tutorial::ShowHint, &InGameScreen::OnTutorialShowHint},
        {MessageID::HUD::HideControl, &InGameScreen::OnHideControl},
        {MessageID::HUD::UnlockControl, &InGameScreen::OnUnlockControl},
        {MessageID::HUD::ShowControl, &InGameScreen::OnShowControl},
        {MessageID::HUD::ShowCountdown, &InGameScreen::OnShowCountdown},
        {MessageID::HUD::HideCountdown, &InGameScreen::OnHideCountdown},
        {MessageID::Mission::Started, &InGameScreen::OnMissionStarted},
    };
    return table;
}

InGameScreen::InGameScreen()
{
    // Capacities only; the lists still grow past these numbers.
    m_IgnoredBehaviours.reserve(4);
    m_HUDControls.reserve(64);
    m_HUDBlockedControls.reserve(16);
}

InGameScreen::~InGameScreen() = default;

// ---- set-up ----

void InGameScreen::Initialize(GUI::Frontend* frontend)
{
    m_Frontend.Reset(frontend);
    m_HUDControls.clear();
    m_HUDBlockedControls.clear();
    m_IgnoredBehaviours.clear();
    // Inactive objects are included: a control that the layout starts switched off has to be found
    // here to be shown later.
    if (Engine::SceneObject* self = GetSceneObject())
        for (HUDControl* control : self->GetComponentsInChildren<HUDControl>(true))
            m_HUDControls.emplace_back(control);

    // These references may be empty. Hide, ShowHUDControl and ShowUnconditionally accept null, so
    // a layout without one of the controls needs no special case further down.
    m_HUDHideControl = RefOf(GetHUDControl<HUDHideControl>());
    m_HUDPauseControl = RefOf(GetHUDControl<HUDPauseControl>());
    m_HUDInteractionControl = RefOf(GetHUDControl<HUDInteractionControl>());
    m_HUDAttackControl = RefOf(GetHUDControl<HUDAttackControl>());
    m_HUDSneakAttackControl = RefOf(GetHUDControl<HUDSneakAttackControl>());
    m_HUDCrosshairControl = RefOf(GetHUDControl<HUDCrosshairControl>());
    m_HUDPlayerControl = RefOf(GetHUDControl<HUDPlayerControl>());
    m_HUDLivesControl = RefOf(GetHUDControl<HUDLivesControl>());
    m_HUDRadarControl = RefOf(GetHUDControl<HUDRadar>());
    m_HUDBoostControl = RefOf(GetHUDControl<HUDBoostsControl>());
    m_HUDCrouchControl = RefOf(GetHUDControl<HUDCrouchControl>());
    m_HUDSnakeCamControl = RefOf(GetHUDControl<HUDSnakeCamControl>());
    m_HUDJoystickControl = RefOf(GetHUDControl<HUDJoystickControl>());
    m_HUDCompass = RefOf(GetHUDControl<HUDCompass>());
    m_HUDWeaponControl = RefOf(GetHUDControl<HUDWeaponControl>());
    m_HUDObjectives = RefOf(GetHUDControl<HUDObjectives>());
    m_HUDSprintControl = RefOf(GetHUDControl<HUDSprint>());
    m_HUDStamina = RefOf(GetHUDControl<HUDStamina>());
    // Held as a plain HUDControl, hence the explicit template argument; the screen only shows and
    // hides it.
    m_HUDSimpleInfo = RefOf<HUDControl>(GetHUDControl<Gameplay::HUDSimpleInfo>());
    m_HUDMapButton = RefOf(GetHUDControl<HUDMapButton>());
    m_HUDHintsForAds = RefOf(GetHUDControl<HUDHintsForAds>());
    m_HUDLean = RefOf(GetHUDControl<HUDPeakControl>());
    m_HUDCountdown = RefOf(GetHUDControl<HUDCountdown>());
    m_HUDEnemyIndicator = RefOf(GetHUDControl<HUDEnemyIndicator>());

    // Consumables and gadgets are two panels of the same class, so they can only be told apart by
    // the name of their object.
    m_HUDConsumablesControl = RefOf(
        BehaviourExtensions::GetComponentInChildren<HUDActivableItemsPanel>(this, "HUDConsumables", true));
    m_HUDGadgetsControl =
        RefOf(BehaviourExtensions::GetComponentInChildren<HUDActivableItemsPanel>(this, "HUDGadgets", true));
    m_HUDInvisibilityShade = RefOf(GetComponentInChildren<HUDInvisibilityShade>(true));
    m_HUDFPSCounter = RefOf(GetComponentInChildren<HUDFPSCounter>(true));
    m_HUDVisionShade = RefOf(GetComponentInChildren<HUDVisionShade>(true));

    Gameplay::GameplayDirector* director = GameplayDirector();
    // The names are full registered type names in the style of Game.GUI.HUDWeaponControl; one that
    // matches no control is passed over. This has to run before the show list below, because
    // ShowHUDControl consults the blocked list filled here. Without a director or mission settings
    // nothing is blocked.
    if (const Game::Settings::MissionSettings* mission = director ? director->MissionSettings() : nullptr)
        for (const std::string& name : mission->BlockedHUDElements)
            if (HUDControl* control = GetHUDControlByType(name))
            {
                m_HUDBlockedControls.emplace_back(control);
                control->Hide();
            }

    // Switched off, and its reference dropped, so none of the sets in this class can bring the
    // counter back.
    if (HUDFPSCounter* counter = m_HUDFPSCounter.Get()) counter->SetActive(false);
    m_HUDFPSCounter.Reset(nullptr);

    // These wait for a handler or a set to ask for them. The lives and the hints controls are also
    // in the show list below, so they end up visible unless the mission blocks them.
    for (GUIBehaviour* b : std::initializer_list<GUIBehaviour*>{
             m_HUDInteractionControl.Get(), m_HUDHideControl.Get(), m_HUDLivesControl.Get(),
             m_HUDAttackControl.Get(), m_HUDSnakeCamControl.Get(), m_HUDJoystickControl.Get(),
             m_HUDCompass.Get(), m_HUDWeaponControl.Get(), m_HUDSneakAttackControl.Get(),
             m_HUDHintsForAds.Get(), m_HUDVisionShade.Get(), m_HUDSimpleInfo.Get(), m_HUDLean.Get(),
             m_HUDCountdown.Get()})
        Hide(b);

    ShowUnconditionally(m_HUDConsumablesControl.Get());
    ShowUnconditionally(m_HUDGadgetsControl.Get());
    // The crosshair is not in this list; ShowDefaultHUDControls adds it when the player spawns.
    for (GUIBehaviour* b : std::initializer_list<GUIBehaviour*>{
             m_HUDPauseControl.Get(), m_HUDPlayerControl.Get(), m_HUDRadarControl.Get(),
             m_HUDBoostControl.Get(), m_HUDCrouchControl.Get(), m_HUDSprintControl.Get(),
             m_HUDObjectives.Get(), m_HUDLivesControl.Get(), m_HUDStamina.Get(), m_HUDMapButton.Get(),
             m_HUDHintsForAds.Get(), m_HUDEnemyIndicator.Get()})
        ShowHUDControl(b);

    // HideActiveControls skips what is in this list, so the radar stays when the player is caught
    // or dies.
    if (HUDRadar* radar = m_HUDRadarControl.Get()) m_IgnoredBehaviours.emplace_back(radar);

    // Subscribed only after the references are filled and the starting state is set, so a handler
    // never works on half of the set-up.
    for (const MessageRow& row : MessageTable())
        Messages::Subscribe(row.Message, this, row.Method);

    // The controller (priority 2) announced itself before this screen could listen.
    IScene* scene = frontend ? frontend->Scene() : nullptr;
    // An input controller that is already initialised is taken over here. Otherwise its
    // TouchInitialized message arrives later and OnTouchInitialized ends in the same
    // UseTouchInput.
    if (const InputModule::InputController* input = scene ? scene->InputController() : nullptr)
        if (input->IsInitialized()) UseTouchInput(input, input->Settings());
    m_IsInitialized = true;
}

void InGameScreen::Deinitialize()
{
    for (const MessageRow& row : MessageTable())
        Messages::Unsubscribe(row.Message, this, row.Method);
}

void InGameScreen::UseTouchInput(const InputModule::InputController* input,
                                 const InputModule::InputSettings& settings)
{
    // Remembered because HideHUDControls also hides the joystick; TryShowJoystick brings it back
    // only while this is set.
    m_IsTouchInput = true;
    m_TouchSettings = settings;
    if (HUDJoystickControl* joystick = m_HUDJoystickControl.Get())
    {
        // The last argument is the inverse of the left-handed setting: a right-handed player
        // passes true. The joystick is configured before it is shown.
        joystick->Configure(input ? input->Joystick() : nullptr, settings.JoystickBehaviour,
                            !settings.IsLeftHanded);
        joystick->Show();
    }
}

// ---- per frame ----

void InGameScreen::OnFrame(float)
{
    if (!m_IsInitialized) return;
    const Gameplay::Player* player = GetPlayer();
    if (!player) return;
    const Gameplay::PlayerCamera* camera = player->PlayerCamera();
    const Gameplay::PeekSensor* peek = player->PeakSensor();
    // Either condition is enough. While the camera is already peeking the control stays, even if
    // the sensor no longer offers a peek. Without a player the method has returned above and the
    // control keeps its state.
    if ((camera && camera->IsPeaking()) || (peek && peek->CanPeak()))
        ShowHUDControl(m_HUDLean.Get());
    else
        Hide(m_HUDLean.Get());
}

// ---- lookups ----

Gameplay::GameplayDirector* InGameScreen::GameplayDirector() const
{
    // The frontend's director comes first. The one given to SetGameplayDirector is a fallback for
    // a screen without a frontend, or with a frontend that has no director yet.
    const GUI::Frontend* frontend = m_Frontend.Get();
    if (Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr)
        return director;
    return m_Director.Get();
}

void InGameScreen::SetGameplayDirector(Gameplay::GameplayDirector* director) { m_Director.Reset(director); }

Gameplay::Player* InGameScreen::GetPlayer() const
{
    const Gameplay::GameplayDirector* director = GameplayDirector();
    return director ? director->GetPlayer() : nullptr;
}

// Compares the registered name of the control's actual class, so a derived control is found under
// its own name and not under that of its base. The match must be exact, the first control wins,
// and a class missing from the registry is skipped.
HUDControl* InGameScreen::GetHUDControlByType(std::string_view typeFullName) const
{
    for (const Engine::Ref<HUDControl>& r : m_HUDControls)
        if (HUDControl* control = r.Get())
        {
            const Engine::TypeInfo* info =
                Engine::TypeRegistry::Instance().Find(std::type_index(typeid(*control)));
            if (info && info->Name == typeFullName) return control;
        }
    return nullptr;
}

// Compares objects, not type names: only the very control that was put on the list counts as
// blocked. Null is never blocked.
bool InGameScreen::IsBlocked(const GUIBehaviour* control) const
{
    return control && std::any_of(m_HUDBlockedControls.begin(), m_HUDBlockedControls.end(),
                                  [control](const Engine::Ref<HUDControl>& r) { return r.Get() == control; });
}

// Empty references are left out, so the result holds no null but can be shorter than
// m_HUDControls.
std::vector<HUDControl*> InGameScreen::HUDControls() const
{
    std::vector<HUDControl*> out;
    for (const Engine::Ref<HUDControl>& r : m_HUDControls)
        if (HUDControl* c = r.Get()) out.push_back(c);
    return out;
}

std::vector<HUDControl*> InGameScreen::BlockedControls() const
{
    std::vector<HUDControl*> out;
    for (const Engine::Ref<HUDControl>& r : m_HUDBlockedControls)
        if (HUDControl* c = r.Get()) out.push_back(c);
    return out;
}

// A blocked control is left as it is, without a message to the caller; it is not hidden here.
void InGameScreen::ShowHUDControl(GUIBehaviour* control)
{
    if (control && !IsBlocked(control)) control->Show();
}

void InGameScreen::ShowUnconditionally(GUIBehaviour* behaviour, std::any context)
{
    if (behaviour) behaviour->Show(std::move(context));
}

void InGameScreen::Hide(GUIBehaviour* behaviour)
{
    if (behaviour) behaviour->Hide();
}

// Null when there is no director, player, sensor or active interaction; callers treat these cases
// alike.
Gameplay::IInteractiveObject* InGameScreen::GetActiveInteraction() const
{
    const Gameplay::Player* player = GetPlayer();
    const Gameplay::InteractiveObjectSensor* sensor = player ? player->InteractionSensor() : nullptr;
    return sensor ? sensor->ActiveInteraction() : nullptr;
}

// Tells the elements this screen manages from others the frontend knows. OnPlayerRespawned leaves
// the former to the default set, so a new control reference belongs in this array too; otherwise
// the respawn would show that control itself. A null argument matches as soon as one reference is
// empty, so the caller tests for null first.
bool InGameScreen::IsOwnElement(const GUIBehaviour* behaviour) const
{
    const GUIBehaviour* own[] = {m_HUDHideControl.Get(),
                                 m_HUDPauseControl.Get(),
                                 m_HUDInteractionControl.Get(),
                                 m_HUDAttackControl.Get(),
                                 m_HUDCrosshairControl.Get(),
                                 m_HUDPlayerControl.Get(),
                                 m_HUDLivesControl.Get(),
                                 m_HUDRadarControl.Get(),
                                 m_HUDBoostControl.Get(),
                                 m_HUDCrouchControl.Get(),
                                 m_HUDSprintControl.Get(),
                                 m_HUDConsumablesControl.Get(),
                                 m_HUDGadgetsControl.Get(),
                                 m_HUDSnakeCamControl.Get(),
                                 m_HUDJoystickControl.Get(),
                                 m_HUDCompass.Get(),
                                 m_HUDWeaponControl.Get(),
                                 m_HUDObjectives.Get(),
                                 m_HUDSneakAttackControl.Get(),
                                 m_HUDInvisibilityShade.Get(),
                                 m_HUDHintsForAds.Get(),
                                 m_HUDVisionShade.Get(),
                                 m_HUDStamina.Get(),
                                 m_HUDSimpleInfo.Get(),
                                 m_HUDMapButton.Get(),
                                 m_HUDLean.Get(),
                                 m_HUDCountdown.Get(),
                                 m_HUDEnemyIndicator.Get()};
    return std::find(std::begin(own), std::end(own), behaviour) != std::end(own);
}

// ---- sets ----

void InGameScreen::ShowDefaultHUDControls()
{
    // The set for a player who spawns, respawns or is pulled out of an object. Plain controls come
    // first; the TryShow calls at the end then look at the current weapon, interaction, hiding box
    // and input to decide on the rest.
    ShowUnconditionally(m_HUDConsumablesControl.Get());
    ShowUnconditionally(m_HUDGadgetsControl.Get());
    for (GUIBehaviour* b : std::initializer_list<GUIBehaviour*>{
             m_HUDPauseControl.Get(), m_HUDCrosshairControl.Get(), m_HUDPlayerControl.Get(),
             m_HUDRadarControl.Get(), m_HUDBoostControl.Get(), m_HUDCrouchControl.Get(),
             m_HUDObjectives.Get(), m_HUDLivesControl.Get(), m_HUDSprintControl.Get(), m_HUDStamina.Get(),
             m_HUDMapButton.Get(), m_HUDHintsForAds.Get(), m_HUDEnemyIndicator.Get()})
        ShowHUDControl(b);
    TryShowAttackControl();
    TryShowInteractionControl();
    TryShowWeaponControl();
    TryShowHidingBoxControl();
    TryShowJoystick();
}

// Counterpart of HideHUDControls, used after the snake camera, spying and lockpicking. Unlike the
// default set it includes the compass and omits the crosshair and the enemy indicator, which
// HideHUDControls does not hide either.
void InGameScreen::ShowCommonHUDControls()
{
    ShowUnconditionally(m_HUDConsumablesControl.Get());
    ShowUnconditionally(m_HUDGadgetsControl.Get());
    for (GUIBehaviour* b : std::initializer_list<GUIBehaviour*>{
             m_HUDPauseControl.Get(), m_HUDPlayerControl.Get(), m_HUDRadarControl.Get(),
             m_HUDBoostControl.Get(), m_HUDCrouchControl.Get(), m_HUDSprintControl.Get(), m_HUDStamina.Get(),
             m_HUDObjectives.Get(), m_HUDLivesControl.Get(), m_HUDCompass.Get(), m_HUDMapButton.Get(),
             m_HUDHintsForAds.Get()})
        ShowHUDControl(b);
    TryShowInteractionControl();
    TryShowAttackControl();
    TryShowWeaponControl();
    TryShowHidingBoxControl();
    TryShowJoystick();
}

// Leaves the crosshair, objectives, enemy indicator, countdown, lean control, simple message and
// both shades as they are. The sneak-attack control is hidden here but is in neither show set;
// only OnSneakAttackEnter shows it again.
void InGameScreen::HideHUDControls()
{
    for (GUIBehaviour* b : std::initializer_list<GUIBehaviour*>{
             m_HUDPlayerControl.Get(), m_HUDAttackControl.Get(), m_HUDRadarControl.Get(),
             m_HUDBoostControl.Get(), m_HUDCrouchControl.Get(), m_HUDSprintControl.Get(), m_HUDStamina.Get(),
             m_HUDConsumablesControl.Get(), m_HUDGadgetsControl.Get(), m_HUDLivesControl.Get(),
             m_HUDInteractionControl.Get(), m_HUDPauseControl.Get(), m_HUDCompass.Get(),
             m_HUDWeaponControl.Get(), m_HUDSneakAttackControl.Get(), m_HUDHideControl.Get(),
             m_HUDJoystickControl.Get(), m_HUDHintsForAds.Get(), m_HUDMapButton.Get()})
        Hide(b);
}

void InGameScreen::HideActiveControls(const std::vector<Engine::Ref<GUIBehaviour>>& ignored)
{
    const GUI::Frontend* frontend = m_Frontend.Get();
    if (!frontend) return;
    // The list describes the latest call only; OnPlayerRespawned reads it to show these behaviours
    // again.
    m_CaughtHidden.clear();
    // A snapshot: hiding may run hooks that change the frontend's list.
    const std::vector<Engine::Ref<GUIBehaviour>> behaviours = frontend->Behaviours();
    for (const Engine::Ref<GUIBehaviour>& r : behaviours)
    {
        GUIBehaviour* b = r.Get();
        // A behaviour inside a control hidden before it is inactive by now and skipped.
        if (!b || !b->IsActiveAndEnabled() || b == m_HUDFPSCounter.Get()) continue;
        if (std::any_of(ignored.begin(), ignored.end(),
                        [b](const Engine::Ref<GUIBehaviour>& i) { return i.Get() == b; }))
            continue;
        // Only behaviours that were active get this far, so the respawn does not bring up
        // something that was already hidden before.
        b->Hide();
        m_CaughtHidden.emplace_back(b);
    }
}

// Settles the attack button either way: it is shown when no interaction is active and the weapon
// is armed, and hidden in the other cases. With an armed weapon and a door in reach it is hidden;
// once the door is left it is shown. Without a player nothing changes.
void InGameScreen::TryShowAttackControl(Gameplay::Weapon* weapon)
{
    Gameplay::Player* player = GetPlayer();
    if (!player) return;
    const Gameplay::InteractiveObjectSensor* sensor = player->InteractionSensor();
    if (!sensor || !sensor->ActiveInteraction())
    {
        // A caller may name the weapon to judge by; without one the weapon in hand is used.
        if (!weapon)
            if (const Gameplay::ComponentWeapons* weapons = player->WeaponComponent())
                weapon = weapons->CurrentWeapon();
        if (weapon && weapon->IsArmed())
        {
            ShowHUDControl(m_HUDAttackControl.Get());
            return;
        }
    }
    Hide(m_HUDAttackControl.Get());
}

// Shows the control even when no interaction is active; the context then carries a null pointer.
// It is stored as IInteractiveObject*, the same type OnInteractiveObjectEnter stores, and the two
// have to stay alike because std::any is read back by exact type.
void InGameScreen::TryShowInteractionControl(Gameplay::IInteractiveObject* interaction)
{
    Gameplay::Player* player = GetPlayer();
    if (!player) return;
    if (!interaction) interaction = GetActiveInteraction();
    ShowUnconditionally(m_HUDInteractionControl.Get(), std::any(interaction));
}

void InGameScreen::TryShowWeaponControl()
{
    const Gameplay::Player* player = GetPlayer();
    const Gameplay::ComponentWeapons* weapons = player ? player->WeaponComponent() : nullptr;
    // The list counts the empty hands as an entry, so more than one means a real weapon is held.
    // With fewer entries the button is not hidden here; HUDWeaponControl::Refresh does that.
    if (weapons && weapons->Weapons().size() > 1) ShowUnconditionally(m_HUDWeaponControl.Get());
}

void InGameScreen::TryShowHidingBoxControl()
{
    if (!GetPlayer()) return;
    const Gameplay::GameplayDirector* director = GameplayDirector();
    Gameplay::HidingBox* box = director ? director->GetHidingBox() : nullptr;
    // A box without the player inside does not count, so the hide button returns only for somebody
    // who is actually in it.
    if (!box || !box->Player()) return;
    if (HUDHideControl* hide = m_HUDHideControl.Get()) hide->Show(box);
}

void InGameScreen::TryShowJoystick()
{
    if (m_IsTouchInput) ShowUnconditionally(m_HUDJoystickControl.Get());
}

void InGameScreen::ShowPauseMenu()
{
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->ShowDialog<OptionsView>();
}

// ---- message handlers ----

void InGameScreen::OnPlayerSpawned(Engine::Object*, const std::any&) { ShowDefaultHUDControls(); }

// Works in two steps: the default set restores this screen's own controls, then the loop shows the
// other behaviours that HideActiveControls had hidden.
void InGameScreen::OnPlayerRespawned(Engine::Object*, const std::any&)
{
    ShowDefaultHUDControls();
    // What the caught step hid and no set of this controller shows again.
    const std::vector<Engine::Ref<GUIBehaviour>> hidden = std::move(m_CaughtHidden);
    // The list has been moved to a local one, and clear leaves the member in a known empty state,
    // so the next respawn does not show the same behaviours again.
    m_CaughtHidden.clear();
    for (const Engine::Ref<GUIBehaviour>& r : hidden)
    {
        GUIBehaviour* b = r.Get();
        if (!b || IsOwnElement(b)) continue;
        bool insideControl = false;
        // Climbs from the parent upwards, so a control does not count as being inside itself. A
        // behaviour beneath another HUDControl, such as a panel within the compass, is left to
        // that control, since showing it here could reveal a part its owner keeps hidden.
        for (Engine::Transform* t = b->GetTransform().Parent(); t && !insideControl; t = t->Parent())
            insideControl = t->GetSceneObject() && t->GetSceneObject()->GetComponent<HUDControl>();
        if (!insideControl) ShowHUDControl(b);
    }
}

void InGameScreen::OnPlayerCatched(Engine::Object*, const std::any&)
{
    // The radar in m_IgnoredBehaviours stays visible; what is hidden is remembered for the
    // respawn.
    HideActiveControls(m_IgnoredBehaviours);
}

void InGameScreen::OnPlayerDied(Engine::Object*, const std::any&) { HideActiveControls(m_IgnoredBehaviours); }

void InGameScreen::OnHidingAreaEnter(Engine::Object* sender, const std::any&)
{
    // The sender is the hiding place. The cast gives null for a sender that does not implement
    // IHidingPlace, and that null is passed on to Show.
    if (HUDHideControl* hide = m_HUDHideControl.Get())
        hide->Show(dynamic_cast<Gameplay::IHidingPlace*>(sender));
}

void InGameScreen::OnHidingAreaLeave(Engine::Object*, const std::any&) { Hide(m_HUDHideControl.Get()); }

void InGameScreen::OnHidingPlayerEnter(Engine::Object*, const std::any&)
{
    // Crouching, switching weapons and sprinting are withdrawn while the player hides;
    // OnHidingPlayerLeave is the counterpart.
    Hide(m_HUDCrouchControl.Get());
    Hide(m_HUDWeaponControl.Get());
    Hide(m_HUDSprintControl.Get());
}

void InGameScreen::OnHidingPlayerLeave(Engine::Object*, const std::any&)
{
    // Crouch and sprint return whatever the blocked list says. The weapon button goes through
    // TryShowWeaponControl, because with nothing but empty hands it has to stay away.
    ShowUnconditionally(m_HUDCrouchControl.Get());
    ShowUnconditionally(m_HUDSprintControl.Get());
    TryShowWeaponControl();
}

void InGameScreen::OnPauseMenuRequest(Engine::Object*, const std::any&) { ShowPauseMenu(); }

void InGameScreen::OnInteractiveObjectEnter(Engine::Object* sender, const std::any&)
{
    ShowUnconditionally(m_HUDInteractionControl.Get(),
                        std::any(dynamic_cast<Gameplay::IInteractiveObject*>(sender)));
    // An object in reach takes precedence over attacking; TryShowAttackControl keeps to the same
    // rule.
    Hide(m_HUDAttackControl.Get());
    // A sender can be both an interactive object and a snake-camera target, in which case the
    // second button appears beside the first.
    if (Gameplay::ISnakeCamTarget* target = dynamic_cast<Gameplay::ISnakeCamTarget*>(sender))
        ShowUnconditionally(m_HUDSnakeCamControl.Get(), std::any(target));
}

void InGameScreen::OnInteractiveObjectLeave(Engine::Object*, const std::any&)
{
    Hide(m_HUDInteractionControl.Get());
    // Decided afresh instead of simply shown, since the weapon may not be armed or another
    // interaction may be active.
    TryShowAttackControl();
    const Gameplay::Player* player = GetPlayer();
    const auto* inside = player ? dynamic_cast<const Gameplay::SnakeCamTarget*>(player->InObject()) : nullptr;
    // The snake-camera button stays while the player is inside a target that is active, even
    // though the interaction itself has been left.
    if (!inside || !inside->IsActive()) Hide(m_HUDSnakeCamControl.Get());
}

void InGameScreen::OnScreenShade(Engine::Object*, const std::any& param)
{
    // A message without a float counts as 0.
    if (GUI::Frontend* frontend = m_Frontend.Get())
        frontend->Show<ShadeView>(std::any(Messages::ParamValue<float>(param, 0.0f)));
}

void InGameScreen::OnTutorialStarted(Engine::Object*, const std::any&)
{
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Show<TutorialView>();
}

void InGameScreen::OnTutorialFinished(Engine::Object*, const std::any&)
{
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Close<TutorialView>();
}

void InGameScreen::OnWeaponArmed(Engine::Object* sender, const std::any&)
{
    // Judges by the sender and the active interaction alone and does not ask IsArmed, unlike
    // TryShowAttackControl.
    if (GetActiveInteraction() || !dynamic_cast<Gameplay::Weapon*>(sender))
        Hide(m_HUDAttackControl.Get());
    else
        ShowHUDControl(m_HUDAttackControl.Get());
}

void InGameScreen::OnWeaponDisarming(Engine::Object*, const std::any&) { Hide(m_HUDAttackControl.Get()); }

void InGameScreen::OnWeaponObtained(Engine::Object*, const std::any&) { TryShowWeaponControl(); }

void InGameScreen::OnHackingRequest(Engine::Object* sender, const std::any&)
{
    if (GUI::Frontend* frontend = m_Frontend.Get())
        frontend->Show<HackingScreenView>(std::any(dynamic_cast<Gameplay::IHackingContext*>(sender)));
}

// Paired with OnSnakeCamDeactivated: hides the common controls for as long as the camera is in
// use.
void InGameScreen::OnSnakeCamActivated(Engine::Object*, const std::any&) { HideHUDControls(); }

void InGameScreen::OnSnakeCamDeactivated(Engine::Object*, const std::any&) { ShowCommonHUDControls(); }

void InGameScreen::OnStartSpy(Engine::Object* sender, const std::any&)
{
    HideHUDControls();
    if (GUI::Frontend* frontend = m_Frontend.Get())
        frontend->Show<SpyView>(std::any(dynamic_cast<Gameplay::ISpyable*>(sender)));
}

void InGameScreen::OnStopSpy(Engine::Object*, const std::any&) { ShowCommonHUDControls(); }

void InGameScreen::OnTouchInitialized(Engine::Object* sender, const std::any& param)
{
    const auto* input = dynamic_cast<const InputModule::InputController*>(sender);
    // Settings carried by the message win over those of the sending controller. With neither of
    // them the joystick is left unconfigured.
    if (const auto* settings = Messages::ParamObject<InputModule::InputSettings>(param))
        UseTouchInput(input, *settings);
    else if (input)
        UseTouchInput(input, input->Settings());
}

void InGameScreen::OnLockpickingStarted(Engine::Object*, const std::any&)
{
    // The controls go before the view opens; OnLockpickingEnded restores them and closes the view.
    HideHUDControls();
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Show<LockpickingView>();
}

void InGameScreen::OnLockpickingEnded(Engine::Object*, const std::any&)
{
    ShowCommonHUDControls();
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Close<LockpickingView>();
}

void InGameScreen::OnSneakAttackEnter(Engine::Object*, const std::any&)
{
    // The sneak-attack button replaces both the attack and the interaction button.
    Hide(m_HUDAttackControl.Get());
    Hide(m_HUDInteractionControl.Get());
    ShowHUDControl(m_HUDSneakAttackControl.Get());
}

void InGameScreen::OnSneakAttackLeave(Engine::Object*, const std::any&)
{
    Hide(m_HUDSneakAttackControl.Get());
    // Neither button is restored blindly: the attack button is decided from the current weapon and
    // interaction, and the interaction control gets whatever is active now.
    TryShowAttackControl();
    TryShowInteractionControl();
}

void InGameScreen::OnInvisibilityChanged(Engine::Object*, const std::any& param)
{
    // A message without a bool counts as false and hides the shade.
    if (Messages::ParamValue<bool>(param, false))
        ShowUnconditionally(m_HUDInvisibilityShade.Get());
    else
        Hide(m_HUDInvisibilityShade.Get());
}

void InGameScreen::OnPulledFromObject(Engine::Object*, const std::any&)
{
    // Closes the open views in general, not just one belonging to the object, before the default
    // controls return.
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->CloseAllViews();
    ShowDefaultHUDControls();
}

void InGameScreen::OnShowVisionShade(Engine::Object*, const std::any&)
{
    ShowUnconditionally(m_HUDVisionShade.Get());
}

void InGameScreen::OnHideVisionShade(Engine::Object*, const std::any&) { Hide(m_HUDVisionShade.Get()); }

void InGameScreen::OnShowGadgets(Engine::Object*, const std::any&)
{
    ShowUnconditionally(m_HUDGadgetsControl.Get());
}

void InGameScreen::OnHideGadgets(Engine::Object*, const std::any& param)
{
    // Calls the panel's own Hide, which takes an item, and not this class's helper; the message
    // parameter is the item.
    if (HUDActivableItemsPanel* gadgets = m_HUDGadgetsControl.Get())
        gadgets->Hide(Messages::ParamObject<Gameplay::IActivableItem>(param));
}

void InGameScreen::OnShowMovementControls(Engine::Object*, const std::any&)
{
    // Shown past the blocked list, so this message also brings up a crouch or sprint control the
    // mission blocks.
    ShowUnconditionally(m_HUDCrouchControl.Get());
    ShowUnconditionally(m_HUDSprintControl.Get());
}

void InGameScreen::OnHideMovementControls(Engine::Object*, const std::any&)
{
    Hide(m_HUDCrouchControl.Get());
    Hide(m_HUDSprintControl.Get());
}

void InGameScreen::OnShowSimpleMessage(Engine::Object*, const std::any& param)
{
    // The number in the message becomes the context of the control; a message without an int gives
    // 0.
    ShowUnconditionally(m_HUDSimpleInfo.Get(), std::any(Messages::ParamValue<int>(param, 0)));
}

void InGameScreen::OnDebugRequest(Engine::Object*, const std::any&)
{
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Show<DebugView>();
}

void InGameScreen::OnTutorialShowHint(Engine::Object*, const std::any& param)
{
    // The parameter is passed on unchanged, so the view receives exactly what the sender put into
    // the message.
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->ShowDialog<TutorialHintView>(param);
}

void InGameScreen::OnHideControl(Engine::Object*, const std::any& param)
{
    // A name that matches no control gives null, which Hide ignores. The control is not put on the
    // blocked list, so the next set that contains it shows it again.
    Hide(GetHUDControlByType(Messages::ParamValue<std::string>(param, {})));
}

void InGameScreen::OnUnlockControl(Engine::Object*, const std::any& param)
{
    // Only lifts the block. The control stays hidden until a later set or message shows it.
    if (HUDControl* control = GetHUDControlByType(Messages::ParamValue<std::string>(param, {})))
        std::erase_if(m_HUDBlockedControls,
                      [control](const Engine::Ref<HUDControl>& r) { return r.Get() == control; });
}

void InGameScreen::OnShowControl(Engine::Object*, const std::any& param)
{
    if (HUDControl* control = GetHUDControlByType(Messages::ParamValue<std::string>(param, {})))
    {
        // Lifts the block as well as showing the control; otherwise ShowHUDControl would go on
        // refusing it after the next time it is hidden.
        std::erase_if(m_HUDBlockedControls,
                      [control](const Engine::Ref<HUDControl>& r) { return r.Get() == control; });
        control->Show();
    }
}

void InGameScreen::OnShowCountdown(Engine::Object*, const std::any& param)
{
    // The message parameter goes to the control unchanged as its context.
    ShowUnconditionally(m_HUDCountdown.Get(), param);
}

void InGameScreen::OnHideCountdown(Engine::Object*, const std::any&) { Hide(m_HUDCountdown.Get()); }

void InGameScreen::OnMissionStarted(Engine::Object*, const std::any& param)
{
    const auto* mission = Messages::ParamObject<Game::Settings::MissionSettings>(param);
    // A mission without briefing texts opens no briefing. The condition tests the mission first,
    // so a message carrying no settings does nothing.
    if (mission && !mission->BriefingTextIDs.empty()) ShowViewDelyaed<MissionBriefingView>(1.0f, std::any(0));
}

} // namespace Game::GUI
