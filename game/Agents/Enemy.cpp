#include "game/Agents/Enemy.h"

#include "engine/core/TypeRegistry.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Sensors/ComponentSensors.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Enemy, "Game.Gameplay.Enemy", Agent);

// Made with the enemy so that every write from gadgets and decoys finds it, initialised or not.
Enemy::Enemy() : m_Blackboard(std::make_unique<Gameplay::Blackboard>(this)) {}

Enemy::~Enemy() = default;

void Enemy::OnInitialize()
{
    Agent::OnInitialize();
    m_Sensors.Reset(GetComponent<ComponentSensors>());
}

} // namespace Game::Gameplay
