#pragma once
// Loose level props that answer the player's body: a falling object the player's steps set off (it
// rattles, falls a moment later and is gone a moment after that), an item he bumps into that rattles
// for the guards and is pushed along his facing, and a hanging item that drops when touched and makes
// its noise when it lands (or two seconds later). Noises go out as "noise.appeared" with the item as
// sender and hearing distance 0 (each listener's own range).
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"
#include "game/Gameplay/Objects/IFootstepReactingObject.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class Collider;
class Rigidbody;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay
{

class FallingObject : public BaseBehaviour, public IGameplayObject, public IFootstepReactingObject
{
public:
    enum class EState : int
    {
        Ready = 0,
        Activation = 1,
        Falling = 2,
        Fallen = 3
    };

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    // IGameplayObject
    bool IsInitialized() const override { return m_Director.Get() != nullptr; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    /// A fallen object stays gone after a lost life.
    void Reset() override {}

    /// Only the player's steps, and only once.
    void Activate(Agent* agent) override;

    EState State() const { return m_State; }
    float FallTime() const { return m_FallTime; }
    void SetFallTime(float seconds) { m_FallTime = seconds; }
    void SetDeactivationTime(float seconds) { m_DeactivationTime = seconds; }

private:
    float m_FallTime = 1;
    float m_DeactivationTime = 1;
    std::vector<Engine::AssetRef<Engine::AudioClip>> m_ActivationSounds;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<Engine::Collider> m_Collider;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
    float m_FallingTimer = 0;
    float m_DeactivationTimer = 0;
    EState m_State = EState::Ready;
};

class NoiseMakingItem : public BaseBehaviour, public IGameplayObject, public IAttractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnTriggerEnter(Engine::Collider* other) override;

    // IGameplayObject
    bool IsInitialized() const override { return m_IsInitialized; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    void Reset() override { OnReset(); }

    // IAttractiveObject
    Engine::Vector3 Position() const override { return BaseBehaviour::Position(); }
    float MaxDistance() const override { return 0; }
    void Inspect(Agent* agent) override { (void)agent; }

    /// A random clip on its own audio source and the noise, at most once per reactivation delay and only
    /// while the mission's game runs (earlier noises are swallowed without moving the next allowed time).
    void MakeNoise();
    void ReportNoise();
    void SetNextActivationTime();
    virtual bool IsFinished() const { return false; }

    float NextActivationTime() const { return m_NextActivationTime; }
    void SetForce(float force) { m_Force = force; }

protected:
    virtual void OnReset();
    virtual void OnInitialized() {}
    /// Makes the noise and pushes the item along the player's facing.
    virtual void OnPlayerTriggerEnter(Engine::Collider* playerCollider);

    Engine::Rigidbody* Body() const { return m_Rigidbody.Get(); }

private:
    ::Game::Utils::Sounds m_Sounds;
    float m_ReactivationDelay = 2;
    float m_Force = 5;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Vector3 m_PositionBackup;
    Engine::Quaternion m_RotationBackup;
    float m_NextActivationTime = 0;
    bool m_IsInitialized = false;
};

class HangingNoiseMakingItem : public NoiseMakingItem
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFixedStep(float dt) override;

    bool IsFinished() const override { return m_IsFinished; }
    bool IsFalling() const { return m_IsFalling; }

protected:
    void OnInitialized() override;
    void OnReset() override;
    /// Drops instead of being pushed; the noise comes when it lands.
    void OnPlayerTriggerEnter(Engine::Collider* playerCollider) override;

private:
    void IgnorePlayer(bool ignore);

    Engine::ObjectRef<Engine::SceneObject> m_GroundHitTest;
    float m_HitTestDistance = 0.2f;
    bool m_IsFinished = false;
    bool m_IsFalling = false;
    int m_GroundLayerMask = 0;
    float m_ReportTime = 0;
    Engine::Ref<Engine::Collider> m_ActivatingCollider;
};

} // namespace Game::Gameplay
