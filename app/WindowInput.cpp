/*
 * Keeps the keyboard, mouse and window state between events and spends it once a frame as touches.
 * Handle records held keys, adds up motion and presses action buttons at once, while Update,
 * called after the frame's events, lifts short taps and then moves the joystick and pad fingers.
 * The frame counter links the two: a press stores the frame it began in, so its finger stays down
 * for a whole frame. A virtual finger's flag is set only when TouchDown succeeds, and later moves
 * and lifts depend on that flag. Touch points are looked up in the live UI, so they follow the
 * current layout.
 */
#include "app/WindowInput.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Host
{

using Engine::Input;
using Engine::Vector2;

bool OverSelectable(Vector2 screenPoint)
{
    Engine::UI::Graphic* hit = Engine::UI::RaycastTopmost(screenPoint);
    if (!hit) return false;
    // A hit on a button's label counts too, because the walk climbs from the hit graphic through
    // its parents. A disabled selectable does not end the walk, so an enabled one further up still
    // counts.
    for (const Engine::SceneObject* o = hit->GetSceneObject(); o; o = o->Parent())
        if (const auto* s = o->GetComponent<Engine::UI::Selectable>(); s && s->IsActiveAndEnabled())
            return true;
    return false;
}

namespace
{
using K = Engine::EKeyCode;
// Indices into the table in Actions(), counted from 0: sprint 0, crouch 1, use 2, attack 3. Moving
// entries there means changing these as well.
constexpr size_t ATTACK_ACTION = 3, USE_ACTION = 2;

/// True when the object's path ends with the parts (the last part is the object's own name).
bool PathEndsWith(const Engine::SceneObject* o, const std::vector<std::string_view>& parts)
{
    // Compares from the last part upwards while climbing to the parents. The object becomes null
    // when the hierarchy is shorter than the path, which is a mismatch.
    for (size_t i = parts.size(); i-- > 0; o = o->Parent())
        if (!o || o->Name() != parts[i]) return false;
    return true;
}

// Searches depth first and tests a parent before its children, so the first match in hierarchy
// order wins.
const Engine::SceneObject* FindActive(const Engine::SceneObject* o, const std::vector<std::string_view>& parts)
{
    // An inactive object makes its whole subtree inactive, so the search can stop here.
    if (!o->ActiveInHierarchy()) return nullptr;
    if (PathEndsWith(o, parts)) return o;
    for (size_t i = 0; i < o->ChildCount(); ++i)
        if (const Engine::SceneObject* found = FindActive(o->Child(i), parts)) return found;
    return nullptr;
}
} // namespace

const std::vector<WindowAction>& WindowInput::Actions()
{
    // The use and attack entries are also the locked mouse's right and left buttons (USE_ACTION,
    // ATTACK_ACTION).
    static const std::vector<WindowAction> actions = {
        {K::LeftShift, {"InGameScreen/HUDSprint/Button"}, "sprint (hold)"},
        {K::C, {"InGameScreen/HUDCrouchControl/Button"}, "crouch / stand up"},
        {K::E,
         {"HUDInteractionControl/ButtonInteract", "HUDInteractionControl/ButtonLockpick",
          "HUDInteractionControl/ButtonBreak"},
         "use (hold to break or to use slowly)"},
        {K::Space, {"InGameScreen/HUDAttackControl/Button"}, "attack (hold)"},
        {K::Q, {"InGameScreen/HUDSneakAttackControl/Button"}, "sneak attack (from behind, crouched)"},
        {K::R, {"InGameScreen/HUDWeaponControl/Button"}, "switch weapon"},
        {K::H, {"InGameScreen/HUDHideControl/Button"}, "hide / leave the hiding place"},
        {K::V, {"InGameScreen/HUDPeakControl/Button"}, "lean around the corner"},
        {K::F, {"InGameScreen/HUDHintsForAds/Button"}, "loot scan"},
        {K::M, {"InGameScreen/HUDMapButton/Button"}, "map"},
        {K::Escape,
         {"MissionBriefingView/ButtonAccept", "ButtonContinue", "OptionsView/ButtonClose",
          "InGameScreen/HUDPauseControl/Button"},
         "pause / resume (accepts the briefing and closes a lesson's hint first)"},
    };
    return actions;
}

std::vector<std::string> WindowInput::KeyList()
{
    std::vector<std::string> lines = {"W A S D: move (once the mouse looks)", "Tab: look with the mouse (Tab again frees the cursor)",
                                      "Arrow keys: look", "Mouse, cursor free: tap what it clicks",
                                      "Left / right mouse button, cursor locked: attack / use"};
    // Letter key codes are the lower-case characters, so 'c' (99) becomes 99 - 97 + 65 = 67, 'C'.
    // An action key that is not a letter needs its own case.
    auto name = [](K key) -> std::string
    {
        switch (key)
        {
        case K::LeftShift:
            return "Left Shift";
        case K::Space:
            return "Space";
        case K::Escape:
            return "Escape";
        default:
            return std::string(1, static_cast<char>(static_cast<int>(key) - 'a' + 'A'));
        }
    };
    for (const WindowAction& a : Actions())
        lines.push_back(name(a.Key) + ": " + a.What);
    lines.push_back("Ctrl+Q or closing the window: quit (the profile is saved)");
    lines.push_back("F1-F4: navmesh, triggers, debug lines, debug labels");
    return lines;
}

std::optional<Vector2> WindowInput::LocateActiveWidget(const std::string& pathEnd)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return std::nullopt;
    // The parts are views into pathEnd, split at the slashes: "InGameScreen/HUDSprint/Button"
    // gives three parts, and "ButtonContinue" gives one, which matches an object of that name at
    // any depth.
    std::vector<std::string_view> parts;
    std::string_view rest = pathEnd;
    for (size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1))
        parts.push_back(rest.substr(0, slash));
    parts.push_back(rest);
    std::vector<Engine::Scene*> scenes;
    for (size_t i = 0; i < runtime->Scenes().SceneCount(); ++i)
        scenes.push_back(runtime->Scenes().GetSceneAt(i));
    // The persistent scene is added separately and searched last, so a match in a listed scene
    // comes first.
    scenes.push_back(&runtime->Scenes().PersistentScene());
    // Each root offers only its first active match. If that object has no RectTransform, the
    // search goes on with the next root.
    for (Engine::Scene* scene : scenes)
        if (scene)
            for (const Engine::SceneObject* root : scene->Roots())
                if (const Engine::SceneObject* o = FindActive(root, parts))
                    if (const auto* rect = o->GetComponent<Engine::UI::RectTransform>())
                        return rect->WorldRect().Center();
    return std::nullopt;
}

