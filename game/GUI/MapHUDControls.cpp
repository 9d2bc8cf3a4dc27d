#include "game/GUI/MapHUDControls.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDMapPlayerControl, "Game.GUI.HUDMapPlayerControl", HUDControl);
NJ_REGISTER_TYPE(HUDHintMovement, "Game.GUI.HUDHintMovement", HUDControl);

} // namespace Game::GUI
