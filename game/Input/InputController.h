#pragma once
// Two-thumb touch input: the movement joystick on one half of the screen and the look pad on the
// other (mirrored for left-handed players). The controller sets both areas up, keeps each off the
// finger the other owns and serves their values to the player controller and the map camera. Until
// the first controller has set up, movement and look come from the keyboard and mouse axes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Input/EControlType.h"
#include "game/Input/InputSettings.h"
#include "game/Scenes/ISceneObject.h"

namespace Engine::UI
{
class CanvasScaler;
}

namespace Game::InputModule
{

class TouchJoystick;
class TouchPad;

class InputController : public Engine::Component, public ISceneObject
{
public:
    static constexpr int PRIORITY = 2;
    /// More touches than this at once ask for the developer menu.
    static constexpr int DEBUG_TOUCH_COUNT = 3;

    // --- As a scene object ------------------------------------------------------------------
    int Priority() const override { return PRIORITY; }
    bool IsInitialized() const override { return m_IsInitialized; }
    bool IsReadyForActivation() const override { return m_IsInitialized; }
    bool IsAvailable(IScene*) const override { return true; }
    /// Takes the scene's canvas scaler and the input options of its scene data (defaults without).
    void Initialize(IScene* scene) override;
    void Deinitialize() override {}
    void Start(IScene*) override {}
    void Destroy() override {}

    /// Sets both areas up with the options and announces "input.touch.initialized".
    void Initialize(const InputSettings& settings);

    /// The joystick's move under touch control, else the "Horizontal" and "Vertical" axes.
    Engine::Vector2 GetJoystickMove() const;
    /// The pad's move under touch control, else the "Mouse X" and "Mouse Y" axes.
    Engine::Vector2 GetTouchPadMove() const;
    /// Always touch: look sensitivity is chosen for touch input.
    static EControlType GetControlType() { return EControlType::Touch; }
    /// KeyboardMouse until the first controller has set up, Touch from then on.
    static EControlType ControlType() { return s_ControlType; }
    /// For a new run (tests, a restarted host).
    static void SetControlType(EControlType type) { s_ControlType = type; }

    InputModule::TouchPad* TouchPad() const { return m_TouchPad.Get(); }
    TouchJoystick* Joystick() const { return m_Joystick.Get(); }
    const InputSettings& Settings() const { return m_Settings; }
    Engine::UI::CanvasScaler* CanvasScaler() const { return m_CanvasScaler.Get(); }
    void SetCanvasScaler(Engine::UI::CanvasScaler* scaler);

    // Developer aids; the game never calls them.
    void CheckDebugRequest();
    bool IsDebugRequest() const;
    void UpdateEditorInput();
    /// 1 without a canvas scaler; else (w / refW)^(1 - m) x (h / refH)^m.
    float GetScaleFactor() const;

private:
    static inline EControlType s_ControlType = EControlType::KeyboardMouse;

    InputSettings m_Settings;
    bool m_IsInitialized = false;
    Engine::Ref<InputModule::TouchPad> m_TouchPad;
    Engine::Ref<TouchJoystick> m_Joystick;
    float m_ScaleFactor = 1.0f;
    Engine::Ref<Engine::UI::CanvasScaler> m_CanvasScaler;
};

} // namespace Game::InputModule
