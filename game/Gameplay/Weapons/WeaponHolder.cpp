/*
 * Matches weapon identifiers against the serialized list and hangs a weapon's scene object beneath
 * the holder's own. Contains and SetWeapon are independent, so a caller picks the holder first and
 * then attaches.
 */
#include "game/Gameplay/Weapons/WeaponHolder.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Weapons/Weapon.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(WeaponHolder, "Game.Gameplay.WeaponHolder", BaseBehaviour);

void WeaponHolder::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_WeaponIDs);
}

bool WeaponHolder::Contains(std::string_view weaponID) const
{
    return std::find(m_WeaponIDs.begin(), m_WeaponIDs.end(), weaponID) != m_WeaponIDs.end();
}

void WeaponHolder::SetWeapon(Weapon* weapon)
{
    if (!weapon) return;
    Engine::Transform& t = weapon->GetSceneObject()->GetTransform();
    weapon->GetSceneObject()->SetParent(GetSceneObject(), false);
    // Comes after the parenting because a local pose is measured from the current parent. Scale is
    // not touched.
    t.SetLocalPosition(Engine::Vector3::Zero());
    t.SetLocalRotation(Engine::Quaternion::Identity());
}

void WeaponHolder::Initialize(Agent* owner) { m_Owner.Reset(owner); }

} // namespace Game::Gameplay
