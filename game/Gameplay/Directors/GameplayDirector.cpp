/*
 * Runs one mission from set-up to exit and is the place where its parts find one another.
 * Initialize gathers managers and objects from the scene, sets them up in order and places the
 * loot; Start brings in the characters and opens play; OnFrame then drives pursuit, interactions
 * and the mission clock. Start, success, defeat and tutorial restart are routines that wait on
 * views and switch the shared m_IsGameRunning flag around them. Deinitialize takes everything down
 * again, objects before managers.
 */
#include "game/Gameplay/Directors/GameplayDirector.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"
#include "game/AI/Facts/EnemyRangeIndex.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Analytics/MissionAnalytics.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/ADs/GameplayADsManager.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/Managers/EmotesManager.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Managers/MoneyManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Managers/WaypointsManager.h"
#include "game/Gameplay/Objects/Containers.h"
#include "game/Gameplay/Objects/DestroyObjects.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Objects/LightsController.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Gameplay/Quality/QualityControlledItem.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/IScene.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/Spawn/SpawnZone.h"
#include "game/Tutorial/TutorialManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GameplayDirector, "Game.Gameplay.GameplayDirector", BaseBehaviour);
// The operations are registered under these strings, separately from the C++ names, so renaming a
// method must leave its string as it is, odd spelling included.
NJ_REGISTER_OPERATION(GameplayDirector, "ShowMessage", &GameplayDirector::ShowMessage);
NJ_REGISTER_OPERATION(GameplayDirector, "ShowTutorialHint", &GameplayDirector::ShowTutorialHint);
NJ_REGISTER_OPERATION(GameplayDirector, "UnlockHUDControl", &GameplayDirector::UnlockHUDControl);
NJ_REGISTER_OPERATION(GameplayDirector, "ShowHUDControl", &GameplayDirector::ShowHUDControl);
NJ_REGISTER_OPERATION(GameplayDirector, "HideHUdControl", &GameplayDirector::HideHUdControl);
NJ_REGISTER_OPERATION(GameplayDirector, "ShowCountdown", &GameplayDirector::ShowCountdown);
NJ_REGISTER_OPERATION(GameplayDirector, "HideCountdown", &GameplayDirector::HideCountdown);
NJ_REGISTER_OPERATION(GameplayDirector, "RestartTutorialPhase", &GameplayDirector::RestartTutorialPhase);
NJ_REGISTER_OPERATION(GameplayDirector, "DebugSpawnAllItems", &GameplayDirector::DebugSpawnAllItems);
NJ_REGISTER_OPERATION(GameplayDirector, "SpawnCoins", &GameplayDirector::SpawnCoins);
NJ_REGISTER_OPERATION(GameplayDirector, "CustomPlayerSpawnPoint", &GameplayDirector::CustomPlayerSpawnPoint);

using Game::Settings::SettingsManager;

// These are starting capacities, not limits: a 65th loot item just makes its vector grow.
GameplayDirector::GameplayDirector()
{
    m_SpawnPoints.reserve(128);
    m_LootItems.reserve(64);
    m_InteractiveObjects.reserve(32);
    m_Pickups.reserve(32);
    m_QualityControlledItems.reserve(32);
    m_SecurityObjects.reserve(16);
    m_GameplayManagers.reserve(16);
    m_Secrets.reserve(4);
    m_SpawnZones.reserve(4);
    m_MissionAnalytics.reserve(4);
}

GameplayDirector::~GameplayDirector() = default;

void GameplayDirector::SetSurfaceManager(SurfaceManager* manager) { m_SurfaceManager.Reset(manager); }

// Initialize calls this before it initialises the managers, so both pools exist by the time a
// manager receives the director. Calling it again destroys the two earlier pools.
void GameplayDirector::CreateObjectPools()
{
    m_ProjectileManager = std::make_unique<ProjectileManager>(this);
    m_ExplosionManager = std::make_unique<ExplosionManager>(this);
}

void GameplayDirector::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_MissionID);
}

// ---- binding ----

void GameplayDirector::SetEffectManager(EffectManager* manager) { m_EffectManager.Reset(manager); }
// A manager set before Initialize is overwritten by whatever that call finds in the scene, null
// included; to replace one, set it afterwards.
void GameplayDirector::SetFragmentableObjects(FragmentableObjectManager* manager)
{
    m_FragmentableObjects.Reset(manager);
}
void GameplayDirector::SetAttractiveObjectManager(AttractiveObjectManager* manager)
{
    m_AttractiveObjectManager.Reset(manager);
}
void GameplayDirector::SetAudioManager(AudioManager* manager) { m_AudioManager.Reset(manager); }
void GameplayDirector::SetSpawnManager(SpawnManager* manager) { m_SpawnManager.Reset(manager); }
void GameplayDirector::SetPlayer(Player* player) { m_Player.Reset(player); }
void GameplayDirector::SetPlayerCamera(PlayerCamera* camera) { m_PlayerCamera.Reset(camera); }
void GameplayDirector::SetMoneyManager(MoneyManager* manager) { m_MoneyManager.Reset(manager); }

void GameplayDirector::AddInteractiveObject(InteractiveObject* object)
{
    // An object listed twice would get two UpdateInteraction calls a frame, so a repeated add is
    // ignored. The object is only listed here, not initialised; RegisterGameplayObject does both.
    if (!object) return;
    for (const Engine::Ref<InteractiveObject>& o : m_InteractiveObjects)
        if (o.Get() == object) return;
    m_InteractiveObjects.emplace_back(object);
}
void GameplayDirector::SetFrontend(GUI::Frontend* frontend) { m_Frontend.Reset(frontend); }

