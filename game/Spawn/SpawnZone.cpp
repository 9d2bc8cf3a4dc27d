/*
 * Keeps a group of child spawn points supplied with agents within a budget. Initialize claims the
 * points, subscribes to messages and stores the manager, without which nothing is placed. Spawned
 * agents enter the zone's list through the spawn message, not through the spawn calls; a death
 * there queues the agent's point, and the frame update later refills due points and removes old
 * bodies.
 */
#include "game/Spawn/SpawnZone.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/AI/Blackboard.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"
#include "game/Spawn/SpawnPoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SpawnZone, "Game.Gameplay.SpawnZone", BaseBehaviour);

SpawnZone::SpawnZone()
{
    m_SpawnPoints.reserve(4);
    m_SpawnedAgents.reserve(2);
    m_ToRespawn.reserve(2);
}

void SpawnZone::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_IsManual);
    NJ_FIELD(v, m_EnemiesCount);
    NJ_FIELD(v, m_RespawnDuration);
}

void SpawnZone::Initialize(SpawnManager* manager)
{
    m_SpawnManager.Reset(manager);
    // A count of zero or less means no practical limit; 3 lets three deaths queue a respawn after
    // Spawn(), which leaves the budget untouched.
    m_AmountToSpawn = m_EnemiesCount > 0 ? m_EnemiesCount : INT_MAX;
    m_SpawnPoints.clear();
    for (AgentSpawnPoint* point : GetSceneObject()->GetComponentsInChildren<AgentSpawnPoint>(false))
    {
        m_SpawnPoints.emplace_back(point);
        point->SetSpawnZone(this);
    }
    // Calling again collects the points afresh but must not subscribe twice, or messages could be
    // handled twice.
    if (m_IsSubscribed) return;
    Messages::Subscribe(MessageID::Enemy::Spawned, this, &SpawnZone::OnEnemySpawned);
    Messages::Subscribe(MessageID::Agent::Dead, this, &SpawnZone::OnAgentDead);
    Messages::Subscribe(MessageID::Enemy::DizzinessStarted, this, &SpawnZone::OnEnemyDisabled);
    Messages::Subscribe(MessageID::Enemy::Alerted, this, &SpawnZone::OnEnemyAlerted);
    m_IsSubscribed = true;
}

void SpawnZone::Deinitialize() { Unsubscribe(); }

void SpawnZone::OnDestroyed() { Unsubscribe(); }

void SpawnZone::Unsubscribe()
{
    if (!m_IsSubscribed) return;
    m_IsSubscribed = false;
    Messages::Unsubscribe(MessageID::Enemy::Spawned, this, &SpawnZone::OnEnemySpawned);
    Messages::Unsubscribe(MessageID::Agent::Dead, this, &SpawnZone::OnAgentDead);
    Messages::Unsubscribe(MessageID::Enemy::DizzinessStarted, this, &SpawnZone::OnEnemyDisabled);
    Messages::Unsubscribe(MessageID::Enemy::Alerted, this, &SpawnZone::OnEnemyAlerted);
}

bool SpawnZone::IsOwnPoint(const AgentSpawnPoint* point) const
{
    return point && std::any_of(m_SpawnPoints.begin(), m_SpawnPoints.end(),
                                [point](const Engine::Ref<AgentSpawnPoint>& p) { return p.Get() == point; });
}

bool SpawnZone::IsListed(const Agent* agent) const
{
    return agent && std::any_of(m_SpawnedAgents.begin(), m_SpawnedAgents.end(),
                                [agent](const Engine::Ref<Agent>& a) { return a.Get() == agent; });
}

// ---- messages ----

void SpawnZone::OnEnemySpawned(Engine::Object*, const std::any& param)
{
    Agent* agent = Messages::ParamObject<Agent>(param);
    // The message may concern another zone's agent, so its point decides; the list test keeps a
    // repeated message from adding it twice.
    if (!agent || !IsOwnPoint(agent->SpawnPoint()) || IsListed(agent)) return;
    m_SpawnedAgents.emplace_back(agent);
}

