#pragma once
// The loot checklist: one cell per entry of the mission's loot list, ticked once found. The pause view
// shows and hides it.
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Game::GUI
{

class HUDMissionItemsControl : public HUDControl
{
};

} // namespace Game::GUI
