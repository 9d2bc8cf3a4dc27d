// The grenades and the scan.
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Gadgets/GadgetEffects.h"
#include "game/Gameplay/Gadgets/GadgetScan.h"
#include "game/Gameplay/Gadgets/GrenadeGadget.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GrenadeGadget, "Game.Gameplay.GrenadeGadget", GadgetBase);
NJ_REGISTER_TYPE(NoiseGrenadeGadget, "Game.Gameplay.NoiseGrenadeGadget", GrenadeGadget);
NJ_REGISTER_TYPE(StunGrenadeGadget, "Game.Gameplay.StunGrenadeGadget", GrenadeGadget);
NJ_REGISTER_TYPE(GadgetScan, "Game.Gameplay.GadgetScan", GadgetBase);

// ---- grenades ----

void GrenadeGadget::Reflect(Engine::FieldVisitor& v)
{
    GadgetBase::Reflect(v);
    NJ_FIELD(v, m_ImpactSound);
    NJ_FIELD(v, m_ExplosionSound);
}

void GrenadeGadget::OnInitialize()
{
    // ApplyForce searches for the body again if this reference turns out to be empty.
    m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>());
    m_IsExploded = false;
}

void GrenadeGadget::OnSpawned(Engine::Vector3)
{
    m_IsExploded = false;
    const auto* settings = TypedSettings();
    // Without settings the fuse is 0, so the first step with a positive dt takes it below zero and
    // sets the grenade off.
    m_Timer = settings ? settings->m_ActivationTime : 0;
    m_TimeOut = TIMEOUT;
    m_LastCollider.Reset();
}

void GrenadeGadget::ApplyForce(Engine::Vector3 direction, float power)
{
    const float length = direction.Magnitude();
    // A direction too short to normalise becomes zero: the body is still released and falls, but
    // gets no push.
    direction = length > 1e-5f ? direction / length : Engine::Vector3::Zero();
    Engine::Rigidbody* body = m_Rigidbody.Get();
    if (!body) body = GetComponent<Engine::Rigidbody>();
    if (!body) return;
    // The body rests as kinematic between throws and must be released first, since forces do not
    // move a kinematic body.
    body->SetIsKinematic(false);
    body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::ContinuousDynamic);
    body->SetUseGravity(true);
    // An impulse is divided by the mass when it turns into speed, so multiplying by the mass makes
    // `power` the speed gained. With mass 2 and power 10 the impulse is 20 and the grenade leaves
    // at 10 units per second, as a heavier one would.
    body->AddForce(direction * body->Mass() * power, Engine::EForceMode::Impulse);
}

void GrenadeGadget::OnFixedStep(float dt) { Step(dt); }

Engine::Collider* GrenadeGadget::FindContact()
{
    const int count =
        Engine::Physics::OverlapSphere(GadgetBase::Position(), CONTACT_RADIUS, m_Colliders,
                                       Utils::LayerMasks::TargetOfPlayersProjectiles, Engine::EQueryTriggerInteraction::Ignore);
    const Engine::SceneObject* self = GetSceneObject();
    for (int i = 0; i < count; ++i)
    {
        Engine::Collider* collider = m_Colliders[static_cast<size_t>(i)];
        if (!collider || collider->IsTrigger()) continue;
        // Its own colliders (on its object and below) are no contact.
        bool own = false;
        // Walks up from the hit collider to the root; meeting this object on the way means the
        // collider is part of the grenade. Without this the grenade would touch itself in every
        // step.
        for (const Engine::SceneObject* o = collider->GetSceneObject(); o && !own; o = o->Parent())
            own = o == self;
        if (!own) return collider;
    }
    return nullptr;
}

void GrenadeGadget::Step(float dt)
{
    if (m_IsExploded)
    {
        // A grenade that stays after its blast only counts down the lifetime set by Explode and
        // then goes back to the pool.
        if (DespawnOnExplode()) return;
        m_Lifetime -= dt;
        if (m_Lifetime < 0) Despawn();
        return;
    }
    Engine::Collider* contact = FindContact();
    // This limit runs in the air and on the ground alike, so an impact grenade that never touches
    // anything still goes off in the end.
    m_TimeOut -= dt;
    if (m_TimeOut < 0)
    {
        Explode();
        return;
    }
    const auto* settings = TypedSettings();
    const bool onImpact = settings && settings->m_ActivateOnImpact;
    if (contact)
    {
        // Only a change of collider counts as a new impact. A grenade lying on the floor sounds
        // once, while one that bounces off and lands again sounds twice, because the free step in
        // between clears the last collider.
        if (contact != m_LastCollider.Get())
        {
            const Gameplay::GameplayDirector* director = GameplayDirector();
            AudioManager* audio = director ? director->GetAudioManager() : nullptr;
            if (std::shared_ptr<Engine::AudioClip> clip = m_ImpactSound.Shared(); clip && audio)
                audio->Play(clip, GadgetBase::Position(), 0, 1, 10);
        }
        m_LastCollider.Reset(contact);
        if (onImpact)
        {
            Explode();
            return;
        }
    }
    else
    {
        m_LastCollider.Reset();
        // An impact grenade leaves here while in flight and explodes above on contact, so the fuse
        // below runs only for the timed kind, touching something or not.
        if (onImpact) return;
    }
    m_Timer -= dt;
    if (m_Timer < 0) Explode();
}

void GrenadeGadget::Explode()
{
    if (m_IsExploded) return;
    OnExplode();
    if (DespawnOnExplode())
        Despawn();
    else
        m_Lifetime = Settings() ? Settings()->Duration() : 0;
    // From here on Step and Explode cause no second blast. OnSpawned clears the flag for the next
    // throw.
    m_IsExploded = true;
}

