#pragma once
// The mission HUD's screen controller. The frontend calls it once every view and HUD element is set
// up. It gathers the HUD controls below it, keeps hidden the ones the mission blocks, shows the default
// set, and switches controls and opens the mission's views on forty-four bus messages. Touch input may
// have been announced before it listens, so it also asks the scene's input controller directly.
//
// Two layers decide what shows: the mission's blocked list, which every ShowHUDControl consults until
// "hud.unlock.control" or "hud.show.control" lifts a name, and the situational sets below. Shows called
// unconditional here ignore the blocked list.
//
// Being caught hides every active HUD element but the radar. The next respawn shows the default set
// and then, through ShowHUDControl, the hidden elements no set of the controller covers (the ones not
// among its controls, panels and shades and inside no other control), which could not show
// themselves again.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/BaseLogic/IScreenController.h"
#include "game/Input/InputSettings.h"

namespace Game::Gameplay
{
class GameplayDirector;
class Player;
class Weapon;
class IInteractiveObject;
} // namespace Game::Gameplay
namespace Game::InputModule
{
class InputController;
}

namespace Game::GUI
{

class GUIBehaviour;
class HUDControl;
class HUDHideControl;
class HUDPauseControl;
class HUDInteractionControl;
class HUDAttackControl;
class HUDCrosshairControl;
class HUDPlayerControl;
class HUDLivesControl;
class HUDRadar;
class HUDBoostsControl;
class HUDCrouchControl;
class HUDSprint;
class HUDActivableItemsPanel;
class HUDSnakeCamControl;
class HUDJoystickControl;
class HUDCompass;
class HUDWeaponControl;
class HUDObjectives;
class HUDSneakAttackControl;
class HUDInvisibilityShade;
class HUDFPSCounter;
class HUDHintsForAds;
class HUDVisionShade;
class HUDStamina;
class HUDMapButton;
class HUDPeakControl;
class HUDCountdown;
class HUDEnemyIndicator;

class InGameScreen : public Engine::Component, public IScreenController
{
public:
    using Handler = void (InGameScreen::*)(Engine::Object*, const std::any&);
    /// The messages the controller follows, in subscription order.
    struct MessageRow
    {
        std::string_view Message;
        Handler Method;
    };
    static const std::vector<MessageRow>& MessageTable();

    InGameScreen();
    ~InGameScreen() override;

    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    /// The frontend's mission director, else the one set in code (a scene without a mission root).
    Gameplay::GameplayDirector* GameplayDirector() const;
    void SetGameplayDirector(Gameplay::GameplayDirector* director);
    void Initialize(GUI::Frontend* frontend) override;
    /// Ends the subscriptions; nothing else.
    void Deinitialize() override;
    void OnFrame(float dt) override;

    bool IsInitialized() const { return m_IsInitialized; }
    bool IsTouchInput() const { return m_IsTouchInput; }
    /// The touch options of the input controller, once touch input is on.
    const InputModule::InputSettings& TouchSettings() const { return m_TouchSettings; }

    // ---- controls ----
    /// The first control that is a T, or none.
    template <class T> T* GetHUDControl() const
    {
        for (const Engine::Ref<HUDControl>& r : m_HUDControls)
            if (T* t = dynamic_cast<T*>(r.Get())) return t;
        return nullptr;
    }
    /// The first control whose registered full type name is exactly the text, or none.
    HUDControl* GetHUDControlByType(std::string_view typeFullName) const;
    /// Shows the control with no context unless the mission blocks it.
    void ShowHUDControl(GUIBehaviour* control);
    bool IsBlocked(const GUIBehaviour* control) const;
    std::vector<HUDControl*> HUDControls() const;
    std::vector<HUDControl*> BlockedControls() const;