WindowInput::WindowInput()
    : m_Width(Engine::UI::Display::Width()), m_Height(Engine::UI::Display::Height()),
      m_Actions(Actions().size()), m_MouseActions{static_cast<int>(ATTACK_ACTION), static_cast<int>(USE_ACTION)},
      m_Locate(&WindowInput::LocateActiveWidget)
{
}

void WindowInput::PressAction(size_t i, bool down)
{
    ActionState& a = m_Actions[i];
    // Each action has its own finger, so several can be held at once: use is finger 12 and attack
    // 13.
    const int finger = ACTION_FINGER + static_cast<int>(i);
    if (down)
    {
        a.Held = true;
        if (a.FingerDown) return;
        a.ReleasePending = false;
        // The paths are tried in order, so their order in the table is a priority: Escape accepts
        // a briefing before it reaches the pause button. With no widget found the key counts as
        // held but no finger goes down.
        for (const std::string& path : Actions()[i].Widgets)
            if (const std::optional<Vector2> at = m_Locate(path))
            {
                // A refused touch leaves FingerDown false, so the later key release lifts nothing.
                a.FingerDown = Input::TouchDown(finger, *at);
                a.DownFrame = m_Frame;
                break;
            }
        return;
    }
    a.Held = false;
    if (!a.FingerDown) return;
    // The game would not see a touch that begins and ends between two ticks, so the lift is left
    // to UpdateActions.
    if (a.DownFrame == m_Frame)
    {
        a.ReleasePending = true;
        return;
    }
    Input::TouchUp(finger);
    a.FingerDown = false;
}

