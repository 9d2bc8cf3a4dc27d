/*
 * Passes weapon hits from one collider region to the owner's callbacks. Initialize stores the
 * validator and callback, and both are optional: without a validator every record is accepted, and
 * without a callback an accepted hit changes nothing. IsValidHit asks the question alone, while
 * RegisterHit asks it again and then reports.
 */
#include "game/Gameplay/HitZones/HitZone.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Damage/IAttackableObject.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HitZone, "Game.Gameplay.HitZone", BaseBehaviour);

void HitZone::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_DamageMultiplier);
}

void HitZone::Initialize(IAttackableObject* owner, Validator validator, HitCallback hitRegistered)
{
    m_Owner.Reset(owner);
    m_ValidateHit = std::move(validator);
    m_HitRegistered = std::move(hitRegistered);
    m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>());
}

bool HitZone::IsValidHit(const DamageData& record) const { return !m_ValidateHit || m_ValidateHit(record); }

bool HitZone::RegisterHit(DamageData& record)
{
    if (m_ValidateHit && !m_ValidateHit(record)) return false;
    if (m_HitRegistered)
    {
        // Written before the callback runs, so the owner can scale the damage from the record; any
        // earlier multiplier is replaced.
        record.Multiplier = m_DamageMultiplier;
        // A copy: the owner may initialise the zone again from inside its callback.
        HitCallback callback = m_HitRegistered;
        callback(this, record);
    }
    return true;
}

} // namespace Game::Gameplay
