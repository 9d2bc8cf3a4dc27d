/*
 * Turns one detonation into damage, ragdoll push and sound, then counts down to its return to the
 * pool. Explode gathers candidates by the owner's tag, places the object and hands a copy of the
 * list to OnExplode, which skips those out of reach. OnFrame runs down the time Explode set and
 * ends in Despawn. Initialize has to come first, as it supplies the settings and the director.
 */
#include "game/Gameplay/Explosion/Explosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Physics/Ragdoll.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Explosion, "Game.Gameplay.Explosion", BaseBehaviour);

void Explosion::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Lifetime);
    NJ_FIELD(v, m_ExplosionSound);
}

void Explosion::Initialize(GameplayDirector* director, const Game::Settings::ExplosionSettings* settings)
{
    m_GameplayDirector.Reset(director);
    m_Settings = settings;
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    OnInitialize();
}

const std::string& Explosion::ID() const
{
    static const std::string none;
    return m_Settings ? m_Settings->ID() : none;
}

void Explosion::Explode(Agent* owner, Engine::Vector3 position)
{
    m_Owner.Reset(owner);
    m_DespawnTime = m_Lifetime;
    m_Targets.clear();
    GameplayDirector* director = m_GameplayDirector.Get();
    const float toOwner = m_Settings ? m_Settings->DamageToOwner : 0;
    if (owner && owner->GetSceneObject()->CompareTag("Player"))
        if (SpawnManager* spawns = director ? director->GetSpawnManager() : nullptr)
            for (Enemy* enemy : spawns->SpawnedEnemies())
                if (enemy) m_Targets.emplace_back(enemy);
    // With an owner factor above 0 the player is a candidate even if nobody owns the blast; with
    // no owner and a factor of 0 the list stays empty.
    if ((owner && owner->GetSceneObject()->CompareTag("Enemy")) || toOwner > 0)
        if (Player* player = director ? director->GetPlayer() : nullptr) m_Targets.emplace_back(player);
    // The position must be set first, because the damage pass reads it back as the centre. The
    // pass walks a copy, so a Despawn caused by the damage can't change the list under its loop.
    SetPosition(position);
    SetActive(true);
    OnExplode(owner, std::vector<Engine::Ref<Agent>>(m_Targets));
}

void Explosion::OnExplode(Agent* owner, const std::vector<Engine::Ref<Agent>>& targets)
{
    if (!m_Settings) return;
    DamageData* record = DamageData::GetCachedDamageData();
    record->Attacker.Reset(owner);
    record->Explosion.Reset(this);
    record->DamageType = EDamageType::Explosion;
    const Engine::Vector3 center = Position();
    for (const Engine::Ref<Agent>& target : targets)
    {
        Agent* agent = target.Get();
        if (!agent || (agent->Position() - center).Magnitude() > m_Settings->Radius) continue;
        // Only the owner's own hit is scaled: with Damage 80 and DamageToOwner 0.5 the owner takes
        // 40, any other target 80.
        record->Damage = agent == owner ? m_Settings->Damage * m_Settings->DamageToOwner : m_Settings->Damage;
        agent->TakeDamage(*record);
        if (Ragdoll* ragdoll = agent->Ragdoll())
            ragdoll->SetExplosionForce(center, m_Settings->Radius, RAGDOLL_FORCE * ragdoll->TotalMass(), 0);
    }
    DamageData::ReturnToCache(record);
    if (Engine::AudioSource* audio = m_Audio.Get())
        if (std::shared_ptr<const Engine::AudioClip> clip = m_ExplosionSound.Shared()) audio->PlayOneShot(clip);
}

void Explosion::OnFrame(float dt)
{
    m_DespawnTime -= dt;
    if (m_DespawnTime <= 0) Despawn();
}

void Explosion::Despawn()
{
    // Cleared before the callback, after which the pool may reuse the object.
    m_Owner.Reset(nullptr);
    m_Targets.clear();
    SetActive(false);
    if (m_ReturnToCache) m_ReturnToCache(this);
}

} // namespace Game::Gameplay
