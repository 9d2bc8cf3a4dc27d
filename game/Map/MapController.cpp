#include "game/Map/MapController.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MapController, "Game.Gameplay.MapController", BaseBehaviour);

void MapController::Initialize(User::User* user)
{
    m_User = user;
    m_IsInitialized = true;
}

void MapController::Deinitialize()
{
    m_IsInitialized = false;
    m_User = nullptr;
}

} // namespace Game::Gameplay
