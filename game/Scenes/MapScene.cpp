/*
 * Builds the map scene in one synchronous Initialize, so the root is ready when that call returns.
 * Services come first, then the components found among the children, then the gathered scene
 * objects, and the camera after them because it needs the map and the input controller. Start runs
 * the objects and shows the HUD. StartMission passes the choice to the scene manager that arrived
 * in the scene data.
 */
#include "game/Scenes/MapScene.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/GUI/HUDMapControl.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Quality/QualityControlledItem.h"
#include "game/Input/InputController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Map/MapCameraController.h"
#include "game/Map/MapController.h"
#include "game/Marketing/AdsManager.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/User.h"

namespace Game
{

NJ_REGISTER_TYPE(MapScene, "Game.MapScene", BaseBehaviour);

void MapScene::Initialize(const SceneData* data)
{
    // A repeated call is ignored together with the data it brings.
    if (m_IsInitialized) return;
    // The scene keeps its own copy, because Data() hands out a pointer to it and the caller's
    // record may end sooner.
    if (data) m_SceneData = *data;
    m_Settings = m_SceneData.Settings();

    Localization::LocalizationManager::LoadSystemLanguage();
    Settings::SettingsManager::Initialize();
    Marketing::AdsManager::Initialize(true);
    // The loading screen tears the bus down before each load, so it is made again before the map
    // and the scene objects are initialised.
    Messages::Initialize();

    m_SceneObjects.Clear();
    m_SceneObjects.Gather(GetSceneObject());

    m_MapController.Reset(GetComponentInChildren<Gameplay::MapController>(false));
    m_CameraController.Reset(GetComponentInChildren<Gameplay::MapCameraController>(false));
    // Unlike the other lookups this one accepts an inactive object; Start shows the HUD later.
    m_HUDMapControl.Reset(GetComponentInChildren<GUI::HUDMapControl>(true));
    m_AudioManager.Reset(GetComponentInChildren<Gameplay::AudioManager>(false));
    m_SceneManager = m_SceneData.SceneManager();

    User::User* user = m_SceneData.User();
    m_DailyMissionManager.Initialize(user, &m_SceneData);
    if (Gameplay::MapController* map = m_MapController.Get()) map->Initialize(user);
    if (Gameplay::AudioManager* audio = m_AudioManager.Get()) audio->Initialize(nullptr);

    // The list is used as gathered, without Filter or Order, so Priority() has no effect here. The
    // input controller is picked out on the way; if there were two, the later one would be kept.
    for (size_t i = 0; i < m_SceneObjects.Count(); ++i)
        if (ISceneObject* object = m_SceneObjects.At(i))
        {
            object->Initialize(this);
            if (auto* input = dynamic_cast<::Game::InputModule::InputController*>(object))
                m_InputController.Reset(input);
        }

    // Has to follow the loop, which is what fills in the input controller.
    if (Gameplay::MapCameraController* camera = m_CameraController.Get())
        camera->Initialize(m_MapController.Get(), m_InputController.Get());

    for (Gameplay::QualityControlledItem* item :
         GetSceneObject()->GetComponentsInChildren<Gameplay::QualityControlledItem>(false))
        item->Initialize();

    m_IsInitialized = true;
}

void MapScene::Start()
{
    // With false, objects are started even if they do not report themselves as initialised.
    m_SceneObjects.StartAll(this, false);
    if (User::User* user = m_SceneData.User()) user->Equipment().Restock();
    if (GUI::HUDMapControl* hud = m_HUDMapControl.Get()) hud->Show();
    m_IsStarted = true;
}

void MapScene::Deinitialize()
{
    m_DailyMissionManager.Deinitialize();
    // The camera was given the map, so it is taken down before the map.
    if (Gameplay::MapCameraController* camera = m_CameraController.Get()) camera->Deinitialize();
    if (Gameplay::MapController* map = m_MapController.Get()) map->Deinitialize();
    m_SceneObjects.DeinitializeAll();
}

void MapScene::StartMission(Settings::MissionSettings* mission, bool practice)
{
    if (!mission) return;
    Settings::DailyMissionSettings* daily = nullptr;
    // If today's mission ID is "A", starting "A" normally carries the daily settings; starting "A"
    // as practice, or starting "B", passes null.
    if (!practice)
        if (Settings::DailyMissionSettings* today = m_DailyMissionManager.DailyMission();
            today && today->MissionID() == mission->ID())
            daily = today;

    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    // The catalogue's records are handed on as they are; the loaded scene only reads them.
    auto* difficulty =
        settings
            ? const_cast<Settings::DifficultySettings*>(settings->GetDificultySettings(mission->Difficulty))
            : nullptr;
    // The manager comes from the scene data, so it is null when Initialize received none.
    if (!m_SceneManager)
    {
        GameLog::Error("MapScene: no scene manager to load '" + mission->ID() + "'");
        return;
    }
    // This scene's own settings go along as the previous mission, with neither a success nor a
    // transition ad reported.
    m_SceneManager->LoadScene(mission, difficulty, practice, m_SceneData.User(), daily, m_Settings, false,
                              false);
}

} // namespace Game
