/*
 * Passes a weapon's events to its plug-ins and implements the one that turns a part on each
 * attack. An attack adds to the target angle, OnFrame works it off over several frames, and
 * disarming cancels it.
 */
#include "game/Gameplay/Weapons/WeaponComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Weapons/Weapon.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(WeaponComponent, "Game.Gameplay.WeaponComponent", BaseBehaviour);
NJ_REGISTER_TYPE(RotatorWeaponComponent, "Game.Gameplay.RotatorWeaponComponent", WeaponComponent);

// A pure virtual destructor still needs a body, because derived destructors call it.
WeaponComponent::~WeaponComponent() = default;

void WeaponComponent::Initialize(Weapon* weapon)
{
    // Stored before the hook runs, so GetWeapon() already works inside OnInitialize.
    m_Weapon.Reset(weapon);
    OnInitialize(weapon);
}

void RotatorWeaponComponent::OnInitialize(Weapon*)
{
    m_InitRotation = GetSceneObject()->GetTransform().LocalRotation();
}

// Drops any unfinished turn and returns to the rotation saved at initialisation, so a part stopped
// halfway does not stay crooked.
void RotatorWeaponComponent::OnDisarm()
{
    m_TargetRotation = 0;
    m_Rotation = 0;
    GetSceneObject()->GetTransform().SetLocalRotation(m_InitRotation);
}

void RotatorWeaponComponent::OnFrame(float dt)
{
    // Zero means idle. Attacks during a turn add up: two in quick succession make a target of 180,
    // measured from where the turn began.
    if (m_TargetRotation == 0) return;
    float step = dt * SPEED;
    m_Rotation += step;
    if (m_Rotation > m_TargetRotation)
    {
        // The overshoot itself is applied in the last frame, not what was still owed.
        step = m_Rotation - m_TargetRotation;
        m_Rotation = 0;
        m_TargetRotation = 0;
    }
    Engine::Transform& t = GetSceneObject()->GetTransform();
    t.SetLocalRotation(t.LocalRotation() * Engine::Quaternion::AngleAxis(step, Engine::Vector3::Forward()));
}

} // namespace Game::Gameplay
