/*
 * Ties an enemy's memory, senses and state machine to the events of its life. Initialisation
 * builds the facts and targets and looks up the AI components; after that each update runs the
 * base agent, then facts, targets and blackboard. Damage, stuns and alerts are written to the
 * blackboard, and stuns and alerts are also sent as messages. Death starts the ragdoll and a
 * routine that raises the dissolve value over time. Clean stops that routine and wipes the AI
 * memory; spawn, respawn and despawn go through it, except for a dog busy with a decoy.
 */
#include "game/Agents/Enemy.h"

#include <algorithm>
#include <any>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/StateMachines/AIStateMachine.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Extensions/VectorExtensions.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GizmoUtils.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Enemy, "Game.Gameplay.Enemy", Agent);
NJ_REGISTER_TYPE(EnemyDog, "Game.Gameplay.EnemyDog", Enemy);

namespace
{
constexpr const char* DISSOLVE_PROPERTY = "_Progress";
// Both times are in seconds: a body stays whole for 2 after death and then dissolves over 3, so it
// reaches the full value about 5 seconds after OnDied.
constexpr float DISSOLVE_DELAY = 2;
constexpr float DISSOLVE_DURATION = 3;
} // namespace

// Made with the enemy so that every write from gadgets and decoys finds it, initialised or not.
Enemy::Enemy() : m_Blackboard(std::make_unique<Gameplay::Blackboard>(this)) {}

// The facts go back to the shared pool with their enemy.
Enemy::~Enemy() = default;

void Enemy::OnInitialize()
{
    Agent::OnInitialize();
    // Facts and targets exist from here on, while the blackboard dates from the constructor; hence
    // Clean and OnUpdate test the first two for null and use the blackboard directly.
    m_FactManager = std::make_unique<FactsManager>(this);
    m_TargetsManager = std::make_unique<TargetsManager>(this);
    m_AIConfig.Reset(GetComponent<Gameplay::AIConfig>());
    m_Sensors.Reset(GetComponent<ComponentSensors>());
    m_StateMachine.Reset(GetComponent<AIStateMachine>());

    m_Renderers.clear();
    m_DissolveMaterials.clear();
    for (Engine::Renderer* renderer : GetSceneObject()->GetComponentsInChildren<Engine::Renderer>(false))
    {
        // A renderer that is off at this moment enters neither list, so it takes no part in the
        // dissolve and keeps its own materials in practice mode.
        if (!renderer->IsActiveAndEnabled()) continue;
        m_Renderers.emplace_back(renderer);
        const std::vector<Engine::Material*> materials = renderer->GetMaterials();
        for (size_t slot = 0; slot < materials.size(); ++slot)
            if (materials[slot] && materials[slot]->HasFloat(DISSOLVE_PROPERTY))
                m_DissolveMaterials.push_back({Engine::Ref<Engine::Renderer>(renderer), slot});
    }

    // Practice enemies show as holograms: one copy of the hologram material fills every slot, so the
    // dissolve materials are no longer drawn.
    const Gameplay::GameplayDirector* director = GameplayDirector();
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    if (director && director->IsPraticeMode() && settings)
        if (const Engine::Material* hologram = settings->Materials.EnemyHologramMaterial.Get())
        {
            auto copy = std::make_shared<Engine::Material>(*hologram);
            for (const Engine::Ref<Engine::Renderer>& r : m_Renderers)
                if (Engine::Renderer* renderer = r.Get()) renderer->ReplaceAllMaterials(copy);
        }
}

const Settings::EnemyAgentSettings* Enemy::EnemySettings() const
{
    return dynamic_cast<const Settings::EnemyAgentSettings*>(Settings());
}

bool Enemy::IsPursuit() const { return m_StateMachine && m_StateMachine->IsPursuitState(); }

bool Enemy::IsMoving() const
{
    const Engine::NavMeshAgent* nav = NavMeshAgent();
    return nav && nav->Speed() > 0;
}

Engine::Vector3 Enemy::Velocity() const
{
    const Engine::NavMeshAgent* nav = NavMeshAgent();
    return nav ? nav->DesiredVelocity() : Engine::Vector3::Zero();
}

// Uses the actual velocity, unlike IsMoving, which reads the speed setting. With a walking speed
// of 2, a velocity of 2 is Walk and 2.1 is Run; without settings the limit is 0, so movement of
// any speed is Run.
EMovementType Enemy::MovementType() const
{
    const Engine::NavMeshAgent* nav = NavMeshAgent();
    const float speed = nav ? nav->Velocity().Magnitude() : 0.0f;
    if (speed <= 0) return EMovementType::None;
    const float walk = Settings() ? Settings()->Speed : 0.0f;
    return speed <= walk ? EMovementType::Walk : EMovementType::Run;
}

