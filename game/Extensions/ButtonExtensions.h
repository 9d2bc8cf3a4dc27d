#pragma once
// Null-safe click listeners of UI buttons.
#include <functional>

#include "engine/ui/Selectable.h"

namespace Game::ButtonExtensions
{

/// Adds a click handler; nothing for a missing button. Returns the listener's id, or 0.
inline int AddClickListener(Engine::UI::Button* button, std::function<void()> handler)
{
    return button ? button->OnClick().AddListener(std::move(handler)) : 0;
}

/// Removes every click handler that code added (scene-wired ones stay); nothing for a missing button.
inline void RemoveAllListeners(Engine::UI::Button* button)
{
    if (button) button->OnClick().RemoveAllListeners();
}

} // namespace Game::ButtonExtensions