void SpawnZone::OnAgentDead(Engine::Object* sender, const std::any&)
{
    auto* agent = dynamic_cast<Agent*>(sender);
    if (!IsListed(agent)) return;
    // The budget is paid when the point is queued, not when it respawns. With 1 left, the first
    // death queues its point and leaves 0, and the next queues nothing.
    if (m_AmountToSpawn > 0)
        if (AgentSpawnPoint* point = agent->SpawnPoint())
        {
            point->SetRespawnTime(Engine::Time::TimeSinceLevelLoad() + m_RespawnDuration.GetRandomValue());
            m_ToRespawn.emplace_back(point);
            --m_AmountToSpawn;
        }
    m_AgentEliminated.Invoke();
    // Bodies stay listed until removed, so life is tested rather than an empty list; points
    // waiting to respawn do not hold the event back.
    const bool anyAlive = std::any_of(m_SpawnedAgents.begin(), m_SpawnedAgents.end(),
                                      [](const Engine::Ref<Agent>& a) { return a.Get() && a->IsAlive(); });
    if (!anyAlive) m_AllAgentsEliminated.Invoke();
}

void SpawnZone::OnEnemyDisabled(Engine::Object* sender, const std::any&)
{
    if (auto* enemy = dynamic_cast<Enemy*>(sender); enemy && IsListed(enemy)) m_EnemyDisabled.Invoke();
}

void SpawnZone::OnEnemyAlerted(Engine::Object* sender, const std::any&)
{
    if (auto* enemy = dynamic_cast<Enemy*>(sender); enemy && IsListed(enemy)) m_EnemyAlerted.Invoke();
}

// ---- per frame ----

void SpawnZone::OnFrame(float dt)
{
    if (m_IsPaused) return;
    UpdateRespawn(dt);
    UpdateDespawn(dt);
}

