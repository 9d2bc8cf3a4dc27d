#pragma once
// Jump scares. A scare trap is a trigger volume that, when the player walks in, plays one of its sounds
// and sets off its scary objects, at once or after a delay drawn per entry; it may work once only.
// A scary object plays a sound and, for a random duration, runs an animation or is thrown by an impulse
// towards a force point. Neither deals damage or sends messages, and no failure reset re-arms them: a
// reset only ends a running duration, silently.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class Animator;
class AudioSource;
class Rigidbody;
} // namespace Engine

namespace Game::Gameplay
{

/// A point a physical scary object is thrown towards.
class ForcePoint : public BaseBehaviour
{
};

class ScaryObject : public BaseBehaviour, public IGameplayObject
{
public:
    struct Sounds
    {
        Engine::AssetRef<Engine::AudioClip> m_ActivationSound;
        Engine::AssetRef<Engine::AudioClip> m_RunningLoop;
        Engine::AssetRef<Engine::AudioClip> m_DeactivationSound;
        void Reflect(Engine::FieldVisitor& v);
    };

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    bool IsInitialized() const override { return m_IsInitialized; }
    /// Never stored by Initialize: reads as none.
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override;
    void Reset() override;

    /// Runs for a duration drawn from its range; nothing once finished.
    void Activate();
    void Deactivate();
    /// Finished when it works once.
    void Finish();
    bool IsActive() const { return m_DeactivationTime > 0; }
    bool IsFinished() const { return m_IsFinished; }
    float DeactivationTime() const { return m_DeactivationTime; }

protected:
    virtual void OnInitialize() {}
    virtual void OnReset() {}
    virtual void OnDeinitialize() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

private:
    void Play(const Engine::AssetRef<Engine::AudioClip>& clip);

    Game::Utils::FloatRange m_Duration;
    Sounds m_Sounds;
    bool m_FinishAfterActivation = false;
    bool m_IsInitialized = false;
    float m_DeactivationTime = 0;
    Engine::ObjectRef<Engine::AudioSource> m_AudioSource;
    Engine::Ref<GameplayDirector> m_Director;
    bool m_IsFinished = false;
};

/// Its animation's bool "activate" is on while it runs; a reset leaves the flag as it was.
class AnimatedScaryObject : public ScaryObject
{
public:
    static constexpr const char* ACTIVATE_PARAM = "activate";

protected:
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Engine::Ref<Engine::Animator> m_Animator;
};

/// Thrown once per activation: its body stops being kinematic and takes one impulse of m_ForcePower
/// towards the fixed force point, else towards one of its active child force points at random. It stays
/// where it falls.
class PhysicalScaryObject : public ScaryObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    const std::vector<Engine::Ref<ForcePoint>>& ForceDirections() const { return m_ForceDirections; }

protected:
    void OnInitialize() override;
    void OnActivate() override;

private:
    float m_ForcePower = 100;
    Engine::ObjectRef<ForcePoint> m_ForceDirection;
    std::vector<Engine::Ref<ForcePoint>> m_ForceDirections;
    Engine::Ref<Engine::Rigidbody> m_RigidBody;
};

class ScareTrap : public Trigger
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// Finished when it works once.
    void Finish();
    /// A delay drawn from the trap's range.
    float GetActivationDelay() const { return m_ActivationDelay.GetRandomValue(); }
    bool IsFinished() const { return m_IsFinished; }
    bool IsDelayedActivation() const { return m_IsDelayedActivation; }

protected:
    void OnInitialize() override;
    void OnPlayerEnter(Player* player) override;

private:
    void Activate();

    Game::Utils::Sounds m_Sounds;
    bool m_FinishAfterActivation = false;
    Game::Utils::FloatRange m_ActivationDelay;
    std::vector<Engine::ObjectRef<ScaryObject>> m_ObjectsToActivation;
    Engine::Ref<Engine::AudioSource> m_Audio;
    bool m_IsFinished = false;
    bool m_IsDelayedActivation = false;
    float m_ActivationTime = 0;
};

} // namespace Game::Gameplay
