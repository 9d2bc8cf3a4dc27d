#pragma once
// A collider region of something attackable (a head, a body, a camera lens). A weapon registers its hit
// on the zone; the zone asks its owner's validator, writes its damage multiplier into the record and
// reports the hit to its owner.
#include <functional>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class Rigidbody;
}

namespace Game::Gameplay
{

class DamageData;
class IAttackableObject;

class HitZone : public BaseBehaviour
{
public:
    using HitCallback = std::function<void(HitZone* zone, DamageData& record)>;
    using Validator = std::function<bool(const DamageData& record)>;

    void Reflect(Engine::FieldVisitor& v) override;

    /// Binds the zone to its owner with the owner's checks; finds the body on the zone's object.
    void Initialize(IAttackableObject* owner, Validator validator, HitCallback hitRegistered);
    /// The validator's answer; true without one.
    bool IsValidHit(const DamageData& record) const;
    /// False when the validator refuses the record (nothing else happens); otherwise the multiplier is
    /// written and the owner told, when there is a callback, and the answer is true.
    bool RegisterHit(DamageData& record);

    float DamageMultiplier() const { return m_DamageMultiplier; }
    void SetDamageMultiplier(float multiplier) { m_DamageMultiplier = multiplier; }
    IAttackableObject* Owner() const { return m_Owner.Get(); }
    /// Pushed by projectiles when it is not kinematic.
    Engine::Rigidbody* Rigidbody() const { return m_Rigidbody.Get(); }

private:
    float m_DamageMultiplier = 0;
    Engine::Ref<IAttackableObject> m_Owner;
    HitCallback m_HitRegistered;
    Validator m_ValidateHit;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
};

} // namespace Game::Gameplay
