#pragma once
// The hub of one mission: the root object under which a mission scene places its managers, spawn
// zones, spawn points, objectives and level objects. As the scene's first scene object it initialises
// the managers in one fixed order, sorts the level's gameplay objects into the lists the rest of the
// game reads, draws the loot list and spawns loot, ammunition, weapons and chests; its start routine
// spawns the player and the enemies a second later and runs every manager. While the mission runs it
// updates the interactive objects, polls the enemies for a pursuit (every 0.25 s, every 3 s during
// one; a timer acts once below 0), and runs the success sequence (reward, result, map) and the failure
// sequence (a life less; game over with revive or exit; respawn and reset). A failure message is
// ignored while a failure sequence or a tutorial-phase restart runs, and a failure ends a success
// routine that waits for the player's choice.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Analytics/AnalyticsEvents.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Items/ItemsGenerator.h"
#include "game/Gameplay/Managers/GameplayManager.h"
#include "game/Scenes/ISceneObject.h"

namespace Engine
{
struct AudioClip;
class SceneObject;
} // namespace Engine
namespace Game
{
class GameScene;
class IScene;
class MissionAnalytics;
class TutorialManager;
namespace GUI
{
class Frontend;
enum class EGameplayHintType : int;
} // namespace GUI
namespace Settings
{
class GameSettings;
class LootItem;
class MissionSettings;
} // namespace Settings
namespace User
{
class User;
}
} // namespace Game

namespace Game::Gameplay
{

class AttractiveObjectManager;
class AudioManager;
class EffectManager;
class EmotesManager;
class Enemy;
class EnemyRangeIndex;
class ExplosionManager;
class FragmentableObjectManager;
class GameplayADsManager;
class GameplayManager;
class HidingBox;
class HintManager;
class IGameplayObject;
class ISecret;
class InteractiveObject;
class LightsController;
class LockpickManager;
class MoneyManager;
class NavigationManager;
class ObjectivesManager;
class Pickup;
class Player;
class PlayerCamera;
class PlayerMapManager;
class PlayerSpawnPoint;
class ProjectileManager;
class QualityControlledItem;
class SecurityManager;
class SecurityObject;
class SpawnManager;
class SpawnPoint;
class SpawnZone;
class SurfaceManager;
class TeleportManager;
class Waypoint;
class WaypointsManager;

class GameplayDirector : public BaseBehaviour, public ISceneObject
{
public:
    static constexpr float PURSUIT_START_CHECK_INTERVAL = 0.25f;
    static constexpr float PURSUIT_END_CHECK_INTERVAL = 3.0f;
    static constexpr const char* TUTORIAL_ID = "Mission.Tutorial";

    GameplayDirector();
    ~GameplayDirector() override;
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    // ---- as a scene object ----
    int Priority() const override { return 0; }
    bool IsInitialized() const override { return m_IsInitialized; }
    bool IsReadyForActivation() const override;
    bool IsAvailable(IScene* scene) const override;
    void Initialize(IScene* scene) override;
    void Deinitialize() override;
    void Start(IScene* scene) override;
    void Destroy() override;

    // ---- what the mission reads ----
    const std::string& MissionID() const { return m_MissionID; }
    void SetMissionID(std::string id) { m_MissionID = std::move(id); }
    IScene* Scene() const { return m_Scene; }
    /// Sets the scene for code that runs parts of a mission without its set-up (tests, tools).
    void SetScene(IScene* scene) { m_Scene = scene; }
    ::Game::GameScene* GetGameScene() const;
    GUI::Frontend* Frontend() const;
    /// The frontend to open views on when the scene root has none (set-up in code).
    void SetFrontend(GUI::Frontend* frontend);
    Game::Settings::MissionSettings* MissionSettings() const;
    Game::User::User* User() const;
    Game::Settings::GameSettings* GameSettings() const { return m_GameSettings; }
    Analytics::MissionStatistics& MissionStatistics() { return m_MissionStatistics; }
    const Analytics::MissionStatistics& MissionStatistics() const { return m_MissionStatistics; }

    EffectManager* GetEffectManager() const { return m_EffectManager.Get(); }
    FragmentableObjectManager* GetFragmentableObjects() const { return m_FragmentableObjects.Get(); }
    AttractiveObjectManager* GetAttractiveObjectManager() const { return m_AttractiveObjectManager.Get(); }
    AudioManager* GetAudioManager() const { return m_AudioManager.Get(); }
    SpawnManager* GetSpawnManager() const { return m_SpawnManager.Get(); }
    TutorialManager* GetTutorialManager() const { return m_TutorialManager.Get(); }
    PlayerMapManager* GetPlayerMapManager() const { return m_PlayerMapManager.Get(); }
    ProjectileManager* GetProjectileManager() const { return m_ProjectileManager.get(); }
    ExplosionManager* GetExplosionManager() const { return m_ExplosionManager.get(); }
    /// New, empty projectile and explosion pools (the director's initialisation makes them).
    void CreateObjectPools();
    SurfaceManager* GetSurfaceManager() const { return m_SurfaceManager.Get(); }
    void SetSurfaceManager(SurfaceManager* manager);
    Player* GetPlayer() const { return m_Player.Get(); }
    LockpickManager* GetLockpickManager() const;
    void SetLockpickManager(LockpickManager* manager);
    PlayerCamera* GetPlayerCamera() const { return m_PlayerCamera.Get(); }
    /// The object of the player's camera: the one set, else the player camera's own; none without either.
    Engine::SceneObject* PlayerCameraObject() const;
    void SetPlayerCameraObject(Engine::SceneObject* camera);
    HidingBox* GetHidingBox() const { return m_HidingBox.Get(); }
    LightsController* GetLightController() const { return m_LightController.Get(); }

