#pragma once
// The HUD controls the in-game screen controller shows and hides, declared with what the controller
// uses of them; each one's own behaviour comes with its control. Buttons derive from HUDButtonControl,
// displays from HUDControl.
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDCompass.h"
#include "game/GUI/HUD/HUDEnemyIndicator.h"
#include "game/GUI/HUD/HUDGauges.h"
#include "game/GUI/HUD/HUDNotices.h"
#include "game/GUI/HUD/HUDObjectives.h"
#include "game/GUI/HUD/HUDTimedControls.h"
#include "game/Input/InputSettings.h"

namespace Game::InputModule
{
class TouchJoystick;
}
namespace Game::Gameplay
{
class IHidingPlace;
class Player;
} // namespace Game::Gameplay

namespace Game::GUI
{

class EventButton;

/// A control acting through the first event button below it: held, pressed down or clicked. The
/// player is the director's at the moment of the press.
class HUDEventButtonControl : public HUDControl
{
public:
    EventButton* Button() const { return m_Button.Get(); }
    void OnInitialize() override;
    void OnDeinitialize() override;

protected:
    /// Every frame while the button is held.
    virtual void OnPressed(Gameplay::Player&) {}
    virtual void OnDown(Gameplay::Player&) {}
    virtual void OnClick(Gameplay::Player&) {}
    Gameplay::Player* DirectorPlayer() const;

private:
    void RemoveListeners();
    void Pressed(EventButton*);
    void Down(EventButton*);
    void Clicked(EventButton*);

    Engine::Ref<EventButton> m_Button;
    int m_PressedListener = -1, m_DownListener = -1, m_ClickListener = -1;
};

/// The hide button, for the hiding place the player is near or in.
class HUDHideControl : public HUDButtonControl
{
public:
    using GUIBehaviour::Show;
    /// Shows the button for a hiding place.
    void Show(Gameplay::IHidingPlace* place);
    Gameplay::IHidingPlace* HidingPlace() const;
    void SetHidingPlace(Gameplay::IHidingPlace* place);
    /// Hides the player in the place, or lets him out when he is hidden.
    void OnButtonClicked() override;

private:
    Engine::Ref<Gameplay::IHidingPlace> m_HidingPlace;
};

/// The pause button: asks the in-game screen for the pause menu ("hud.pausemenu.request").
class HUDPauseControl : public HUDButtonControl
{
public:
    void OnButtonClicked() override;
};

/// The attack button: the player's weapon attacks every frame while it is held.
class HUDAttackControl : public HUDEventButtonControl
{
protected:
    void OnPressed(Gameplay::Player& player) override;
};

/// The sneak-attack button: the knock-out from behind on pointer down.
class HUDSneakAttackControl : public HUDEventButtonControl
{
protected:
    void OnDown(Gameplay::Player& player) override;
};

/// The crosshair.
class HUDCrosshairControl : public HUDControl
{
};

/// Loot and alarm status.
class HUDPlayerControl : public HUDControl
{
};

/// The crouch button: crouches, or stands up when crouching; not interactable without headroom.
class HUDCrouchControl : public HUDEventButtonControl
{
public:
    void OnUpdate() override;
    void OnShow() override;

protected:
    void OnClick(Gameplay::Player& player) override;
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
    /// Follows the joystick: at rest at its corner, thumb centred; in use under the finger's landing
    /// point (unless Static), the thumb out by the deflection.
    void OnUpdate() override;

private:
    /// How far inside the pivot image's edge the thumb stops.
    static constexpr float THUMB_OFFSET = 10;
    Engine::Ref<Engine::Object> m_Joystick;
    Engine::Ref<Engine::Object> m_ImagePivot;
    Engine::Ref<Engine::Object> m_ImageThumb;
    Engine::Vector2 m_DefaultPosition;
    InputModule::EBehaviour m_Behaviour = InputModule::EBehaviour::Dynamic;
    bool m_IsLeft = false;
    bool m_IsConfigured = false;
};

/// The weapon switch and ammunition: a press switches to the next weapon.
class HUDWeaponControl : public HUDButtonControl
{
public:
    void OnButtonClicked() override;
};

/// The sprint button: the player sprints every frame while it is held.
class HUDSprint : public HUDEventButtonControl
{
protected:
    void OnPressed(Gameplay::Player& player) override;
};

/// The floor-map button.
class HUDMapButton : public HUDButtonControl
{
};

/// The lean (peek) button: toggles the lean around the wall edge in front.
class HUDPeakControl : public HUDButtonControl
{
public:
    void OnButtonClicked() override;
};

} // namespace Game::GUI
