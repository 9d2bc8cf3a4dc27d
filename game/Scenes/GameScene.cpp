/*
 * Takes a mission from its record to its end with two coroutines and a few flags. Initialize
 * stores the record and starts InitializeSceneRoutine, which brings in the HUD, gathers the
 * scene's objects and then sets m_IsSceneInitialized; whoever drives the scene polls IsReady and
 * calls Start. That driver is outside this class, or StartSceneRoutine when the scene was opened
 * alone. FinishGame later reads the same stored record and the director's statistics, and hands
 * both outcome and profile on to the city map load.
 */
#include "game/Scenes/GameScene.h"

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Components/ComponentWeapons.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Input/InputController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/SceneManager.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"

namespace Game
{

NJ_REGISTER_TYPE(GameScene, "Game.GameScene", BaseBehaviour);

using Game::Settings::SettingsManager;

void GameScene::OnFirstRun()
{
    Messages::Initialize();
    // Opened on its own, the scene brings itself up with a record of its own.
    SceneManager* manager = SceneManager::Instance();
    // Only one side may drive the scene: if Initialize was already called or a loading screen
    // exists, a second start here would initialise the objects twice.
    if (!m_IsInitializeCalled && (!manager || !manager->LoadingScreen())) StartRoutine(StartSceneRoutine());
}

void GameScene::OnDestroyed() { Messages::Deinitialize(); }

// The first mission whose Scene matches is taken, so a later one sharing the scene is not reached.
// When none matches, the caller's record is left untouched; otherwise it is reset first, so no
// earlier values remain in it.
bool GameScene::BuildStandaloneData(const std::string& sceneName, SceneData& data)
{
    std::vector<Game::Settings::MissionSettings*> missions;
    SettingsManager::GetCategory("Mission", missions);
    Game::Settings::MissionSettings* mission = nullptr;
    for (Game::Settings::MissionSettings* m : missions)
        if (m->Scene == sceneName)
        {
            mission = m;
            break;
        }
    if (!mission) return false;
    data = SceneData();
    data.SetSettings(mission);
    if (Game::Settings::GameSettings* game = SettingsManager::GameSettings())
        data.SetDifficulty(
            const_cast<Game::Settings::DifficultySettings*>(game->GetDificultySettings(mission->Difficulty)));
    data.SetUser(StartScene::EnsureProfile());
    return true;
}

Engine::Routine GameScene::StartSceneRoutine()
{
    Engine::Scene* scene = GetSceneObject()->GetScene();
    SceneData data;
    if (!scene || !BuildStandaloneData(scene->Name(), data))
        GameLog::Warning("The mission scene names no mission; it runs without a mission record.");
    // A null record still brings the scene up, but Data then returns null. Passing the address of
    // a local is fine because Initialize copies it.
    Initialize(scene && data.Settings() ? &data : nullptr);
    // After a HUD fault this flag stays false, so Start is not reached.
    while (!m_IsSceneInitialized)
        co_await Engine::NextFrame{};
    // The objects may need more frames after their initialisation before they can be activated.
    while (!IsReady())
        co_await Engine::NextFrame{};
    Start();
}

void GameScene::Initialize(const SceneData* data)
{
    // The loading screen may hand the record over before the root's first frame made the bus.
    Messages::Initialize();
    // Set before any waiting begins, so that an OnFirstRun that comes later does not start the
    // standalone path.
    m_IsInitializeCalled = true;
    m_HasData = data != nullptr;
    // Copied because the bring-up lasts several frames and FinishGame reads the record much later,
    // when the caller's own may be gone.
    if (data) m_SceneData = *data;
    StartRoutine(InitializeSceneRoutine());
}

Engine::Routine GameScene::InitializeSceneRoutine()
{
    Localization::LocalizationManager::LoadSystemLanguage();
    // Content without a HUD scene starts no load: m_HudLoad stays null, and both the wait and the
    // fault check below are passed over.
    if (Engine::Runtime* runtime = Engine::Runtime::Current();
        runtime && runtime->Scenes().HasScene(HUD_SCENE))
        m_HudLoad = runtime->Scenes().LoadSceneAsync(HUD_SCENE, Engine::ELoadSceneMode::Additive);
    while (m_HudLoad && !m_HudLoad->IsDone())
        co_await Engine::NextFrame{};
    Engine::SceneObject* screen = nullptr;
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        if (Engine::Scene* hud = runtime->Scenes().GetSceneByName(HUD_SCENE)) screen = hud->FindRoot(HUD_ROOT);
    if (m_HudLoad && (m_HudLoad->Failed() || !screen))
    {
        // The content has a HUD scene that cannot be used: a mission without its HUD cannot be played.
        std::string file = Engine::Resources::FindFile(std::string("Scenes/") + HUD_SCENE);
        if (file.empty()) file = std::string("Scenes/") + HUD_SCENE;
        FatalFault::Raise("GameScene: the HUD scene '" + std::string(HUD_SCENE) + "' (" + file + ") " +
                          (m_HudLoad->Failed() ? "cannot be loaded" : "has no root '" + std::string(HUD_ROOT) + "'"));
        co_return;
    }
    // The HUD root must be adopted before gathering, which starts from this object; otherwise the
    // HUD's objects, the frontend among them, would not be under it.
    if (screen) screen->SetParent(GetSceneObject(), true);
    GatherSceneObjects();
    // Set last, since IsReady and the standalone routine take it to mean that the objects are
    // gathered and initialised.
    m_IsSceneInitialized = true;
}

// Filtering comes first, so the controller, director and frontend are picked only from objects
// that stay in the mission. The first of each kind is kept and later ones are ignored. Ordering
// has to precede InitializeAll, which works through the list.
void GameScene::GatherSceneObjects()
{
    m_SceneObjects.Gather(GetSceneObject());
    m_SceneObjects.Filter(this);
    for (size_t i = 0; i < m_SceneObjects.Count(); ++i)
    {
        ISceneObject* object = m_SceneObjects.At(i);
        if (!m_InputController.Get())
            if (auto* input = dynamic_cast<::Game::InputModule::InputController*>(object))
                m_InputController.Reset(input);
        if (!m_GameplayDirector.Get())
            if (auto* director = dynamic_cast<Gameplay::GameplayDirector*>(object))
                m_GameplayDirector.Reset(director);
        if (!m_Frontend.Get())
            if (auto* frontend = dynamic_cast<GUI::Frontend*>(object)) m_Frontend.Reset(frontend);
    }
    // Input stays switched off until Start, so touches cannot reach a scene that is still being
    // built.
    if (auto* input = m_InputController.Get()) input->GetSceneObject()->SetActive(false);
    m_SceneObjects.Order();
    m_SceneObjects.InitializeAll(this);
}

bool GameScene::IsReady() const { return m_IsSceneInitialized && m_SceneObjects.AllReadyForActivation(); }

void GameScene::Deinitialize() { m_SceneObjects.DeinitializeAll(); }

// The objects are started before the Started message goes out, so its receivers meet a running
// scene. IsMissionRunning turns true only at the end and is not yet set while that message is
// handled.
void GameScene::Start()
{
    if (auto* input = m_InputController.Get()) input->GetSceneObject()->SetActive(true);
    m_SceneObjects.StartAll(this, true);
    Game::Settings::MissionSettings* mission = m_SceneData.Settings();
    Messages::Send(MessageID::Mission::Started, this, mission);
    if (Gameplay::GameplayDirector* director = m_GameplayDirector.Get())
    {
        // Filled in before the event, which is given these same statistics.
        director->MissionStatistics().MissionID = mission ? mission->ID() : "";
        Analytics::AnalyticsManager::Instance().MissionEvent(Analytics::EMissionEvent::Started, mission,
                                                             &director->MissionStatistics());
    }
    m_IsMissionRunning = true;
}

// Only a mission that is also the current daily one needs the map check: with daily "B", finishing
// "A" returns true at once. With daily "A", the first map item listing "A" decides, by whether it
// is unlocked for the user; without a user the answer is false, and without a listing item it is
// true.
bool GameScene::CanMarkFinishedMission() const
{
    if (m_SceneData.IsPracticeMode()) return false;
    const Game::Settings::MissionSettings* mission = m_SceneData.Settings();
    const Game::Settings::DailyMissionSettings* daily = m_SceneData.DailyMissionSettings();
    if (!mission || !daily || daily->MissionID() != mission->ID()) return true;
    std::vector<Game::Settings::MapItemSettings*> items;
    SettingsManager::GetCategory("MapItem", items);
    for (const Game::Settings::MapItemSettings* item : items)
    {
        bool lists = false;
        // A mission counts as listed if either of the item's two lists names it.
        for (const auto& entry : item->Missions())
            if (entry.MissionID == mission->ID()) lists = true;
        for (const std::string& id : item->m_Missions)
            if (id == mission->ID()) lists = true;
        if (!lists) continue;
        const Game::User::User* user = m_SceneData.User();
        return user && item->IsUnlocked(mission->ID(), *user);
    }
    return true;
}

// The order matters: the result goes into the profile and the statistics are sent before the map
// load, which replaces this scene.
void GameScene::FinishGame(EExitGameReason reason)
{
    Game::Settings::MissionSettings* mission = m_SceneData.Settings();
    const std::string id = mission ? mission->ID() : "";
    Gameplay::GameplayDirector* director = m_GameplayDirector.Get();
    Game::User::User* user = m_SceneData.User();
    const bool tutorial = id == Game::Settings::MissionSettings::Tutorial;
    // The tutorial counts as a success whatever the reason: leaving it with Exit records it as
    // finished, though the event sent below is still Abandoned.
    const bool success = reason == EExitGameReason::Succes || tutorial;
    const int attempts = director ? director->MissionStatistics().Attempts : 0;
    // A win on 4 attempts allows the rating prompt, one on 5 does not; without a director the
    // attempts count as 0.
    Marketing::RateUsManager::SetIsSafeToDisplayRateUs(success && attempts < 5 && !tutorial);

    // Failures are recorded too, with success false. For practice and a locked daily mission
    // nothing is recorded, win or loss, while the tutorial skips that check.
    if (user && !id.empty() && (tutorial || CanMarkFinishedMission()))
        user->Missions().FinishMission(id, success);

    if (director)
    {
        Analytics::MissionStatistics& statistics = director->MissionStatistics();
        if (user)
        {
            // Cleared first, so the list holds just the gear worn at the end.
            statistics.GearEquipped.clear();
            user->Equipment().GetEquippedGear(statistics.GearEquipped);
        }
        if (Gameplay::Player* player = director->GetPlayer())
            if (Gameplay::ComponentWeapons* weapons = player->WeaponComponent())
                for (const Engine::Ref<Gameplay::Weapon>& w : weapons->Weapons())
                    if (Gameplay::Weapon* weapon = w.Get(); weapon && weapon->Settings())
                        statistics.WeaponUsed.push_back(weapon->Settings()->ID());
        Analytics::EMissionEvent event = Analytics::EMissionEvent::Unknown;
        switch (reason)
        {
        case EExitGameReason::Exit:
            event = Analytics::EMissionEvent::Abandoned;
            break;
        case EExitGameReason::GameOver:
            event = Analytics::EMissionEvent::Failed;
            break;
        case EExitGameReason::Succes:
            event = Analytics::EMissionEvent::Completed;
            break;
        }
        // A reason outside the three cases leaves the event Unknown, and nothing is sent.
        if (event != Analytics::EMissionEvent::Unknown)
            Analytics::AnalyticsManager::Instance().MissionEvent(event, mission, &statistics);
    }

    SceneManager* manager = m_SceneData.SceneManager();
    // A standalone record is built without a scene manager, so the global instance stands in.
    if (!manager) manager = SceneManager::Instance();
    auto* map = SettingsManager::GetSettings<Game::Settings::MissionSettings>(
        Game::Settings::MissionSettings::CityMap);
    // By now the result is recorded and reported; only the return to the map is dropped.
    if (!manager || !map)
    {
        GameLog::Warning("The city map cannot be loaded: no scene manager or map mission.");
        return;
    }
    // Here the director, not the mission identifier, says whether this was the tutorial. The last
    // argument below is true when no final ad bonus was applied, which includes having no
    // director.
    const bool previousSuccess = reason == EExitGameReason::Succes || (director && director->IsTutorial());
    const bool adApplied = director && director->IsFinalAdBonusApplied();
    manager->LoadScene(map, nullptr, false, user, m_SceneData.DailyMissionSettings(), mission,
                       previousSuccess, !adApplied);
}

} // namespace Game
