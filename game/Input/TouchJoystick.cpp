/*
 * Converts the finger's offset from its landing point into a move vector of length 0 to 1. The
 * base class drives the hooks; a held finger keeps its last move, since the stationary hook is not
 * overridden.
 */
#include "game/Input/TouchJoystick.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Game::InputModule
{

NJ_REGISTER_TYPE(TouchJoystick, "Game.InputModule.TouchJoystick", TouchArea);

void TouchJoystick::Reflect(Engine::FieldVisitor& v)
{
    TouchArea::Reflect(v);
    NJ_FIELD(v, m_JoystickRect);
}

void TouchJoystick::OnInitialize()
{
    const Engine::UI::RectTransform* rect = m_JoystickRect.Get();
    const float height = rect ? rect->GetRect().height : 0.0f;
    // Half the graphic's height in screen pixels: a height of 200 at scale 2 gives a radius of
    // 200.
    m_MaxDistance = height * ScaleFactor() * 0.5f;
}

void TouchJoystick::OnTouchBegin(const Engine::Touch& touch)
{
    m_Pivot = touch.Position;
    m_Move = Engine::Vector2::Zero();
}

// Measures from the pivot, not from the last frame, so the delta is ignored. With a radius of 200,
// an offset of (60, 80) has length 100 and gives (0.3, 0.4).
void TouchJoystick::OnTouchMove(const Engine::Touch& touch, Engine::Vector2)
{
    const Engine::Vector2 d = touch.Position - m_Pivot;
    const float length = d.Magnitude();
    const Engine::Vector2 direction = length > 1e-5f ? d / length : Engine::Vector2::Zero();
    // Without a graphic there is no radius: any offset is a full deflection.
    m_Move = m_MaxDistance > 0 ? direction * (std::min(length, m_MaxDistance) / m_MaxDistance) : direction;
}

void TouchJoystick::OnTouchEnd(const Engine::Touch&)
{
    m_Pivot = Engine::Vector2::Zero();
    m_Move = Engine::Vector2::Zero();
}

} // namespace Game::InputModule
