#pragma once
// The city map's camera: brought up with the map and the scene's touch input, whose touch-pad move it
// reads every frame while it is up.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::InputModule
{
class InputController;
}

namespace Game::Gameplay
{

class MapController;

class MapCameraController : public BaseBehaviour
{
public:
    void Initialize(MapController* map, InputModule::InputController* input);
    void Deinitialize();

    bool IsInitialized() const { return m_IsInitialized; }
    MapController* Map() const { return m_Map.Get(); }
    InputModule::InputController* Input() const { return m_Input.Get(); }
    /// The touch-pad move read in the last frame.
    Engine::Vector2 LastMove() const { return m_LastMove; }

    void OnFrame(float dt) override;

private:
    Engine::Ref<MapController> m_Map;
    Engine::Ref<InputModule::InputController> m_Input;
    Engine::Vector2 m_LastMove;
    bool m_IsInitialized = false;
};

} // namespace Game::Gameplay
