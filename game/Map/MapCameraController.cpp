#include "game/Map/MapCameraController.h"

#include "engine/core/TypeRegistry.h"
#include "game/Input/InputController.h"
#include "game/Map/MapController.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MapCameraController, "Game.Gameplay.MapCameraController", BaseBehaviour);

void MapCameraController::Initialize(MapController* map, InputModule::InputController* input)
{
    m_Map.Reset(map);
    m_Input.Reset(input);
    m_IsInitialized = true;
}

void MapCameraController::Deinitialize()
{
    m_IsInitialized = false;
    m_Map.Reset();
    m_Input.Reset();
    m_LastMove = {};
}

void MapCameraController::OnFrame(float)
{
    if (!m_IsInitialized) return;
    const InputModule::InputController* input = m_Input.Get();
    m_LastMove = input ? input->GetTouchPadMove() : Engine::Vector2{};
}

} // namespace Game::Gameplay
