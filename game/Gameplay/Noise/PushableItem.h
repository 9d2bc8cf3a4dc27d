#pragma once
// Lets the character that carries it shove loose physical objects: each hit of its own object's
// character controller on a movable body sets the body moving along the push, plays the push sound
// and, by chance, makes a noise that guards come to inspect.
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"

namespace Engine
{
class AudioSource;
struct AudioClip;
} // namespace Engine

namespace Game::Gameplay
{

class PushableItem : public BaseBehaviour, public IAttractiveObject
{
public:
    /// Below this height of the move direction the character steps down onto a body and pushes nothing.
    static constexpr float MIN_PUSH_HEIGHT = -0.3f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFirstRun() override;
    void OnControllerColliderHit(const Engine::ControllerColliderHit& hit) override;

    float PushForce() const { return m_PushForce; }
    void SetPushForce(float force) { m_PushForce = force; }
    float AttractEnemyChance() const { return m_AttractEnemyChance; }
    void SetAttractEnemyChance(float chance) { m_AttractEnemyChance = chance; }
    void SetSound(Engine::AssetRef<Engine::AudioClip> sound) { m_Sound = std::move(sound); }
    Engine::AudioSource* AudioSource() const { return m_AudioSource.Get(); }

    // ---- as a noise ----
    Engine::Vector3 Position() const override { return BaseBehaviour::Position(); }
    float MaxDistance() const override { return 0; }
    void Inspect(Agent* agent) override { (void)agent; }

private:
    float m_PushForce = 2;
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    float m_AttractEnemyChance = 1;
    Engine::Ref<Engine::AudioSource> m_AudioSource;
};

} // namespace Game::Gameplay