void SpawnZone::UpdateRespawn(float dt)
{
    // A maximum duration of zero turns respawning off, though deaths still fill the queue.
    if (m_RespawnDuration.Max == 0 || m_ToRespawn.empty()) return;
    m_Timer -= dt;
    if (m_Timer > 0) return;
    // The queue is checked about once a second and the overshoot is dropped: 0.1 left with a step
    // of 0.3 gives -0.2, then 1 again.
    m_Timer = 1;
    SpawnManager* manager = m_SpawnManager.Get();
    if (!manager) return;
    const float now = Engine::Time::TimeSinceLevelLoad();
    for (size_t i = m_ToRespawn.size(); i-- > 0;)
    {
        // Spawning may run handlers that shorten the queue, so the index is checked again; walking
        // backwards keeps erasures from skipping entries.
        if (i >= m_ToRespawn.size()) continue;
        AgentSpawnPoint* point = m_ToRespawn[i].Get();
        if (!point)
        {
            m_ToRespawn.erase(m_ToRespawn.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (point->RespawnTime() > now || !manager->CanSpawnAgent(point->AgentID())) continue;
        if (!manager->SpawnEnemy(point, false)) continue;
        // Removal goes by point, since indices may have shifted, and it also drops repeated
        // entries of the point just filled.
        std::erase_if(m_ToRespawn,
                      [point](const Engine::Ref<AgentSpawnPoint>& p) { return p.Get() == point; });
    }
}

void SpawnZone::UpdateDespawn(float dt)
{
    m_DespawnTimer -= dt;
    if (m_DespawnTimer > 0) return;
    m_DespawnTimer = 1;
    SpawnManager* manager = m_SpawnManager.Get();
    if (!manager) return;
    const float now = Engine::Time::TimeSinceLevelLoad();
    for (size_t i = m_SpawnedAgents.size(); i-- > 0;)
    {
        if (i >= m_SpawnedAgents.size()) continue;
        Agent* agent = m_SpawnedAgents[i].Get();
        if (!agent)
        {
            m_SpawnedAgents.erase(m_SpawnedAgents.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        auto* enemy = dynamic_cast<Enemy*>(agent);
        // The body's age comes from the enemy's blackboard, so other dead agents wait for
        // DespawnAllDead or DespawnAll.
        if (agent->IsAlive() || !enemy || !enemy->Blackboard()) continue;
        if (now - enemy->Blackboard()->DeadTime < BODY_TIME) continue;
        manager->DespawnAgent(agent);
        std::erase_if(m_SpawnedAgents, [agent](const Engine::Ref<Agent>& a) { return a.Get() == agent; });
    }
}

// ---- operations ----

void SpawnZone::Spawn()
{
    SpawnManager* manager = m_SpawnManager.Get();
    if (!manager) return;
    // A local copy counts this pass, leaving the budget for respawns after deaths.
    int count = m_AmountToSpawn;
    for (AgentSpawnPoint* point : SpawnPoints())
    {
        if (count <= 0) break;
        // Presence is judged by settings identifier, not by point, and a listed body still counts.
        const bool present =
            std::any_of(m_SpawnedAgents.begin(), m_SpawnedAgents.end(),
                        [point](const Engine::Ref<Agent>& a)
                        {
                            const Agent* agent = a.Get();
                            return agent && agent->Settings() && agent->Settings()->ID() == point->AgentID();
                        });
        if (present) continue;
        manager->SpawnEnemy(point, false);
        --count;
    }
}

// Replaces the budget, and successful spawns are charged to it: with 5 asked and three points
// filled, 2 remain for respawns.
void SpawnZone::Spawn(int amount)
{
    m_AmountToSpawn = amount;
    SpawnManager* manager = m_SpawnManager.Get();
    if (!manager) return;
    for (AgentSpawnPoint* point : SpawnPoints())
    {
        if (m_AmountToSpawn <= 0) break;
        if (manager->SpawnEnemy(point, false)) --m_AmountToSpawn;
    }
}

void SpawnZone::DespawnAll()
{
    m_ToRespawn.clear();
    SpawnManager* manager = m_SpawnManager.Get();
    while (!m_SpawnedAgents.empty())
    {
        // The entry leaves the list before the manager is called, so the loop ends even without a
        // manager.
        Engine::Ref<Agent> last = m_SpawnedAgents.back();
        m_SpawnedAgents.pop_back();
        if (Agent* agent = last.Get(); agent && manager) manager->DespawnAgent(agent);
    }
}

void SpawnZone::Respawn()
{
    // Removal must come first, or Spawn would find the old agents present and skip their points.
    DespawnAll();
    Spawn();
}

void SpawnZone::DespawnAllDead()
{
    SpawnManager* manager = m_SpawnManager.Get();
    // Works on a copy because the list shrinks inside the loop; bodies go at once, without waiting
    // for BODY_TIME.
    const std::vector<Agent*> agents = SpawnedAgents();
    for (Agent* agent : agents)
    {
        if (agent->IsAlive()) continue;
        std::erase_if(m_SpawnedAgents, [agent](const Engine::Ref<Agent>& a) { return a.Get() == agent; });
        if (manager) manager->DespawnAgent(agent);
    }
}

void SpawnZone::KillAllSpawned()
{
    const std::vector<Agent*> agents = SpawnedAgents();
    for (Agent* agent : agents)
    {
        // The damage equals maximum health, whatever health remains, and the pooled record goes
        // back after the hit. Agents are not taken off the list here.
        DamageData* record = DamageData::GetCachedDamageData();
        record->Damage = agent->MaxHealth();
        agent->TakeDamage(*record);
        DamageData::ReturnToCache(record);
    }
}

bool SpawnZone::ContainsEnemy(const Enemy* enemy) const { return IsListed(enemy); }

std::vector<AgentSpawnPoint*> SpawnZone::SpawnPoints() const
{
    std::vector<AgentSpawnPoint*> points;
    for (const Engine::Ref<AgentSpawnPoint>& p : m_SpawnPoints)
        if (AgentSpawnPoint* point = p.Get()) points.push_back(point);
    return points;
}

std::vector<Agent*> SpawnZone::SpawnedAgents() const
{
    std::vector<Agent*> agents;
    for (const Engine::Ref<Agent>& a : m_SpawnedAgents)
        if (Agent* agent = a.Get()) agents.push_back(agent);
    return agents;
}

} // namespace Game::Gameplay
