#pragma once
// Per-frame input state: touches, mouse, keys, named buttons and axes. The host (a window, an input
// script or a test) feeds it between frames: BeginFrame(), then the events of the frame, then Tick.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine
{

enum class ETouchPhase : int
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4
};

struct Touch
{
    int FingerId = 0;
    /// Screen pixels, origin bottom left.
    Vector2 Position;
    /// Movement since the previous frame, in pixels.
    Vector2 DeltaPosition;
    ETouchPhase Phase = ETouchPhase::Began;
};

enum class EKeyCode : int
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325
};

/// Key names as written in input scripts ("Space", "W", "LeftShift", "Alpha1").
const char* KeyCodeName(EKeyCode key);
std::optional<EKeyCode> ParseKeyCode(std::string_view name);

enum class ECursorLockMode : int
{
    None = 0,
    Locked = 1,
    Confined = 2
};

/// One input event as the host feeds it; input scripts hold a list of these.
struct InputEvent
{
    enum class EKind : int
    {
        TouchDown = 0,
        TouchMove = 1,
        TouchUp = 2,
        TouchCancel = 3,
        Tap = 4,
        Key = 5,
        Axis = 6,
        MouseMove = 7,
        MouseButton = 8,
        /// A finger landing on, or lifting from, a widget named by its object path (script player).
        WidgetDown = 9,
        WidgetUp = 10,
        /// A command the host carries out (script player): Name is the command's name.
        Command = 11
    };
    EKind Kind = EKind::TouchDown;
    int Finger = 0;   // touches, taps, widget downs and ups; mouse button index
    Vector2 Position; // touches, mouse
    EKeyCode Key = EKeyCode::None;
    bool Down = false; // keys, mouse buttons
    std::string Name;  // axis name, the widget path of a tap, widget down or widget up, a command
    float Value = 0;   // axis value

    bool operator==(const InputEvent&) const = default;
};

class Input
{
public:
    // --- Reading, by game code -------------------------------------------------------------
    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool TouchSupported();

    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(EKeyCode key);
    static bool GetKeyDown(EKeyCode key);
    static bool GetKeyUp(EKeyCode key);
    /// Named buttons mapped to keys ("Crouch", "Jump", "Submit", "Cancel").
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    /// "Horizontal" and "Vertical" from the arrow and WASD keys, "Mouse X" and "Mouse Y" from the mouse
    /// movement of the frame; a value set by the host overrides the derived one until cleared.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    static ECursorLockMode CursorLockState();
    static void SetCursorLockState(ECursorLockMode mode);
    static bool CursorVisible();
    static void SetCursorVisible(bool visible);

    // --- Feeding, by the host ----------------------------------------------------------------
    // Each feeding call returns false when the event cannot be applied (a finger that is not down,
    // a key already in that state, a position or value that is not finite); nothing changes then.

    /// Starts a new frame: ended touches go, moved ones become stationary, pressed and released
    /// flags and mouse movement clear; landings deferred from the previous frame land.
    static void BeginFrame();
    /// A finger (id 0 or more) lands; a finger already down is moved there instead. A finger that
    /// lifted in this frame lands in the next one (its later moves and lift follow it there), so
    /// taps in consecutive frames both land.
    static bool TouchDown(int finger, Vector2 position);
    static bool TouchMove(int finger, Vector2 position);
    /// Lifts a finger. A finger that landed in this same frame lifts in the next, so every touch is
    /// seen as Began for one frame.
    static bool TouchUp(int finger);
    static bool TouchCancel(int finger);
    /// True while touch events wait for the next frame.
    static bool HasDeferredTouches();
    static bool SetMousePosition(Vector2 position);
    static bool SetMouseButton(int button, bool down);
    static bool SetKey(EKeyCode key, bool down);
    static bool SetAxis(std::string name, float value);
    static void ClearAxis(std::string_view name);
    /// Maps a named button to a key; a button may have several keys.
    static void MapButton(std::string name, EKeyCode key);
    static void ClearButtonMap();
    static void SetTouchSupported(bool supported);
    /// Applies one event; false when it cannot be applied. Taps and widget downs and ups need their
    /// widget's position and are never applied here: the script player resolves them.
    static bool Apply(const InputEvent& e);
    /// Every event applied (or deferred) from now on is also given to the observer (a recorder),
    /// when it is fed; empty to stop.
    static void SetObserver(std::function<void(const InputEvent&)> observer);
    /// Back to no input and the default button map.
    static void Reset();
};

} // namespace Engine
