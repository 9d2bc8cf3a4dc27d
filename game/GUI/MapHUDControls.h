#pragma once
// The city map's HUD panels: the player panel (its content comes with the map's player screen) and the
// movement hint, shown after the menu tutorial until the player moves the map.
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Game::GUI
{

class HUDMapPlayerControl : public HUDControl
{
};

class HUDHintMovement : public HUDControl
{
};

} // namespace Game::GUI
