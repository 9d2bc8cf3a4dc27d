#pragma once
// The HUD controls the in-game screen controller shows and hides, declared with what the controller
// uses of them; each one's own behaviour comes with its control. Buttons derive from HUDButtonControl,
// displays from HUDControl.
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/Input/InputSettings.h"

namespace Game::InputModule
{
class TouchJoystick;
}
namespace Game::Gameplay
{
class IHidingPlace;
}

namespace Game::GUI
{

/// The hide button, for the hiding place the player is near or in.
class HUDHideControl : public HUDButtonControl
{
public:
    using GUIBehaviour::Show;
    /// Shows the button for a hiding place.
    void Show(Gameplay::IHidingPlace* place);
    Gameplay::IHidingPlace* HidingPlace() const;
    void SetHidingPlace(Gameplay::IHidingPlace* place);

private:
    Engine::Ref<Gameplay::IHidingPlace> m_HidingPlace;
};

/// The pause button.
class HUDPauseControl : public HUDButtonControl
{
};

/// The attack button.
class HUDAttackControl : public HUDControl
{
};

/// The sneak-attack button.
class HUDSneakAttackControl : public HUDControl
{
};

/// The crosshair.
class HUDCrosshairControl : public HUDControl
{
};

/// Loot and alarm status.
class HUDPlayerControl : public HUDControl
{
};

/// The lives display.
class HUDLivesControl : public HUDControl
{
};

/// The boosts panel.
class HUDBoostsControl : public HUDControl
{
};

/// The crouch button.
class HUDCrouchControl : public HUDControl
{
};

/// The snake-camera button.
class HUDSnakeCamControl : public HUDControl
{
};

/// The visual of the touch joystick.
class HUDJoystickControl : public HUDControl
{
public:
    /// Binds the visual to the input controller's joystick; `isLeft` puts it at the bottom left.
    void Configure(InputModule::TouchJoystick* joystick, InputModule::EBehaviour behaviour, bool isLeft);
    InputModule::TouchJoystick* Joystick() const;
    InputModule::EBehaviour Behaviour() const { return m_Behaviour; }
    bool IsLeft() const { return m_IsLeft; }
    bool IsConfigured() const { return m_IsConfigured; }

private:
    Engine::Ref<Engine::Object> m_Joystick;
    InputModule::EBehaviour m_Behaviour = InputModule::EBehaviour::Dynamic;
    bool m_IsLeft = false;
    bool m_IsConfigured = false;
};

/// The scanner compass.
class HUDCompass : public HUDControl
{
};

/// The weapon switch and ammunition.
class HUDWeaponControl : public HUDButtonControl
{
};

/// The objective list.
class HUDObjectives : public HUDControl
{
};

/// The sprint button.
class HUDSprint : public HUDControl
{
};

/// The stamina bar.
class HUDStamina : public HUDControl
{
};

/// The floor-map button.
class HUDMapButton : public HUDButtonControl
{
};

/// The loot-scan offer button.
class HUDHintsForAds : public HUDButtonControl
{
};

/// The lean (peek) button.
class HUDPeakControl : public HUDButtonControl
{
};

/// The countdown.
class HUDCountdown : public HUDControl
{
};

/// The enemy proximity and damage indicator.
class HUDEnemyIndicator : public HUDControl
{
};

} // namespace Game::GUI

namespace Game::Gameplay
{

/// The one-line toast; its context is the boxed text identifier.
class HUDSimpleInfo : public GUI::HUDControl
{
};

} // namespace Game::Gameplay
