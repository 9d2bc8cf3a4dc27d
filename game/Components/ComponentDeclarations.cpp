/*
 * Registers the usable-item parts as types, each naming its direct parent so that the registered
 * hierarchy matches the classes; the emotes part registers itself elsewhere.
 */
#include "engine/core/TypeRegistry.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Components/ComponentEmotes.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentActivableItemsBase, "Game.Gameplay.ComponentActivableItemsBase", AgentComponent);
NJ_REGISTER_TYPE(ComponentConsumables, "Game.Gameplay.ComponentConsumables", ComponentActivableItemsBase);
NJ_REGISTER_TYPE(ComponentGadgets, "Game.Gameplay.ComponentGadgets", ComponentActivableItemsBase);

} // namespace Game::Gameplay
