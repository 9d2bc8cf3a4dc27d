#pragma once
// The root of the city-map scene between missions: brings up the process-wide services a mission may
// have left behind, the map, its camera, the map HUD, the menu music and today's daily mission,
// initialises the scene objects (the frontend with the map screen, the input controller) and starts
// the missions chosen in the menus.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Managers/DailyMissionManager.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Scenes/SceneObjectList.h"

namespace Game::GUI
{
class HUDMapControl;
}
namespace Game::Gameplay
{
class AudioManager;
class MapCameraController;
class MapController;
} // namespace Game::Gameplay

namespace Game
{

class SceneManager;

class MapScene : public BaseBehaviour, public IScene
{
public:
    bool IsReady() const override { return m_IsInitialized; }
    const SceneData* Data() const override { return &m_SceneData; }
    ::Game::InputModule::InputController* InputController() const override { return m_InputController.Get(); }
    void Initialize(const SceneData* data) override;
    void Deinitialize() override;
    void Start() override;

    /// Loads a mission chosen in the menus; today's daily settings go along only when it is today's
    /// daily mission and the run is not practice.
    void StartMission(Settings::MissionSettings* mission, bool practice);

    Settings::DailyMissionSettings* DailyMission() const { return m_DailyMissionManager.DailyMission(); }
    Gameplay::DailyMissionManager& DailyMissionManager() { return m_DailyMissionManager; }
    Gameplay::MapController* MapController() const { return m_MapController.Get(); }
    Gameplay::MapCameraController* CameraController() const { return m_CameraController.Get(); }
    GUI::HUDMapControl* HUDMapControl() const { return m_HUDMapControl.Get(); }
    Gameplay::AudioManager* AudioManager() const { return m_AudioManager.Get(); }
    const SceneObjectList& SceneObjects() const { return m_SceneObjects; }
    bool IsStarted() const { return m_IsStarted; }

private:
    Engine::Ref<Gameplay::MapController> m_MapController;
    SceneManager* m_SceneManager = nullptr;
    bool m_IsInitialized = false;
    Engine::Ref<Gameplay::MapCameraController> m_CameraController;
    SceneData m_SceneData;
    Engine::Ref<GUI::HUDMapControl> m_HUDMapControl;
    Engine::Ref<::Game::InputModule::InputController> m_InputController;
    Engine::Ref<Gameplay::AudioManager> m_AudioManager;
    Settings::MissionSettings* m_Settings = nullptr;
    Gameplay::DailyMissionManager m_DailyMissionManager;
    SceneObjectList m_SceneObjects{8};
    bool m_IsStarted = false;
};

} // namespace Game
