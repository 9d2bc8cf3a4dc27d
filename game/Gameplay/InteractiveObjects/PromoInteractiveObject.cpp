#include "game/Gameplay/InteractiveObjects/PromoInteractiveObject.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PromoInteractiveObject, "Game.Gameplay.PromoInteractiveObject", InteractiveObject);

} // namespace Game::Gameplay
