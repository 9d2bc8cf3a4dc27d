/*
 * Gathers movement and look input from touch areas or engine axes behind one pair of getters.
 * Initialisation finds the touch pad and joystick among its children, gives them opposite screen
 * sides and a common scale factor, then announces itself and selects touch control.
 * GetJoystickMove and GetTouchPadMove check the control type on each call, so a change of type
 * takes effect at the next read.
 */
#include "game/Input/InputController.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "game/Input/TouchJoystick.h"
#include "game/Input/TouchPad.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"

namespace Game::InputModule
{

NJ_REGISTER_TYPE(InputController, "Game.InputModule.InputController", Engine::Component);

void InputController::Initialize(IScene* scene)
{
    // A scene that is not also a component leaves the current canvas scaler in place, so one given
    // earlier through SetCanvasScaler survives.
    if (auto* root = dynamic_cast<Engine::Component*>(scene))
        m_CanvasScaler.Reset(root->GetComponentInChildren<Engine::UI::CanvasScaler>(true));
    const SceneData* data = scene ? scene->Data() : nullptr;
    const InputSettings* settings = data ? data->InputData() : nullptr;
    // Default settings stand in when the scene, its data or its input settings are missing.
    Initialize(settings ? *settings : InputSettings());
}

void InputController::Initialize(const InputSettings& settings)
{
    m_Settings = settings;
    m_TouchPad.Reset(GetComponentInChildren<InputModule::TouchPad>(true));
    m_Joystick.Reset(GetComponentInChildren<TouchJoystick>(true));

    // Needs the canvas scaler already set, and must come before both areas are initialised because
    // each receives the value.
    m_ScaleFactor = GetScaleFactor();
    const bool left = m_Settings.IsLeftHanded;
    // Each area's test holds the other area, not the controller: it stays valid whichever of
    // them is destroyed first.
    if (InputModule::TouchPad* pad = m_TouchPad.Get())
        pad->Initialize(
            left ? TouchArea::ESide::Left : TouchArea::ESide::Right,
            [joystick = m_Joystick](int finger)
            {
                const TouchJoystick* j = joystick.Get();
                // Refuses a finger the joystick already holds, so one touch cannot drive both
                // areas. With no joystick every finger is accepted; the joystick's own test
                // mirrors this.
                return !j || j->FingerID() != finger;
            },
            m_ScaleFactor, m_Settings.LookSensitivity);
    if (TouchJoystick* joystick = m_Joystick.Get())
        joystick->Initialize(
            left ? TouchArea::ESide::Right : TouchArea::ESide::Left,
            [pad = m_TouchPad](int finger)
            {
                const InputModule::TouchPad* p = pad.Get();
                return !p || p->FingerID() != finger;
            },
            m_ScaleFactor, 0.0f);

    // Listeners receive a pointer to the controller's own settings member, not to the caller's
    // argument.
    Messages::Send(MessageID::Input::TouchInitialized, this, &m_Settings);
    s_ControlType = EControlType::Touch;
    m_IsInitialized = true;
}

void InputController::SetCanvasScaler(Engine::UI::CanvasScaler* scaler) { m_CanvasScaler.Reset(scaler); }

Engine::Vector2 InputController::GetJoystickMove() const
{
    if (s_ControlType == EControlType::Touch)
    {
        const TouchJoystick* joystick = m_Joystick.Get();
        // In touch mode a missing joystick gives no movement; it does not fall back to the axes.
        return joystick ? joystick->Move() : Engine::Vector2::Zero();
    }
    return {Engine::Input::GetAxis("Horizontal"), Engine::Input::GetAxis("Vertical")};
}

Engine::Vector2 InputController::GetTouchPadMove() const
{
    if (s_ControlType == EControlType::Touch)
    {
        const InputModule::TouchPad* pad = m_TouchPad.Get();
        return pad ? pad->Move() : Engine::Vector2::Zero();
    }
    return {Engine::Input::GetAxis("Mouse X"), Engine::Input::GetAxis("Mouse Y")};
}

void InputController::CheckDebugRequest()
{
    if (IsDebugRequest()) Messages::Send(MessageID::Input::DebugRequest, this);
}

// The count must exceed the threshold; exactly DEBUG_TOUCH_COUNT touches are not enough.
bool InputController::IsDebugRequest() const { return Engine::Input::TouchCount() > DEBUG_TOUCH_COUNT; }

void InputController::UpdateEditorInput()
{
    if (!Engine::Input::GetKeyDown(Engine::EKeyCode::Return)) return;
    const bool locked = Engine::Input::CursorLockState() == Engine::ECursorLockMode::Locked;
    Engine::Input::SetCursorLockState(locked ? Engine::ECursorLockMode::None
                                             : Engine::ECursorLockMode::Locked);
    // Uses the state from before the switch: a cursor that was locked is now free and must be
    // visible, and the reverse.
    Engine::Input::SetCursorVisible(locked);
}

float InputController::GetScaleFactor() const
{
    const Engine::UI::CanvasScaler* scaler = m_CanvasScaler.Get();
    if (!scaler) return 1.0f;
    const Engine::Vector2 reference = scaler->ReferenceResolution();
    const float m = scaler->MatchWidthOrHeight();
    const float w = static_cast<float>(Engine::UI::Display::Width());
    const float h = static_cast<float>(Engine::UI::Display::Height());
    // Blends the width and height ratios as powers weighted by m. For a 1920 by 1080 reference on
    // a 3840 by 1080 display the ratios are 2 and 1, so m = 0 gives 2, m = 1 gives 1 and m = 0.5
    // gives about 1.41. Both reference sides must be non-zero.
    return std::pow(w / reference.x, 1.0f - m) * std::pow(h / reference.y, m);
}

} // namespace Game::InputModule
