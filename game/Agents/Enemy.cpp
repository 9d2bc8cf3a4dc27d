#include "game/Agents/Enemy.h"

#include <any>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/StateMachines/AIStateMachine.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Enemy, "Game.Gameplay.Enemy", Agent);

// Made with the enemy so that every write from gadgets and decoys finds it, initialised or not.
Enemy::Enemy() : m_Blackboard(std::make_unique<Gameplay::Blackboard>(this)) {}

// The facts go back to the shared pool with their enemy.
Enemy::~Enemy() = default;

void Enemy::OnInitialize()
{
    Agent::OnInitialize();
    m_FactManager = std::make_unique<FactsManager>(this);
    m_TargetsManager = std::make_unique<TargetsManager>(this);
    m_AIConfig.Reset(GetComponent<Gameplay::AIConfig>());
    m_Sensors.Reset(GetComponent<ComponentSensors>());
    m_StateMachine.Reset(GetComponent<AIStateMachine>());
}

void Enemy::SetAlert(float seconds)
{
    m_Blackboard->SetAlertTime(seconds);
    Messages::Send(MessageID::Enemy::Alerted, this, std::any(seconds));
}

bool Enemy::IsAlerted() const { return m_Blackboard->IsAlerted(); }

bool Enemy::CanFear() const { return m_StateMachine && m_StateMachine->CanFear(); }
bool Enemy::CanCharm() const { return m_StateMachine && m_StateMachine->CanCharm(); }
bool Enemy::CanDizzy() const { return m_StateMachine && m_StateMachine->CanDizzy(); }

void Enemy::Clean()
{
    m_Blackboard->DeadTime = 0;
    if (ComponentSensors* sensors = m_Sensors.Get()) sensors->Clean();
    if (AIStateMachine* machine = m_StateMachine.Get()) machine->Clean();
    if (m_FactManager) m_FactManager->Clean();
    if (m_TargetsManager) m_TargetsManager->Clean();
    m_Blackboard->Reset();
}

void Enemy::OnUpdate(float dt)
{
    Agent::OnUpdate(dt);
    if (m_FactManager) m_FactManager->Update(dt);
    if (m_TargetsManager) m_TargetsManager->Update(dt);
    m_Blackboard->Update(dt);
}

void Enemy::OnSpawn(AgentSpawnPoint* point)
{
    Agent::OnSpawn(point);
    Clean();
}

void Enemy::OnRespawn(Gameplay::SpawnPoint* point)
{
    m_Blackboard->DeadTime = 0;
    Agent::OnRespawn(point);
    Clean();
}

void Enemy::OnDespawn()
{
    Agent::OnDespawn();
    Clean();
}

void Enemy::OnDied()
{
    Agent::OnDied();
    m_Blackboard->ReportDead(Engine::Time::TimeSinceLevelLoad());
}

} // namespace Game::Gameplay
