#pragma once
// The city map's HUD, shown with no context when the map scene starts.
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Game::GUI
{

class HUDMapControl : public HUDControl
{
};

} // namespace Game::GUI
