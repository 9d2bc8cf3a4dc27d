/*
 * Turns the engine's touch list into begin, hold, move and end hooks for one finger at a time.
 * OnFrame does nothing until Initialize has fixed the area. From then on each frame picks at most
 * one touch, updates the tracked finger and its last position, and calls the hook for the touch's
 * phase.
 */
#include "game/Input/TouchArea.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace Game::InputModule
{

NJ_REGISTER_TYPE(TouchArea, "Game.InputModule.TouchArea", Engine::Component);

// A pure virtual destructor still needs a body, because derived destructors call it.
TouchArea::~TouchArea() = default;

void TouchArea::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_Side);
    NJ_FIELD(v, m_Size);
    NJ_FIELD(v, m_Sensitivity);
}

void TouchArea::Initialize(ESide side, FingerTest isValidFingerID, float scaleFactor, float sensitivity)
{
    m_IsValidFingerID = std::move(isValidFingerID);
    m_Side = side;
    m_ScaleFactor = scaleFactor;
    const float width = static_cast<float>(Engine::UI::Display::Width());
    const float height = static_cast<float>(Engine::UI::Display::Height());
    const float areaWidth = m_Size * width;
    // A right-hand area sits against the right edge: on a 1920 pixel wide screen with a share of
    // 0.25 it starts at 1440 and is 480 wide.
    m_AreaRect = {side == ESide::Left ? 0.0f : width - areaWidth, 0.0f, areaWidth, height};
    if (sensitivity > 0) m_Sensitivity = sensitivity;
    // Runs after the scale and rectangle are set because overrides may read them, as the joystick
    // does with the scale.
    OnInitialize();
    m_IsInitialized = true;
}

void TouchArea::OnFrame(float)
{
    if (m_IsInitialized) UpdateTouch();
}

void TouchArea::Forget()
{
    m_LastFingerID = -1;
    m_LastPosition = Engine::Vector2::Zero();
}

void TouchArea::UpdateTouch()
{
    const std::vector<Engine::Touch>& touches = Engine::Input::Touches();
    if (touches.empty()) return;

    const Engine::Touch* chosen = nullptr;
    for (const Engine::Touch& touch : touches)
    {
        if (m_IsValidFingerID && !m_IsValidFingerID(touch.FingerId)) continue;
        // A tracked finger still counts after sliding out of the area; a new one has to be inside.
        if (m_AreaRect.Contains(touch.Position) || touch.FingerId == m_LastFingerID)
        {
            chosen = &touch;
            break;
        }
    }
    if (!chosen)
    {
        Forget();
        return;
    }

    // Hooks get a copy: the list belongs to the input layer.
    const Engine::Touch touch = *chosen;
    switch (touch.Phase)
    {
    case Engine::ETouchPhase::Began:
        m_LastFingerID = touch.FingerId;
        m_LastPosition = touch.Position;
        m_IsInitialMove = true;
        OnTouchBegin(touch);
        break;
    case Engine::ETouchPhase::Stationary:
        m_LastFingerID = touch.FingerId;
        m_LastPosition = touch.Position;
        OnTouchStationary(touch);
        break;
    case Engine::ETouchPhase::Ended:
    case Engine::ETouchPhase::Canceled:
        // Cleared before the hook, so FingerID() already gives -1 there.
        Forget();
        OnTouchEnd(touch);
        break;
    case Engine::ETouchPhase::Moved:
        if (m_IsInitialMove)
        {
            // The first move after Began only sets a new starting point, so the distance covered
            // until then is left out of the deltas.
            m_LastPosition = touch.Position;
            m_IsInitialMove = false;
        }
        else
        {
            OnTouchMove(touch, touch.Position - m_LastPosition);
            m_LastPosition = touch.Position;
        }
        break;
    }
}

} // namespace Game::InputModule
