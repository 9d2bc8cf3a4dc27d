/*
 * Keeps the latest finger delta for polling through Move() and also sends it to Moving()
 * listeners.
 */
#include "game/Input/TouchPad.h"

#include "engine/core/TypeRegistry.h"

namespace Game::InputModule
{

NJ_REGISTER_TYPE(TouchPad, "Game.InputModule.TouchPad", TouchArea);

void TouchPad::OnTouchBegin(const Engine::Touch&) { m_Move = Engine::Vector2::Zero(); }

// A resting finger must clear the move, or the last delta would be read again every frame.
void TouchPad::OnTouchStationary(const Engine::Touch&) { m_Move = Engine::Vector2::Zero(); }

void TouchPad::OnTouchMove(const Engine::Touch&, Engine::Vector2 delta)
{
    m_Move = delta;
    m_Moving.Invoke(delta);
}

void TouchPad::OnTouchEnd(const Engine::Touch&) { m_Move = Engine::Vector2::Zero(); }

} // namespace Game::InputModule
