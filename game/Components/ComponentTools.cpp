#include "game/Components/ComponentTools.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentTools, "Game.Gameplay.ComponentTools", AgentComponent);

} // namespace Game::Gameplay
