/*
 * Selects whether InputController reads its touch areas or the engine's axes.
 */
#pragma once

namespace Game::InputModule
{

enum class EControlType : int
{
    KeyboardMouse = 0,
    Touch = 1
};

} // namespace Game::InputModule
