#pragma once
// Base of the level's trigger volumes. Only a collider tagged "Player" or "Enemy" whose own object
// carries an agent counts: it raises AgentEnter, AgentStay and AgentExit; an "Enemy"-tagged enemy also
// EnemyEnter and EnemyExit, the player also PlayerEnter, PlayerStay and PlayerExit, each after the
// kind's own hook; the player's entry is also the scene-wiring event "PlayerEnter" of the trigger's
// object, so a level can script what only the player sets off. Volume events arrive whether or not the
// director has initialised the trigger yet; the kinds' per-frame work waits for it. A player exit the
// trigger reported itself (a teleport) is not reported a second time when the physics step sends it later.
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Engine
{
class Collider;
}

namespace Game::Gameplay
{

class Agent;
class Enemy;
class Player;

class Trigger : public BaseBehaviour, public IGameplayObject
{
public:
    /// The wiring event raised on the player's entry, after PlayerEnter.
    static constexpr const char* PLAYER_ENTER_EVENT = "PlayerEnter";

    bool IsPlayerIn() const { return m_IsPlayerIn; }

    bool IsInitialized() const override { return m_IsInitialized; }
    GameplayDirector* Director() const override { return m_GameplayDirector.Get(); }
    /// Stores the director and runs the kind's set-up.
    void Initialize(GameplayDirector* director) override;
    /// Removes every handler of the eight events; the trigger stays initialised.
    void Deinitialize() override;
    /// The player counts as outside until the next entry.
    void Reset() override;

    Engine::UI::UIEvent<Agent*>& AgentEnter() { return m_AgentEnter; }
    Engine::UI::UIEvent<Agent*>& AgentExit() { return m_AgentExit; }
    Engine::UI::UIEvent<Agent*>& AgentStay() { return m_AgentStay; }
    Engine::UI::UIEvent<Player*>& PlayerEnter() { return m_PlayerEnter; }
    Engine::UI::UIEvent<Player*>& PlayerStay() { return m_PlayerStay; }
    Engine::UI::UIEvent<Player*>& PlayerExit() { return m_PlayerExit; }
    Engine::UI::UIEvent<Enemy*>& EnemyEnter() { return m_EnemyEnter; }
    Engine::UI::UIEvent<Enemy*>& EnemyExit() { return m_EnemyExit; }

    /// The entry rules for an agent, as a collider of its object would run them (tags aside).
    void InvokeAgentEnter(Agent* agent);
    /// Raise only the events.
    void InvokeAgentExit(Agent* agent) { m_AgentExit.Invoke(agent); }
    void InvokePlayerExit(Player* player) { m_PlayerExit.Invoke(player); }

    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerStay(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

protected:
    virtual void OnInitialize() {}
    virtual void OnPlayerEnter(Player* player) { (void)player; }
    virtual void OnPlayerExit(Player* player) { (void)player; }
    virtual void OnPlayerStay(Player* player) { (void)player; }
    virtual void OnEnemyEnter(Enemy* enemy) { (void)enemy; }
    virtual void OnEnemyExit(Enemy* enemy) { (void)enemy; }
    virtual void OnReset() {}

    /// Reports the player's exit on the trigger's own account: AgentExit, outside, the hook,
    /// PlayerExit. The physics step's own exit for that stay then raises nothing.
    void ReportPlayerExit(Player* player);

private:
    void Enter(Agent* agent, bool enemyTagged);
    void Exit(Agent* agent, bool enemyTagged);

    bool m_IsPlayerIn = false;
    bool m_PlayerExitReported = false;
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    bool m_IsInitialized = false;
    Engine::UI::UIEvent<Agent*> m_AgentEnter;
    Engine::UI::UIEvent<Agent*> m_AgentExit;
    Engine::UI::UIEvent<Agent*> m_AgentStay;
    Engine::UI::UIEvent<Player*> m_PlayerEnter;
    Engine::UI::UIEvent<Player*> m_PlayerStay;
    Engine::UI::UIEvent<Player*> m_PlayerExit;
    Engine::UI::UIEvent<Enemy*> m_EnemyEnter;
    Engine::UI::UIEvent<Enemy*> m_EnemyExit;
};

} // namespace Game::Gameplay