    // ---- sets ----
    void ShowDefaultHUDControls();
    void ShowCommonHUDControls();
    void HideHUDControls();
    void HideActiveControls(const std::vector<Engine::Ref<GUIBehaviour>>& ignored);
    void TryShowAttackControl(Gameplay::Weapon* weapon = nullptr);
    void TryShowInteractionControl(Gameplay::IInteractiveObject* interaction = nullptr);
    void TryShowWeaponControl();
    void TryShowHidingBoxControl();
    void TryShowJoystick();
    Gameplay::IInteractiveObject* GetActiveInteraction() const;
    void ShowPauseMenu();

    /// Opens view T once `delay` seconds of game time have passed and no view is open.
    template <class T> void ShowViewDelyaed(float delay, std::any context)
    {
        StartRoutine(ShowViewDelyaedRoutine<T>(delay, std::move(context)));
    }

    // ---- message handlers, in table order ----
    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);
    void OnPlayerRespawned(Engine::Object* sender, const std::any& param);
    void OnPlayerCatched(Engine::Object* sender, const std::any& param);
    void OnPlayerDied(Engine::Object* sender, const std::any& param);
    void OnHidingAreaEnter(Engine::Object* sender, const std::any& param);
    void OnHidingAreaLeave(Engine::Object* sender, const std::any& param);
    void OnHidingPlayerEnter(Engine::Object* sender, const std::any& param);
    void OnHidingPlayerLeave(Engine::Object* sender, const std::any& param);
    void OnPauseMenuRequest(Engine::Object* sender, const std::any& param);
    void OnInteractiveObjectEnter(Engine::Object* sender, const std::any& param);
    void OnInteractiveObjectLeave(Engine::Object* sender, const std::any& param);
    void OnScreenShade(Engine::Object* sender, const std::any& param);
    void OnTutorialStarted(Engine::Object* sender, const std::any& param);
    void OnTutorialFinished(Engine::Object* sender, const std::any& param);
    void OnWeaponArmed(Engine::Object* sender, const std::any& param);
    void OnWeaponDisarming(Engine::Object* sender, const std::any& param);
    void OnWeaponObtained(Engine::Object* sender, const std::any& param);
    void OnHackingRequest(Engine::Object* sender, const std::any& param);
    void OnSnakeCamActivated(Engine::Object* sender, const std::any& param);
    void OnSnakeCamDeactivated(Engine::Object* sender, const std::any& param);
    void OnStartSpy(Engine::Object* sender, const std::any& param);
    void OnStopSpy(Engine::Object* sender, const std::any& param);
    /// "input.touch.initialized": the sender is the input controller, the parameter its settings.
    void OnTouchInitialized(Engine::Object* sender, const std::any& param);
    void OnLockpickingStarted(Engine::Object* sender, const std::any& param);
    void OnLockpickingEnded(Engine::Object* sender, const std::any& param);
    void OnSneakAttackEnter(Engine::Object* sender, const std::any& param);
    void OnSneakAttackLeave(Engine::Object* sender, const std::any& param);
    void OnInvisibilityChanged(Engine::Object* sender, const std::any& param);
    void OnPulledFromObject(Engine::Object* sender, const std::any& param);
    void OnShowVisionShade(Engine::Object* sender, const std::any& param);
    void OnHideVisionShade(Engine::Object* sender, const std::any& param);
    void OnShowGadgets(Engine::Object* sender, const std::any& param);
    void OnHideGadgets(Engine::Object* sender, const std::any& param);
    void OnShowMovementControls(Engine::Object* sender, const std::any& param);
    void OnHideMovementControls(Engine::Object* sender, const std::any& param);
    void OnShowSimpleMessage(Engine::Object* sender, const std::any& param);
    void OnDebugRequest(Engine::Object* sender, const std::any& param);
    void OnTutorialShowHint(Engine::Object* sender, const std::any& param);
    void OnHideControl(Engine::Object* sender, const std::any& param);
    void OnUnlockControl(Engine::Object* sender, const std::any& param);
    void OnShowControl(Engine::Object* sender, const std::any& param);
    void OnShowCountdown(Engine::Object* sender, const std::any& param);
    void OnHideCountdown(Engine::Object* sender, const std::any& param);
    void OnMissionStarted(Engine::Object* sender, const std::any& param);

private:
    template <class T> Engine::Routine ShowViewDelyaedRoutine(float delay, std::any context)
    {
        while (true)
        {
            GUI::Frontend* frontend = m_Frontend.Get();
            if (!frontend) co_return;
            if (delay <= 0 && !frontend->IsAnyViewOpened())
            {
                frontend->Show<T>(std::move(context));
                co_return;
            }
            delay -= Engine::Time::DeltaTime();
            co_await Engine::NextFrame{};
        }
    }

