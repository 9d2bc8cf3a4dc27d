#pragma once
// Base of every mission manager placed under the mission director (spawning, effects, audio,
// objectives and the rest). The director drives its lifecycle: initialise once, run at mission start,
// reset after every lost life, de-initialise at teardown. The city map initialises its audio manager
// without a director.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class GameplayDirector;

class GameplayManager : public BaseBehaviour
{
public:
    ~GameplayManager() override = 0;

    /// Stores the director, runs the hook and only then reads as initialised.
    void Initialize(GameplayDirector* director);
    void Run();
    void ResetGameplay();
    /// Runs the hook; the director and the initialised flag stay as they were.
    void Deinitialize();

    /// The owning director; null on the city map or once the director is gone.
    GameplayDirector* Director() const { return m_GameplayDirector.Get(); }
    bool IsInitialized() const { return m_IsInitialized; }

protected:
    GameplayManager() = default;

    // Hooks, empty here; a derived manager calls the base hook first.
    virtual void OnInitialize(GameplayDirector* director) { (void)director; }
    virtual void OnRun() {}
    virtual void OnDeinitialize() {}
    virtual void OnResetGameplay() {}

private:
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    bool m_IsInitialized = false;
};

} // namespace Game::Gameplay
