#pragma once
// A level area that manages the enemies of the agent points under it as one population. It lists the
// zone's enemies in play (alive or dead), respawns a dead one after a random delay while its budget
// lasts (checked once a second), clears each body 2 to 3 seconds after death (swept once a second) and
// raises events for objectives. A manual zone stays empty until something spawns it; the spawn manager
// fills the other zones at game start and after a failure. Times are the level time (scaled).
#include <any>
#include <climits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Utils/FloatRange.h"

namespace Game::Gameplay
{

class Agent;
class AgentSpawnPoint;
class Enemy;
class SpawnManager;

class SpawnZone : public BaseBehaviour
{
public:
    /// Seconds a body lies before the sweep takes it away.
    static constexpr float BODY_TIME = 2;

    SpawnZone();
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    void OnDestroyed() override;

    bool IsManual() const { return m_IsManual; }
    void SetIsManual(bool manual) { m_IsManual = manual; }
    /// Deaths that may still be respawned; 0 or less at initialisation means unlimited.
    int EnemiesCount() const { return m_EnemiesCount; }
    void SetEnemiesCount(int count) { m_EnemiesCount = count; }
    const Game::Utils::FloatRange& RespawnDuration() const { return m_RespawnDuration; }
    void SetRespawnDuration(Game::Utils::FloatRange range) { m_RespawnDuration = range; }

    /// Claims the active agent points under the zone and listens for its enemies.
    void Initialize(SpawnManager* manager);
    /// Stops listening.
    void Deinitialize();
    /// One enemy per agent kind of the zone's points, up to the remaining budget.
    void Spawn();
    /// Spawns up to `amount` enemies; the amount becomes the remaining budget.
    void Spawn(int amount);
    void DespawnAll();
    void Respawn();
    void DespawnAllDead();
    void KillAllSpawned();
    bool ContainsEnemy(const Enemy* enemy) const;
    bool IsPaused() const { return m_IsPaused; }
    void Pause() { m_IsPaused = true; }
    void Resume() { m_IsPaused = false; }
    void ResetGameplay() { m_IsPaused = false; }

    std::vector<AgentSpawnPoint*> SpawnPoints() const;
    /// The zone's enemies in play, alive or dead, in spawn order.
    std::vector<Agent*> SpawnedAgents() const;
    int SpawnedCount() const { return static_cast<int>(SpawnedAgents().size()); }
    int AmountToSpawn() const { return m_AmountToSpawn; }
    /// Points whose enemy waits to be respawned.
    size_t PendingRespawns() const { return m_ToRespawn.size(); }

    Engine::UI::UIEvent<>& AgentEliminated() { return m_AgentEliminated; }
    Engine::UI::UIEvent<>& AllAgentsEliminated() { return m_AllAgentsEliminated; }
    Engine::UI::UIEvent<>& EnemyAlerted() { return m_EnemyAlerted; }
    Engine::UI::UIEvent<>& EnemyDisabled() { return m_EnemyDisabled; }

private:
    void OnEnemySpawned(Engine::Object* sender, const std::any& param);
    void OnAgentDead(Engine::Object* sender, const std::any& param);
    void OnEnemyDisabled(Engine::Object* sender, const std::any& param);
    void OnEnemyAlerted(Engine::Object* sender, const std::any& param);
    void Unsubscribe();
    bool IsOwnPoint(const AgentSpawnPoint* point) const;
    bool IsListed(const Agent* agent) const;
    void UpdateRespawn(float dt);
    void UpdateDespawn(float dt);

    bool m_IsManual = false;
    int m_EnemiesCount = 0;
    Game::Utils::FloatRange m_RespawnDuration;
    std::vector<Engine::Ref<AgentSpawnPoint>> m_SpawnPoints;
    Engine::Ref<SpawnManager> m_SpawnManager;
    // A destroyed agent reads as null and is skipped.
    std::vector<Engine::Ref<Agent>> m_SpawnedAgents;
    std::vector<Engine::Ref<AgentSpawnPoint>> m_ToRespawn;
    float m_Timer = 1;
    float m_DespawnTimer = 1;
    int m_AmountToSpawn = INT_MAX;
    bool m_IsPaused = false;
    bool m_IsSubscribed = false;
    Engine::UI::UIEvent<> m_AgentEliminated;
    Engine::UI::UIEvent<> m_AllAgentsEliminated;
    Engine::UI::UIEvent<> m_EnemyAlerted;
    Engine::UI::UIEvent<> m_EnemyDisabled;
};

} // namespace Game::Gameplay
