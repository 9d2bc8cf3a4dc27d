#include "game/GUI/HUDMapControl.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDMapControl, "Game.GUI.HUDMapControl", HUDControl);

} // namespace Game::GUI
