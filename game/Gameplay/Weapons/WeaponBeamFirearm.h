#pragma once
// A firearm that fires a continuous beam while the attack is held (every frame's attack succeeds while
// ammunition lasts): the first frame of a beam costs one unit and each further cadence another; when
// idle and rechargeable it regains one unit per FullRechargeTime / MaxAmmo seconds, and for the time it
// was put away when it is armed again. An "ArmDebuff" child acts on the owner while it is armed.
#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"

namespace Game::Gameplay
{

class Beam;
class Debuff;

class WeaponBeamFirearm : public WeaponFirearm
{
public:
    struct Sounds
    {
        Engine::AssetRef<Engine::AudioClip> Start;
        Engine::AssetRef<Engine::AudioClip> Loop;
        Engine::AssetRef<Engine::AudioClip> End;

        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, Start);
            NJ_FIELD(v, Loop);
            NJ_FIELD(v, End);
        }
    };

    static constexpr const char* ARM_DEBUFF = "ArmDebuff";

    void Reflect(Engine::FieldVisitor& v) override;

    Beam* GetBeam() const { return m_Beam.Get(); }
    Debuff* ArmDebuff() const { return m_ArmDebuff.Get(); }
    float AmmoTimer() const { return m_AmmoTimer; }
    float RechargeAmmoTimer() const { return m_RechargeAmmoTimer; }
    float DisarmedTime() const { return m_DisarmedTime; }
    const Game::Settings::BeamWeaponSettings* BeamSettings() const { return m_BeamSettings; }

protected:
    void OnInitialize() override;
    void OnAttack() override;
    void OnAssign(Agent* owner) override;
    void OnWeaponUpdate(float deltaTime) override;
    void OnArmed() override;
    void OnDisarmed() override;
    bool OnCanAttack() override;

private:
    void UseAmmo(float deltaTime);
    void TryRechargetAmmo(float deltaTime);
    /// Seconds per unit regained.
    float RechargeStep() const;

    Engine::ObjectRef<Engine::SceneObject> m_BeamTemplate;
    Engine::Ref<Debuff> m_ArmDebuff;
    Sounds m_Sounds;
    Engine::Ref<Beam> m_Beam;
    bool m_IsAttack = false;
    float m_DamageTimer = 0;
    float m_AmmoTimer = 0;
    float m_RechargeAmmoTimer = 0;
    const Game::Settings::BeamWeaponSettings* m_BeamSettings = nullptr;
    float m_DisarmedTime = 0;
};

} // namespace Game::Gameplay
