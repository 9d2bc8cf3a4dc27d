#pragma once
// The pieces a broken object falls apart into. Every direct child becomes a physical piece with its
// own body and collider, held still until the set falls apart (all at once under a push, one by one
// over a short time, or in a burst); after a clean-up delay the pieces sink and shrink, and once the
// set is well away from and not in front of the player's camera it goes back to its pool.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class Collider;
class Material;
class MeshRenderer;
class Rigidbody;
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{

class GameplayDirector;

class FragmentableObject : public BaseBehaviour
{
public:
    /// One piece with its authored pose and materials.
    struct Fragment
    {
        Engine::Ref<Engine::SceneObject> WorldObject;
        Engine::Transform* Transform = nullptr;
        Engine::Ref<Engine::Rigidbody> Rigidbody;
        Engine::Ref<Engine::Collider> Collider;
        Engine::Vector3 PositionOrg;
        Engine::Quaternion RotationOrg;
        Engine::Vector3 ScaleOrg = Engine::Vector3::One();
        Engine::Ref<Engine::MeshRenderer> Renderer;
        std::vector<std::shared_ptr<const Engine::Material>> Materials;
    };
    using ReturnCallback = std::function<void(FragmentableObject*)>;

    static constexpr float DESPAWN_DISTANCE = 10;
    static constexpr float DESPAWN_TIME = 10;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// Called once by the pool when it makes the copy: turns the children into pieces.
    void Initialize(GameplayDirector* director, ReturnCallback returnCallback);
    /// Resets the pieces, shows the set and sets the clean-up delay (0 or less: never).
    void Spawn(float cleanDelay);
    /// Every piece falls with an explosion impulse; a modifier of 0 or less takes the set's own.
    void Explode(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius,
                 float upwardModifier);
    /// Every piece falls at once, pushed by force / total mass.
    void Disintegrate(Engine::Vector3 force);
    /// The pieces fall one by one in a random order within the duration; ignored while one runs.
    void Disintegrate(float duration);
    void SetAutoDespawn() { m_DespawnTimer = DESPAWN_TIME; }
    /// Back to the pool: pieces reset, hidden, the return callback run.
    void Despawn();

    float TotalMass() const { return m_TotalMass; }
    float ExplosionUpwardsMod() const { return m_ExplosionUpwardsMod; }
    bool UseMeshColliders() const { return m_UseMeshColliders; }
    const std::vector<Fragment>& Fragments() const { return m_Fragments; }
    bool IsSpawned() const { return m_IsSpawned; }
    float DespawnTimer() const { return m_DespawnTimer; }
    float FragmentMass() const { return m_FragmentMass; }
    bool IsFalling() const { return m_Routine.IsRunning(); }
    bool IsCleanUp() const { return m_IsCleanUp; }
    GameplayDirector* Director() const { return m_Director.Get(); }

private:
    void LoadFragments();
    static void ResetFragment(Fragment& fragment);
    static void FallFragment(Fragment& fragment);
    void StopFall();
    bool ShouldReturn() const;
    Engine::Routine DisintegrateRoutine(float duration);

    float m_TotalMass = 70;
    float m_ExplosionUpwardsMod = 10;
    bool m_UseMeshColliders = false;
    std::vector<Fragment> m_Fragments;
    std::vector<Fragment*> m_ToFallFragments;
    bool m_IsSpawned = false;
    float m_DespawnTimer = 0;
    Engine::RoutineHandle m_Routine;
    float m_FragmentMass = 0;
    Engine::Ref<GameplayDirector> m_Director;
    ReturnCallback m_ReturnToCache;
    float m_CleanUptTimer = 0;
    bool m_IsCleanUp = false;
};

} // namespace Game::Gameplay
