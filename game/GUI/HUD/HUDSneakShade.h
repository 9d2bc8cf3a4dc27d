#pragma once
// The shade over the view while the player crouches; its look comes with the screen shades.
#include "game/GUI/HUD/HUDPanels.h"

namespace Game::GUI
{

class HUDSneakShade : public HUDShade
{
};

} // namespace Game::GUI
