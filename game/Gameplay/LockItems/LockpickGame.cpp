/*
 * Ties the pick, the lock case and the sounds into one game. Initialize must run first: it loads
 * the settings, builds the columns and hooks up the pick's events. StartGame then passes a
 * difficulty's behaviour to the case and activates the pick, MakeMove forwards the player's moves,
 * and the pick's state changes come back through OnChangeGameState.
 */
#include "game/Gameplay/LockItems/LockpickGame.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/LockCase.h"
#include "game/Gameplay/LockItems/PickLock.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay::LockItems
{

NJ_REGISTER_TYPE(LockpickGame, "Game.Gameplay.LockItems.LockpickGame", BaseBehaviour);

void LockpickGame::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_PickLock);
    NJ_FIELD(v, m_LockCase);
    NJ_FIELD(v, m_CameraPosition);
    NJ_FIELD(v, m_GameOverSound);
    NJ_FIELD(v, m_GameCompletedSound);
    NJ_FIELD(v, m_ColumnUnlockedSound);
    NJ_FIELD(v, m_BreakSound);
    NJ_FIELD(v, m_CollisionPickLockSound);
}

void LockpickGame::SetParts(PickLock* pick, LockItems::LockCase* lockCase, Engine::SceneObject* cameraPoint)
{
    m_PickLock.Set(pick);
    m_LockCase.Set(lockCase);
    m_CameraPosition.Set(cameraPoint);
}

Engine::Transform* LockpickGame::CameraPosition() const
{
    Engine::SceneObject* point = m_CameraPosition.Get();
    return point ? &point->GetTransform() : nullptr;
}

void LockpickGame::Initialize(GameplayDirector* director, std::function<void(bool)> onGameFinished,
                              std::function<void()> lockpickDestroyed, std::function<int()> getQuantity)
{
    m_Director.Reset(director);
    m_OnGameFinished = std::move(onGameFinished);
    m_LockpickDestroyed = std::move(lockpickDestroyed);
    // Without game settings, m_Settings keeps its default values.
    if (const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings())
        m_Settings = settings->Lockpicking;
    Engine::Ref<LockpickGame> self(this);
    // The source is looked up at each call, so SetEasierLockpickSource may also be used after
    // Initialize. The null check yields 0 when the reference no longer leads to a game.
    auto easier = [self]
    {
        const LockpickGame* game = self.Get();
        return game ? game->GetEasierLockpickModifier() : 0.0f;
    };
    PickLock* pick = m_PickLock.Get();
    LockItems::LockCase* lockCase = m_LockCase.Get();
    // Leaving here means that no columns are built, the object isn't switched off and the pick's
    // events aren't connected.
    if (!pick || !lockCase)
    {
        GameLog::Error("LockpickGame: the template needs a pick and a lock case");
        return;
    }
    lockCase->InitializeColumns(5, easier);
    // The same speed and the same health are each passed twice, so both values of a pair start out
    // equal. The destroyed callback is copied, while getQuantity is moved and can't be used
    // afterwards.
    pick->Initialize(lockCase, m_Settings.PicklockSpeed, m_Settings.PicklockSpeed, m_Settings.Health,
                     m_Settings.Health, m_LockpickDestroyed, std::move(getQuantity));
    pick->GetSceneObject()->SetParent(GetSceneObject());
    lockCase->GetSceneObject()->SetParent(GetSceneObject());
    // The game object stays inactive after set-up; StartGame doesn't switch it on, so the caller
    // has to.
    GetSceneObject()->SetActive(false);
    pick->OnChangeGameState = [self](GameState state, PickLock*)
    {
        if (LockpickGame* game = self.Get()) game->OnChangeGameState(state);
    };
}

float LockpickGame::GetEasierLockpickModifier() const
{
    return m_EasierLockpickSource ? m_EasierLockpickSource() : 0.0f;
}

void LockpickGame::StartGame(int difficulty, std::shared_ptr<LockCaseCurrentState> state)
{
    const Settings::LockpickBehaviour* found = m_Settings.GetBehaviour(difficulty);
    // An unknown difficulty falls back to a default-constructed behaviour instead of stopping the
    // start.
    const Settings::LockpickBehaviour behaviour = found ? *found : Settings::LockpickBehaviour{};
    // Only a lock that saves its progress remembers the behaviour. A null state is accepted here
    // and passed on to the case.
    if (state && state->CanSaveState) state->InitializeBehaviour(behaviour);
    // The case is set up before the pick is activated; StopGame goes the other way and stops the
    // pick first.
    if (LockItems::LockCase* lockCase = m_LockCase.Get()) lockCase->Activate(behaviour, state);
    if (PickLock* pick = m_PickLock.Get()) pick->Activate();
}

void LockpickGame::StopGame()
{
    if (PickLock* pick = m_PickLock.Get()) pick->Stop();
    if (LockItems::LockCase* lockCase = m_LockCase.Get()) lockCase->Stop();
}

void LockpickGame::MakeMove()
{
    if (PickLock* pick = m_PickLock.Get()) pick->Move();
}

void LockpickGame::PlaySound(const Engine::AssetRef<Engine::AudioClip>& clip)
{
    // Without a director the sound is simply dropped.
    if (GameplayDirector* director = m_Director.Get()) director->PlayAudio(clip.Shared());
}

// Plays the sound alone; the Break message is sent only when the pick reports IsBreak.
void LockpickGame::PlayBreakSound() { PlaySound(m_BreakSound); }

void LockpickGame::PlayCompletedSound() { PlaySound(m_GameCompletedSound); }

void LockpickGame::OnChangeGameState(GameState state)
{
    switch (state)
    {
    case GameState::GameOver:
        PlaySound(m_GameOverSound);
        // The handler is called through a local copy, so it stays alive even if the call replaces
        // or clears m_OnGameFinished. The same holds for Completed below.
        if (auto finished = m_OnGameFinished) finished(false);
        break;
    case GameState::Completed:
        PlaySound(m_GameCompletedSound);
        if (auto finished = m_OnGameFinished) finished(true);
        break;
    // This case and the two after it leave the game running: they play a sound and send a message,
    // but don't call the finish handler.
    case GameState::ColumnUnlocked:
        PlaySound(m_ColumnUnlockedSound);
        Messages::Send(MessageID::Lock::ColumnUnlocked, this);
        break;
    case GameState::IsBreak:
        PlaySound(m_BreakSound);
        Messages::Send(MessageID::Lock::Break, this);
        break;
    case GameState::Collision:
        PlaySound(m_CollisionPickLockSound);
        Messages::Send(MessageID::Lock::Collision, this);
        break;
    // Play and RestartGame end up here and cause neither sound nor message.
    default:
        break;
    }
}

} // namespace Game::Gameplay::LockItems
