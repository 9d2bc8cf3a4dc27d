#pragma once
// The look pad: reports the tracked finger's movement in pixels for the frame.
#include "engine/ui/UIEvent.h"
#include "game/Input/TouchArea.h"

namespace Game::InputModule
{

class TouchPad : public TouchArea
{
public:
    Engine::Vector2 Move() const { return m_Move; }
    /// Runs with the delta of every move.
    Engine::UI::UIEvent<Engine::Vector2>& Moving() { return m_Moving; }

    void OnTouchBegin(const Engine::Touch& touch) override;
    void OnTouchStationary(const Engine::Touch& touch) override;
    void OnTouchMove(const Engine::Touch& touch, Engine::Vector2 delta) override;
    void OnTouchEnd(const Engine::Touch& touch) override;

private:
    Engine::Vector2 m_Move;
    Engine::UI::UIEvent<Engine::Vector2> m_Moving;
};

} // namespace Game::InputModule