    void UseTouchInput(const InputModule::InputController* input, const InputModule::InputSettings& settings);
    Gameplay::Player* GetPlayer() const;
    /// Whether the element is one the controller's own shows cover.
    bool IsOwnElement(const GUIBehaviour* behaviour) const;
    void Hide(GUIBehaviour* behaviour);
    void ShowUnconditionally(GUIBehaviour* behaviour, std::any context = {});

    Engine::Ref<GUI::Frontend> m_Frontend;
    Engine::Ref<Gameplay::GameplayDirector> m_Director;
    Engine::Ref<HUDHideControl> m_HUDHideControl;
    Engine::Ref<HUDPauseControl> m_HUDPauseControl;
    Engine::Ref<HUDInteractionControl> m_HUDInteractionControl;
    Engine::Ref<HUDAttackControl> m_HUDAttackControl;
    Engine::Ref<HUDCrosshairControl> m_HUDCrosshairControl;
    Engine::Ref<HUDPlayerControl> m_HUDPlayerControl;
    Engine::Ref<HUDLivesControl> m_HUDLivesControl;
    Engine::Ref<HUDRadar> m_HUDRadarControl;
    Engine::Ref<HUDBoostsControl> m_HUDBoostControl;
    Engine::Ref<HUDCrouchControl> m_HUDCrouchControl;
    Engine::Ref<HUDSprint> m_HUDSprintControl;
    Engine::Ref<HUDActivableItemsPanel> m_HUDConsumablesControl;
    Engine::Ref<HUDActivableItemsPanel> m_HUDGadgetsControl;
    Engine::Ref<HUDSnakeCamControl> m_HUDSnakeCamControl;
    Engine::Ref<HUDJoystickControl> m_HUDJoystickControl;
    Engine::Ref<HUDCompass> m_HUDCompass;
    Engine::Ref<HUDWeaponControl> m_HUDWeaponControl;
    Engine::Ref<HUDObjectives> m_HUDObjectives;
    Engine::Ref<HUDSneakAttackControl> m_HUDSneakAttackControl;
    Engine::Ref<HUDInvisibilityShade> m_HUDInvisibilityShade;
    Engine::Ref<HUDFPSCounter> m_HUDFPSCounter;
    Engine::Ref<HUDHintsForAds> m_HUDHintsForAds;
    Engine::Ref<HUDVisionShade> m_HUDVisionShade;
    Engine::Ref<HUDStamina> m_HUDStamina;
    Engine::Ref<HUDControl> m_HUDSimpleInfo;
    Engine::Ref<HUDMapButton> m_HUDMapButton;
    Engine::Ref<HUDPeakControl> m_HUDLean;
    Engine::Ref<HUDCountdown> m_HUDCountdown;
    Engine::Ref<HUDEnemyIndicator> m_HUDEnemyIndicator;
    bool m_IsInitialized = false;
    bool m_IsTouchInput = false;
    std::vector<Engine::Ref<GUIBehaviour>> m_IgnoredBehaviours;
    std::vector<Engine::Ref<HUDControl>> m_HUDControls;
    std::vector<Engine::Ref<HUDControl>> m_HUDBlockedControls;
    /// What the last caught step hid, for the respawn.
    std::vector<Engine::Ref<GUIBehaviour>> m_CaughtHidden;
    InputModule::InputSettings m_TouchSettings;
};

} // namespace Game::GUI
