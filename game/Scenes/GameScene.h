#pragma once
// The root of every mission scene. Handed its record by the loading screen (or, opened alone, making
// one itself), it loads the in-game HUD scene next to the mission, adopts the HUD's root, gathers the
// mission's scene objects, drops those that do not belong to this mission, initialises the rest by
// priority, starts them once all are ready and announces the start. `FinishGame` is the only way a
// mission ends: it records the result in the profile, reports statistics and returns to the city map.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Scenes/SceneObjectList.h"

namespace Engine
{
class SceneLoadOperation;
}
namespace Game::GUI
{
class Frontend;
}
namespace Game::Gameplay
{
class GameplayDirector;
}

namespace Game
{

enum class EExitGameReason : int
{
    Succes = 0,
    GameOver = 1,
    Exit = 2
};

class GameScene : public BaseBehaviour, public IScene
{
public:
    static constexpr const char* HUD_SCENE = "InGameScreen";
    static constexpr const char* HUD_ROOT = "Screen";

    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    Gameplay::GameplayDirector* GameplayDirector() const { return m_GameplayDirector.Get(); }
    bool IsMissionRunning() const { return m_IsMissionRunning; }
    const SceneObjectList& SceneObjects() const { return m_SceneObjects; }

    // IScene
    bool IsReady() const override;
    const SceneData* Data() const override { return m_HasData ? &m_SceneData : nullptr; }
    ::Game::InputModule::InputController* InputController() const override { return m_InputController.Get(); }
    void Initialize(const SceneData* data) override;
    void Deinitialize() override;
    void Start() override;

    /// Ends the mission: records it, reports it and loads the city map.
    void FinishGame(EExitGameReason reason);
    /// Whether finishing may record the mission as won on the map (practice and locked daily missions not).
    bool CanMarkFinishedMission() const;
    /// The record of a mission scene opened on its own: its mission, that mission's difficulty and the
    /// process-wide profile. False when no mission names the scene.
    static bool BuildStandaloneData(const std::string& sceneName, SceneData& data);

    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    Engine::Routine InitializeSceneRoutine();
    Engine::Routine StartSceneRoutine();
    void GatherSceneObjects();

    Engine::Ref<GUI::Frontend> m_Frontend;
    Engine::Ref<Gameplay::GameplayDirector> m_GameplayDirector;
    SceneData m_SceneData;
    bool m_HasData = false;
    bool m_IsMissionRunning = false;
    bool m_IsSceneInitialized = false;
    /// Something handed the root its record before its first frame (the loading screen, a test).
    bool m_IsInitializeCalled = false;
    Engine::Ref<::Game::InputModule::InputController> m_InputController;
    SceneObjectList m_SceneObjects{32};
    std::shared_ptr<Engine::SceneLoadOperation> m_HudLoad;
};

} // namespace Game