void WindowInput::UpdateActions()
{
    for (size_t i = 0; i < m_Actions.size(); ++i)
    {
        ActionState& a = m_Actions[i];
        // A tap in frame 5 is skipped by that frame's Update, since DownFrame is still 5. The next
        // Update runs with the counter at 6 and lifts the finger, after one tick has seen it down.
        if (!a.ReleasePending || a.DownFrame == m_Frame) continue;
        Input::TouchUp(ACTION_FINGER + static_cast<int>(i));
        a.FingerDown = a.ReleasePending = false;
    }
}

void WindowInput::SetCursorLocked(bool locked)
{
    if (locked == m_Locked) return;
    m_Locked = locked;
    Input::SetCursorLockState(locked ? Engine::ECursorLockMode::Locked : Engine::ECursorLockMode::None);
    Input::SetCursorVisible(!locked);
    if (locked)
    {
        // Must happen on locking: while the cursor is locked, Handle leaves the mouse button case
        // before the code that lifts this finger.
        if (m_MouseFingerDown) Input::TouchUp(MOUSE_FINGER);
        m_MouseFingerDown = false;
        // Locked motion is added to this position, so the engine's mouse goes on from where the
        // free cursor was.
        m_LockedMouse = Input::MousePosition();
    }
    else
    {
        LiftVirtualFingers();
    }
}

void WindowInput::Handle(const WindowEvent& e)
{
    switch (e.Kind)
    {
    case WindowEvent::EKind::Key:
        Input::SetKey(e.Key, e.Down);
        switch (e.Key)
        {
        case Engine::EKeyCode::W:
            m_W = e.Down;
            break;
        case Engine::EKeyCode::A:
            m_A = e.Down;
            break;
        case Engine::EKeyCode::S:
            m_S = e.Down;
            break;
        case Engine::EKeyCode::D:
            m_D = e.Down;
            break;
        case Engine::EKeyCode::Tab:
            if (e.Down) SetCursorLocked(!m_Locked);
            break;
        case Engine::EKeyCode::UpArrow:
            m_Up = e.Down;
            break;
        case Engine::EKeyCode::DownArrow:
            m_Down = e.Down;
            break;
        case Engine::EKeyCode::LeftArrow:
            m_Left = e.Down;
            break;
        case Engine::EKeyCode::RightArrow:
            m_Right = e.Down;
            break;
        default:
            break;
        }
        // Comparing with Held drops repeated downs and a release whose press was not recorded. The
        // mouse buttons share this state with the keys for the same actions.
        for (size_t i = 0; i < Actions().size(); ++i)
            if (Actions()[i].Key == e.Key && e.Down != m_Actions[i].Held) PressAction(i, e.Down);
        break;
    case WindowEvent::EKind::MouseMotion:
        if (m_Locked)
        {
            // Window y grows downwards and the engine's upwards, so the sign flips: a motion of 5
            // pixels up arrives as -5 and is added as +5. Several motions in one frame add up
            // until Update.
            m_PendingMotion += Vector2{e.DeltaX, -e.DeltaY};
            break;
        }
        Input::SetMousePosition(ToScreen(e.X, e.Y));
        if (m_MouseFingerDown) Input::TouchMove(MOUSE_FINGER, ToScreen(e.X, e.Y));
        break;
    case WindowEvent::EKind::MouseButton:
        Input::SetMouseButton(e.Button, e.Down);
        if (m_Locked && (e.Button == 0 || e.Button == 1))
        {
            // Button 0 maps to attack and button 1 to use, and both go through the same
            // PressAction as the keys.
            const size_t action = static_cast<size_t>(m_MouseActions[e.Button]);
            if (e.Down != m_Actions[action].Held) PressAction(action, e.Down);
            break;
        }
        if (m_Locked || e.Button != 0) break;
        Input::SetMousePosition(ToScreen(e.X, e.Y));
        // The flag pairs each lift with an accepted touch, so a release without one sends nothing.
        if (e.Down && !m_MouseFingerDown)
            m_MouseFingerDown = Input::TouchDown(MOUSE_FINGER, ToScreen(e.X, e.Y));
        else if (!e.Down && m_MouseFingerDown)
        {
            Input::TouchUp(MOUSE_FINGER);
            m_MouseFingerDown = false;
        }
        break;
    case WindowEvent::EKind::Resize:
        // An empty size is ignored and the last usable one kept, since landing points and reach
        // are computed from it.
        if (e.Width <= 0 || e.Height <= 0) break;
        m_Width = e.Width;
        m_Height = e.Height;
        Engine::Screen::SetResolution(e.Width, e.Height);
        Engine::UI::Display::SetSize(e.Width, e.Height);
        // The halves moved: the virtual fingers land again where they now belong.
        LiftVirtualFingers();
        break;
    }
}

