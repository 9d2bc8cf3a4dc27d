/*
 * Drives a weapon whose shot is a lasting beam instead of projectiles. An attack only raises
 * m_IsAttack; the next OnWeaponUpdate turns that flag into beam, sound and ammunition changes,
 * then clears it, so the beam lives only while attacks keep succeeding between updates. Spending a
 * unit starts the recharge timer, which runs down in updates without an attack. Disarming stores
 * the clock and arming reads it back to credit the time away.
 */
#include "game/Gameplay/Weapons/WeaponBeamFirearm.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Debuffs/Debuff.h"
#include "game/Gameplay/Weapons/Beam.h"
#include "game/Gameplay/Weapons/IAttackDirector.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(WeaponBeamFirearm, "Game.Gameplay.WeaponBeamFirearm", WeaponFirearm);

void WeaponBeamFirearm::Reflect(Engine::FieldVisitor& v)
{
    WeaponFirearm::Reflect(v);
    NJ_FIELD(v, m_BeamTemplate);
    NJ_FIELD(v, m_Sounds);
}

// The base runs first and loads the ammunition. m_BeamSettings stays null when the settings are of
// another type, which turns recharging off. The beam is cloned under the attack position, given
// its damage record once, and left inactive until the first attack.
void WeaponBeamFirearm::OnInitialize()
{
    WeaponFirearm::OnInitialize();
    m_BeamSettings = dynamic_cast<const Game::Settings::BeamWeaponSettings*>(Settings());
    Engine::SceneObject* source = m_BeamTemplate.Get();
    Engine::SceneObject* copy =
        source ? Engine::Templates::Clone(*source, AttackPosition()->GetSceneObject()) : nullptr;
    Beam* beam = copy ? copy->GetComponent<Beam>() : nullptr;
    m_Beam.Reset(beam);
    if (beam)
    {
        DamageData* record = DamageData::GetCachedDamageData();
        record->SetFromWeapon(this);
        beam->Initialize(AttackSpeed(), Range(), record);
        beam->Deactivate();
    }
    // Cleared before the search so that a weapon without a matching child holds no debuff; the
    // first match by name wins.
    m_ArmDebuff.Reset();
    for (Debuff* debuff : GetSceneObject()->GetComponentsInChildren<Debuff>(true))
        if (debuff->GetSceneObject()->Name() == ARM_DEBUFF)
        {
            m_ArmDebuff.Reset(debuff);
            break;
        }
}

// The debuff is bound to the new owner here but kept inactive; OnArmed and OnDisarmed switch it
// from then on.
void WeaponBeamFirearm::OnAssign(Agent* owner)
{
    WeaponFirearm::OnAssign(owner);
    if (Debuff* debuff = m_ArmDebuff.Get())
    {
        debuff->Initialize(owner);
        debuff->Deactivate();
    }
}

// Replaces the base check rather than extending it, so no projectile is prespawned from here. A
// missing attack director counts as no target.
bool WeaponBeamFirearm::OnCanAttack()
{
    IAttackDirector* aim = AttackDirector();
    return State() == EWeaponState::Armed && Ammo() > 0 && aim && aim->IsValidTarget();
}

// Does not call the base, so no projectile, shell or muzzle flash appears and no round is spent
// here; UseAmmo does the spending at its own pace.
void WeaponBeamFirearm::OnAttack()
{
    m_IsAttack = true;
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    if (settings && settings->m_AttractAI) MakeNoise();
}

// With a full recharge of 10 seconds and 20 units, one unit takes 0.5 seconds. Zero means there is
// nothing to wait for, and the recharge timer reads zero as stopped.
float WeaponBeamFirearm::RechargeStep() const
{
    const int max = MaxAmmo();
    return m_BeamSettings && max > 0 ? m_BeamSettings->m_FullRechargeTime / static_cast<float>(max) : 0;
}

