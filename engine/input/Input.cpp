#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>

namespace Engine
{

namespace
{

struct KeyName
{
    EKeyCode Key;
    const char* Name;
};

const std::vector<KeyName>& KeyNames()
{
    static const std::vector<KeyName> names = []
    {
        std::vector<KeyName> v = {
            {EKeyCode::None, "None"},
            {EKeyCode::Backspace, "Backspace"},
            {EKeyCode::Tab, "Tab"},
            {EKeyCode::Return, "Return"},
            {EKeyCode::Escape, "Escape"},
            {EKeyCode::Space, "Space"},
            {EKeyCode::Delete, "Delete"},
            {EKeyCode::UpArrow, "UpArrow"},
            {EKeyCode::DownArrow, "DownArrow"},
            {EKeyCode::RightArrow, "RightArrow"},
            {EKeyCode::LeftArrow, "LeftArrow"},
            {EKeyCode::RightShift, "RightShift"},
            {EKeyCode::LeftShift, "LeftShift"},
            {EKeyCode::RightControl, "RightControl"},
            {EKeyCode::LeftControl, "LeftControl"},
            {EKeyCode::RightAlt, "RightAlt"},
            {EKeyCode::LeftAlt, "LeftAlt"},
            {EKeyCode::Mouse0, "Mouse0"},
            {EKeyCode::Mouse1, "Mouse1"},
            {EKeyCode::Mouse2, "Mouse2"},
        };
        static const char* digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                       "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
        for (int i = 0; i < 10; ++i)
            v.push_back({static_cast<EKeyCode>(static_cast<int>(EKeyCode::Alpha0) + i), digits[i]});
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        for (int i = 0; i < 26; ++i)
            v.push_back({static_cast<EKeyCode>(static_cast<int>(EKeyCode::A) + i), letters[i]});
        static const char* fkeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                      "F7", "F8", "F9", "F10", "F11", "F12"};
        for (int i = 0; i < 12; ++i)
            v.push_back({static_cast<EKeyCode>(static_cast<int>(EKeyCode::F1) + i), fkeys[i]});
        return v;
    }();
    return names;
}

struct TouchSlot
{
    Touch T;
    bool EndPending = false; // lifted in the frame it landed
    bool CancelPending = false;
    bool BeganThisFrame = false;
};

struct State
{
    std::vector<TouchSlot> Slots;
    std::vector<Touch> Touches; // the view handed to readers, rebuilt on change
    Vector2 Mouse;
    Vector2 MouseDelta;
    std::array<bool, 3> MouseHeld{};
    std::array<bool, 3> MouseDown{};
    std::array<bool, 3> MouseUp{};
    std::unordered_set<int> KeysHeld, KeysDown, KeysUp;
    std::map<std::string, float, std::less<>> Axes;
    std::multimap<std::string, EKeyCode, std::less<>> Buttons;
    ECursorLockMode Lock = ECursorLockMode::None;
    bool CursorVisible = true;
    bool TouchSupported = true;
    std::function<void(const InputEvent&)> Observer;
};

void DefaultButtons(State& s)
{
    s.Buttons.clear();
    s.Buttons.emplace("Crouch", EKeyCode::C);
    s.Buttons.emplace("Jump", EKeyCode::Space);
    s.Buttons.emplace("Submit", EKeyCode::Return);
    s.Buttons.emplace("Cancel", EKeyCode::Escape);
    s.Buttons.emplace("Fire1", EKeyCode::Mouse0);
    s.Buttons.emplace("Fire1", EKeyCode::LeftControl);
}

State& S()
{
    static State s = []
    {
        State st;
        DefaultButtons(st);
        return st;
    }();
    return s;
}

void Rebuild(State& s)
{
    s.Touches.clear();
    for (auto& slot : s.Slots)
        s.Touches.push_back(slot.T);
}

TouchSlot* FindSlot(State& s, int finger)
{
    for (auto& slot : s.Slots)
        if (slot.T.FingerId == finger) return &slot;
    return nullptr;
}

void Notify(const InputEvent& e)
{
    if (S().Observer) S().Observer(e);
}

bool ValidButton(int b) { return b >= 0 && b < 3; }

bool KeyHeldAny(std::initializer_list<EKeyCode> keys)
{
    for (EKeyCode k : keys)
        if (S().KeysHeld.count(static_cast<int>(k))) return true;
    return false;
}

} // namespace

const char* KeyCodeName(EKeyCode key)
{
    for (const auto& k : KeyNames())
        if (k.Key == key) return k.Name;
    return "None";
}

std::optional<EKeyCode> ParseKeyCode(std::string_view name)
{
    for (const auto& k : KeyNames())
        if (name == k.Name) return k.Key;
    return std::nullopt;
}

