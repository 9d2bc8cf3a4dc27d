#pragma once
// The lock-picking minigame object, made once per mission far below the level: the lock case, the
// pick, the camera point and the sounds. It turns the pick's game events into sounds, messages and
// the final result for the manager.
#include <functional>
#include <memory>

#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Settings/LockpickSettings.h"

namespace Engine
{
struct AudioClip;
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{
class GameplayDirector;
}

namespace Game::Gameplay::LockItems
{

class LockCase;
class PickLock;

class LockpickGame : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(GameplayDirector* director, std::function<void(bool)> onGameFinished,
                    std::function<void()> lockpickDestroyed, std::function<int()> getQuantity);
    void StartGame(int difficulty, std::shared_ptr<LockCaseCurrentState> state);
    void StopGame();
    void MakeMove();
    void PlayBreakSound();
    void PlayCompletedSound();
    void PlaySound(const Engine::AssetRef<Engine::AudioClip>& clip);
    /// The player's easier-lock-picking fraction; 0 without a source.
    float GetEasierLockpickModifier() const;
    /// Where the fraction comes from (the player's attribute in a mission).
    void SetEasierLockpickSource(std::function<float()> source)
    {
        m_EasierLockpickSource = std::move(source);
    }

    Engine::Transform* CameraPosition() const;
    PickLock* Picklock() const { return m_PickLock.Get(); }
    LockItems::LockCase* LockCase() const { return m_LockCase.Get(); }
    GameplayDirector* Director() const { return m_Director.Get(); }

    // Scene-set members, also settable by code.
    void SetParts(PickLock* pick, LockItems::LockCase* lockCase, Engine::SceneObject* cameraPoint);

    Engine::AssetRef<Engine::AudioClip> m_GameOverSound;
    Engine::AssetRef<Engine::AudioClip> m_GameCompletedSound;
    Engine::AssetRef<Engine::AudioClip> m_ColumnUnlockedSound;
    Engine::AssetRef<Engine::AudioClip> m_BreakSound;
    Engine::AssetRef<Engine::AudioClip> m_CollisionPickLockSound;

private:
    void OnChangeGameState(GameState state);

    Engine::ObjectRef<PickLock> m_PickLock;
    Engine::ObjectRef<LockItems::LockCase> m_LockCase;
    Engine::ObjectRef<Engine::SceneObject> m_CameraPosition;
    Engine::Ref<GameplayDirector> m_Director;
    bool m_IsOnStartInitialized = false;
    std::function<void(bool)> m_OnGameFinished;
    std::function<void()> m_LockpickDestroyed;
    Settings::LockpickSettings m_Settings;
    std::function<float()> m_EasierLockpickSource;
};

} // namespace Game::Gameplay::LockItems