void WeaponBeamFirearm::OnWeaponUpdate(float deltaTime)
{
    Beam* beam = m_Beam.Get();
    Engine::AudioSource* audio = Audio();
    if (m_IsAttack)
    {
        UseAmmo(deltaTime);
        if (beam)
        {
            IAttackDirector* aim = AttackDirector();
            Engine::Transform& t = beam->GetSceneObject()->GetTransform();
            t.SetPosition(AttackPosition()->Position());
            const Engine::Vector3 direction = aim ? aim->GetAttackDirection() : Engine::Vector3::Zero();
            // A direction of almost no length cannot give a heading, so the beam keeps its
            // previous one.
            if (direction.Magnitude() > 1e-5f) t.SetForward(direction);
            // Only the change from inactive to active starts the sounds; later frames of the same
            // beam just move and turn it.
            if (!beam->IsActive())
            {
                beam->Activate();
                PlaySound(m_Sounds.Start);
                if (audio && m_Sounds.Loop.Shared())
                {
                    audio->SetClip(m_Sounds.Loop.Shared());
                    audio->SetLoop(true);
                    audio->Play();
                }
            }
        }
    }
    else
    {
        if (beam && beam->IsActive())
        {
            // The loop clip repeats without end, so it has to be stopped explicitly.
            if (audio) audio->Stop();
            PlaySound(m_Sounds.End);
            beam->Deactivate();
            // Makes the next beam pay its first unit at once instead of using up what was left of
            // the last cadence.
            m_AmmoTimer = 0;
        }
        TryRechargetAmmo(deltaTime);
    }
    // Must come last: a flag left standing would keep the beam burning with no further attack.
    m_IsAttack = false;
}

// Starting from zero, the first call spends a unit and sets the timer to AttackSpeed(). At 0.5,
// the next unit goes once another 0.5 seconds of updates have passed. Each unit spent also
// restarts the recharge wait from a full step.
void WeaponBeamFirearm::UseAmmo(float deltaTime)
{
    m_AmmoTimer -= deltaTime;
    if (m_AmmoTimer > 0 || Ammo() <= 0) return;
    SetAmmo(Ammo() - 1);
    m_AmmoTimer = AttackSpeed();
    m_RechargeAmmoTimer = RechargeStep();
}

// A timer of zero means no recharge is running; UseAmmo starts one. At most one unit is regained
// per call, and the timer is restarted only below the maximum, so it rests at zero once the weapon
// is full.
void WeaponBeamFirearm::TryRechargetAmmo(float deltaTime)
{
    if (!m_BeamSettings || !m_BeamSettings->m_IsRechargable || m_RechargeAmmoTimer == 0) return;
    m_RechargeAmmoTimer = std::max(0.0f, m_RechargeAmmoTimer - deltaTime);
    if (m_RechargeAmmoTimer > 0) return;
    SetAmmo(Ammo() + 1);
    if (Ammo() < MaxAmmo()) m_RechargeAmmoTimer = RechargeStep();
}

void WeaponBeamFirearm::OnDisarmed()
{
    WeaponFirearm::OnDisarmed();
    m_DisarmedTime = Clock();
    if (Debuff* debuff = m_ArmDebuff.Get()) debuff->Deactivate();
}

void WeaponBeamFirearm::OnArmed()
{
    WeaponFirearm::OnArmed();
    const int max = MaxAmmo();
    // A stored time of zero means there is no absence to credit, as on the first arming.
    if (m_BeamSettings && m_BeamSettings->m_IsRechargable && m_DisarmedTime != 0)
    {
        // Units per second is MaxAmmo / FullRechargeTime; the time away is divided by it.
        const double gained = std::floor((Clock() - m_DisarmedTime) / (max / m_BeamSettings->m_FullRechargeTime));
        // Added in 64 bits and cut to the maximum before narrowing, since the count may already be
        // near the largest int.
        const long long sum = static_cast<long long>(Ammo()) + static_cast<long long>(std::max(0.0, gained));
        SetAmmo(static_cast<int>(std::min<long long>(sum, max)));
        m_DisarmedTime = 0;
    }
    if (Debuff* debuff = m_ArmDebuff.Get()) debuff->Activate();
}

} // namespace Game::Gameplay
