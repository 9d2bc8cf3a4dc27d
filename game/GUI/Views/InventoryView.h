#pragma once
// The mission inventory view, opened from the player panel; its cells come with the shops and the
// equipment screen.
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class InventoryView : public View
{
};

} // namespace Game::GUI