void WindowInput::Update()
{
    // Must run before the counter moves on, or a tap made in this frame's events would be lifted
    // before the game ticks.
    UpdateActions();
    ++m_Frame;
    const Vector2 arrows{(m_Right ? 1.0f : 0.0f) - (m_Left ? 1.0f : 0.0f), (m_Up ? 1.0f : 0.0f) - (m_Down ? 1.0f : 0.0f)};
    // Arrows join the mouse motion, so both drive the pad finger: Right and Up together add (8, 8)
    // a frame. This also works with the cursor free.
    m_PendingMotion += arrows * ARROW_LOOK;
    UpdateJoystick();
    UpdatePad();
}

Vector2 WindowInput::HeldDirection() const
{
    const Vector2 d{(m_D ? 1.0f : 0.0f) - (m_A ? 1.0f : 0.0f), (m_W ? 1.0f : 0.0f) - (m_S ? 1.0f : 0.0f)};
    const float length = d.Magnitude();
    // Diagonals are no longer than straight directions: W and D give (0.71, 0.71). Opposite keys
    // cancel to zero, which is returned without dividing and counts as no key held.
    return length > 0 ? d / length : Vector2::Zero();
}

std::optional<Vector2> WindowInput::Landing(bool leftHalf) const
{
    const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
    const float x0 = leftHalf ? 0.0f : w * 0.5f;
    // The preferred point: low on the joystick half (room to move in every direction), in the middle
    // of the pad half; then the nearest free point of a grid over the half's inner part.
    const Vector2 preferred = leftHalf ? Vector2{w * 0.25f, h * 0.35f} : Vector2{w * 0.75f, h * 0.5f};
    if (!OverSelectable(preferred)) return preferred;
    constexpr int STEPS = 8;
    std::optional<Vector2> best;
    float bestDistance = 0;
    // Steps 1 to 7 of 8 leave out the half's borders. At 1280 by 720 the left half is tried at x
    // 80 to 560 and y 90 to 630.
    for (int i = 1; i < STEPS; ++i)
        for (int j = 1; j < STEPS; ++j)
        {
            const Vector2 p{x0 + w * 0.5f * static_cast<float>(i) / STEPS, h * static_cast<float>(j) / STEPS};
            const float d = (p - preferred).Magnitude();
            // The distance is tested first, which spares a raycast for points that could not win.
            // On a tie the earlier point stays.
            if ((best && d >= bestDistance) || OverSelectable(p)) continue;
            best = p;
            bestDistance = d;
        }
    // Empty when every point tried is covered; the callers then put no finger down.
    return best;
}

