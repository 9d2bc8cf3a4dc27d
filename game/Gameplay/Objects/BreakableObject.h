#pragma once
// A level object that breaks once: a weapon hit on its hit zone, a crowbar strike, or a neighbour of its
// group breaking. Breaking switches authored objects on and off, plays a break sound, may let the
// object fall, replaces it by a pooled fragment set that falls apart or bursts, may make a noise that
// draws guards, and raises Broken. It stays broken for the rest of the mission, across lost lives.
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Damage/IAttackableObject.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Engine
{
class Rigidbody;
class SceneObject;
class SceneTemplate;
} // namespace Engine

namespace Game::Gameplay
{

class FragmentableObject;
class HitZone;

class BreakableObject : public BaseBehaviour, public IGameplayObject, public IAttackableObject
{
public:
    using BrokenCallback = std::function<void(BreakableObject*)>;
    static constexpr float NOISE_DURATION = 30;
    static constexpr float DEACTIVATION_DELAY = 1;
    /// Below this squared length a force is none: the pieces come loose one by one instead.
    static constexpr float ZERO_FORCE_SQR = 1e-10f;
    static constexpr float TIMED_FALL_DURATION = 0.1f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    // ---- IGameplayObject ----
    bool IsInitialized() const override { return m_Director.Get() != nullptr; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    /// Binds the hit zone (every hit breaks) and asks the pool to hold 2 copies of the fragment set.
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    /// Only the hide delay; a broken object stays broken.
    void Reset() override { m_DeactivationTimer = 0; }

    // ---- IAttackableObject ----
    bool CanBeAttacked() const override { return !m_IsBroken; }
    Engine::Vector3 Velocity() const override { return Engine::Vector3::Zero(); }

    /// Breaks the object with a world-space force (zero for hits and group breaks); nothing once broken.
    virtual void Break(Engine::Vector3 force);
    bool IsBroken() const { return m_IsBroken; }
    Engine::Vector3 LastForce() const { return m_LastForce; }

    /// Listeners of the break; the number returned removes the listener again.
    int AddBrokenListener(BrokenCallback callback);
    void RemoveBrokenListener(int id);

    // ---- authoring operations for the content tools ----
    /// The fragment step with a zero force.
    void DisintegrateTest();
    /// A preview copy of the fragment template under the object with the stored local pose.
    void SpawnFragmentable();
    /// Stores the preview's local pose into the pose fields.
    void SaveFragmentableTransform();
    /// Destroys the preview at once.
    void DespawnFrgmentable();
    /// Identity rotation, unit scale, zero position.
    void CleanFragmentableData();

    void SetObjectsToActivate(std::vector<Engine::ObjectRef<Engine::SceneObject>> objects) { m_ObjectsToActivate = std::move(objects); }
    void SetObjectsToDeactivate(std::vector<Engine::ObjectRef<Engine::SceneObject>> objects) { m_ObjectsToDeactivate = std::move(objects); }
    void SetExplosionPosition(Engine::SceneObject* point) { m_ExplosionPosition.Set(point); }
    const Engine::AssetRef<Engine::SceneTemplate>& FragmentableTemplateFile() const { return m_FragmentableTemplate; }
    void SetFragmentableTemplateFile(Engine::AssetRef<Engine::SceneTemplate> file) { m_FragmentableTemplate = std::move(file); }
    /// A fragment set of the level or made by code as the template, for objects without a template file;
    /// set before Initialize.
    void SetFragmentableTemplate(FragmentableObject* fragmentTemplate);
    /// The pool's template of the fragment set, once initialised; none without fragments.
    FragmentableObject* FragmentableTemplate() const { return m_Template.Get(); }
    /// The set that replaced the object at its break, while it is out.
    FragmentableObject* Fragments() const { return m_Fragments.Get(); }
    HitZone* GetHitZone() const { return m_HitZone.Get(); }
    FragmentableObject* DebugObject() const { return m_DebugObject.Get(); }
    float DeactivationTimer() const { return m_DeactivationTimer; }
    Engine::Vector3 FragmentablePosition() const { return m_FragmentablePosition; }
    Engine::Quaternion FragmentableRotation() const { return m_FragmentableRotation; }
    Engine::Vector3 FragmentableScale() const { return m_FragmentableScale; }

private:
    void Disintegrate(Engine::Vector3 force);

    bool m_ApplyGravity = false;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ObjectsToActivate;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ObjectsToDeactivate;
    Engine::AssetRef<Engine::SceneTemplate> m_FragmentableTemplate;
    float m_FragmentCleanTime = 0;
    bool m_Explode = false;
    float m_ExplosionForce = 0;
    float m_ExplosionRadius = 0;
    Engine::ObjectRef<Engine::SceneObject> m_ExplosionPosition;
    std::vector<Engine::AssetRef<Engine::AudioClip>> m_BreakSounds;
    bool m_AttractEnemies = false;
    float m_AttractionDistance = 0;
    Engine::Vector3 m_FragmentableScale = Engine::Vector3::One();
    Engine::Vector3 m_FragmentablePosition;
    Engine::Quaternion m_FragmentableRotation;
    bool m_IsBroken = false;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<HitZone> m_HitZone;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
    float m_DeactivationTimer = 0;
    std::vector<std::pair<int, BrokenCallback>> m_Broken;
    int m_NextListener = 1;
    Engine::Ref<FragmentableObject> m_DebugObject;
    Engine::Ref<FragmentableObject> m_Template;
    Engine::Ref<FragmentableObject> m_Fragments;
    Engine::Vector3 m_LastForce;
};

} // namespace Game::Gameplay
