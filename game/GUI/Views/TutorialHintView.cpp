/*
 * Reads the hint type out of the context the view was opened with.
 */
#include "game/GUI/Views/TutorialHintView.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(TutorialHintView, "Game.GUI.TutorialHintView", View);

EGameplayHintType TutorialHintView::HintType() const
{
    // Given a pointer, any_cast returns null instead of throwing when the context is empty or
    // holds another type.
    const auto* type = std::any_cast<EGameplayHintType>(&Context());
    return type ? *type : EGameplayHintType::None;
}

} // namespace Game::GUI