void WindowInput::LiftVirtualFingers()
{
    if (m_JoystickDown) Input::TouchUp(JOYSTICK_FINGER);
    if (m_PadDown) Input::TouchUp(PAD_FINGER);
    m_JoystickDown = m_PadDown = false;
    // Motion gathered before the lift is dropped, so it does not turn the view after a resize or
    // an unlock.
    m_PendingMotion = Vector2::Zero();
}

void WindowInput::UpdateJoystick()
{
    const Vector2 direction = HeldDirection();
    if (direction == Vector2::Zero())
    {
        if (m_JoystickDown) Input::TouchUp(JOYSTICK_FINGER);
        m_JoystickDown = false;
        return;
    }
    // At a height of 720 the reach is 144 pixels: the finger lands in one frame, moves 72 in the
    // next and 144 in the third.
    const float reach = JOYSTICK_REACH * static_cast<float>(m_Height);
    if (!m_JoystickDown)
    {
        const std::optional<Vector2> at = Landing(true);
        // With no free point or a refused touch the flag stays false, so the next frame tries
        // again while the keys are held.
        if (!at || !Input::TouchDown(JOYSTICK_FINGER, *at)) return;
        m_JoystickDown = true;
        m_JoystickAnchor = *at;
        m_JoystickStep = 0;
        return;
    }
    // A touch area takes a finger's first move as its new reference only, so the finger first steps
    // half way and then reaches out: from the second move on, the offset from the landing point is
    // the deflection.
    if (m_JoystickStep == 0)
    {
        Input::TouchMove(JOYSTICK_FINGER, m_JoystickAnchor + direction * (reach * 0.5f));
        m_JoystickStep = 1;
        // Zero differs from any held direction, so the next frame is sure to send the full move.
        m_JoystickDirection = Vector2::Zero();
        return;
    }
    // The finger rests at full reach while the direction stays the same; only a change sends a
    // move, measured from the anchor again.
    if (direction == m_JoystickDirection) return;
    m_JoystickDirection = direction;
    Input::TouchMove(JOYSTICK_FINGER, m_JoystickAnchor + direction * reach);
}

void WindowInput::UpdatePad()
{
    const Vector2 motion = m_PendingMotion;
    // Cleared before any return below, so motion is used in one frame only, even when the finger
    // cannot land.
    m_PendingMotion = Vector2::Zero();
    if (motion == Vector2::Zero()) return;
    if (m_Locked)
    {
        // Done before the finger is handled, so the engine's mouse position follows the motion
        // even when no landing point is free.
        m_LockedMouse += motion;
        Input::SetMousePosition(m_LockedMouse);
    }
    if (!m_PadDown)
    {
        const std::optional<Vector2> at = Landing(false);
        if (!at || !Input::TouchDown(PAD_FINGER, *at)) return;
        m_PadDown = true;
        m_PadPosition = *at;
        // The motion that brings the finger down only lands it; turning starts with the next
        // frame's motion.
        return;
    }
    m_PadPosition += motion;
    Input::TouchMove(PAD_FINGER, m_PadPosition);
    const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
    // At 1280 by 720 the margin is 72 pixels, so a stroke may run between x 712 and 1208 and
    // between y 72 and 648.
    const float margin = PAD_MARGIN * h;
    const bool nearEdge = m_PadPosition.x < w * 0.5f + margin || m_PadPosition.x > w - margin ||
                          m_PadPosition.y < margin || m_PadPosition.y > h - margin;
    if (!nearEdge) return;
    // Lifts and lands again; the landing waits for the next frame, so both count.
    Input::TouchUp(PAD_FINGER);
    m_PadDown = false;
    if (const std::optional<Vector2> at = Landing(false); at && Input::TouchDown(PAD_FINGER, *at))
    {
        m_PadDown = true;
        m_PadPosition = *at;
    }
}

} // namespace Host
