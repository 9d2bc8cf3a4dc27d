/*
 * Turns an attack into at most one registered hit. Initialisation takes a damage record and fills
 * it from the weapon; each attack then asks the attack director for a position and direction,
 * casts a sphere over the weapon's range and passes the record to the hit zone it finds.
 */
#include "game/Gameplay/Weapons/WeaponMelee.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/Agents/Agent.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Gameplay/Weapons/IAttackDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(WeaponMelee, "Game.Gameplay.WeaponMelee", Weapon);

void WeaponMelee::Reflect(Engine::FieldVisitor& v)
{
    Weapon::Reflect(v);
    NJ_FIELD(v, m_HitSounds);
}

void WeaponMelee::OnInitialize()
{
    Weapon::OnInitialize();
    m_DamageData = DamageData::GetCachedDamageData();
    // Filled once here, so OnAttack has only the attacker left to set before it registers a hit.
    m_DamageData->SetFromWeapon(this);
}

void WeaponMelee::OnAttack()
{
    Weapon::OnAttack();
    IAttackDirector* director = AttackDirector();
    if (!director || !m_DamageData) return;
    Engine::Vector3 direction = director->GetAttackDirection();
    // A length of 0.00001 or less becomes the zero vector instead of being divided by almost
    // nothing; the cast still runs.
    direction = direction.Magnitude() > 1e-5f ? direction.Normalized() : Engine::Vector3::Zero();
    Utils::RaycastUtils::HitBuffer& hits = Utils::RaycastUtils::RaycastHits();
    const int count =
        Engine::Physics::SphereCastAll(director->GetAttackPosition(), RADIUS, direction, hits, Range(),
                                       Utils::LayerMasks::Player, Engine::EQueryTriggerInteraction::Ignore);
    if (count <= 0) return;
    // Only the first count entries of the borrowed buffer belong to this cast.
    Engine::RaycastHit hit = Utils::RaycastUtils::GetFirstHitInfo(hits, count);
    Engine::SceneObject* object = hit.GetSceneObject();
    // The zone must sit on the hit object itself. Without one the attack ends without damage or
    // sound, and farther hits are not tried.
    HitZone* zone = object ? object->GetComponent<HitZone>() : nullptr;
    if (!zone) return;
    m_DamageData->Attacker.Reset(Owner());
    zone->RegisterHit(*m_DamageData);
    PlaySound(ArrayExtensions::GetRandomElement(m_HitSounds.Clips));
}

} // namespace Game::Gameplay
