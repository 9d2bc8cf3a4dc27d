#pragma once
// The dialog that shows one tutorial hint, opened with the boxed hint type as its context.
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Views/EGameplayHintType.h"

namespace Game::GUI
{

class TutorialHintView : public View
{
public:
    /// The hint type of the context it was opened with; None without one.
    EGameplayHintType HintType() const;
};

} // namespace Game::GUI
