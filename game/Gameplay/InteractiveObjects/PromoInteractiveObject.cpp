#include "game/Gameplay/InteractiveObjects/PromoInteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PromoInteractiveObject, "Game.Gameplay.PromoInteractiveObject", InteractiveObject);

void PromoInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_PromoText);
}

} // namespace Game::Gameplay
