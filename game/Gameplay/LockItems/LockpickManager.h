#pragma once
// The mission manager of lock-picking: it runs the minigame for every lockable object of the level
// (doors, containers, chests, lock-picking objects call LaunchGame), offers free lockpicks for a
// rewarded video when a lock needs one and none is left, and ends every game through one exit
// sequence with its result. It owns the one minigame object, made at initialisation far below the level.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Gameplay/Managers/GameplayManager.h"
#include "game/Settings/LockpickSettings.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Settings
{
class ToolSettings;
}

namespace Game::Gameplay
{

namespace LockItems
{
class LockpickGame;
class PickLock;
} // namespace LockItems

class LockpickManager : public GameplayManager
{
public:
    using FinishedCallback = std::function<void(bool)>;

    void Reflect(Engine::FieldVisitor& v) override;

    /// Starts a game on a lock of `difficulty` with its saved state; `onFinished` receives true when
    /// the lock is open. Not called when the player declines the lockpick offer. While a game starts or
    /// runs another launch is refused: its `onFinished` receives false at once.
    void LaunchGame(int difficulty, FinishedCallback onFinished,
                    std::shared_ptr<LockItems::LockCaseCurrentState> lockCaseCurrentState);
    /// Gives up the game in progress (Back, the player's death).
    void StopGame();
    /// Opens the lock at once for one lockpick.
    void ForceUnlock();
    /// The player's tap.
    void MakeMove();
    bool CanLockpick() const;
    int GetLockpicksQuantity() const;

    LockItems::PickLock* Picklock() const;
    LockItems::LockpickGame* Game() const { return m_Game.Get(); }
    bool IsGameRunning() const { return m_IsGameRunning; }
    bool IsStarting() const { return m_Routine.IsRunning(); }

    /// The mission around the manager; without one there is no HUD, profile or player to use.
    void SetMission(std::shared_ptr<ILockpickMission> mission) { m_Mission = std::move(mission); }
    ILockpickMission* Mission() const { return m_Mission.get(); }
    // Scene-set members, also settable by code.
    void SetGameTemplate(std::string path) { m_GameTemplate.SetPath(std::move(path)); }
    void SetSpawnPosition(Engine::Vector3 position) { m_SpawnPosition = position; }

    void OnFrame(float dt) override;

protected:
    void OnInitialize(GameplayDirector* director) override;
    void OnDeinitialize() override;

private:
    Engine::Routine StartGameRoutine(int difficulty, FinishedCallback onFinished,
                                     std::shared_ptr<LockItems::LockCaseCurrentState> state);
    Engine::Routine OfferLockpicksRoutine();
    void ExitGame(bool success);
    void OnGameFinished(bool success);
    void OnLockpickDestroyed();
    void OnPlayerDied(Engine::Object* sender, const std::any& param);
    /// Whether the difficulty has a preset with a behaviour that fills at least one slot.
    bool HasPlayableBehaviour(int difficulty) const;
    bool NeedsLockpicks() const { return m_Difficulty != 0; }
    bool IsStateOpened() const { return m_LockCaseCurrentState && m_LockCaseCurrentState->IsOpened(); }
    void SendShade();

    Engine::Vector3 m_SpawnPosition{0, -100000, 0};
    Engine::AssetRef<Engine::SceneTemplate> m_GameTemplate;
    Engine::Ref<LockItems::LockpickGame> m_Game;
    bool m_IsGameRunning = false;
    Engine::Ref<Settings::ToolSettings> m_LockpickTool;
    std::string m_LockpickID;
    Settings::LockpickSettings m_LockpickingSettings;
    FinishedCallback m_OnFinished;
    std::shared_ptr<LockItems::LockCaseCurrentState> m_LockCaseCurrentState =
        std::make_shared<LockItems::LockCaseCurrentState>(true);
    /// The manager's own state, used by the development key.
    std::shared_ptr<LockItems::LockCaseCurrentState> m_OwnState = m_LockCaseCurrentState;
    Engine::RoutineHandle m_Routine;
    int m_Difficulty = 0;
    std::shared_ptr<ILockpickMission> m_Mission;
};

} // namespace Game::Gameplay
