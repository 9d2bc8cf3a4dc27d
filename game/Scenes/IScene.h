#pragma once
// The root object of a scene: the loading screen hands it the scene data, waits until it is ready and
// starts it; before the next load it tears the scene's objects down.
#include "game/Scenes/SceneData.h"

namespace Game::InputModule
{
class InputController;
}

namespace Game
{

class IScene
{
public:
    virtual ~IScene() = default;
    /// The scene may be started.
    virtual bool IsReady() const = 0;
    /// The record the scene was initialised with; none for the start scene.
    virtual const SceneData* Data() const = 0;
    /// The scene's touch-input controller, or none.
    virtual ::Game::InputModule::InputController* InputController() const = 0;
    /// Begins bringing the scene up; may complete over several frames. The scene keeps a copy.
    virtual void Initialize(const SceneData* data) = 0;
    /// Tears the scene's objects down before the scene is unloaded.
    virtual void Deinitialize() = 0;
    /// The scene has been reported ready and now runs.
    virtual void Start() = 0;
};

} // namespace Game
