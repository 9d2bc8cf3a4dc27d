/*
 * Works in two stages: GetIsActive checks the player's state and looks for a suitable enemy
 * nearby, and Scan then sphere-casts from the camera to pick the target. The first stage only
 * answers whether such an enemy exists; it does not pass it on to the second. SetTarget records
 * the result and announces changes.
 */
#include "game/Components/SneakAttackSensor.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/AI/Blackboard.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SneakAttackSensor, "Game.Gameplay.SneakAttackSensor", RayCastSensor);

using Utils::LayerMasks;

void SneakAttackSensor::OnInitialize(Agent* agent)
{
    RayCastSensor::OnInitialize(agent);
    m_LayerMask = LayerMasks::Interaction | LayerMasks::Default | LayerMasks::Enemy;
}

void SneakAttackSensor::OnSpawn(Agent* agent) { m_Player.Reset(dynamic_cast<Player*>(agent)); }

bool SneakAttackSensor::IsTargetInRange() const
{
    Player* player = m_Player.Get();
    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    Gameplay::GameplayDirector* director = player ? player->GameplayDirector() : nullptr;
    if (!camera || !director) return false;
    const Engine::Vector3 cameraForward = camera->GetSceneObject()->GetTransform().Forward().Normalized();
    for (Enemy* enemy : director->Enemies())
    {
        // The engine check comes first, so IsAlive is not called on a destroyed object.
        if (!Engine::IsAlive(enemy) || !enemy->IsAlive()) continue;
        const auto* settings = dynamic_cast<const Game::Settings::EnemyAgentSettings*>(enemy->Settings());
        if (settings && settings->IgnoreSneakAttack) continue;
        if (const Blackboard* b = enemy->Blackboard(); b && b->IsDizzy()) continue;
        if (Engine::Vector3::Distance(enemy->Position(), player->Position()) > m_Range) continue;
        // Compares facing directions: about 1 when the camera looks at the enemy's back, -1 when
        // they face each other. The limit of 0.6 allows about 53 degrees, and camera pitch counts
        // too.
        if (Engine::Vector3::Dot(enemy->Forward().Normalized(), cameraForward) >= 0.6f) return true;
    }
    return false;
}

bool SneakAttackSensor::GetIsActive() const
{
    Player* player = m_Player.Get();
    // The enemy search comes last, so the loop runs only once the cheaper state checks pass.
    return RayCastSensor::GetIsActive() && player && !player->IsHidden() && player->IsCrouching() &&
           IsTargetInRange();
}

void SneakAttackSensor::Scan()
{
    Player* player = m_Player.Get();
    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    if (!camera) return;
    const Engine::Transform& t = camera->GetSceneObject()->GetTransform();
    SetTarget(GetSphereCastObject<Agent>(t.Position(), t.Forward(), &m_Hit));
}

void SneakAttackSensor::SetTarget(Agent* target)
{
    // Updated before the unchanged-target return, so the hit point keeps following a target that
    // stays the same.
    m_HitPosition = target ? m_Hit.Point() : Engine::Vector3::Zero();
    if (target == m_Target.Get()) return;
    if (target)
        Messages::Send(MessageID::Player::SneakAttackStateEnter, this, target);
    else
        Messages::Send(MessageID::Player::SneakAttackStateLeave, this);
    // Stored after the message, so a listener that reads Target during it still gets the previous
    // one.
    m_Target.Reset(target);
}

} // namespace Game::Gameplay
