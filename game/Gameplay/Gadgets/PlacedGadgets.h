#pragma once
// The gadgets the player puts down at his feet: the decoy that charms guards towards it, the fear
// gadget, the mines, the portable hiding place and the teleport beacon. They act on the mission's
// spawned enemies through their blackboards, facts and damage.
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/render/ParticleSystem.h"
#include "game/Gameplay/Gadgets/PlaceableGadget.h"
#include "game/Gameplay/Objects/IDecoyObject.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class Collider;
class SceneObject;
class SceneTemplate;
class Transform;
struct AudioClip;
} // namespace Engine

namespace Game::Gameplay
{

class AnimEventListener;
class Enemy;
class HidingInteractiveObject;

/// Charms the enemies whose post (or, without one, whose position) lies within its radius; when it
/// ends, each of them learns at once that the decoy is gone.
class DecoyPlaceableGadget : public PlaceableGadget, public IDecoyObject
{
public:
    static constexpr float SCAN_TIME = 0.25f;

    DecoyPlaceableGadget() { m_Targets.reserve(8); }

    Engine::Transform* Transform() const override;
    const Game::Utils::FloatRange& Distance() const override { return m_CharmRange; }
    /// The enemies charmed so far by this placement, in the order charmed.
    const std::vector<Engine::Ref<Enemy>>& Targets() const { return m_Targets; }

protected:
    void OnSpawned(Engine::Vector3 position) override;
    void OnDespawned() override;
    void OnUpdate(float deltaTime) override;

private:
    void Scan();

    Game::Utils::FloatRange m_CharmRange{3, 6};
    float m_ScanTime = 0;
    float m_DurationTimer = 0;
    std::vector<Engine::Ref<Enemy>> m_Targets;
};

/// Frightens every enemy within its radius, renewing their fear each frame while it stands.
class FearPlaceableGadget : public PlaceableGadget
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    float DurationLeft() const { return m_Duration; }
    Engine::ParticleSystem* Effect() const { return m_Effect.Get(); }

protected:
    void OnInitialize() override;
    void OnSpawned(Engine::Vector3 position) override;
    void OnDespawned() override;
    void OnUpdate(float deltaTime) override;

private:
    void ApplyFear();
    void OnSoundActived();
    void Unsubscribe();

    Engine::ObjectRef<Engine::ParticleSystem> m_Effect;
    float m_Duration = 0;
    Engine::Ref<AnimEventListener> m_AnimListener;
    int m_ListenerToken = 0;
};

/// Goes off when a living enemy comes within its radius (checked four times a second, or at once
/// through its trigger volume): damage within the damage radius and a noise.
class GadgetMine : public PlaceableGadget
{
public:
    static constexpr float SCAN_INTERVAL = 0.25f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// The blast, then back to the pool. For scene wiring.
    void Explode();
    /// A living enemy in its trigger volume sets it off. For scene wiring.
    void OnEnemyTriggerEnter(Enemy* enemy);

protected:
    void OnSpawned(Engine::Vector3 position) override;
    virtual void OnExplode();

    Engine::AssetRef<Engine::AudioClip> m_ExplosionSound;

private:
    Engine::ObjectRef<Engine::SceneObject> m_Effect;
    Engine::AssetRef<Engine::AudioClip> m_PlaceSound;
    float m_ScanTime = 0;
};

/// The same trigger; stuns the enemies within its radius that do not resist stun instead.
class GadgetStunMine : public GadgetMine
{
protected:
    void OnExplode() override;
};

/// Sets up a hiding place where the player stands and puts him into it; the place stays for the rest
/// of the mission.
class PortableHidingPlaceGadget : public PlaceableGadget
{
public:
    PortableHidingPlaceGadget() { m_HidingPlaceColliders.reserve(2); }

    void Reflect(Engine::FieldVisitor& v) override;
    HidingInteractiveObject* HidingPlace() const { return m_HidingPlace.Get(); }
    Engine::Vector3 BoundsExtents() const { return m_BoundsExtents; }

protected:
    void OnInitialize() override;
    bool OnCanSpawn(Engine::Vector3 position, Engine::Quaternion rotation) override;
    void OnSpawned(Engine::Vector3 position) override;
    void OnDespawned() override;

private:
    std::vector<Engine::AssetRef<Engine::SceneTemplate>> m_HidingPlaceTemplates;
    Engine::Ref<HidingInteractiveObject> m_HidingPlace;
    std::vector<Engine::Ref<Engine::Collider>> m_HidingPlaceColliders;
    Engine::Vector3 m_BoundsCenter = Engine::Vector3::Zero();
    Engine::Vector3 m_BoundsExtents = Engine::Vector3::Zero();
};

/// A toggle: on, it leaves a beacon at the player's feet; off, it takes the beacon back and brings the
/// player to it, facing the way he looked when switching it off.
class TeleportingPlacableGadget : public PlaceableGadget
{
protected:
    void OnSpawned(Engine::Vector3 position) override;
    EItemActivationResult OnToggleOff() override;
};

/// Makes every solid collider of the object and its children ignore the player's (both ways).
void IgnorePlayerCollisions(Engine::SceneObject* object, const Agent* owner);

/// One charm scan of a decoy at `at`: each spawned enemy whose post (or, without one, whose position)
/// lies within the radius and whose charm is at 0.25 s or less is charmed for 1 to 3 s towards the
/// decoy and listed once in `targets`.
void CharmEnemies(const GameplayDirector* director, IDecoyObject* decoy, Engine::Vector3 at, float radius,
                  std::vector<Engine::Ref<Enemy>>& targets);
/// The decoy at `at` is gone: each listed enemy gets a loss fact there, shared with the enemies around
/// it; the list is emptied.
void ReportDecoyLost(Engine::Vector3 at, std::vector<Engine::Ref<Enemy>>& targets);

} // namespace Game::Gameplay
