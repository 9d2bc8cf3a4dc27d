/*
 * Runs a lock-picking session from request to result. LaunchGame settles a request at once when an
 * auto-lockpick tool or an already opened lock allows it, and otherwise starts a coroutine that
 * may offer lockpicks, freezes the player, waits a frame and starts the minigame. The minigame
 * reports back through callbacks handed over in OnInitialize: a finish arrives in OnGameFinished,
 * a broken pick in OnLockpickDestroyed. Finishing, giving up and forced opening meet in ExitGame,
 * which undoes the set-up and passes the result on. These paths share the current difficulty, the
 * lock state and the running flag.
 */
#include "game/Gameplay/LockItems/LockpickManager.h"

#include <any>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/serialization/SceneFile.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/Gameplay/LockItems/DirectorLockpickMission.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Gameplay/LockItems/LockpickGame.h"
#include "game/Gameplay/LockItems/PickLock.h"
#include "game/Gameplay/Objects/LightsController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/Utils/Format.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(LockpickManager, "Game.Gameplay.LockpickManager", GameplayManager);

namespace
{
// The header goes to the offer view as an id, while the description is looked up here because the
// lockpick count has to be formatted into it.
constexpr int HEADER_TEXT = 8002;
constexpr int DESCRIPTION_TEXT = 8003;
} // namespace

void LockpickManager::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_SpawnPosition);
    NJ_FIELD(v, m_GameTemplate);
}

// Copies the lock-picking settings, then builds the minigame and wires it to this manager. Without
// game settings the copied members keep their defaults. Without a usable template m_Game stays
// empty, which the other methods check before using it.
void LockpickManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // A mission placed in a level answers through its director; tests hand in their own.
    if (!m_Mission && director) m_Mission = std::make_shared<DirectorLockpickMission>(director);
    if (const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings())
    {
        m_LockpickingSettings = settings->Lockpicking;
        m_LockpickID = settings->Tools.LockpickID;
        m_LockpickTool.Reset(Settings::SettingsManager::GetSettings<Settings::ToolSettings>(m_LockpickID));
    }
    Engine::SceneObject* instance = Engine::Templates::Instantiate(m_GameTemplate, GetSceneObject());
    LockItems::LockpickGame* game = instance ? instance->GetComponent<LockItems::LockpickGame>() : nullptr;
    if (!game)
    {
        GameLog::Error("LockpickManager: the minigame template '" + m_GameTemplate.Path() +
                       "' has no LockpickGame");
        // An instance without the component is of no use and would otherwise stay in the scene.
        if (instance) Engine::Destroy(instance);
    }
    else
    {
        m_Game.Reset(game);
        instance->GetTransform().SetPosition(m_SpawnPosition);
        // The callbacks below hold this reference instead of the bare pointer, so a call that
        // comes after the manager is gone does nothing or returns zero.
        Engine::Ref<LockpickManager> self(this);
        // Handed over as a function so that the fraction follows the mission's present value. No
        // mission gives 0, which means no easing.
        game->SetEasierLockpickSource(
            [self]
            {
                const LockpickManager* manager = self.Get();
                return manager && manager->Mission() ? manager->Mission()->EasierLockpickFraction() : 0.0f;
            });
        game->Initialize(
            director,
            [self](bool success)
            {
                if (LockpickManager* manager = self.Get()) manager->OnGameFinished(success);
            },
            [self]
            {
                if (LockpickManager* manager = self.Get()) manager->OnLockpickDestroyed();
            },
            [self]
            {
                const LockpickManager* manager = self.Get();
                return manager ? manager->GetLockpicksQuantity() : 0;
            });
    }
    Messages::Subscribe(MessageID::Player::Died, this, &LockpickManager::OnPlayerDied);
}

// The unsubscription repeats the id, object and handler given in OnInitialize. If it were left
// out, a later death message would still be aimed at this object.
void LockpickManager::OnDeinitialize()
{
    GameplayManager::OnDeinitialize();
    Messages::Unsubscribe(MessageID::Player::Died, this, &LockpickManager::OnPlayerDied);
}

LockItems::PickLock* LockpickManager::Picklock() const { return m_Game.Get() ? m_Game->Picklock() : nullptr; }

// Difficulty 0 needs no lockpicks and reports 1, so a caller that reads zero as out of lockpicks
// carries on. Otherwise the inventory decides, and a missing mission or inventory counts as 0. The
// answer depends on m_Difficulty, so it changes with the latest launch.
int LockpickManager::GetLockpicksQuantity() const
{
    if (!NeedsLockpicks()) return 1;
    const User::InventoryUserData* inventory = m_Mission ? m_Mission->Inventory() : nullptr;
    return inventory ? inventory->GetAmount(m_LockpickID) : 0;
}