::Game::GameScene* GameplayDirector::GetGameScene() const
{
    return dynamic_cast<::Game::GameScene*>(m_Scene);
}

GUI::Frontend* GameplayDirector::Frontend() const
{
    // A frontend set by hand wins over the scene's. With neither the result is null, which the
    // methods here take as "show nothing" and carry on.
    if (GUI::Frontend* own = m_Frontend.Get()) return own;
    ::Game::GameScene* scene = GetGameScene();
    return scene ? scene->Frontend() : nullptr;
}

Game::Settings::MissionSettings* GameplayDirector::MissionSettings() const
{
    // Null comes back when the scene, its data or the settings are absent, so callers check before
    // use.
    const SceneData* data = m_Scene ? m_Scene->Data() : nullptr;
    return data ? data->Settings() : nullptr;
}

Game::User::User* GameplayDirector::User() const
{
    const SceneData* data = m_Scene ? m_Scene->Data() : nullptr;
    return data ? data->User() : nullptr;
}

const std::vector<Enemy*>& GameplayDirector::Enemies() const
{
    // The method returns a reference, so the case without a spawn manager needs an empty list that
    // outlives the call.
    static const std::vector<Enemy*> none;
    SpawnManager* spawn = m_SpawnManager.Get();
    return spawn ? spawn->SpawnedEnemies() : none;
}

void GameplayDirector::EnemiesWithin(Engine::Vector3 from, float maxSqr, std::vector<Enemy*>& out) const
{
    // The index is made at the first query and kept for later ones, which is why a const method
    // may change this member.
    if (!m_EnemyRange) m_EnemyRange = std::make_unique<EnemyRangeIndex>();
    m_EnemyRange->Within(Enemies(), from, maxSqr, out);
}

// Returns a fresh list of the objects still alive, so a caller can walk it while the director's
// own list changes. Its pointers are plain and do not notice an object destroyed later.
std::vector<InteractiveObject*> GameplayDirector::InteractiveObjects() const
{
    std::vector<InteractiveObject*> objects;
    for (const Engine::Ref<InteractiveObject>& o : m_InteractiveObjects)
        if (InteractiveObject* object = o.Get()) objects.push_back(object);
    return objects;
}

std::vector<IGameplayObject*> GameplayDirector::GameplayObjects() const
{
    std::vector<IGameplayObject*> objects;
    for (const Engine::Ref<IGameplayObject>& o : m_GameplayObjects)
        if (IGameplayObject* object = o.Get()) objects.push_back(object);
    return objects;
}

std::vector<GameplayManager*> GameplayDirector::GameplayManagers() const
{
    std::vector<GameplayManager*> managers;
    for (const Engine::Ref<GameplayManager>& m : m_GameplayManagers)
        if (GameplayManager* manager = m.Get()) managers.push_back(manager);
    return managers;
}

// ---- as a scene object ----

bool GameplayDirector::IsAvailable(IScene* scene) const
{
    // A director without a mission ID fits every scene. One with an ID needs a scene whose mission
    // settings carry the same ID, so a null scene or absent data means no.
    if (m_MissionID.empty()) return true;
    const SceneData* data = scene ? scene->Data() : nullptr;
    const Game::Settings::MissionSettings* mission = data ? data->Settings() : nullptr;
    return mission && mission->ID() == m_MissionID;
}

bool GameplayDirector::IsReadyForActivation() const
{
    // Objects that are gone do not hold up activation, and an empty list counts as ready.
    for (const Engine::Ref<IGameplayObject>& o : m_GameplayObjects)
        if (IGameplayObject* object = o.Get(); object && !object->IsInitialized()) return false;
    return true;
}

// This takes the whole scene object, the director included, so nothing may use the director
// afterwards.
void GameplayDirector::Destroy() { Engine::DestroyImmediate(GetSceneObject()); }

