#pragma once
// The HUD's interaction buttons: use, hold, lock-pick and break, with the hints that explain a refused
// use. Shown by the screen controller with the interactive object in reach as context (none shows no
// buttons).
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Game::GUI
{

class HUDInteractionControl : public HUDControl
{
};

} // namespace Game::GUI