int Input::TouchCount() { return static_cast<int>(S().Touches.size()); }
Touch Input::GetTouch(int index)
{
    auto& t = S().Touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::Touches() { return S().Touches; }
bool Input::TouchSupported() { return S().TouchSupported; }
void Input::SetTouchSupported(bool supported) { S().TouchSupported = supported; }

Vector2 Input::MousePosition() { return S().Mouse; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().MouseHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().MouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().MouseUp[static_cast<size_t>(b)]; }

bool Input::GetKey(EKeyCode key) { return S().KeysHeld.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyDown(EKeyCode key) { return S().KeysDown.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(EKeyCode key) { return S().KeysUp.count(static_cast<int>(key)) > 0; }

bool Input::GetButton(std::string_view name)
{
    auto [b, e] = S().Buttons.equal_range(name);
    for (auto it = b; it != e; ++it)
        if (GetKey(it->second)) return true;
    return false;
}

bool Input::GetButtonDown(std::string_view name)
{
    auto [b, e] = S().Buttons.equal_range(name);
    for (auto it = b; it != e; ++it)
        if (GetKeyDown(it->second)) return true;
    return false;
}

bool Input::GetButtonUp(std::string_view name)
{
    auto [b, e] = S().Buttons.equal_range(name);
    for (auto it = b; it != e; ++it)
        if (GetKeyUp(it->second)) return true;
    return false;
}

float Input::GetAxis(std::string_view name)
{
    State& s = S();
    if (auto it = s.Axes.find(name); it != s.Axes.end()) return it->second;
    // Mouse movement reads like the desktop convention: a tenth of the pixels moved this frame.
    constexpr float MOUSE_SENSITIVITY = 0.1f;
    if (name == "Horizontal")
        return (KeyHeldAny({EKeyCode::D, EKeyCode::RightArrow}) ? 1.0f : 0.0f) -
               (KeyHeldAny({EKeyCode::A, EKeyCode::LeftArrow}) ? 1.0f : 0.0f);
    if (name == "Vertical")
        return (KeyHeldAny({EKeyCode::W, EKeyCode::UpArrow}) ? 1.0f : 0.0f) -
               (KeyHeldAny({EKeyCode::S, EKeyCode::DownArrow}) ? 1.0f : 0.0f);
    if (name == "Mouse X") return s.MouseDelta.x * MOUSE_SENSITIVITY;
    if (name == "Mouse Y") return s.MouseDelta.y * MOUSE_SENSITIVITY;
    return 0.0f;
}

ECursorLockMode Input::CursorLockState() { return S().Lock; }
void Input::SetCursorLockState(ECursorLockMode mode) { S().Lock = mode; }
bool Input::CursorVisible() { return S().CursorVisible; }
void Input::SetCursorVisible(bool visible) { S().CursorVisible = visible; }

void Input::BeginFrame()
{
    State& s = S();
    std::vector<TouchSlot> kept;
    for (auto& slot : s.Slots)
    {
        if (slot.T.Phase == ETouchPhase::Ended || slot.T.Phase == ETouchPhase::Canceled) continue;
        slot.T.DeltaPosition = Vector2::Zero();
        slot.BeganThisFrame = false;
        if (slot.EndPending || slot.CancelPending)
        {
            slot.T.Phase = slot.CancelPending ? ETouchPhase::Canceled : ETouchPhase::Ended;
            slot.EndPending = slot.CancelPending = false;
        }
        else
            slot.T.Phase = ETouchPhase::Stationary;
        kept.push_back(slot);
    }
    s.Slots = std::move(kept);
    Rebuild(s);
    s.MouseDelta = Vector2::Zero();
    s.MouseDown.fill(false);
    s.MouseUp.fill(false);
    s.KeysDown.clear();
    s.KeysUp.clear();
}

void Input::TouchDown(int finger, Vector2 position)
{
    if (finger < 0) return; // negative ids are not fingers (the event system's mouse is -1)
    State& s = S();
    if (TouchSlot* slot = FindSlot(s, finger))
    {
        // A finger already down moves there. One that lifted this frame keeps its end; the new
        // landing is lost rather than reported as a move.
        if (slot->T.Phase != ETouchPhase::Ended && slot->T.Phase != ETouchPhase::Canceled)
            TouchMove(finger, position);
        return;
    }
    InputEvent e;
    e.Kind = InputEvent::EKind::TouchDown;
    e.Finger = finger;
    e.Position = position;
    Notify(e);
    TouchSlot slot;
    slot.T.FingerId = finger;
    slot.T.Position = position;
    slot.T.Phase = ETouchPhase::Began;
    slot.BeganThisFrame = true;
    s.Slots.push_back(slot);
    Rebuild(s);
}

void Input::TouchMove(int finger, Vector2 position)
{
    State& s = S();
    TouchSlot* slot = FindSlot(s, finger);
    if (!slot || slot->T.Phase == ETouchPhase::Ended || slot->T.Phase == ETouchPhase::Canceled) return;
    InputEvent e;
    e.Kind = InputEvent::EKind::TouchMove;
    e.Finger = finger;
    e.Position = position;
    Notify(e);
    slot->T.DeltaPosition += position - slot->T.Position;
    slot->T.Position = position;
    if (!slot->BeganThisFrame && slot->T.DeltaPosition != Vector2::Zero()) slot->T.Phase = ETouchPhase::Moved;
    Rebuild(s);
}

void Input::TouchUp(int finger)
{
    State& s = S();
    TouchSlot* slot = FindSlot(s, finger);
    if (!slot || slot->T.Phase == ETouchPhase::Ended || slot->T.Phase == ETouchPhase::Canceled) return;
    InputEvent e;
    e.Kind = InputEvent::EKind::TouchUp;
    e.Finger = finger;
    Notify(e);
    if (slot->BeganThisFrame)
        slot->EndPending = true;
    else
        slot->T.Phase = ETouchPhase::Ended;
    Rebuild(s);
}

void Input::TouchCancel(int finger)
{
    State& s = S();
    TouchSlot* slot = FindSlot(s, finger);
    if (!slot || slot->T.Phase == ETouchPhase::Ended || slot->T.Phase == ETouchPhase::Canceled) return;
    InputEvent e;
    e.Kind = InputEvent::EKind::TouchCancel;
    e.Finger = finger;
    Notify(e);
    if (slot->BeganThisFrame)
        slot->CancelPending = true;
    else
        slot->T.Phase = ETouchPhase::Canceled;
    Rebuild(s);
}

void Input::SetMousePosition(Vector2 position)
{
    State& s = S();
    InputEvent e;
    e.Kind = InputEvent::EKind::MouseMove;
    e.Position = position;
    Notify(e);
    s.MouseDelta += position - s.Mouse;
    s.Mouse = position;
}

void Input::SetMouseButton(int button, bool down)
{
    if (!ValidButton(button)) return;
    State& s = S();
    const auto b = static_cast<size_t>(button);
    if (s.MouseHeld[b] == down) return;
    InputEvent e;
    e.Kind = InputEvent::EKind::MouseButton;
    e.Finger = button;
    e.Down = down;
    Notify(e);
    s.MouseHeld[b] = down;
    (down ? s.MouseDown : s.MouseUp)[b] = true;
    // Mouse buttons also read as keys, so named buttons can map to them.
    const int key = static_cast<int>(EKeyCode::Mouse0) + button;
    if (down)
    {
        s.KeysHeld.insert(key);
        s.KeysDown.insert(key);
    }
    else
    {
        s.KeysHeld.erase(key);
        s.KeysUp.insert(key);
    }
}

void Input::SetKey(EKeyCode key, bool down)
{
    State& s = S();
    const int k = static_cast<int>(key);
    if ((s.KeysHeld.count(k) > 0) == down) return;
    InputEvent e;
    e.Kind = InputEvent::EKind::Key;
    e.Key = key;
    e.Down = down;
    Notify(e);
    if (down)
    {
        s.KeysHeld.insert(k);
        s.KeysDown.insert(k);
    }
    else
    {
        s.KeysHeld.erase(k);
        s.KeysUp.insert(k);
    }
}

void Input::SetAxis(std::string name, float value)
{
    InputEvent e;
    e.Kind = InputEvent::EKind::Axis;
    e.Name = name;
    e.Value = value;
    Notify(e);
    S().Axes[std::move(name)] = value;
}

void Input::ClearAxis(std::string_view name)
{
    auto& axes = S().Axes;
    if (auto it = axes.find(name); it != axes.end()) axes.erase(it);
}

void Input::MapButton(std::string name, EKeyCode key)
{
    auto [b, e] = S().Buttons.equal_range(name);
    for (auto it = b; it != e; ++it)
        if (it->second == key) return;
    S().Buttons.emplace(std::move(name), key);
}

void Input::ClearButtonMap() { S().Buttons.clear(); }

void Input::Apply(const InputEvent& e)
{
    switch (e.Kind)
    {
    case InputEvent::EKind::TouchDown:
        TouchDown(e.Finger, e.Position);
        break;
    case InputEvent::EKind::TouchMove:
        TouchMove(e.Finger, e.Position);
        break;
    case InputEvent::EKind::TouchUp:
        TouchUp(e.Finger);
        break;
    case InputEvent::EKind::TouchCancel:
        TouchCancel(e.Finger);
        break;
    case InputEvent::EKind::Tap:
        break; // needs the widget tree; handled by the script player
    case InputEvent::EKind::Key:
        SetKey(e.Key, e.Down);
        break;
    case InputEvent::EKind::Axis:
        SetAxis(e.Name, e.Value);
        break;
    case InputEvent::EKind::MouseMove:
        SetMousePosition(e.Position);
        break;
    case InputEvent::EKind::MouseButton:
        SetMouseButton(e.Finger, e.Down);
        break;
    }
}

void Input::SetObserver(std::function<void(const InputEvent&)> observer)
{
    S().Observer = std::move(observer);
}

void Input::Reset()
{
    // Everything goes, the recorder's observer included.
    State& s = S();
    s = State{};
    DefaultButtons(s);
}

} // namespace Engine