// The steps build on one another: the scene tree is completed, components are collected, managers
// are bound and then initialised, objects are loaded, and loot is placed last. Moving a step up
// means it runs without what the earlier ones prepare.
void GameplayDirector::Initialize(IScene* scene)
{
    Engine::SceneObject* self = GetSceneObject();
    m_Scene = scene;
    self->SetActive(true);

    // The shared container is moved under the director before the searches below, which look only
    // beneath the director and would otherwise miss its contents.
    if (Engine::SceneObject* parent = self->Parent())
        if (auto* shared = parent->GetComponentInChildren<SharedContainer>(false))
            if (shared->GetSceneObject() != self) shared->GetSceneObject()->SetParent(self, true);

    m_GameSettings = SettingsManager::GameSettings();
    // Without game settings both life counts keep the values they had.
    if (m_GameSettings)
    {
        m_Lives = m_GameSettings->BasicStartLives;
        m_MaxLives = m_GameSettings->MaxLives;
    }
    Game::Settings::MissionSettings* mission = MissionSettings();
    // With no mission the minimum is 0, so CanFinishGame agrees even when the player carries
    // nothing.
    m_MinLootPrice = mission ? mission->LootPrice.Min : 0;
    m_IsTutorial = mission && mission->ID() == TUTORIAL_ID;
    const SceneData* data = scene ? scene->Data() : nullptr;
    m_IsPraticeMode = data && data->IsPracticeMode();
    // The count includes the try now starting: finishing after two defeats gives 1 + 2 = 3
    // attempts, the number the trophy bonus is looked up with.
    m_MissionStatistics.Attempts = 1;
    m_MissionStatistics.IsPractice = m_IsPraticeMode;
    m_MissionStatistics.IsDailyMission = data && data->DailyMissionSettings();
    ::Game::UserSettings::SetAttempts(1);

    if (auto* destroy = GetComponent<DestroyObjects>()) destroy->DeactivateObjects();

    m_SpawnZones = self->GetComponentsInChildren<SpawnZone>(false);
    m_SpawnPoints = self->GetComponentsInChildren<SpawnPoint>(false);
    m_GameplayManagers.clear();
    for (GameplayManager* manager : self->GetComponentsInChildren<GameplayManager>(false))
        m_GameplayManagers.emplace_back(manager);
    m_QualityControlledItems = self->GetComponentsInChildren<QualityControlledItem>(false);
    ::Game::GameScene* gameScene = GetGameScene();
    // The camera may sit outside the director's own branch, so the search starts at the game
    // scene's object, or at the top of the tree when there is no game scene.
    Engine::SceneObject* sceneRoot = gameScene ? gameScene->GetSceneObject() : self->Root();
    m_PlayerCamera.Reset(sceneRoot->GetComponentInChildren<PlayerCamera>(true));

    for (QualityControlledItem* item : m_QualityControlledItems)
        item->Initialize();
    m_Waypoints = self->GetComponentsInChildren<Waypoint>(false);

    // All bindings are made before the first manager is initialised, so one manager can reach
    // another through the director whatever their places in the order.
    m_EffectManager.Reset(GetGameplayManager<EffectManager>());
    m_WaypointsManager.Reset(GetGameplayManager<WaypointsManager>());
    m_AudioManager.Reset(GetGameplayManager<AudioManager>());
    m_SpawnManager.Reset(GetGameplayManager<SpawnManager>());
    m_MoneyManager.Reset(GetGameplayManager<MoneyManager>());
    m_EmotesManager.Reset(GetGameplayManager<EmotesManager>());
    m_ObjectivesManager.Reset(GetGameplayManager<ObjectivesManager>());
    m_LockpickManager.Reset(GetGameplayManager<LockpickManager>());
    m_FragmentableObjects.Reset(GetGameplayManager<FragmentableObjectManager>());
    m_TeleportManager.Reset(GetGameplayManager<TeleportManager>());
    m_SecurityManager.Reset(GetGameplayManager<SecurityManager>());
    m_AttractiveObjectManager.Reset(GetGameplayManager<AttractiveObjectManager>());
    m_SurfaceManager.Reset(GetGameplayManager<SurfaceManager>());
    m_NavigationManager.Reset(GetGameplayManager<NavigationManager>());
    m_HintManager.Reset(GetGameplayManager<HintManager>());
    m_LightController.Reset(self->GetComponentInChildren<LightsController>(false));
    m_GameplayAdsManager.Reset(GetGameplayManager<GameplayADsManager>());
    m_PlayerMapManager.Reset(GetGameplayManager<PlayerMapManager>());
    m_TutorialManager.Reset(GetGameplayManager<TutorialManager>());

    CreateObjectPools();

    // Only the list of items is made here; SpawnLoot turns it into pickups once the spawn manager
    // is initialised.
    if (mission) m_ItemsGenerator.GenerateItems(*mission, m_LootItems);
    if (LightsController* lights = m_LightController.Get()) lights->Initialize();

    // The fixed order; a manager the level lacks is skipped.
    GameplayManager* order[] = {
        m_EffectManager.Get(),     m_SpawnManager.Get(),       m_WaypointsManager.Get(),
        m_AudioManager.Get(),      m_MoneyManager.Get(),       m_EmotesManager.Get(),
        m_ObjectivesManager.Get(), m_LockpickManager.Get(),    m_FragmentableObjects.Get(),
        m_TeleportManager.Get(),   m_SecurityManager.Get(),    m_AttractiveObjectManager.Get(),
        m_SurfaceManager.Get(),    m_NavigationManager.Get(),  m_HintManager.Get(),
        m_TutorialManager.Get(),   m_GameplayAdsManager.Get(), m_PlayerMapManager.Get()};
    // A new kind of manager must be added to the array above to be initialised. Being found in the
    // scene only gets it run, reset and deinitialised.
    for (GameplayManager* manager : order)
        if (manager) manager->Initialize(this);

    // The player is fetched after the spawn manager's Initialize and before the objects load, so
    // an object can ask the director for the player during its own Initialize.
    if (SpawnManager* spawn = m_SpawnManager.Get()) m_Player.Reset(spawn->GetPlayer());
    LoadGameplayObjects();

    m_MissionAnalytics.clear();
    for (MissionAnalytics* analytics : self->GetComponentsInChildren<MissionAnalytics>(false))
        m_MissionAnalytics.emplace_back(analytics);
    // The size is read again at each turn, so an entry added by another's Initialize is reached as
    // well.
    for (size_t i = 0; i < m_MissionAnalytics.size(); ++i)
        if (MissionAnalytics* analytics = m_MissionAnalytics[i].Get()) analytics->Initialize(this);

    SpawnLoot();
    if (SpawnManager* spawn = m_SpawnManager.Get())
        spawn->SpawnChests(mission ? &mission->ChestSpawnData : nullptr);
    if (AudioManager* audio = m_AudioManager.Get())
        if (Engine::AudioSource* music = audio->Music()) music->Play();

    // Being caught and dying end in the same handler, so both cost a life. Deinitialize must drop
    // both subscriptions, which name this object as the receiver.
    Messages::Subscribe(MessageID::Player::Catched, this, &GameplayDirector::OnPlayerFailed);
    Messages::Subscribe(MessageID::Player::Died, this, &GameplayDirector::OnPlayerFailed);
    m_IsSubscribed = true;
    // Set last, because OnFrame does nothing until this flag is true and so cannot run on a
    // half-built mission.
    m_IsInitialized = true;
}

