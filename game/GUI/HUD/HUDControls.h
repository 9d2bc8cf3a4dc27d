#pragma once
// The HUD controls the in-game screen controller shows and hides, declared with what the controller
// uses of them; each one's own behaviour comes with its control. Buttons derive from HUDButtonControl,
// displays from HUDControl.
#include <any>
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDCompass.h"
#include "game/GUI/HUD/HUDEnemyIndicator.h"
#include "game/GUI/HUD/HUDGauges.h"
#include "game/GUI/HUD/HUDNotices.h"
#include "game/GUI/HUD/HUDObjectives.h"
#include "game/GUI/HUD/HUDTimedControls.h"
#include "game/GUI/HUD/HUDPlayerControl.h"
#include "game/GUI/HUD/HUDSneakShade.h"
#include "game/GUI/HUD/HUDWeaponControls.h"
#include "game/Input/InputSettings.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
struct AudioClip;
class SceneObject;
namespace UI
{
class Button;
class Image;
} // namespace UI
} // namespace Engine

namespace Game::InputModule
{
class TouchJoystick;
}
namespace Game::Gameplay
{
class IHidingPlace;
class Player;
class PlayerCamera;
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

/// The hide button, for the hiding place the player is near or in: "ImageHide" while he is out,
/// "ImageUnhide" while he is hidden.
class HUDHideControl : public HUDButtonControl
{
public:
    using GUIBehaviour::Show;
    /// Shows the button for a hiding place.
    void Show(Gameplay::IHidingPlace* place);
    Gameplay::IHidingPlace* HidingPlace() const;
    void SetHidingPlace(Gameplay::IHidingPlace* place);
    void OnInitialize() override;
    void OnShow() override;
    /// Hides the object and forgets the hiding place.
    void OnHide() override;
    /// Hides the player in the place, or lets him out when he is hidden.
    void OnButtonClicked() override;
    void ShowImage(bool hidden);

private:
    Engine::Ref<Gameplay::IHidingPlace> m_HidingPlace;
    Engine::Ref<Engine::UI::Image> m_ImageHide;
    Engine::Ref<Engine::UI::Image> m_ImageUnhide;
};

/// The pause button: the click sound, then asks the in-game screen for the pause menu
/// ("hud.pausemenu.request").
class HUDPauseControl : public HUDButtonControl
{
public:
    void OnButtonClicked() override;
};

/// The attack button: the player's weapon attacks every frame while it is held. Hiding it hides only
/// its button.
class HUDAttackControl : public HUDEventButtonControl
{
public:
    void OnInitialize() override;
    void OnShow() override;
    void OnHide() override;

protected:
    void OnPressed(Gameplay::Player& player) override;
};

/// The sneak-attack button: the knock-out from behind on pointer down. Hiding it hides only its button.
class HUDSneakAttackControl : public HUDEventButtonControl
{
public:
    void OnInitialize() override;
    void OnShow() override;
    void OnHide() override;

protected:
    void OnDown(Gameplay::Player& player) override;
};

/// The crouch button (or the "Crouch" input button): crouches, or stands up when crouching; not
/// interactable without headroom. Its icon shows what a press does; the crouch shade and the sounds
/// follow "player.crouch" and "player.stand.up".
class HUDCrouchControl : public HUDEventButtonControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    /// True shows the stand-up sprite, false the crouch sprite.
    void SetIcon(bool crouching);
    Gameplay::Player* KnownPlayer() const { return m_Player.Get(); }
    void SetSnakeShade(HUDSneakShade* shade) { m_SnakeShade.Set(shade); }
    void SetSprites(std::string stand, std::string crouch);
    void SetSounds(std::string crouch, std::string stand);

    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);
    void OnPlayerCrouch(Engine::Object* sender, const std::any& param);
    void OnPlayerStandUp(Engine::Object* sender, const std::any& param);

protected:
    void OnClick(Gameplay::Player& player) override;

private:
    void Toggle(Gameplay::Player& player);

    Engine::ObjectRef<HUDSneakShade> m_SnakeShade;
    Game::Settings::SpriteRef m_SpriteStand;
    Game::Settings::SpriteRef m_SpriteCrouch;
    Engine::AssetRef<Engine::AudioClip> m_CrouchSound;
    Engine::AssetRef<Engine::AudioClip> m_StandSound;
    Engine::Ref<Engine::UI::Image> m_ButtonImage;
    Engine::Ref<Gameplay::Player> m_Player;
};

/// The snake-camera button, shown with a door or container that has an under-door camera; it hides
/// itself when the player cannot use it (no tool).
class HUDSnakeCamControl : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnShow() override;
    void OnHide() override;
    void ToggleSnakeCam();
    Engine::UI::Button* Button() const { return m_Button.Get(); }
    Engine::SceneObject* SpyShade() const { return m_SpyShade.Get(); }
    void SetSpyShade(Engine::SceneObject* shade) { m_SpyShade.Set(shade); }

private:
    Engine::ObjectRef<Engine::SceneObject> m_SpyShade;
    Engine::Ref<Engine::UI::Button> m_Button;
    int m_ClickListener = -1;
};

/// The visual of the touch joystick: Dynamic under the finger while in use, Static always at its
/// corner, Hidden never.
class HUDJoystickControl : public HUDControl
{
public:
    /// Binds the visual to the input controller's joystick; `isLeft` puts it at the bottom left.
    void Configure(InputModule::TouchJoystick* joystick, InputModule::EBehaviour behaviour, bool isLeft);
    InputModule::TouchJoystick* Joystick() const;
    InputModule::EBehaviour Behaviour() const { return m_Behaviour; }
    bool IsLeft() const { return m_IsLeft; }
    bool IsConfigured() const { return m_IsConfigured; }
    float Radius() const { return m_Radius; }
    Engine::Vector2 DefaultPosition() const { return m_DefaultPosition; }
    Engine::UI::Image* ImagePivot() const { return m_ImagePivot.Get(); }
    Engine::UI::Image* ImageThumb() const { return m_ImageThumb.Get(); }
    /// Follows the joystick: at rest at its corner, thumb centred; in use under the finger's landing
    /// point (unless Static), the thumb out by the deflection.
    void OnUpdate() override;
    void ResetToDefault();

private:
    void SetImagesVisible(bool visible);

    float m_ThumbOffset = 10;
    Engine::Ref<Engine::UI::Image> m_ImagePivot;
    Engine::Ref<Engine::UI::Image> m_ImageThumb;
    /// Anchored position of the control at rest.
    Engine::Vector2 m_DefaultPosition;
    Engine::Ref<Engine::Object> m_Joystick;
    InputModule::EBehaviour m_Behaviour = InputModule::EBehaviour::Dynamic;
    float m_Radius = 0;
    bool m_IsLeft = false;
    bool m_IsConfigured = false;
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

/// The lean (peek) button: toggles the lean around the wall edge in front; its icon follows the
/// camera, checked every 0.25 s.
class HUDPeakControl : public HUDButtonControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;
    void OnButtonClicked() override;
    bool IsReady() const { return m_IsReady; }
    void SetSprites(std::string peakOn, std::string peakOff);

    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);

private:
    void RefreshIcon();

    Game::Settings::SpriteRef m_PeakOn;
    Game::Settings::SpriteRef m_PeakOff;
    Engine::Ref<Gameplay::PlayerCamera> m_PlayerCamera;
    bool m_IsReady = false;
    float m_CheckTimer = 0;
};

} // namespace Game::GUI
