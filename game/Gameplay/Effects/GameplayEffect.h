#pragma once
// One pooled copy of a visual effect: a scene object with particle systems and an optional sound,
// shown at a position for a lifetime and then handed back to its pool.
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class AudioSource;
class SceneTemplate;
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{

class GameplayDirector;

class GameplayEffect : public BaseBehaviour
{
public:
    using DeactivatedCallback = std::function<void(GameplayEffect*)>;

    void Reflect(Engine::FieldVisitor& v) override;

    /// Binds a fresh copy to the director and its template, remembers its home parent and finds its
    /// particle systems and its own audio source.
    void Initialize(GameplayDirector* director, GameplayEffect* effectTemplate);
    /// Shows the copy at a position, under a temporary parent when one is given. A lifetime override
    /// above 0 replaces the template's lifetime, unless that lifetime is 0 or less (then the copy runs
    /// until it is deactivated). The callback runs once, when the copy ends.
    void Activate(Engine::Vector3 position, Engine::Transform* parent = nullptr, float lifetimeOverride = 0,
                  DeactivatedCallback onDeactivated = {});
    /// Shows it where it is, for its own lifetime.
    void Activate();
    /// Ends it at once; the pool takes it back at its next update.
    void Deactivate();
    /// Counts a timed activation down by the frame time; called by its pool.
    void UpdateLifetime(float dt);
    /// Called by its pool when the copy is handed out: it is in use from now until it has played after
    /// an activation, or is deactivated.
    void MarkTaken();

    /// The copy has ended (or was never handed out); a copy taken and not yet activated has not.
    bool IsFinished() const { return m_IsFinished; }
    /// Handed out and waiting for its activation.
    bool IsAwaitingActivation() const { return m_AwaitingActivation; }
    GameplayEffect* Template() const { return m_Template.Get(); }
    int PreCacheAmount() const { return m_PreCacheAmount; }
    float Lifetime() const { return m_Lifetime; }
    void SetLifetime(float seconds) { m_Lifetime = seconds; }
    void SetPreCacheAmount(int amount) { m_PreCacheAmount = amount; }
    void SetSound(std::string clipName) { m_Sound.SetPath(std::move(clipName)); }
    /// Seconds left of the current activation.
    float Duration() const { return m_Duration; }

private:
    float m_Lifetime = 1;
    int m_PreCacheAmount = 10;
    Engine::AssetRef<Engine::AudioClip> m_Sound;

    bool m_IsFinished = false;
    bool m_AwaitingActivation = false;
    Engine::Ref<GameplayEffect> m_Template;
    float m_Duration = 0;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_Particles;
    Engine::Ref<Engine::SceneObject> m_ParentTemporary;
    Engine::Ref<Engine::SceneObject> m_ParentOriginal;
    Engine::Ref<Engine::AudioSource> m_Audio;
    Engine::Ref<GameplayDirector> m_Director;
    DeactivatedCallback m_OnDeactivated;
};

/// Names an effect template and where a level object shows it (the owner's position when empty).
struct GameplayEffectData
{
    /// The effect's template file.
    Engine::AssetRef<Engine::SceneTemplate> Effect;
    Engine::ObjectRef<Engine::SceneObject> Position;
    void Reflect(Engine::FieldVisitor& v);
};

struct GameplayEffectExtensions
{
    /// Activates the effect where it is, when there is one.
    static void SafeActivate(GameplayEffect* effect)
    {
        if (effect) effect->Activate();
    }
};

} // namespace Game::Gameplay