// Works in two passes: all objects are listed first and initialised second, so an object's
// Initialize sees the full lists rather than only those before it.
void GameplayDirector::LoadGameplayObjects()
{
    m_GameplayObjects.clear();
    const std::vector<IGameplayObject*> objects =
        GetSceneObject()->GetComponentsInChildren<IGameplayObject>(true);
    for (IGameplayObject* object : objects)
    {
        m_GameplayObjects.emplace_back(object);
        if (auto* interactive = dynamic_cast<InteractiveObject*>(object))
            m_InteractiveObjects.emplace_back(interactive);
        if (auto* security = dynamic_cast<SecurityObject*>(object)) m_SecurityObjects.push_back(security);
        if (auto* secret = dynamic_cast<ISecret*>(object)) m_Secrets.push_back(secret);
    }
    // The walk uses the local list, since an Initialize may register further objects and thereby
    // change m_GameplayObjects.
    for (IGameplayObject* object : objects)
    {
        object->Initialize(this);
        // The first hiding box found is kept; later ones do not replace it.
        if (!m_HidingBox.Get())
            if (auto* box = dynamic_cast<HidingBox*>(object)) m_HidingBox.Reset(box);
    }
}

void GameplayDirector::SpawnLoot()
{
    SpawnManager* spawn = m_SpawnManager.Get();
    if (!spawn) return;
    // An item for which SpawnItem returns null is left out of m_Pickups, so the list holds just
    // what was really spawned.
    for (const Game::Settings::LootItem* item : m_LootItems)
        if (Pickup* pickup = spawn->SpawnItem(item)) m_Pickups.push_back(pickup);
    spawn->SpawnForcedItems(m_Pickups);
    spawn->SpawnInventoryItems(m_Pickups);
    spawn->SpawnWeapons(m_Pickups);
    spawn->SpawnAmmo(m_Pickups);
}

// Brings in an object that appears after loading. An object already listed is not initialised a
// second time, so repeated calls change nothing.
void GameplayDirector::RegisterGameplayObject(IGameplayObject* object)
{
    if (!object) return;
    const bool listed =
        std::any_of(m_GameplayObjects.begin(), m_GameplayObjects.end(),
                    [object](const Engine::Ref<IGameplayObject>& o) { return o.Get() == object; });
    if (!listed)
    {
        // Listing comes before Initialize, so an object that registers itself from its own
        // Initialize is found in the list and does not start over.
        m_GameplayObjects.emplace_back(object);
        object->Initialize(this);
    }
    // This check stands apart from the one above, because AddInteractiveObject may have listed the
    // object here without listing it as a gameplay object.
    if (auto* interactive = dynamic_cast<InteractiveObject*>(object))
        if (std::none_of(m_InteractiveObjects.begin(), m_InteractiveObjects.end(),
                         [interactive](const Engine::Ref<InteractiveObject>& o)
                         { return o.Get() == interactive; }))
            m_InteractiveObjects.emplace_back(interactive);
}

// Takes the object out of the director's lists but does not call its Deinitialize; that is left to
// the caller.
void GameplayDirector::UnregisterGameplayObject(IGameplayObject* object)
{
    std::erase_if(m_GameplayObjects,
                  [object](const Engine::Ref<IGameplayObject>& o) { return o.Get() == object; });
    if (auto* interactive = dynamic_cast<InteractiveObject*>(object))
        std::erase_if(m_InteractiveObjects, [interactive](const Engine::Ref<InteractiveObject>& o)
                      { return o.Get() == interactive; });
    // The security list holds plain pointers, so an object must be unregistered before it is
    // destroyed, or DisableSecurity would call into freed memory.
    if (auto* security = dynamic_cast<SecurityObject*>(object)) std::erase(m_SecurityObjects, security);
}

void GameplayDirector::Start(IScene* scene)
{
    (void)scene;
    // The call returns before play begins; the mission is running only when the routine sets
    // m_IsGameRunning at its end.
    StartRoutine(GameStartRoutine());
}

