#pragma once
// User-interface utilities of the map's menus: an area that reports each time it is selected, and the
// removal of a button's click listeners.
#include <functional>

#include "engine/ui/Selectable.h"

namespace Game::Gameplay
{

class SelectableArea : public Engine::UI::Selectable
{
public:
    /// Runs each time the area is selected; may be empty.
    std::function<void()> Selected;

    void OnSelect(Engine::UI::BaseEventData& e) override;
};

class GUIUtils
{
public:
    /// Removes every click listener the code added; a missing button is ignored.
    static void RemoveAllListeners(Engine::UI::Button* button);
};

} // namespace Game::Gameplay
