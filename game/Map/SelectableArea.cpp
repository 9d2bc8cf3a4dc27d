/*
 * Selection is first handled by the base class and then reported through the stored callback; a
 * separate helper clears a button's click listeners, tolerating a null button.
 */
#include "game/Map/SelectableArea.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SelectableArea, "Game.Gameplay.SelectableArea", Engine::UI::Selectable);

void SelectableArea::OnSelect(Engine::UI::BaseEventData& e)
{
    Selectable::OnSelect(e);
    // A copy: the callback may replace itself.
    if (std::function<void()> selected = Selected) selected();
}

void GUIUtils::RemoveAllListeners(Engine::UI::Button* button)
{
    if (button) button->OnClick().RemoveAllListeners();
}

} // namespace Game::Gameplay
