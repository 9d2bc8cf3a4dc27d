#include "game/Agents/NPC.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(NPC, "Game.Gameplay.NPC", Agent);
NJ_REGISTER_TYPE(AIScriptData, "Game.Gameplay.AIScriptData");
NJ_REGISTER_TYPE(AIScriptDataList, "Game.Gameplay.AIScriptDataList");

} // namespace Game::Gameplay
