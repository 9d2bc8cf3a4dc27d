/*
 * Holds one shared input state that the host feeds and game code polls. BeginFrame must come first
 * in a frame: it drops what lasts one frame, turns pending lifts into ended touches and replays
 * deferred touches; the events fed after it then change the state. Touch events pass through
 * FeedTouch, which applies, defers or refuses them, while mouse, key and axis events have their
 * own setters. An accepted event is also passed to the observer, and Apply sends a stored event
 * down these same paths. Touches live in slots, and readers get a copy of them that is rebuilt
 * after a change.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_set>
#include <utility>

namespace Engine
{

namespace
{

struct KeyName
{
    EKeyCode Key;
    const char* Name;
};

// The one table behind KeyCodeName and ParseKeyCode, built on first use and searched from the
// front. A key missing here has no name, so ParseKeyCode cannot find it and SetKey refuses it.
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
        // Digits, letters and function keys are added by counting up from the first code, so each
        // run must stay contiguous in EKeyCode: Alpha0 is 48, so i = 9 gives 57, which is Alpha9.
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

// A touch with the bookkeeping readers do not see. A finger that lands and lifts within one frame
// keeps the phase Began, and the pending flag carries the lift over to the next BeginFrame.
struct TouchSlot
{
    Touch T;
    bool EndPending = false; // lifted in the frame it landed
    bool CancelPending = false;
    bool BeganThisFrame = false;
};

// The held members last until a release. The down and up members last until the next BeginFrame,
// and one key can be in both when it is pressed and released within a frame.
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
    // A multimap, since one name may have several keys; the transparent comparison lets a
    // string_view be looked up without building a string.
    std::multimap<std::string, EKeyCode, std::less<>> Buttons;
    ECursorLockMode Lock = ECursorLockMode::None;
    bool CursorVisible = true;
    bool TouchSupported = true;
    std::function<void(const InputEvent&)> Observer;
    /// Touch events that wait for the next frame, in the order they were fed.
    std::vector<InputEvent> Deferred;
};

// Clears first, so the result is the same whatever was mapped before. Fire1 gets two keys and
// reads as pressed with either.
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

// Created on first use with the default buttons already mapped. That setup runs once, which is why
// Reset has to map them again itself.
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

// Copies the slots in landing order. Iterators and element references taken from Touches() may
// dangle after this, so readers should not keep them across a feeding call or BeginFrame.
void Rebuild(State& s)
{
    s.Touches.clear();
    for (auto& slot : s.Slots)
        s.Touches.push_back(slot.T);
}

// A finger has at most one slot, because DoTouchDown adds one only when this finds none. The
// pointer is good until Slots changes.
TouchSlot* FindSlot(State& s, int finger)
{
    for (auto& slot : s.Slots)
        if (slot.T.FingerId == finger) return &slot;
    return nullptr;
}

// The setters for mouse, keys and axes call this before they change the state, so an observer that
// reads Input there still sees the old values.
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

// A code without a name also gives "None", so that result alone does not prove the key was None;
// SetKey tells the two apart by parsing the name back.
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
// Takes a position in the list, not a finger id. An index out of range gives a default Touch,
// which has finger 0 and phase Began, so check TouchCount() first.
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

// True while at least one mapped key is held. An unmapped name gives an empty range and so false.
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

// One released key is enough: with both Fire1 keys held, letting go of LeftControl makes this true
// for the frame while GetButton stays true through Mouse0.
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
    // A value set by the host wins over the keys and the mouse, even when it is 0, and stays until
    // ClearAxis or Reset.
    if (auto it = s.Axes.find(name); it != s.Axes.end()) return it->second;
    // Mouse movement reads like the desktop convention: a tenth of the pixels moved this frame.
    constexpr float MOUSE_SENSITIVITY = 0.1f;
    // Opposite keys cancel out: D and A together give 1 - 1 = 0. Held keys count, so a key pressed
    // and released within one frame adds nothing.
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

namespace
{

// True from the moment a lift is accepted, though the phase may still be Began. Later moves and
// lifts are refused on this, and a new landing has to wait until BeginFrame drops the slot.
bool Lifted(const TouchSlot& slot)
{
    return slot.EndPending || slot.CancelPending || slot.T.Phase == ETouchPhase::Ended ||
           slot.T.Phase == ETouchPhase::Canceled;
}

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool IsLift(InputEvent::EKind kind)
{
    return kind == InputEvent::EKind::TouchUp || kind == InputEvent::EKind::TouchCancel;
}

// Deferred counts as accepted for the caller of FeedTouch; only Refused makes it return false.
enum class ETouchResult
{
    Applied,
    Deferred, // waits for the next frame
    Refused
};

ETouchResult DoTouchMove(State& s, int finger, Vector2 position)
{
    TouchSlot* slot = FindSlot(s, finger);
    if (!slot || Lifted(*slot)) return ETouchResult::Refused;
    // The movement adds up over the frame: from x = 10, moves to 15 and then 12 leave a delta of 5
    // + (-3) = 2.
    slot->T.DeltaPosition += position - slot->T.Position;
    slot->T.Position = position;
    // A touch that landed in this frame stays Began however far it moves, so readers do not miss
    // the landing. A move to the same place leaves a resting touch Stationary.
    if (!slot->BeganThisFrame && slot->T.DeltaPosition != Vector2::Zero()) slot->T.Phase = ETouchPhase::Moved;
    return ETouchResult::Applied;
}

ETouchResult DoTouchDown(State& s, int finger, Vector2 position)
{
    if (TouchSlot* slot = FindSlot(s, finger))
        // A finger already down moves there; one that lifted in this frame lands in the next.
        return Lifted(*slot) ? ETouchResult::Deferred : DoTouchMove(s, finger, position);
    TouchSlot slot;
    slot.T.FingerId = finger;
    slot.T.Position = position;
    slot.T.Phase = ETouchPhase::Began;
    slot.BeganThisFrame = true;
    s.Slots.push_back(slot);
    return ETouchResult::Applied;
}

// A touch from an earlier frame ends at once. One that landed in this frame only gets its flag,
// and BeginFrame gives it the phase Ended or Canceled for the next frame.
ETouchResult DoTouchLift(State& s, int finger, bool cancel)
{
    TouchSlot* slot = FindSlot(s, finger);
    if (!slot || Lifted(*slot)) return ETouchResult::Refused;
    if (slot->BeganThisFrame)
        (cancel ? slot->CancelPending : slot->EndPending) = true;
    else
        slot->T.Phase = cancel ? ETouchPhase::Canceled : ETouchPhase::Ended;
    return ETouchResult::Applied;
}

ETouchResult DoTouch(State& s, const InputEvent& e)
{
    using K = InputEvent::EKind;
    switch (e.Kind)
    {
    case K::TouchDown:
        return DoTouchDown(s, e.Finger, e.Position);
    case K::TouchMove:
        return DoTouchMove(s, e.Finger, e.Position);
    case K::TouchUp:
        return DoTouchLift(s, e.Finger, false);
    case K::TouchCancel:
        return DoTouchLift(s, e.Finger, true);
    default:
        return ETouchResult::Refused;
    }
}

/// Feeds one touch event. A finger with deferred events defers its later ones too, so they keep
/// their order; a move or lift behind a deferred lift is refused as it would be once played.
bool FeedTouch(const InputEvent& e)
{
    // Negative ids are not fingers (the event system's mouse is -1).
    if (e.Finger < 0 || !Finite(e.Position)) return false;
    State& s = S();
    // The last waiting event of this finger decides. With down, up, down, up fed in one frame, the
    // second down is deferred and the second up waits behind it; a third up finds a lift there and
    // is refused.
    const InputEvent* lastDeferred = nullptr;
    for (const InputEvent& d : s.Deferred)
        if (d.Finger == e.Finger) lastDeferred = &d;
    ETouchResult result = ETouchResult::Deferred;
    if (lastDeferred)
    {
        if (IsLift(lastDeferred->Kind) && e.Kind != InputEvent::EKind::TouchDown) return false;
    }
    else
        result = DoTouch(s, e);
    if (result == ETouchResult::Refused) return false;
    if (result == ETouchResult::Deferred) s.Deferred.push_back(e);
    // A deferred event is reported now, when it is fed, and not again when BeginFrame replays it.
    // A recording thus holds it once, at its original time.
    Notify(e);
    Rebuild(s);
    return true;
}

InputEvent TouchEvent(InputEvent::EKind kind, int finger, Vector2 position = {})
{
    InputEvent e;
    e.Kind = kind;
    e.Finger = finger;
    e.Position = position;
    return e;
}

} // namespace

// Order matters here: ended slots must go before the deferred events are replayed, or a new
// landing of the same finger would find its old slot and wait again.
void Input::BeginFrame()
{
    State& s = S();
    std::vector<TouchSlot> kept;
    for (auto& slot : s.Slots)
    {
        // An ended touch has been readable for its one frame and is dropped.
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
    // Deferred touches play in their order; a finger whose landing waits again keeps the rest.
    std::vector<InputEvent> waiting;
    // The list is taken out whole and only what must wait again is put back. A finger that landed
    // and lifted in frame 1 shows Ended in frame 2, so a second landing fed in frame 1 is put back
    // once and lands in frame 3.
    for (const InputEvent& e : std::exchange(s.Deferred, {}))
    {
        // Once one event of a finger waits, its later ones must wait too, or a move or lift would
        // reach the old touch instead of the new one.
        const bool blocked = std::any_of(waiting.begin(), waiting.end(),
                                         [&](const InputEvent& w) { return w.Finger == e.Finger; });
        if (blocked || DoTouch(s, e) == ETouchResult::Deferred) waiting.push_back(e);
    }
    s.Deferred = std::move(waiting);
    Rebuild(s);
    s.MouseDelta = Vector2::Zero();
    s.MouseDown.fill(false);
    s.MouseUp.fill(false);
    s.KeysDown.clear();
    s.KeysUp.clear();
}

bool Input::TouchDown(int finger, Vector2 position)
{
    return FeedTouch(TouchEvent(InputEvent::EKind::TouchDown, finger, position));
}

bool Input::TouchMove(int finger, Vector2 position)
{
    return FeedTouch(TouchEvent(InputEvent::EKind::TouchMove, finger, position));
}

bool Input::TouchUp(int finger) { return FeedTouch(TouchEvent(InputEvent::EKind::TouchUp, finger)); }

bool Input::TouchCancel(int finger) { return FeedTouch(TouchEvent(InputEvent::EKind::TouchCancel, finger)); }

bool Input::HasDeferredTouches() { return !S().Deferred.empty(); }

bool Input::SetMousePosition(Vector2 position)
{
    if (!Finite(position)) return false;
    State& s = S();
    InputEvent e;
    e.Kind = InputEvent::EKind::MouseMove;
    e.Position = position;
    Notify(e);
    // Adds to the delta, so several moves in one frame give their sum. It must run before the
    // position is overwritten.
    s.MouseDelta += position - s.Mouse;
    s.Mouse = position;
    return true;
}

bool Input::SetMouseButton(int button, bool down)
{
    if (!ValidButton(button)) return false;
    State& s = S();
    const auto b = static_cast<size_t>(button);
    // A repeated state is refused, so the down flag marks a real change and a held button does not
    // set it again.
    if (s.MouseHeld[b] == down) return false;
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
    return true;
}

bool Input::SetKey(EKeyCode key, bool down)
{
    // Only keys with a name: a recording must be able to write the key down.
    if (ParseKeyCode(KeyCodeName(key)) != key) return false;
    State& s = S();
    const int k = static_cast<int>(key);
    // Repeats of a held key stop here, so GetKeyDown is true only in the frame of the press.
    if ((s.KeysHeld.count(k) > 0) == down) return false;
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
    return true;
}

bool Input::SetAxis(std::string name, float value)
{
    if (!std::isfinite(value)) return false;
    InputEvent e;
    e.Kind = InputEvent::EKind::Axis;
    // Copied, not moved, because the name is still needed as the map key below.
    e.Name = name;
    e.Value = value;
    Notify(e);
    S().Axes[std::move(name)] = value;
    return true;
}

void Input::ClearAxis(std::string_view name)
{
    auto& axes = S().Axes;
    // Found first and then erased by iterator, as erasing by a string_view key needs C++23. The
    // observer is not told about a cleared axis.
    if (auto it = axes.find(name); it != axes.end()) axes.erase(it);
}

// Mapping the same pair again changes nothing. The name is moved only at the end, after the search
// has finished with it.
void Input::MapButton(std::string name, EKeyCode key)
{
    auto [b, e] = S().Buttons.equal_range(name);
    for (auto it = b; it != e; ++it)
        if (it->second == key) return;
    S().Buttons.emplace(std::move(name), key);
}

void Input::ClearButtonMap() { S().Buttons.clear(); }

// Uses the same feeding calls as a live host, so the checks and the observer apply to replayed
// events as well.
bool Input::Apply(const InputEvent& e)
{
    using K = InputEvent::EKind;
    switch (e.Kind)
    {
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
    case K::TouchCancel:
        return FeedTouch(e);
    case K::Tap:
    case K::WidgetDown:
    case K::WidgetUp:
    case K::Command:
        return false; // needs the widget tree or the host; handled by the script player
    case K::Key:
        return SetKey(e.Key, e.Down);
    case K::Axis:
        return SetAxis(e.Name, e.Value);
    case K::MouseMove:
        return SetMousePosition(e.Position);
    case K::MouseButton:
        return SetMouseButton(e.Finger, e.Down);
    }
    return false;
}

void Input::SetObserver(std::function<void(const InputEvent&)> observer)
{
    S().Observer = std::move(observer);
}

void Input::Reset()
{
    // Everything goes, the recorder's observer included.
    State& s = S();
    // A fresh State has an empty button map, so the defaults must be put back after the
    // assignment.
    s = State{};
    DefaultButtons(s);
}

} // namespace Engine
