/*
 * Takes a projectile through Initialize, then repeated rounds of Spawn, OnFrame and Despawn. Spawn
 * and OnFrame both hand over to CheckImpact, which asks HitTest for a hit and then runs the
 * effect, the explosion and the end of the flight in that order. m_LastHitZone carries the
 * accepting zone from HitTest back to CheckImpact and is cleared around each check. The damage
 * record is held across frames and goes back to its cache in Despawn, in OnDestroyed, or in Spawn
 * when another record replaces it.
 */
#include "game/Gameplay/Objects/Projectile.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Damage/IAttackableObject.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Projectile, "Game.Gameplay.Projectile", BaseBehaviour);

namespace
{
Engine::Vector3 NormalizedOrZero(Engine::Vector3 v)
{
    // The threshold avoids dividing by a length near zero; a zero result leaves the projectile
    // standing still with its old rotation.
    return v.Magnitude() > 1e-5f ? v.Normalized() : Engine::Vector3::Zero();
}

/// The object a hit belongs to: its collider's body's, else the collider's own.
Engine::SceneObject* HitObject(const Engine::RaycastHit& hit)
{
    // A compound object has its HitZone looked up on the body's object, not on the child that
    // holds the collider.
    if (Engine::Rigidbody* body = hit.GetRigidbody()) return body->GetSceneObject();
    return hit.GetSceneObject();
}
} // namespace

std::vector<Engine::RaycastHit>& Projectile::HitsResults()
{
    // Built once on first use. HitTest refills it, so its contents hold only until the next test
    // by any projectile.
    static std::vector<Engine::RaycastHit> hits = []
    {
        std::vector<Engine::RaycastHit> made;
        made.reserve(HITS_CAPACITY);
        return made;
    }();
    return hits;
}

void Projectile::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_SphereCastRadius);
    NJ_FIELD(v, m_IgnoreImpactEffect);
    NJ_FIELD(v, m_ImpactEffectOverride);
}

void Projectile::Initialize(GameplayDirector* director, const Game::Settings::ProjectileSettings* settings)
{
    m_GameplayDirector.Reset(director);
    m_Settings = settings;
    if (!director) return;
    // With no override the template stays empty, and SpawnImpactEffect picks an effect by surface
    // tag instead.
    if (EffectManager* effects = director->GetEffectManager(); effects && !m_ImpactEffectOverride.IsEmpty())
        m_ImpactEffectTemplate.Reset(effects->RegisterEffect(m_ImpactEffectOverride));
    if (!settings || settings->ExplosionID.empty()) return;
    if (ExplosionManager* explosions = director->GetExplosionManager())
        explosions->Register(settings->ExplosionID, EXPLOSIONS_PRECACHED);
}

const std::string& Projectile::ID() const
{
    static const std::string none;
    return m_Settings ? m_Settings->ID() : none;
}

void Projectile::Spawn(Engine::Vector3 position, Engine::Vector3 direction, int layerMask,
                       GameplayDirector* director, DamageData* damageData, float speed)
{
    // The comparison matters: returning the same record that is being passed in would put it in
    // the cache while this flight still uses it.
    if (m_DamageData && m_DamageData != damageData) DamageData::ReturnToCache(m_DamageData);
    m_DamageData = damageData;
    m_Origin = position;
    SetPosition(position);
    m_LayerMask = layerMask;
    m_Direction = NormalizedOrZero(direction);
    // Remembered because sticking to a target changes the parent, and Despawn has to restore it.
    m_Parent.Reset(GetSceneObject()->Parent());
    m_Speed = speed;
    m_MaxRange = m_Settings ? m_Settings->MaxRange : 0;
    m_EffectManager.Reset(director ? director->GetEffectManager() : nullptr);
    m_SurfaceManager.Reset(director ? director->GetSurfaceManager() : nullptr);
    if (m_Direction != Engine::Vector3::Zero()) GetSceneObject()->GetTransform().SetForward(m_Direction);
    SetActive(true);
    m_IsSpawned = true;
    m_IsDone = false;
    // Tests the first stretch before any movement, and comes last because an impact may already
    // set m_IsDone or despawn the projectile. At speed 50 and a 0.02 s frame it covers 1 unit
    // ahead.
    CheckImpact(Engine::Time::DeltaTime());
}

void Projectile::OnFrame(float dt)
{
    if (!m_IsSpawned || m_IsDone) return;
    SetPosition(Position() + m_Direction * (m_Speed * dt));
    // Range is measured from the launch point and checked before the impact test, so a projectile
    // that has passed its limit hits nothing more.
    if ((Position() - m_Origin).Magnitude() > m_MaxRange)
    {
        Despawn();
        return;
    }
    CheckImpact(dt);
}