// Shows the start view for a second, brings in player and enemies, then closes the view and runs
// managers and analytics. Spawning comes before the Run calls, so a manager's Run finds the
// characters in place.
Engine::Routine GameplayDirector::GameStartRoutine()
{
    m_IsGameRunning = false;
    GUI::Frontend* frontend = Frontend();
    // Held as a Ref because the view can disappear during the wait; it is looked up again before
    // it is closed.
    Engine::Ref<GUI::GameplayStartView> view(frontend ? frontend->Show<GUI::GameplayStartView>() : nullptr);
    if (!view.Get()) GameLog::Warning("The mission has no start view.");
    co_await Engine::WaitSeconds{1.0f};
    if (SpawnManager* spawn = m_SpawnManager.Get())
    {
        spawn->SpawnPlayer();
        spawn->SpawnEnemies();
    }
    if (GUI::GameplayStartView* start = view.Get()) start->Close();
    // Snapshots: a manager's run may add or remove scene objects.
    const std::vector<GameplayManager*> managers = GameplayManagers();
    for (GameplayManager* manager : managers)
        manager->Run();
    const std::vector<Engine::Ref<MissionAnalytics>> analytics = m_MissionAnalytics;
    for (const Engine::Ref<MissionAnalytics>& a : analytics)
        if (MissionAnalytics* entry = a.Get()) entry->Run();
    // From here OnFrame adds to the mission's duration, so the time under the start view is not
    // counted.
    m_IsGameRunning = true;
}

// Undoes the set-up back to front: objects, then analytics, then managers, so an object winding up
// can still use the managers it was initialised with.
void GameplayDirector::Deinitialize()
{
    // Counting down lets an object unregister itself during the call: removal shifts just the
    // entries after it, which have been handled.
    for (size_t i = m_GameplayObjects.size(); i-- > 0;)
        if (IGameplayObject* object = m_GameplayObjects[i].Get()) object->Deinitialize();
    m_GameplayObjects.clear();
    for (size_t i = m_MissionAnalytics.size(); i-- > 0;)
        if (MissionAnalytics* analytics = m_MissionAnalytics[i].Get()) analytics->Deinitialize();
    m_MissionAnalytics.clear();
    for (size_t i = m_GameplayManagers.size(); i-- > 0;)
        if (GameplayManager* manager = m_GameplayManagers[i].Get()) manager->Deinitialize();
    m_GameplayManagers.clear();
    // The flag makes sure only subscriptions that Initialize made are dropped, also when this runs
    // twice or without an Initialize before it.
    if (m_IsSubscribed)
    {
        Messages::Unsubscribe(MessageID::Player::Catched, this, &GameplayDirector::OnPlayerFailed);
        Messages::Unsubscribe(MessageID::Player::Died, this, &GameplayDirector::OnPlayerFailed);
        m_IsSubscribed = false;
    }
    // Comes last, so damage records returned while objects and managers wind up are freed too.
    DamageData::Clear();
}

// ---- play ----

void GameplayDirector::OnFrame(float dt)
{
    if (!m_IsInitialized) return;
    UpdatePursuit(dt);
    // An interaction may remove several objects at once, so the index is tested again at each
    // turn. If the call at index 5 of six shrinks the list to three, 4 and 3 are skipped and the
    // loop goes on at 2.
    for (size_t i = m_InteractiveObjects.size(); i-- > 0;)
        if (i < m_InteractiveObjects.size())
            if (InteractiveObject* object = m_InteractiveObjects[i].Get()) object->UpdateInteraction(dt);
    if (m_IsGameRunning) m_MissionStatistics.MissionDuration += dt;
}

// Looks for pursuing enemies at intervals rather than every frame. The wait after a check depends
// on its result, so the start and the end of a pursuit are noticed at different rates.
void GameplayDirector::UpdatePursuit(float dt)
{
    if (m_PursuitCheckTime >= 0)
    {
        m_PursuitCheckTime -= dt;
        return;
    }
    const std::vector<Enemy*>& enemies = Enemies();
    bool pursuit = false;
    // One pursuing enemy is enough, so the search stops at the first.
    for (Enemy* enemy : enemies)
        if (enemy->IsPursuit())
        {
            pursuit = true;
            break;
        }
    // Called at every check, changed or not, so the audio manager gets the same request repeatedly
    // while a state lasts.
    SetPursuit(pursuit);
    m_PursuitCheckTime = pursuit ? PURSUIT_END_CHECK_INTERVAL : PURSUIT_START_CHECK_INTERVAL;
}

void GameplayDirector::SetPursuit(bool pursuit)
{
    if (AudioManager* audio = m_AudioManager.Get())
    {
        if (pursuit)
            audio->ActivatePursuit();
        else
            audio->StopPursuit(false);
    }
    // Stored even when the level has no audio manager, so the state does not depend on sound.
    m_IsPursuit = pursuit;
}

bool GameplayDirector::CanFinishGame() const
{
    Player* player = m_Player.Get();
    ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    // A missing player or inventory counts as 0 loot. With a minimum of 500, loot of 499 is
    // refused and 500 is enough.
    return (inventory ? inventory->LootValue() : 0) >= m_MinLootPrice;
}

// Does not ask CanFinishGame; the caller decides whether the player may leave. A repeated call
// while the success routine waits is ignored, or each routine would pay out its own reward.
void GameplayDirector::FinishGame()
{
    if (m_SuccessRoutine.IsRunning()) return;
    m_SuccessRoutine = StartRoutine(FinishGameSuccessfulRoutine());
}