bool LockpickManager::CanLockpick() const { return !NeedsLockpicks() || GetLockpicksQuantity() > 0; }

// The first preset of the difficulty decides alone: if two presets share difficulty 3 and just the
// second has usable columns, the answer is false. A column counts when its id is not empty and
// settings exist for it.
bool LockpickManager::HasPlayableBehaviour(int difficulty) const
{
    for (const Settings::LockpickPreset& preset : m_LockpickingSettings.Presets)
    {
        if (preset.Difficulty != difficulty) continue;
        for (const Settings::LockpickBehaviour& behaviour : preset.Behaviours)
            for (const std::string& id : behaviour.ColumnIDs)
                if (!id.empty() && Settings::SettingsManager::GetSettings<Settings::ColumnSettings>(id))
                    return true;
        return false;
    }
    return false;
}

void LockpickManager::LaunchGame(int difficulty, FinishedCallback onFinished,
                                 std::shared_ptr<LockItems::LockCaseCurrentState> lockCaseCurrentState)
{
    // This has to come before the assignments below. A start coroutine waiting on an offer reads
    // m_Difficulty again when it resumes, and a second launch would change it underneath.
    if (m_Routine.IsRunning()) return;
    if (!lockCaseCurrentState)
        lockCaseCurrentState = std::make_shared<LockItems::LockCaseCurrentState>(false);
    // The manager shares this object with the minigame, so an opening recorded in it shows up in
    // IsStateOpened.
    m_LockCaseCurrentState = lockCaseCurrentState;
    m_Difficulty = difficulty;
    // The tool is tried before the preset check, so it also opens locks whose difficulty has no
    // playable behaviour. ExitGame is skipped because no player was frozen and no light turned
    // off.
    if (const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
        settings && m_Mission && m_Mission->HasTool(settings->Tools.SmartAutoLockpick))
    {
        if (m_Game.Get()) m_Game->PlayCompletedSound();
        if (onFinished) onFinished(true);
        if (Analytics::MissionStatistics* statistics = m_Mission->Statistics()) ++statistics->LockpickSuccess;
        return;
    }
    if (!HasPlayableBehaviour(difficulty))
    {
        GameLog::Error("LockpickManager: no lock-picking behaviour with a column for difficulty " +
                       std::to_string(difficulty));
        return;
    }
    // ExitGame takes its callback from m_OnFinished, so that is stored first. The caller then
    // hears true without a game being started.
    if (IsStateOpened())
    {
        m_OnFinished = std::move(onFinished);
        ExitGame(true);
        return;
    }
    m_Routine =
        StartRoutine(StartGameRoutine(difficulty, std::move(onFinished), std::move(lockCaseCurrentState)));
}

Engine::Routine LockpickManager::StartGameRoutine(int difficulty, FinishedCallback onFinished,
                                                  std::shared_ptr<LockItems::LockCaseCurrentState> state)
{
    if (NeedsLockpicks() && GetLockpicksQuantity() <= 0) co_await OfferLockpicksRoutine();
    // The offer returns no answer, so the count itself decides. A declined offer leaves it at 0
    // and ends the launch before the player is frozen.
    if (NeedsLockpicks() && GetLockpicksQuantity() <= 0) co_return;

    // Set before the frame wait, so a death during that frame already leads to StopGame.
    m_IsGameRunning = true;
    m_OnFinished = std::move(onFinished);
    SendShade();
    if (LightsController* lights = m_Mission ? m_Mission->LightController() : nullptr) lights->TurnOff();
    LockItems::LockpickGame* game = m_Game.Get();
    if (m_Mission) m_Mission->FreezePlayer(game ? game->CameraPosition() : nullptr);
    if (game) game->StopGame();

    co_await Engine::NextFrame{};

    // Fetched again because the minigame object may have been destroyed during the wait.
    game = m_Game.Get();
    if (!game) co_return;
    game->GetSceneObject()->SetActive(true);
    game->StartGame(difficulty, std::move(state));
    Messages::Send(MessageID::Lock::LockpickingStarted, this);
}

