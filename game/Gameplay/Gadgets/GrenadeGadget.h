#pragma once
// Thrown gadgets: physics objects that the gadgets component spawns at the player's camera and throws
// forward. They explode on impact or when the fuse runs out (at the latest after a safety time): the
// frag grenade hurts the enemies around, the noise grenade lies there making a noise, the stun grenade
// stuns. Guards inspect a grenade as an attractive object.
#include <array>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Settings/ItemSettings.h"

namespace Engine
{
class Collider;
class Rigidbody;
struct AudioClip;
} // namespace Engine

namespace Game::Gameplay
{

class GrenadeGadget : public Gadget<Game::Settings::ThrowableGadgetSettings>, public IAttractiveObject
{
public:
    /// Safety time after which a thrown grenade explodes in any case.
    static constexpr float TIMEOUT = 6;
    /// Reach of the contact test around the grenade.
    static constexpr float CONTACT_RADIUS = 0.15f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFixedStep(float dt) override;

    /// Called right after a successful spawn: the body turns dynamic (continuous collision, gravity)
    /// and gains a speed of `power` along the direction (none for a direction of length 1e-5 or less).
    void ApplyForce(Engine::Vector3 direction, float power);
    void Explode();
    /// One physics step of the flight; the fixed update calls it for an active grenade.
    void Step(float dt);

    bool IsExploded() const { return m_IsExploded; }
    float Fuse() const { return m_Timer; }
    float TimeOut() const { return m_TimeOut; }
    Engine::Collider* LastCollider() const { return m_LastCollider.Get(); }
    void SetImpactSound(std::string clip) { m_ImpactSound.SetPath(std::move(clip)); }
    void SetExplosionSound(std::string clip) { m_ExplosionSound.SetPath(std::move(clip)); }

    // ---- IAttractiveObject ----
    Engine::Vector3 Position() const override { return GadgetBase::Position(); }
    float MaxDistance() const override { return 0; }
    void Inspect(Agent* agent) override { (void)agent; }

protected:
    void OnInitialize() override;
    void OnSpawned(Engine::Vector3 position) override;
    void OnDespawned() override;
    virtual bool DespawnOnExplode() const { return true; }
    virtual void OnExplode();

    Engine::AssetRef<Engine::AudioClip> m_ImpactSound;
    Engine::AssetRef<Engine::AudioClip> m_ExplosionSound;

private:
    /// The first collider within reach that is neither a trigger volume nor part of the grenade.
    Engine::Collider* FindContact();

    bool m_IsExploded = false;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
    float m_Timer = 0;
    float m_TimeOut = 0;
    float m_Lifetime = 0;
    std::array<Engine::Collider*, 16> m_Colliders{};
    Engine::Ref<Engine::Collider> m_LastCollider;
};

/// Explodes into a lasting noise and lies there for the record's duration.
class NoiseGrenadeGadget : public GrenadeGadget
{
protected:
    bool DespawnOnExplode() const override { return false; }
    void OnExplode() override;
};

/// Stuns the enemies within its radius that do not resist stun; no damage, no noise.
class StunGrenadeGadget : public GrenadeGadget
{
protected:
    void OnExplode() override;
};

} // namespace Game::Gameplay
