#include "game/Gameplay/Triggers/LevelTriggers.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Trap, "Game.Gameplay.Trap", Trigger);
NJ_REGISTER_TYPE(DamageZone, "Game.Gameplay.DamageZone", Trigger);
NJ_REGISTER_TYPE(KillZone, "Game.Gameplay.KillZone", Trigger);
NJ_REGISTER_TYPE(SecretRoomTrigger, "Game.Gameplay.SecretRoomTrigger", Trigger);
NJ_REGISTER_TYPE(TriggerAgentSpawn, "Game.Gameplay.TriggerAgentSpawn", Trigger);
NJ_REGISTER_TYPE(AttachTransformZone, "Game.Gameplay.AttachTransformZone", Trigger);
NJ_REGISTER_TYPE(ScriptActivator, "Game.Gameplay.ScriptActivator", Trigger);

namespace
{
/// One hit from a pooled record.
void HitTarget(Agent* target, float damage, EDamageType type)
{
    if (!target) return;
    DamageData* record = DamageData::GetCachedDamageData();
    record->DamageType = type;
    record->Damage = damage;
    target->TakeDamage(*record);
    DamageData::ReturnToCache(record);
}
} // namespace

// ---- Trap ----

void Trap::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_Damage);
}

void Trap::OnInitialize()
{
    m_Animator.Reset(GetSceneObject()->GetComponentInChildren<Engine::Animator>(true));
}

void Trap::OnPlayerEnter(Player* player)
{
    m_DamageTimer = HIT_INTERVAL;
    m_Target.Reset(player);
    Hit();
}

void Trap::OnPlayerExit(Player*)
{
    m_Target.Reset();
    m_DamageTimer = 0;
}

void Trap::OnFrame(float dt)
{
    if (!IsInitialized()) return;
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetBool(m_AttackID, IsPlayerIn());
    if (!IsPlayerIn() || m_DamageTimer == 0) return;
    m_DamageTimer -= dt;
    if (m_DamageTimer > 0) return;
    m_DamageTimer = HIT_INTERVAL;
    Hit();
}

void Trap::Hit() { HitTarget(m_Target.Get(), m_Damage, EDamageType::Melee); }

// ---- DamageZone ----

void DamageZone::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_Damage);
    NJ_FIELD(v, m_DamageInterval);
    NJ_FIELD(v, m_DamageType);
}

void DamageZone::OnPlayerEnter(Player* player)
{
    m_DamageTimer = m_DamageInterval;
    m_Target.Reset(player);
    Hit();
}

void DamageZone::OnPlayerExit(Player*)
{
    m_Target.Reset();
    m_DamageTimer = 0;
}

void DamageZone::OnFrame(float dt)
{
    if (!IsInitialized() || !IsPlayerIn() || m_DamageTimer == 0) return;
    m_DamageTimer -= dt;
    if (m_DamageTimer > 0) return;
    m_DamageTimer = m_DamageInterval;
    Hit();
}

void DamageZone::Hit() { HitTarget(m_Target.Get(), m_Damage, m_DamageType); }

// ---- KillZone ----

void KillZone::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_Target);
}

void KillZone::OnPlayerEnter(Player* player)
{
    if (Has(EtargetType::Player)) player->Kill();
}

void KillZone::OnEnemyEnter(Enemy* enemy)
{
    if (Has(EtargetType::Enemy)) enemy->Kill();
}

// ---- SecretRoomTrigger ----

void SecretRoomTrigger::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_Sound);
}

void SecretRoomTrigger::OnPlayerEnter(Player*)
{
    if (m_IsDiscovered)
    {
        SetActive(false);
        return;
    }
    Messages::Send(MessageID::Secret::Discovered, this);
    if (GameplayDirector* director = Director(); director && !m_Sound.IsEmpty())
        director->PlayAudio(m_Sound.Shared());
    m_IsDiscovered = true;
}

// ---- TriggerAgentSpawn ----

void TriggerAgentSpawn::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_SpawnPoint);
}

void TriggerAgentSpawn::OnPlayerEnter(Player*)
{
    if (GameplayDirector* director = Director())
        if (SpawnManager* spawn = director->GetSpawnManager()) spawn->SpawnEnemy(m_SpawnPoint.Get(), true);
    SetActive(false);
}

// ---- AttachTransformZone ----

void AttachTransformZone::OnPlayerEnter(Player* player)
{
    player->GetSceneObject()->SetParent(GetSceneObject(), true);
}

void AttachTransformZone::OnPlayerExit(Player* player)
{
    if (player->GetSceneObject()->Parent() == GetSceneObject())
        player->GetSceneObject()->SetParent(nullptr, true);
}

// ---- ScriptActivator ----

void ScriptActivator::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_MaxActivations);
    NJ_FIELD(v, m_LookAtDirection);
    NJ_FIELD(v, m_SpawnRandom);
    NJ_FIELD(v, m_SpawnPoints);
    NJ_FIELD(v, m_ActivationSound);
}

void ScriptActivator::OnPlayerEnter(Player* player)
{
    if (m_Activations >= m_MaxActivations) return;
    if (m_LookAtDirection && Engine::Vector3::Dot(Forward(), player->Forward()) < LOOK_DOT) return;
    ++m_Activations;
    GameplayDirector* director = Director();
    if (!director) return;
    if (AudioManager* audio = director->GetAudioManager(); audio && !m_ActivationSound.IsEmpty())
        audio->Play(m_ActivationSound.Shared(), Position(), 0, 1, 10);
    SpawnManager* spawn = director->GetSpawnManager();
    if (!spawn || m_SpawnPoints.empty()) return;
    if (m_SpawnRandom)
    {
        const int index = CollectionExtensions::GetRandomElementIndex(m_SpawnPoints);
        spawn->SpawnNPC(m_SpawnPoints[static_cast<size_t>(index)].Get());
        return;
    }
    const std::vector<Engine::ObjectRef<NPCSpawnPoint>> points = m_SpawnPoints;
    for (const Engine::ObjectRef<NPCSpawnPoint>& point : points)
        spawn->SpawnNPC(point.Get());
}

} // namespace Game::Gameplay