// Shows the offer, waits for its outcome and adds the reward to the inventory. With LockpicksPerAd
// at 3, an accepted offer takes the count from 0 to 3 and the caller's second check passes.
Engine::Routine LockpickManager::OfferLockpicksRoutine()
{
    GUI::Frontend* frontend = m_Mission ? m_Mission->Frontend() : nullptr;
    GUI::OfferView* view = frontend ? frontend->Show<GUI::OfferView>() : nullptr;
    if (!view)
    {
        GameLog::Warning("LockpickManager: no offer view to offer lockpicks");
        co_return;
    }
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    const std::string icon =
        m_LockpickTool.Get() ? m_LockpickTool->Settings::Settings::Icon().Path() : std::string();
    const std::string text = Game::Utils::Format(Localization::LocalizationManager::GetText(DESCRIPTION_TEXT),
                                                 m_LockpickingSettings.LockpicksPerAd);
    view->Show(Marketing::ERewardedVideoReason::FreeLockpicks, icon, HEADER_TEXT, text,
               settings
                   ? std::optional<Game::Utils::Price>(settings->PremiumCurrencysettings.AdToGemConversion)
                   : std::nullopt,
               false);
    // Frames pass while the offer is up, so the view is followed through a reference. If the view
    // is destroyed the loop ends and no reward is given.
    Engine::Ref<GUI::OfferView> offer(view);
    // An offer closed by anything but its buttons (another view replacing it) counts as declined.
    while (offer.Get() && offer->IsOpened() && offer->Result() == GUI::OfferView::EResultType::Active)
        co_await Engine::NextFrame{};
    const GUI::OfferView::EResultType result =
        offer.Get() ? offer->Result() : GUI::OfferView::EResultType::None;
    if (result == GUI::OfferView::EResultType::FinishedAdd ||
        result == GUI::OfferView::EResultType::FinishedBought)
        if (User::InventoryUserData* inventory = m_Mission ? m_Mission->Inventory() : nullptr)
            inventory->Add(m_LockpickID, m_LockpickingSettings.LockpicksPerAd);
}

void LockpickManager::SendShade() { Messages::Send(MessageID::HUD::ScreenShade, this); }

void LockpickManager::ExitGame(bool success)
{
    SendShade();
    if (m_Mission) m_Mission->ReleasePlayer();
    if (m_Game.Get()) m_Game->GetSceneObject()->SetActive(false);
    if (LightsController* lights = m_Mission ? m_Mission->LightController() : nullptr) lights->TurnOn();
    // Cleared before the callback runs, so a callback that launches the next lock finds this game
    // already over.
    m_IsGameRunning = false;
    // A copy is called, since the callback may launch another game and replace m_OnFinished while
    // it is still executing.
    if (FinishedCallback finished = m_OnFinished) finished(success);
    Messages::Send(MessageID::Lock::LockpickingEnded, this, std::any(success));
}

void LockpickManager::OnGameFinished(bool success)
{
    if (!m_IsGameRunning) return;
    if (Analytics::MissionStatistics* statistics = m_Mission ? m_Mission->Statistics() : nullptr)
        ++(success ? statistics->LockpickSuccess : statistics->LockpickFailed);
    ExitGame(success);
}

void LockpickManager::OnLockpickDestroyed()
{
    if (Analytics::MissionStatistics* statistics = m_Mission ? m_Mission->Statistics() : nullptr)
        ++statistics->LockpickConsumed;
    if (User::InventoryUserData* inventory = m_Mission ? m_Mission->Inventory() : nullptr)
        inventory->Remove(m_LockpickID, 1);
}

// The flag goes down first, so a finish reported while the minigame stops is dropped by
// OnGameFinished and cannot run ExitGame a second time. The result is read from the lock state:
// leaving a lock that is already open still reports true.
void LockpickManager::StopGame()
{
    m_IsGameRunning = false;
    if (m_Game.Get()) m_Game->StopGame();
    ExitGame(IsStateOpened());
}

void LockpickManager::ForceUnlock()
{
    if (NeedsLockpicks() && GetLockpicksQuantity() <= 0) return;
    // A start still waiting on the offer or on the next frame would otherwise go on to open the
    // minigame after the lock is already unlocked.
    StopRoutine(m_Routine);
    if (LockItems::LockpickGame* game = m_Game.Get())
    {
        game->PlayBreakSound();
        game->PlayCompletedSound();
    }
    ExitGame(true);
    OnLockpickDestroyed();
}

void LockpickManager::MakeMove()
{
    if (m_Game.Get()) m_Game->MakeMove();
}

void LockpickManager::OnPlayerDied(Engine::Object*, const std::any&)
{
    if (m_IsGameRunning) StopGame();
}

// The L key launches a game on the manager's own state, at the mission's difficulty or at 0
// without a mission. It is ignored before initialisation and while a game starts or runs.
void LockpickManager::OnFrame(float)
{
    if (m_IsGameRunning || m_Routine.IsRunning() || !IsInitialized()) return;
    if (Engine::Input::GetKeyDown(Engine::EKeyCode::L))
        LaunchGame(m_Mission ? m_Mission->MissionDifficulty() : 0, nullptr, m_OwnState);
}

} // namespace Game::Gameplay
