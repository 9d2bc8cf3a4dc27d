#pragma once
// Ready-made base of a level object driven by the mission director: it keeps the director and the
// initialised flag and leaves the rest to three hooks.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Game::Gameplay
{

class GameplayObject : public BaseBehaviour, public IGameplayObject
{
public:
    ~GameplayObject() override = 0;

    bool IsInitialized() const override { return m_IsInitialized; }
    GameplayDirector* Director() const override { return m_GameplayDirector.Get(); }
    /// Stores the director, runs the hook, then reads as initialised.
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override;
    void Reset() override;

protected:
    GameplayObject() = default;

    // Hooks, empty here; the director is already stored when OnInitialize runs.
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    virtual void OnReset() {}

private:
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    bool m_IsInitialized = false;
};

} // namespace Game::Gameplay
