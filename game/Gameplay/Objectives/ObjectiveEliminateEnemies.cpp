/*
 * Neither objective polls: both react to messages and spawn-zone events. The crowbar kind listens
 * for disabled and alerted enemies and ends when the enemy concerned belongs to its zone. The
 * eliminate kind has its zones spawn enemies on activation, counts them down as the zones report
 * eliminations, and completes at zero. Both hook up in OnActivated and unhook in OnDeactivated, so
 * a subscription added to one method needs its counterpart in the other. The handlers check for
 * the Active state before they end the objective.
 */
#include "game/Gameplay/Objectives/ObjectiveEliminateEnemies.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Enemy.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Spawn/SpawnZone.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ObjectiveDisableEnemyByCrowbar, "Game.Gameplay.ObjectiveDisableEnemyByCrowbar",
                 Objectives::GameplayObjective);
NJ_REGISTER_TYPE(ObjectiveEliminateEnemies, "Game.Gameplay.ObjectiveEliminateEnemies",
                 Objectives::GameplayObjective);

// ---- crowbar ----

void ObjectiveDisableEnemyByCrowbar::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_SpawnZone);
}

void ObjectiveDisableEnemyByCrowbar::OnActivated()
{
    GameplayObjective::OnActivated();
    Messages::Subscribe(MessageID::Player::CrowbarDisabledEnemy, this,
                        &ObjectiveDisableEnemyByCrowbar::OnEnemyDisabled);
    Messages::Subscribe(MessageID::Enemy::Alerted, this, &ObjectiveDisableEnemyByCrowbar::OnEnemyAlerted);
}

void ObjectiveDisableEnemyByCrowbar::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::Player::CrowbarDisabledEnemy, this,
                          &ObjectiveDisableEnemyByCrowbar::OnEnemyDisabled);
    Messages::Unsubscribe(MessageID::Enemy::Alerted, this, &ObjectiveDisableEnemyByCrowbar::OnEnemyAlerted);
}

// The disabled enemy arrives in the message's parameter, while OnEnemyAlerted finds its enemy in
// the sender. The cast gives null for an object that is not an Enemy; such a message is ignored,
// as is one about an enemy outside the zone.
void ObjectiveDisableEnemyByCrowbar::OnEnemyDisabled(Engine::Object*, const std::any& param)
{
    SpawnZone* zone = m_SpawnZone.Get();
    auto* enemy = dynamic_cast<Enemy*>(Messages::ParamObject<Engine::Object>(param));
    if (State() == EState::Active && zone && enemy && zone->ContainsEnemy(enemy)) Complete();
}

void ObjectiveDisableEnemyByCrowbar::OnEnemyAlerted(Engine::Object* sender, const std::any&)
{
    SpawnZone* zone = m_SpawnZone.Get();
    auto* enemy = dynamic_cast<Enemy*>(sender);
    if (State() == EState::Active && zone && enemy && zone->ContainsEnemy(enemy)) Fail();
}

Engine::Transform* ObjectiveDisableEnemyByCrowbar::GetNavigationTarget() const
{
    if (SpawnZone* zone = m_SpawnZone.Get())
    {
        // Navigation follows the first spawned agent: its target transform if it has one, else its
        // scene object. With no zone, no agents or a null first entry, the base class decides.
        const std::vector<Agent*> agents = zone->SpawnedAgents();
        if (!agents.empty() && agents.front())
        {
            if (Engine::Transform* target = agents.front()->TargetTransform()) return target;
            return &agents.front()->GetSceneObject()->GetTransform();
        }
    }
    return GameplayObjective::GetNavigationTarget();
}

// ---- eliminate ----

void ObjectiveEliminateEnemies::SpawnData::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, SpawnZone);
    NJ_FIELD(v, EnemiesCount);
}

void ObjectiveEliminateEnemies::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_SpawnData);
}

void ObjectiveEliminateEnemies::AddSpawnData(Gameplay::SpawnZone* zone, int count)
{
    SpawnData data;
    data.SpawnZone.Set(zone);
    data.EnemiesCount = count;
    m_SpawnData.push_back(std::move(data));
}

void ObjectiveEliminateEnemies::OnActivated()
{
    GameplayObjective::OnActivated();
    // Counting starts afresh on each activation, so an objective that is activated again after a
    // failure asks for the full number.
    m_ToEliminate = 0;
    for (const SpawnData& data : m_SpawnData)
    {
        Gameplay::SpawnZone* zone = data.SpawnZone.Get();
        if (!zone) continue;
        zone->Spawn(data.EnemiesCount);
        const int id =
            zone->AgentEliminated().AddListener(this, &ObjectiveEliminateEnemies::OnAgentEliminated);
        // The listener id is kept beside a reference to its zone, because OnDeactivated removes
        // listeners by id and has to skip a zone that is gone by then.
        m_Listening.emplace_back(Engine::Ref<Gameplay::SpawnZone>(zone), id);
        // Zones of 3 and 2 enemies make 5 to eliminate. A step without a zone was skipped above
        // and adds nothing.
        m_ToEliminate += data.EnemiesCount;
    }
    m_RemainingToEliminate = m_ToEliminate;
    Messages::Subscribe(MessageID::Player::Died, this, &ObjectiveEliminateEnemies::OnPlayerDied);
}

void ObjectiveEliminateEnemies::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::Player::Died, this, &ObjectiveEliminateEnemies::OnPlayerDied);
    for (auto& [zone, id] : m_Listening)
        if (zone.Get()) zone->AgentEliminated().RemoveListener(id);
    // Emptied so that the next activation does not collect new ids behind ones already removed.
    m_Listening.clear();
    DespawnAll();
}

void ObjectiveEliminateEnemies::DespawnAll()
{
    for (const SpawnData& data : m_SpawnData)
        if (Gameplay::SpawnZone* zone = data.SpawnZone.Get()) zone->DespawnAll();
}

void ObjectiveEliminateEnemies::OnAgentEliminated()
{
    if (State() != EState::Active) return;
    // With 5 to eliminate, the first four calls bring the count to 4, 3, 2 and 1, report the
    // change and return. The fifth reaches 0, clears the zones and completes.
    m_RemainingToEliminate -= 1;
    OnChanged();
    if (m_RemainingToEliminate > 0) return;
    DespawnAll();
    Complete();
}

void ObjectiveEliminateEnemies::OnPlayerDied(Engine::Object*, const std::any&)
{
    if (State() == EState::Active) Fail();
}

} // namespace Game::Gameplay
