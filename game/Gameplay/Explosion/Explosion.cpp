#include "game/Gameplay/Explosion/Explosion.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Explosion, "Game.Gameplay.Explosion", BaseBehaviour);

} // namespace Game::Gameplay