void Projectile::CheckImpact(float deltaTime)
{
    // HitTest sets the zone only when one accepts the hit, so an old value has to go first.
    m_LastHitZone.Reset();
    const Engine::RaycastHit hit = HitTest(deltaTime);
    if (!hit.GetCollider()) return;
    if (!m_IgnoreImpactEffect) SpawnImpactEffect(hit, m_LastHitZone.Get());
    if (m_Settings && !m_Settings->ExplosionID.empty())
    {
        GameplayDirector* director = m_GameplayDirector.Get();
        ExplosionManager* explosions = director ? director->GetExplosionManager() : nullptr;
        // The attacker is read here because Despawn below gives the record back and clears the
        // pointer.
        if (Explosion* explosion = explosions ? explosions->GetObject(m_Settings->ExplosionID) : nullptr)
            explosion->Explode(m_DamageData ? m_DamageData->Attacker.Get() : nullptr, hit.Point());
    }
    m_LastHitZone.Reset();
    if (!m_Settings || !m_Settings->DontDespawnOnImpact)
    {
        Despawn();
        return;
    }
    if (Engine::SceneObject* target = HitObject(hit)) GetSceneObject()->SetParent(target, true);
    // Stops OnFrame while m_IsSpawned stays true. The stuck projectile keeps its record until it
    // is despawned, spawned again or destroyed.
    m_IsDone = true;
}

Engine::RaycastHit Projectile::HitTest(float deltaTime)
{
    Utils::RaycastUtils::HitBuffer& buffer = Utils::RaycastUtils::RaycastHits();
    const Engine::Vector3 from = Position();
    const int count =
        Engine::Physics::SphereCastAll(from, m_SphereCastRadius, m_Direction, buffer, m_Speed * deltaTime,
                                       m_LayerMask, Engine::EQueryTriggerInteraction::Ignore);
    if (count <= 0) return {};
    std::vector<Engine::RaycastHit>& hits = HitsResults();
    // Sorting makes the first accepted zone the nearest one, and makes the front entry the right
    // fallback.
    Utils::RaycastUtils::SortHits(buffer, count, hits);
    // A collider the cast starts in is met where the projectile is, facing back along its flight.
    for (Engine::RaycastHit& h : hits)
        if (h.m_Distance <= 0)
        {
            h.m_Point = from;
            h.m_Normal = -m_Direction;
        }
    for (const Engine::RaycastHit& h : hits)
    {
        Engine::SceneObject* object = HitObject(h);
        HitZone* zone = object ? object->GetComponent<HitZone>() : nullptr;
        // Without a record no zone is asked. A refusal moves on to the next hit, so a plain hit at
        // 0.3 and an accepting zone at 0.8 give the zone.
        if (!zone || !m_DamageData || !zone->RegisterHit(*m_DamageData)) continue;
        // The direction has unit length, so the impulse is as large as the speed; kinematic bodies
        // are left out.
        if (Engine::Rigidbody* body = zone->Rigidbody(); body && !body->IsKinematic())
            body->AddForceAtPosition(m_Direction * m_Speed, h.Point(), Engine::EForceMode::Impulse);
        m_LastHitZone.Reset(zone);
        return h;
    }
    // No zone took it: the first thing met stops it.
    return hits.front();
}

void Projectile::SpawnImpactEffect(const Engine::RaycastHit& hit, HitZone* hitZone)
{
    GameplayEffect* effectTemplate = m_ImpactEffectTemplate.Get();
    if (!effectTemplate)
    {
        SurfaceManager* surfaces = m_SurfaceManager.Get();
        Engine::SceneObject* surface = hit.GetSceneObject();
        effectTemplate = surfaces && surface ? surfaces->GetImpactEffect(surface->Tag()) : nullptr;
    }
    EffectManager* effects = m_EffectManager.Get();
    GameplayEffect* effect = effectTemplate && effects ? effects->GetEffect(effectTemplate) : nullptr;
    if (!effect) return;
    Engine::Vector3 position = hit.Point();
    // Leads the effect by one frame of the owner's motion, so an owner moving at 5 units per
    // second shifts it 0.1 at 0.02 s.
    if (IAttackableObject* owner = hitZone ? hitZone->Owner() : nullptr)
        position = position + owner->Velocity() * Engine::Time::DeltaTime();
    effect->Activate(position);
    if (hit.Normal() != Engine::Vector3::Zero()) effect->GetSceneObject()->GetTransform().SetForward(hit.Normal());
}

void Projectile::OnDestroyed()
{
    if (m_DamageData) DamageData::ReturnToCache(m_DamageData);
    m_DamageData = nullptr;
}

// The pool callback runs last, when the parent, flags and record are already settled, because the
// pool may hand the projectile out again.
void Projectile::Despawn()
{
    GetSceneObject()->SetParent(m_Parent.Get(), true);
    m_IsSpawned = false;
    m_IsDone = true;
    SetActive(false);
    if (m_DamageData) DamageData::ReturnToCache(m_DamageData);
    m_DamageData = nullptr;
    if (m_ReturnToCache) m_ReturnToCache(this);
}

} // namespace Game::Gameplay
