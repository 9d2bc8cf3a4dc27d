#pragma once
// The mission inventory list: a grid of the items the player has picked up in this mission. The
// pause view and the inventory view show and hide it.
#include "game/GUI/BaseLogic/GUIBehaviour.h"

namespace Game::GUI
{

class InventoryControl : public GUIBehaviour
{
};

} // namespace Game::GUI