// Shows a completion view, waits for the player's answer, then either goes back to play or pays
// the reward and leaves the scene.
Engine::Routine GameplayDirector::FinishGameSuccessfulRoutine()
{
    m_IsGameRunning = false;
    Game::User::User* user = User();
    // The tutorial gets its own view until the user has finished it once; with no user it counts
    // as unfinished.
    const bool firstTutorial = m_IsTutorial && !(user && user->Missions().IsMissionFinished(TUTORIAL_ID));
    GUI::Frontend* frontend = Frontend();
    // The default decides what happens when a view cannot be shown or vanishes during the wait:
    // the mission finishes instead of standing still with the clock stopped.
    GUI::EMissionCompletedResult result = GUI::EMissionCompletedResult::FinishGame;
    if (firstTutorial)
    {
        Engine::Ref<GUI::TutorialCompletedView> view(frontend ? frontend->Show<GUI::TutorialCompletedView>()
                                                              : nullptr);
        if (!view.Get())
            GameLog::Warning("The mission has no tutorial-completed view; the mission finishes.");
        while (view.Get() && view->Result() == GUI::EMissionCompletedResult::None)
            co_await Engine::NextFrame{};
        if (view.Get()) result = view->Result();
    }
    else
    {
        Engine::Ref<GUI::MissionCompletedView> view(frontend ? frontend->Show<GUI::MissionCompletedView>()
                                                             : nullptr);
        if (!view.Get()) GameLog::Warning("The mission has no mission-completed view; the mission finishes.");
        while (view.Get() && view->Result() == GUI::EMissionCompletedResult::None)
            co_await Engine::NextFrame{};
        if (view.Get()) result = view->Result();
    }
    // With any other answer play goes on and nothing is paid; a later FinishGame starts the
    // routine afresh.
    if (result != GUI::EMissionCompletedResult::FinishGame)
    {
        m_IsGameRunning = true;
        co_return;
    }
    // Practice missions pay nothing but still leave through FinishScene below.
    if (!m_IsPraticeMode && m_GameSettings)
    {
        Player* player = m_Player.Get();
        ComponentInventory* inventory = player ? player->Inventory() : nullptr;
        const int loot = inventory ? inventory->LootValue() : 0;
        const Game::Settings::BonusSettings& bonuses = m_GameSettings->Bonuses;
        float bonus = bonuses.GetTrophyBonus(m_MissionStatistics.Attempts);
        // The advertisement bonus is added to the trophy bonus before the reward is worked out, so
        // both act on the same loot value.
        if (m_IsFinalAdBonusApplied) bonus += bonuses.MissionAdsBonus;
        bonus += 100;
        const int reward = Game::Utils::NumericUtils::CalculateLoot(loot, bonus);
        if (user) user->Inventory().Add(Game::Settings::ResourceSettings::MoneyID, reward, true);
    }
    FinishScene(static_cast<int>(EExitGameReason::Succes));
}

void GameplayDirector::FinishScene(int reason)
{
    // Only a game scene can be left. Without one the call just logs, and m_IsGameRunning stays
    // false as the calling routine left it.
    if (::Game::GameScene* scene = GetGameScene())
        scene->FinishGame(static_cast<EExitGameReason>(reason));
    else
        GameLog::Warning("The mission has no mission root to finish it.");
}

void GameplayDirector::OnPlayerFailed(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    (void)param;
    // Being caught and then dying, or dying twice, during one defeat must cost one life, so later
    // messages are ignored until the routine ends. During a tutorial restart no life is lost at
    // all.
    if (m_FailureRoutine.IsRunning() || m_IsRestartingTutorialPhase) return;
    // A success routine waiting for the player's choice would pay a second time at the next exit.
    if (m_SuccessRoutine.IsRunning()) StopRoutine(m_SuccessRoutine);
    // Views are closed before the routine starts, as closing them afterwards could take the
    // defeated view along.
    if (GUI::Frontend* frontend = Frontend()) frontend->CloseAllViews();
    m_FailureRoutine = StartRoutine(GameOverRoutine());
}

// Takes one life, offers a revival when none is left, and then either ends the mission or puts
// characters and objects back for another try.
Engine::Routine GameplayDirector::GameOverRoutine()
{
    Game::Settings::MissionSettings* mission = MissionSettings();
    // Sent before the counters change, so the event carries the number of the attempt that has
    // just failed.
    Analytics::AnalyticsManager::Instance().PlayerEvent(Analytics::EPlayerEvent::Died,
                                                        mission ? mission->ID() : "", &m_MissionStatistics);
    GUI::Frontend* frontend = Frontend();
    Engine::Ref<GUI::DefeatedView> defeated(frontend ? frontend->Push<GUI::DefeatedView>() : nullptr);
    if (!defeated.Get()) GameLog::Warning("The mission has no defeated view.");
    // A view that another view closed (a tutorial panel opening over it) fades no more: go on.
    while (defeated.Get() && defeated->IsOpened() && !defeated->IsFadedIn())
        co_await Engine::NextFrame{};
    // The clock stops only when the wait for the fade-in is over, so that short time still counts
    // towards the mission's duration.
    m_IsGameRunning = false;
    --m_Lives;
    ++m_MissionStatistics.Attempts;
    while (defeated.Get() && defeated->IsOpened() && !defeated->IsFadedOut())
        co_await Engine::NextFrame{};
    // Starting with 3 lives, the first two defeats leave 2 and 1 and play goes on; the third
    // leaves 0 and opens the game-over view.
    if (m_Lives <= 0)
    {
        // Looked up again, because the frontend may have changed during the waits above.
        frontend = Frontend();
        Engine::Ref<GUI::GameOverView> over(frontend ? frontend->Push<GUI::GameOverView>() : nullptr);
        if (!over.Get()) GameLog::Warning("The mission has no game-over view; the mission ends.");
        while (over.Get() && over->IsOpened() && over->Result() == GUI::GameOverView::EResult::None)
            co_await Engine::NextFrame{};
        const GUI::GameOverView::EResult result =
            over.Get() ? over->Result() : GUI::GameOverView::EResult::Exit;
        if (GUI::GameOverView* view = over.Get(); view && view->IsOpened()) view->Close();
        // A revival lifts the count from 0 to 1, so the next defeat comes back here. Any other
        // result ends the mission, also when the view was closed without a choice.
        if (result == GUI::GameOverView::EResult::Revive)
            ++m_Lives;
        else
        {
            FinishScene(static_cast<int>(EExitGameReason::GameOver));
            co_return;
        }
    }
    co_await Engine::WaitSeconds{0.5f};
    ::Game::UserSettings::SetAttempts(1);
    // The characters come back before ResetGameplay, so objects, managers and listeners reset with
    // player and enemies already in place.
    if (SpawnManager* spawn = m_SpawnManager.Get())
    {
        spawn->RespawnPlayer();
        spawn->RespawnEnemies();
    }
    ResetGameplay();
    co_await Engine::WaitSeconds{0.5f};
    if (GUI::DefeatedView* view = defeated.Get(); view && view->IsOpened()) view->Close(true);
    m_IsGameRunning = true;
}

