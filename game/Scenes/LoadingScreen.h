#pragma once
// Covers the screen while a scene changes: tears the old scene down, empties the message bus, loads
// the new scene with a progress bar, hands its root the scene data, waits until it is ready, starts it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Scenes/SceneData.h"

namespace Engine
{
class Scene;
class SceneLoadOperation;
}

namespace Game::GUI
{
class ProgressBarControl;
}

namespace Game
{

class IScene;

class LoadingScreen : public Engine::Component
{
public:
    static constexpr const char* SCENE_OBJECT_NOT_FOUND = "Scene Object Not Found";

    void LoadScene(const SceneData& data);
    /// The first root of a scene that carries a scene root component, or none.
    static IScene* FindSceneRoot(const Engine::Scene* scene);

    /// The engine scene being loaded.
    const std::string& DesiredScene() const { return m_DesiredScene; }
    bool IsSceneInitialized() const { return m_IsSceneInitialized; }
    /// Why the last load stopped ("Scene Object Not Found", or the engine could not load the scene);
    /// empty while loads go well. The loading screen then stays up.
    const std::string& Error() const { return m_Error; }
    bool IsLoading() const { return m_Routine.IsRunning(); }
    GUI::ProgressBarControl* ProgressBar() const { return m_ProgressBar.Get(); }

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFirstRun() override;

private:
    Engine::Routine LoadSceneRoutine(SceneData data);
    void SetProgress(float progress);
    void FindProgressBar();

    int m_DescriptionID = 0;
    bool m_IsSceneInitialized = false;
    std::string m_DesiredScene;
    Engine::Ref<IScene> m_Scene;
    Engine::Ref<GUI::ProgressBarControl> m_ProgressBar;
    Engine::RoutineHandle m_Routine;
    /// The running routine's engine load; the engine holds its queue until the load may activate.
    std::shared_ptr<Engine::SceneLoadOperation> m_Load;
    /// Counts the loads asked for; a routine whose load has been replaced leaves the state alone.
    int m_LoadCount = 0;
    std::string m_Error;
};

} // namespace Game
