#pragma once
// Turns a window's keyboard and mouse events into the engine's input. Keys and the mouse feed keys,
// buttons and axes; the host also makes touches, because the game reads only touches once its input
// controller is up. Tab locks and frees the cursor. Held WASD keys hold a virtual finger on the
// joystick (left) half of the screen, and with the cursor locked mouse motion moves a second one on
// the touch-pad (right) half; virtual fingers land only where no selectable widget is, so they never
// press a button. With the cursor free, mouse clicks are touches at the cursor. The arrow keys look
// as the mouse does. The action keys (WindowInput::Actions) press the HUD's own buttons with a finger
// of their own at the button's centre, held while the key is held, so a key does what the touch
// does and only while the HUD offers it; with the cursor locked the left mouse button attacks and the
// right one uses. It reads no game state beyond the widgets it presses and needs no window: a test
// feeds it events.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Host
{

/// A window event, in window pixels with the origin at the top left (y down), as windows give them.
struct WindowEvent
{
    enum class EKind : int
    {
        Key = 0,
        /// The cursor is at (X, Y) and moved by (DeltaX, DeltaY) since the last motion.
        MouseMotion = 1,
        MouseButton = 2,
        Resize = 3
    };
    EKind Kind = EKind::Key;
    Engine::EKeyCode Key = Engine::EKeyCode::None;
    bool Down = false;
    int Button = 0;
    float X = 0, Y = 0;
    float DeltaX = 0, DeltaY = 0;
    int Width = 0, Height = 0;
};

/// A key that presses a HUD button, and what the key list on screen and the README call it.
struct WindowAction
{
    Engine::EKeyCode Key;
    /// The button's object path below the HUD's in-game screen; the first active one is pressed.
    std::vector<std::string> Widgets;
    const char* What;
};

class WindowInput
{
public:
    /// Finds the screen point of an active widget by the end of its object path; none when no active
    /// object has that path.
    using WidgetLocator = std::function<std::optional<Engine::Vector2>(const std::string& pathEnd)>;
    /// The action keys, in the order the key list shows them.
    static const std::vector<WindowAction>& Actions();
    /// Every key of the window, one line each ("Tab: look with the mouse").
    static std::vector<std::string> KeyList();
    /// The first action finger; action i presses with finger ACTION_FINGER + i.
    static constexpr int ACTION_FINGER = 10;
    /// How far a held arrow key looks each frame, in pixels of mouse motion.
    static constexpr float ARROW_LOOK = 8.0f;

    /// The finger of a free cursor's clicks, and the two virtual fingers.
    static constexpr int MOUSE_FINGER = 0;
    static constexpr int JOYSTICK_FINGER = 1;
    static constexpr int PAD_FINGER = 2;
    /// How far the joystick finger moves from its landing point: this part of the screen height.
    static constexpr float JOYSTICK_REACH = 0.2f;
    /// The pad finger lifts and lands again this part of the screen height from its half's edges.
    static constexpr float PAD_MARGIN = 0.1f;

    /// Starts at the engine's display size.
    WindowInput();

    /// Applies one event at once (keys, buttons, resizes) or for Update (motion while locked).
    void Handle(const WindowEvent& e);
    /// Once a frame, after the frame's events: moves the virtual fingers.
    void Update();

    bool CursorLocked() const { return m_Locked; }
    void SetCursorLocked(bool locked);
    /// The default finds active objects in the loaded scenes.
    void SetWidgetLocator(WidgetLocator locator) { m_Locate = std::move(locator); }
    static std::optional<Engine::Vector2> LocateActiveWidget(const std::string& pathEnd);

private:
    Engine::Vector2 ToScreen(float x, float y) const { return {x, static_cast<float>(m_Height) - y}; }
    Engine::Vector2 HeldDirection() const;
    /// The point nearest `preferred` on a coarse grid over the half that no selectable covers.
    std::optional<Engine::Vector2> Landing(bool leftHalf) const;
    void LiftVirtualFingers();
    void UpdateJoystick();
    void UpdatePad();
    /// Presses or lets go of action i's button.
    void PressAction(size_t i, bool down);
    void UpdateActions();

    int m_Width = 0, m_Height = 0;
    bool m_Locked = false;
    bool m_W = false, m_A = false, m_S = false, m_D = false;

    bool m_JoystickDown = false;
    int m_JoystickStep = 0;
    Engine::Vector2 m_JoystickAnchor;
    Engine::Vector2 m_JoystickDirection;

    bool m_PadDown = false;
    Engine::Vector2 m_PadPosition;
    Engine::Vector2 m_PendingMotion;
    /// The mouse position the engine sees while the cursor is locked: moved by the motion.
    Engine::Vector2 m_LockedMouse;

    bool m_MouseFingerDown = false;

    bool m_Up = false, m_Down = false, m_Left = false, m_Right = false;
    struct ActionState
    {
        bool Held = false;
        bool FingerDown = false;
        /// The key went up before its press had lasted a frame: the finger lifts in the next one.
        bool ReleasePending = false;
        long long DownFrame = 0;
    };
    std::vector<ActionState> m_Actions;
    /// The locked mouse's buttons press these actions (attack, use).
    int m_MouseActions[2] = {-1, -1};
    long long m_Frame = 0;
    WidgetLocator m_Locate;
};

/// True when the topmost raycast target under the point is, or is inside, an active selectable.
bool OverSelectable(Engine::Vector2 screenPoint);

} // namespace Host