// Returns the mission to its starting state after a defeat or a tutorial restart: objects first,
// then managers, then pursuit, and the outside listeners last, when the rest has been reset.
void GameplayDirector::ResetGameplay()
{
    const std::vector<IGameplayObject*> objects = GameplayObjects();
    for (IGameplayObject* object : objects)
        object->Reset();
    const std::vector<GameplayManager*> managers = GameplayManagers();
    for (GameplayManager* manager : managers)
        manager->ResetGameplay();
    // Ends the pursuit at once instead of leaving it to the next timed check.
    SetPursuit(false);
    // A copy, so a listener may add or remove listeners while it runs. One removed during the pass
    // is still called in that pass.
    const std::vector<std::pair<int, std::function<void()>>> listeners = m_GameplayReset;
    for (const auto& listener : listeners)
        if (listener.second) listener.second();
}

// Returns the number needed to remove the listener again. Numbers count up and are not handed out
// twice, so an outdated one cannot remove somebody else's listener.
int GameplayDirector::AddGameplayResetListener(std::function<void()> listener)
{
    m_GameplayReset.emplace_back(m_NextListenerID, std::move(listener));
    return m_NextListenerID++;
}

void GameplayDirector::RemoveGameplayResetListener(int id)
{
    // An unknown number removes nothing. Whoever adds a listener that refers to an object must
    // remove it before that object goes.
    std::erase_if(m_GameplayReset, [id](const auto& listener) { return listener.first == id; });
}

void GameplayDirector::RestartTutorialPhase(int tutorialEvent)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->CloseAllViews();
    // Set before the routine starts, so a death during the fade already counts as part of the
    // restart and is ignored by OnPlayerFailed.
    m_IsRestartingTutorialPhase = true;
    StartRoutine(RestartTutorialPhaseRoutine(static_cast<Analytics::ETutorialEvent>(tutorialEvent)));
}

// Puts the tutorial back behind a fading view. Unlike a defeat it costs no life, but it does count
// as another attempt.
Engine::Routine GameplayDirector::RestartTutorialPhaseRoutine(Analytics::ETutorialEvent tutorialEvent)
{
    GUI::Frontend* frontend = Frontend();
    Engine::Ref<GUI::FadingView> fading(frontend ? frontend->Push<GUI::FadingView>() : nullptr);
    // Respawning waits until the view has finished fading in; without a view it happens right
    // away.
    while (fading.Get() && fading->IsFadingIn())
        co_await Engine::NextFrame{};
    ::Game::UserSettings::SetAttempts(1);
    if (SpawnManager* spawn = m_SpawnManager.Get())
    {
        spawn->RespawnPlayer();
        spawn->RespawnEnemies();
    }
    ResetGameplay();
    // An Unknown event restarts the phase without reporting anything to analytics.
    if (tutorialEvent != Analytics::ETutorialEvent::Unknown)
        Analytics::AnalyticsManager::Instance().TutorialEvent(tutorialEvent);
    m_IsGameRunning = false;
    ++m_MissionStatistics.Attempts;
    co_await Engine::WaitRealSeconds{1.0f};
    if (GUI::FadingView* view = fading.Get(); view && view->IsOpened()) view->Close(true);
    while (fading.Get() && fading->IsOpened())
        co_await Engine::NextFrame{};
    m_IsGameRunning = true;
    // Cleared only when the view has closed and play is on again; from here a death counts as a
    // defeat once more.
    m_IsRestartingTutorialPhase = false;
}

// ---- services ----

void GameplayDirector::Pause(bool pause) { Engine::Time::SetTimeScale(pause ? 0.0f : 1.0f); }

void GameplayDirector::AddLife()
{
    // At the limit nothing changes and no message goes out, so listeners hear of real changes
    // only.
    if (m_Lives >= m_MaxLives) return;
    ++m_Lives;
    Messages::Send(MessageID::Player::LivesChanged, this);
}

void GameplayDirector::DisableSecurity()
{
    // Without game settings the duration is 0. The same float goes to the objects and into the
    // message, so a receiver must read it as a float.
    const float duration = m_GameSettings ? m_GameSettings->Security.DeactivationDuration : 0;
    // A copy, because an object may unregister itself while being deactivated.
    const std::vector<SecurityObject*> objects = m_SecurityObjects;
    for (SecurityObject* object : objects)
        object->DeactivateObject(duration);
    Messages::Send(MessageID::Security::Deactivated, this, std::any(duration));
}