void GrenadeGadget::OnDespawned()
{
    // Takes back what ApplyForce switched on, so a pooled grenade does not fall or drift before it
    // is thrown again.
    if (Engine::Rigidbody* body = m_Rigidbody.Get())
    {
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::ContinuousSpeculative);
        body->SetIsKinematic(true);
    }
    m_IsExploded = false;
}

void GrenadeGadget::OnExplode()
{
    const Gameplay::GameplayDirector* director = GameplayDirector();
    if (!director || !Settings()) return;
    BlastEnemies(*this, Settings()->Radius());
    PlayOneShot3D(m_ExplosionSound, 5, 30);
    // The noise is placed with a fixed 30, where the noise grenade passes its own duration
    // setting.
    if (AttractiveObjectManager* noise = director->GetAttractiveObjectManager())
        noise->PlaceAttractiveObject(GadgetBase::Position(), 30, 0);
}

// Replaces the base blast completely: enemies are lured but take no damage.
void NoiseGrenadeGadget::OnExplode()
{
    const Gameplay::GameplayDirector* director = GameplayDirector();
    if (!director || !Settings()) return;
    if (AttractiveObjectManager* noise = director->GetAttractiveObjectManager())
        noise->PlaceAttractiveObject(GadgetBase::Position(), Settings()->Duration(), 0);
    PlayOneShot3D(m_ExplosionSound, 5, 30);
}

void StunGrenadeGadget::OnExplode()
{
    if (!Settings()) return;
    StunEnemies(*this, Settings()->Radius());
    PlayOneShot3D(m_ExplosionSound, 5, 30);
}

// ---- scan ----

void AnnounceEnemiesWithin(const GameplayDirector* director, Engine::Vector3 from, float radius,
                           std::vector<Engine::Ref<Agent>>& targets, Engine::Object* sender)
{
    if (!director) return;
    // Working on its own copy keeps the loop valid even if a handler of the contact message
    // changes the director's list.
    const std::vector<Enemy*> enemies = director->Enemies();
    for (Enemy* enemy : enemies)
    {
        // Comparing squares saves the root. With radius 5, an enemy 3 across and 4 ahead gives 25
        // against 25 and still counts as inside.
        if (!Engine::IsAlive(enemy) || (enemy->Position() - from).SqrMagnitude() > radius * radius) continue;
        // The list is both the result and the memory of the scan: an enemy already in it is not
        // announced again as the radius grows.
        if (std::find(targets.begin(), targets.end(), static_cast<Agent*>(enemy)) != targets.end()) continue;
        targets.emplace_back(enemy);
        Messages::Send(MessageID::Scan::Contact, sender, enemy);
    }
}

void GadgetScan::Reflect(Engine::FieldVisitor& v)
{
    GadgetBase::Reflect(v);
    NJ_FIELD(v, m_ResizableEffect);
    NJ_FIELD(v, m_ScanSpeed);
}

void GadgetScan::ScaleEffect(float scale)
{
    if (Engine::SceneObject* effect = m_ResizableEffect.Get()) effect->GetTransform().SetLocalScale({scale, scale, scale});
}

void GadgetScan::StartScan()
{
    // A second start during a sweep is ignored, so the enemies found and the radius reached are
    // kept.
    if (m_IsScanRunning) return;
    m_Targets.clear();
    m_IsScanRunning = true;
    m_ScanRadius = 0;
    // At zero the first update already searches instead of waiting a whole step.
    m_NextScanTime = 0;
    // Shrunk before it is shown, or the effect would appear at the size left by the last sweep.
    ScaleEffect(0);
    if (Engine::SceneObject* effect = m_ResizableEffect.Get()) effect->SetActive(true);
}

void GadgetScan::StopScan()
{
    m_IsScanRunning = false;
    m_ScanRadius = 0;
    if (Engine::SceneObject* effect = m_ResizableEffect.Get()) effect->SetActive(false);
}

void GadgetScan::OnSpawned(Engine::Vector3)
{
    m_DurationTimer = Settings() ? Settings()->Duration() : 0;
    StartScan();
}

void GadgetScan::OnUpdate(float deltaTime)
{
    m_DurationTimer -= deltaTime;
    // The duration covers the whole gadget, the sweep only its first part: after StopScan the
    // gadget stays spawned until this runs out.
    if (m_DurationTimer < 0)
    {
        Despawn();
        return;
    }
    if (!m_IsScanRunning) return;
    m_ScanRadius += m_ScanSpeed * deltaTime;
    m_NextScanTime -= deltaTime;
    ScaleEffect(m_ScanRadius);
    if (m_NextScanTime > 0) return;
    m_NextScanTime = SCAN_STEP;
    // The limit is tested only on search steps, so the effect may grow slightly past the radius
    // before it is hidden, but no search is made beyond it.
    if (!Settings() || m_ScanRadius > Settings()->Radius())
    {
        StopScan();
        return;
    }
    if (const Agent* owner = Owner())
        AnnounceEnemiesWithin(GameplayDirector(), owner->Position(), m_ScanRadius, m_Targets, this);
}

void GadgetScan::OnDespawned()
{
    StopScan();
    m_DurationTimer = 0;
    const auto* player = dynamic_cast<const Player*>(Owner());
    // The message carries whether the player is paralysed at this moment; with no owner, or one
    // that is not the player, it carries false.
    Messages::Send(MessageID::Scan::Disabled, this, std::any(player && player->IsParalyzed));
}

} // namespace Game::Gameplay