void Enemy::SetAlert(float seconds)
{
    m_Blackboard->SetAlertTime(seconds);
    // The message carries a std::any holding a float, so a receiver has to cast it to exactly
    // float.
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
    // Reset after the sensors, state machine, facts and targets have been cleaned, so the
    // blackboard is the last of the AI memory to change.
    m_Blackboard->Reset();
    // A body respawned while it still dissolves is shown whole, and stays so.
    StopDissolve();
    SetDissolve(0);
}

void Enemy::SetDissolve(float value)
{
    // DissolveRoutine can overshoot on its last step, for instance to 1.02, and this brings it
    // back to 1.
    value = std::clamp(value, 0.0f, 1.0f);
    for (Engine::Material* material : DissolveMaterials())
        material->SetFloat(DISSOLVE_PROPERTY, value);
}

std::vector<Engine::Material*> Enemy::DissolveMaterials() const
{
    std::vector<Engine::Material*> materials;
    for (const DissolveSlot& d : m_DissolveMaterials)
    {
        Engine::Renderer* renderer = d.Renderer.Get();
        if (!renderer) continue;
        const std::vector<Engine::Material*> slots = renderer->GetMaterials();
        // Checked again because the slot may by now hold another material, such as the hologram
        // copy, or may be gone.
        if (d.Slot < slots.size() && slots[d.Slot] && slots[d.Slot]->HasFloat(DISSOLVE_PROPERTY))
            materials.push_back(slots[d.Slot]);
    }
    return materials;
}

void Enemy::StopDissolve()
{
    m_DissolveRoutine.Stop();
    m_DissolveRoutine = {};
}

Engine::Routine Enemy::DissolveRoutine()
{
    co_await Engine::WaitSeconds{DISSOLVE_DELAY};
    float timer = DISSOLVE_DURATION;
    for (;;)
    {
        // With frames of 0.5 seconds the timer goes 2.5, 2, 1.5 and so on, giving 0.17, 0.33, 0.5;
        // the sixth step reaches 0 and the value 1.
        timer -= Engine::Time::DeltaTime();
        const float value = 1 - timer / DISSOLVE_DURATION;
        SetDissolve(value);
        co_await Engine::NextFrame{};
        if (value >= 1) break;
    }
    m_DissolveRoutine = {};
}

void Enemy::WarpTo(Engine::Vector3 position)
{
    if (Engine::NavMeshAgent* nav = NavMeshAgent()) nav->Warp(position);
}

void Enemy::DrawGizmos() const
{
    Agent::DrawGizmos();
    const TargetsManager* targets = m_TargetsManager.get();
    if (targets && targets->HasTarget()) GizmoUtils::DrawSphere(targets->Target()->Position(), 0.5f);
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
    // Done ahead of the null test, so an enemy spawned without a point still has its memory
    // cleaned, though it is neither moved nor activated here.
    Clean();
    if (!point) return;
    WarpTo(point->Position());
    SetActive(true);
    const Engine::Vector3 flat = VectorExtensions::ToXZ(point->Forward());
    if (flat.SqrMagnitude() > 0) GetTransform().SetForward(flat);
}

void Enemy::OnRespawn(Gameplay::SpawnPoint* point)
{
    // Zeroed here, before Clean does it again, so the base respawn already runs with DeadTime at 0
    // and, given a point, after the warp.
    m_Blackboard->DeadTime = 0;
    if (point) WarpTo(point->Position());
    Agent::OnRespawn(point);
    Clean();
}

void EnemyDog::OnRespawn(Gameplay::SpawnPoint* point)
{
    // Busy with a meal, the dog stays where it is and keeps its memory.
    if (Blackboard()->Decoy.Get()) return;
    Enemy::OnRespawn(point);
}

void Enemy::OnTeleport(Engine::Vector3 position) { WarpTo(position); }

void Enemy::OnTakeDamage(DamageData& record)
{
    const Settings::EnemyAgentSettings* settings = EnemySettings();
    if (!settings || !settings->IgnoreInjury) m_Blackboard->SetIsInjured(true);
    const Gameplay::Weapon* weapon = record.Weapon.Get();
    // A hit without a weapon stores the zero vector in place of the previous attack's position.
    m_Blackboard->AttackPosition = weapon ? weapon->Position() : Engine::Vector3::Zero();
}

void Enemy::OnDizzy(float seconds)
{
    m_Blackboard->SetDizzyTime(seconds);
    Messages::Send(MessageID::Enemy::DizzinessStarted, this, std::any(seconds));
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
    EnableRagdoll(true);
    // An earlier dissolve is stopped first, or two routines would write different progress to the
    // same materials.
    StopDissolve();
    m_DissolveRoutine = StartRoutine(DissolveRoutine());
}

} // namespace Game::Gameplay
