#pragma once
// A pad that throws an agent along a cubic curve from its start point to its end point; the jumping
// switch above it calls Activate. The player is held still for the flight and let go on landing, or
// when the flight is cut short (the pad switched off or destroyed on the way).
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Engine
{
class AudioSource;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay
{

class Agent;

class JumpingPad : public BaseBehaviour, public IGameplayObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    // IGameplayObject
    bool IsInitialized() const override { return m_Director.Get() != nullptr; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    void Reset() override {}

    /// Starts a jump for the agent; several may run at once.
    void Activate(Agent* agent);
    /// The curve's point at parameter t (not clamped); the origin while any of its four points is unset.
    Engine::Vector3 GetPosition(float t) const;

    void SetPoints(Engine::SceneObject* start, Engine::SceneObject* startHandle, Engine::SceneObject* endHandle,
                   Engine::SceneObject* end);
    void SetSpeed(float speed) { m_Speed = speed; }

private:
    Engine::Routine MoveRoutine(Engine::Ref<Agent> agent, float speed);

    Engine::ObjectRef<Engine::SceneObject> m_StartPosition;
    Engine::ObjectRef<Engine::SceneObject> m_StartHandlePosition;
    Engine::ObjectRef<Engine::SceneObject> m_EndPosition;
    Engine::ObjectRef<Engine::SceneObject> m_EndHandlePosition;
    float m_Speed = 10;
    Engine::AssetRef<Engine::AudioClip> m_ActivationSound;
    Engine::AssetRef<Engine::AudioClip> m_LandSound;
    Engine::Ref<Engine::AudioSource> m_Audio;
    Engine::Ref<GameplayDirector> m_Director;
};

} // namespace Game::Gameplay