    // Bound while the director sets the mission up; also settable by code.
    void SetEffectManager(EffectManager* manager);
    void SetFragmentableObjects(FragmentableObjectManager* manager);
    void SetAttractiveObjectManager(AttractiveObjectManager* manager);
    void SetAudioManager(AudioManager* manager);
    void SetSpawnManager(SpawnManager* manager);
    void SetPlayer(Player* player);
    void SetPlayerCamera(PlayerCamera* camera);
    void SetMoneyManager(MoneyManager* manager);
    MoneyManager* GetMoneyManager() const { return m_MoneyManager.Get(); }
    /// Lists a usable object placed by code, once.
    void AddInteractiveObject(InteractiveObject* object);

    /// The spawn manager's own list of enemies in play (not a copy); empty without a spawn manager.
    const std::vector<Enemy*>& Enemies() const;
    /// Appends, in the order of `Enemies()`, the enemies whose position is within `maxSqr` squared
    /// distance of `from`, without visiting the others.
    void EnemiesWithin(Engine::Vector3 from, float maxSqr, std::vector<Enemy*>& out) const;
    const std::vector<SpawnPoint*>& SpawnPoints() const { return m_SpawnPoints; }
    const std::vector<SpawnZone*>& SpawnZones() const { return m_SpawnZones; }
    /// The interactive objects that still exist, in list order.
    std::vector<InteractiveObject*> InteractiveObjects() const;
    const std::vector<SecurityObject*>& SecurityObjects() const { return m_SecurityObjects; }
    const std::vector<ISecret*>& Secrets() const { return m_Secrets; }
    std::vector<IGameplayObject*> GameplayObjects() const;
    std::vector<GameplayManager*> GameplayManagers() const;
    const std::vector<Pickup*>& Pickups() const { return m_Pickups; }
    /// The mission's pickups, for code that places them without the spawners (tests, tools).
    std::vector<Pickup*>& Pickups() { return m_Pickups; }
    const std::vector<Game::Settings::LootItem*>& LootItems() const { return m_LootItems; }
    /// The mission's loot list, for code that sets a mission up without its generator (tests, tools).
    std::vector<Game::Settings::LootItem*>& LootItems() { return m_LootItems; }
    const std::vector<Waypoint*>& Waypoints() const { return m_Waypoints; }

    /// The first manager of kind T in the order found, or none.
    template <class T> T* GetGameplayManager() const
    {
        for (const Engine::Ref<GameplayManager>& m : m_GameplayManagers)
            if (T* t = dynamic_cast<T*>(m.Get())) return t;
        return nullptr;
    }
    /// Lists and initialises an object placed at run time, once.
    void RegisterGameplayObject(IGameplayObject* object);
    void UnregisterGameplayObject(IGameplayObject* object);

    // ---- state ----
    int Lives() const { return m_Lives; }
    int MaxLives() const { return m_MaxLives; }
    /// Sets the lives for code that runs parts of a mission without its set-up (tests, tools).
    void SetLives(int lives, int maxLives)
    {
        m_Lives = lives;
        m_MaxLives = maxLives;
    }
    bool IsGameRunning() const { return m_IsGameRunning; }
    void SetIsGameRunning(bool running) { m_IsGameRunning = running; }
    int MinLootPrice() const { return m_MinLootPrice; }
    void SetMinLootPrice(int price) { m_MinLootPrice = price; }
    bool IsTutorial() const { return m_IsTutorial; }
    bool IsPraticeMode() const { return m_IsPraticeMode; }
    bool IsFinalAdBonusApplied() const { return m_IsFinalAdBonusApplied; }
    void SetIsFinalAdBonusApplied(bool applied) { m_IsFinalAdBonusApplied = applied; }
    bool IsPursuit() const { return m_IsPursuit; }
    void SetIsPursuit(bool pursuit) { SetPursuit(pursuit); }
    /// From a tutorial-phase restart until its routine has ended.
    bool IsRestartingTutorialPhase() const { return m_IsRestartingTutorialPhase; }
    /// While a failure sequence runs.
    bool IsFailing() const { return m_FailureRoutine.IsRunning(); }
    /// Listeners of the end of every gameplay reset, called with no argument; the number returned
    /// removes the listener again. A listener holds what it needs weakly.
    int AddGameplayResetListener(std::function<void()> listener);
    void RemoveGameplayResetListener(int id);

