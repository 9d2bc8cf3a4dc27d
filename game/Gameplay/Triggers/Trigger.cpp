#include "game/Gameplay/Triggers/Trigger.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/wiring/Wiring.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Trigger, "Game.Gameplay.Trigger", BaseBehaviour);

namespace
{
constexpr const char* PLAYER_TAG = "Player";
constexpr const char* ENEMY_TAG = "Enemy";

/// The agent on the collider's own object, when the object is tagged as a player or an enemy.
Agent* AgentOf(Engine::Collider* other, bool* enemyTagged = nullptr, bool* playerTagged = nullptr)
{
    Engine::SceneObject* o = other ? other->GetSceneObject() : nullptr;
    if (!o) return nullptr;
    const bool enemy = o->CompareTag(ENEMY_TAG);
    const bool player = o->CompareTag(PLAYER_TAG);
    if (!enemy && !player) return nullptr;
    if (enemyTagged) *enemyTagged = enemy;
    if (playerTagged) *playerTagged = player;
    return o->GetComponent<Agent>();
}
} // namespace

void Trigger::Initialize(GameplayDirector* director)
{
    m_GameplayDirector.Reset(director);
    OnInitialize();
    m_IsInitialized = true;
}

void Trigger::Deinitialize()
{
    m_AgentEnter.RemoveAllListeners();
    m_AgentExit.RemoveAllListeners();
    m_AgentStay.RemoveAllListeners();
    m_PlayerEnter.RemoveAllListeners();
    m_PlayerStay.RemoveAllListeners();
    m_PlayerExit.RemoveAllListeners();
    m_EnemyEnter.RemoveAllListeners();
    m_EnemyExit.RemoveAllListeners();
}

void Trigger::Reset()
{
    m_IsPlayerIn = false;
    OnReset();
}

void Trigger::InvokeAgentEnter(Agent* agent) { Enter(agent, dynamic_cast<Enemy*>(agent) != nullptr); }

void Trigger::OnTriggerEnter(Engine::Collider* other)
{
    bool enemyTagged = false;
    if (Agent* agent = AgentOf(other, &enemyTagged)) Enter(agent, enemyTagged);
}

void Trigger::OnTriggerExit(Engine::Collider* other)
{
    bool enemyTagged = false;
    if (Agent* agent = AgentOf(other, &enemyTagged)) Exit(agent, enemyTagged);
}

void Trigger::OnTriggerStay(Engine::Collider* other)
{
    bool playerTagged = false;
    Agent* agent = AgentOf(other, nullptr, &playerTagged);
    if (!agent) return;
    m_AgentStay.Invoke(agent);
    if (!playerTagged) return;
    if (auto* player = dynamic_cast<Player*>(agent))
    {
        OnPlayerStay(player);
        m_PlayerStay.Invoke(player);
    }
}

void Trigger::Enter(Agent* agent, bool enemyTagged)
{
    if (!agent) return;
    Engine::Ref<Agent> alive(agent);
    m_AgentEnter.Invoke(agent);
    if (!alive.Get()) return;
    if (auto* enemy = dynamic_cast<Enemy*>(agent); enemy && enemyTagged)
    {
        OnEnemyEnter(enemy);
        m_EnemyEnter.Invoke(enemy);
    }
    if (auto* player = dynamic_cast<Player*>(agent))
    {
        m_PlayerExitReported = false;
        m_IsPlayerIn = true;
        OnPlayerEnter(player);
        if (alive.Get()) m_PlayerEnter.Invoke(player);
        if (alive.Get())
            Engine::Wiring::Raise(GetSceneObject(), PLAYER_ENTER_EVENT, Engine::WireValue(player));
    }
}

void Trigger::Exit(Agent* agent, bool enemyTagged)
{
    if (!agent) return;
    auto* player = dynamic_cast<Player*>(agent);
    if (player && m_PlayerExitReported)
    {
        // Already reported by the trigger itself (a teleport away).
        m_PlayerExitReported = false;
        return;
    }
    Engine::Ref<Agent> alive(agent);
    m_AgentExit.Invoke(agent);
    if (!alive.Get()) return;
    if (auto* enemy = dynamic_cast<Enemy*>(agent); enemy && enemyTagged)
    {
        OnEnemyExit(enemy);
        m_EnemyExit.Invoke(enemy);
    }
    if (player)
    {
        m_IsPlayerIn = false;
        OnPlayerExit(player);
        if (alive.Get()) m_PlayerExit.Invoke(player);
    }
}

void Trigger::ReportPlayerExit(Player* player)
{
    if (!player) return;
    Engine::Ref<Player> alive(player);
    m_PlayerExitReported = true;
    m_AgentExit.Invoke(player);
    if (!alive.Get()) return;
    m_IsPlayerIn = false;
    OnPlayerExit(player);
    if (alive.Get()) m_PlayerExit.Invoke(player);
}

} // namespace Game::Gameplay
