/*
 * Exposes the volume's kind to reflection; the class has no setter, so code can only read it
 * through Type().
 */
#include "game/Camera/CameraPostProcessing.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CameraPostProcessing, "Game.Gameplay.CameraPostProcessing", BaseBehaviour);

void CameraPostProcessing::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Type);
}

} // namespace Game::Gameplay