    // ---- services ----
    bool CanFinishGame() const;
    void FinishGame();
    void Pause(bool pause);
    void AddLife();
    void DisableSecurity();
    void PlayAudio(const std::shared_ptr<const Engine::AudioClip>& clip) const;
    int GetNumberOfDiscoveredSecrets() const;
    bool IsAnyViewOpened() const;
    float MusicVolume() const;
    void SetMusicVolume(float volume);
    void ShowMessage(int titleID, int contentID, int param);
    void ShowTutorialHint(int hintType);
    void UnlockHUDControl(std::string typeName);
    void ShowHUDControl(std::string typeName);
    void HideHUdControl(std::string typeName);
    void ShowCountdown(float seconds);
    void HideCountdown();
    void RestartTutorialPhase(int tutorialEvent);
    void DebugSpawnAllItems();
    void SpawnCoins();
    /// The point the player always spawns at from now on; none goes back to the attempt ranges.
    void CustomPlayerSpawnPoint(PlayerSpawnPoint* point);

private:
    void LoadGameplayObjects();
    void SpawnLoot();
    void UpdatePursuit(float dt);
    void SetPursuit(bool pursuit);
    void ResetGameplay();
    void OnPlayerFailed(Engine::Object* sender, const std::any& param);
    void FinishScene(int reason);
    void ReleaseLists();

    Engine::Routine GameStartRoutine();
    Engine::Routine FinishGameSuccessfulRoutine();
    Engine::Routine GameOverRoutine();
    Engine::Routine RestartTutorialPhaseRoutine(Analytics::ETutorialEvent tutorialEvent);

    std::string m_MissionID;
    IScene* m_Scene = nullptr;
    Engine::Ref<GUI::Frontend> m_Frontend;
    Game::Settings::GameSettings* m_GameSettings = nullptr;
    Engine::Ref<AudioManager> m_AudioManager;
    Engine::Ref<WaypointsManager> m_WaypointsManager;
    Engine::Ref<SpawnManager> m_SpawnManager;
    mutable std::unique_ptr<EnemyRangeIndex> m_EnemyRange;
    Engine::Ref<MoneyManager> m_MoneyManager;
    Engine::Ref<EmotesManager> m_EmotesManager;
    Engine::Ref<EffectManager> m_EffectManager;
    std::unique_ptr<ProjectileManager> m_ProjectileManager;
    std::unique_ptr<ExplosionManager> m_ExplosionManager;
    Engine::Ref<ObjectivesManager> m_ObjectivesManager;
    Engine::Ref<LockpickManager> m_LockpickManager;
    Engine::Ref<FragmentableObjectManager> m_FragmentableObjects;
    Engine::Ref<TeleportManager> m_TeleportManager;
    Engine::Ref<SecurityManager> m_SecurityManager;
    Engine::Ref<AttractiveObjectManager> m_AttractiveObjectManager;
    Engine::Ref<SurfaceManager> m_SurfaceManager;
    Engine::Ref<NavigationManager> m_NavigationManager;
    Engine::Ref<HintManager> m_HintManager;
    Engine::Ref<PlayerMapManager> m_PlayerMapManager;
    Engine::Ref<PlayerCamera> m_PlayerCamera;
    Engine::Ref<Engine::SceneObject> m_PlayerCameraObject;
    int m_Lives = 0;
    int m_MaxLives = 0;
    bool m_IsGameRunning = false;
    std::vector<Waypoint*> m_Waypoints;
    Engine::Ref<Player> m_Player;
    std::vector<SpawnPoint*> m_SpawnPoints;
    int m_MinLootPrice = 0;
    bool m_IsTutorial = false;
    bool m_IsPraticeMode = false;
    bool m_IsFinalAdBonusApplied = false;
    Engine::Ref<LightsController> m_LightController;
    Engine::Ref<HidingBox> m_HidingBox;
    Analytics::MissionStatistics m_MissionStatistics;
    Engine::Ref<TutorialManager> m_TutorialManager;
    std::vector<Engine::Ref<IGameplayObject>> m_GameplayObjects;
    std::vector<Engine::Ref<InteractiveObject>> m_InteractiveObjects;
    std::vector<Pickup*> m_Pickups;
    std::vector<SecurityObject*> m_SecurityObjects;
    std::vector<Game::Settings::LootItem*> m_LootItems;
    std::vector<ISecret*> m_Secrets;
    std::vector<SpawnZone*> m_SpawnZones;
    std::vector<Engine::Ref<GameplayManager>> m_GameplayManagers;
    std::vector<QualityControlledItem*> m_QualityControlledItems;
    std::vector<Engine::Ref<MissionAnalytics>> m_MissionAnalytics;
    ItemsGenerator m_ItemsGenerator;
    Engine::Ref<GameplayADsManager> m_GameplayAdsManager;
    bool m_IsPursuit = false;
    float m_PursuitCheckTime = 0;
    bool m_IsInitialized = false;
    bool m_IsSubscribed = false;
    bool m_IsRestartingTutorialPhase = false;
    std::vector<std::pair<int, std::function<void()>>> m_GameplayReset;
    int m_NextListenerID = 1;
    Engine::RoutineHandle m_SuccessRoutine;
    Engine::RoutineHandle m_FailureRoutine;
};

} // namespace Game::Gameplay