// Debuffs without an audio source of their own come here. With no audio manager the clip is
// dropped silently.
void GameplayDirector::PlayAudio(const std::shared_ptr<const Engine::AudioClip>& clip) const
{
    if (AudioManager* audio = m_AudioManager.Get()) audio->Play(clip, Engine::Vector3::Zero(), 0, 1, 10);
}

int GameplayDirector::GetNumberOfDiscoveredSecrets() const
{
    return static_cast<int>(std::count_if(m_Secrets.begin(), m_Secrets.end(),
                                          [](const ISecret* s) { return s && s->IsDiscovered(); }));
}

LockpickManager* GameplayDirector::GetLockpickManager() const { return m_LockpickManager.Get(); }

void GameplayDirector::SetLockpickManager(LockpickManager* manager) { m_LockpickManager.Reset(manager); }

void GameplayDirector::SetPlayerCameraObject(Engine::SceneObject* camera) { m_PlayerCameraObject.Reset(camera); }

Engine::SceneObject* GameplayDirector::PlayerCameraObject() const
{
    // A camera object set by hand comes before the one Initialize found; with neither the result
    // is null.
    if (Engine::SceneObject* camera = m_PlayerCameraObject.Get()) return camera;
    const PlayerCamera* playerCamera = m_PlayerCamera.Get();
    return playerCamera ? playerCamera->GetSceneObject() : nullptr;
}

bool GameplayDirector::IsAnyViewOpened() const
{
    GUI::Frontend* frontend = Frontend();
    return frontend && frontend->IsAnyViewOpened();
}

float GameplayDirector::MusicVolume() const
{
    AudioManager* audio = m_AudioManager.Get();
    return audio ? audio->MusicVolume() : 0;
}

// The volume goes to the user settings first, so the choice is kept even when the level has no
// audio manager. Music that is not playing is started here, whatever the volume.
void GameplayDirector::SetMusicVolume(float volume)
{
    ::Game::UserSettings::SetMusicVolume(volume);
    AudioManager* audio = m_AudioManager.Get();
    if (!audio) return;
    if (Engine::AudioSource* music = audio->Music(); music && !music->IsPlaying()) music->Play();
    audio->SetMusicVolume(volume);
}

void GameplayDirector::ShowMessage(int titleID, int contentID, int param)
{
    Messages::DataContainer& payload = Messages::Container();
    // The container is reused from message to message, so old values are cleared first. Receivers
    // get a pointer to it and must copy what they need beyond the call.
    payload.Clear();
    payload.SetValue(Messages::DataContainer::Title, titleID);
    payload.SetValue(Messages::DataContainer::Conent, contentID);
    payload.SetValue(Messages::DataContainer::Param, param);
    Messages::Send(MessageID::Game::ShowMessage, this, &payload);
}

// The number is turned into the enum before it is wrapped, since std::any gives a value back only
// under its exact type and the view could not read an int as a hint type.
void GameplayDirector::ShowTutorialHint(int hintType)
{
    if (GUI::Frontend* frontend = Frontend())
        frontend->ShowDialog<GUI::TutorialHintView>(std::any(static_cast<GUI::EGameplayHintType>(hintType)));
}

// The control is named by a std::string inside the std::any, as in the two methods below;
// receivers must ask for that type and not for a const char*.
void GameplayDirector::UnlockHUDControl(std::string typeName)
{
    Messages::Send(MessageID::HUD::UnlockControl, this, std::any(std::move(typeName)));
}

void GameplayDirector::ShowHUDControl(std::string typeName)
{
    Messages::Send(MessageID::HUD::ShowControl, this, std::any(std::move(typeName)));
}

void GameplayDirector::HideHUdControl(std::string typeName)
{
    Messages::Send(MessageID::HUD::HideControl, this, std::any(std::move(typeName)));
}

void GameplayDirector::ShowCountdown(float seconds)
{
    // Travels as a float, so a receiver that asks the std::any for an int or double gets nothing.
    Messages::Send(MessageID::HUD::ShowCountdown, this, std::any(seconds));
}

void GameplayDirector::HideCountdown() { Messages::Send(MessageID::HUD::HideCountdown, this); }

void GameplayDirector::DebugSpawnAllItems()
{
    // This empties the list even when there is no spawn manager, and does not itself remove
    // earlier pickups from the level.
    m_Pickups.clear();
    SpawnManager* spawn = m_SpawnManager.Get();
    if (!spawn) return;
    // The points are copied first, so spawning may change the director's list without upsetting
    // the loop.
    const std::vector<SpawnPoint*> points = m_SpawnPoints;
    for (SpawnPoint* point : points)
        spawn->SpawnDebugItems(point, m_Pickups);
}

void GameplayDirector::CustomPlayerSpawnPoint(PlayerSpawnPoint* point)
{
    if (SpawnManager* spawn = m_SpawnManager.Get()) spawn->SetCustomPlayerSpawnPoint(point);
}

void GameplayDirector::SpawnCoins()
{
    // The shared pickup list is handed over without being cleared, unlike in DebugSpawnAllItems,
    // so the pickups already recorded are still in it when the coins are spawned.
    if (SpawnManager* spawn = m_SpawnManager.Get()) spawn->SpawnCoins(m_Pickups);
}

} // namespace Game::Gameplay
