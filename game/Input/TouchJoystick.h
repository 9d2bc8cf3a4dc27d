#pragma once
// The floating movement joystick: the pivot is where the finger lands, the move is the finger's
// offset from it, scaled to a length of at most 1 at the joystick graphic's radius.
#include "engine/core/ObjectRef.h"
#include "engine/ui/RectTransform.h"
#include "game/Input/TouchArea.h"

namespace Game::InputModule
{

class TouchJoystick : public TouchArea
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    Engine::Vector2 Move() const { return m_Move; }
    Engine::Vector2 Pivot() const { return m_Pivot; }
    float MaxDistance() const { return m_MaxDistance; }
    Engine::UI::RectTransform* JoystickRect() const { return m_JoystickRect.Get(); }
    void SetJoystickRect(Engine::UI::RectTransform* rect) { m_JoystickRect.Set(rect); }

    void OnInitialize() override;
    void OnTouchBegin(const Engine::Touch& touch) override;
    void OnTouchMove(const Engine::Touch& touch, Engine::Vector2 delta) override;
    void OnTouchEnd(const Engine::Touch& touch) override;

private:
    Engine::ObjectRef<Engine::UI::RectTransform> m_JoystickRect;
    float m_MaxDistance = 0;
    Engine::Vector2 m_Move;
    Engine::Vector2 m_Pivot;
};

} // namespace Game::InputModule
