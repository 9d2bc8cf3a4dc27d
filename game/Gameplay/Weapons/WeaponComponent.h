#pragma once
// Plug-ins on a weapon's object or its children: the weapon finds them when it initialises and tells
// them of its attacks, arming, disarming and updates, in list order. RotatorWeaponComponent turns a part
// of the weapon a quarter turn on each attack (a revolving drum).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Weapon;

class WeaponComponent : public BaseBehaviour
{
public:
    ~WeaponComponent() override = 0;

    void Initialize(Weapon* weapon);
    void Deinitialize() { OnDeinitialize(); }
    void Arm() { OnArm(); }
    void Disarm() { OnDisarm(); }
    void Attack() { OnAttack(); }
    void UpdateComponent(float deltaTime) { OnUpdate(deltaTime); }
    Weapon* GetWeapon() const { return m_Weapon.Get(); }

protected:
    WeaponComponent() = default;

    virtual void OnInitialize(Weapon* weapon) { (void)weapon; }
    virtual void OnDeinitialize() {}
    virtual void OnAttack() {}
    virtual void OnArm() {}
    virtual void OnDisarm() {}
    virtual void OnUpdate(float deltaTime) { (void)deltaTime; }

private:
    Engine::Ref<Weapon> m_Weapon;
};

class RotatorWeaponComponent : public WeaponComponent
{
public:
    /// Degrees per second.
    static constexpr float SPEED = 250;

    void OnFrame(float dt) override;
    float TargetRotation() const { return m_TargetRotation; }
    float Rotation() const { return m_Rotation; }

protected:
    void OnInitialize(Weapon* weapon) override;
    void OnAttack() override { m_TargetRotation += 90; }
    void OnDisarm() override;

private:
    /// Degrees still to turn.
    float m_TargetRotation = 0;
    /// Degrees turned so far.
    float m_Rotation = 0;
    Engine::Quaternion m_InitRotation;
};

} // namespace Game::Gameplay
