#pragma once
// A pooled explosion, made by the explosion pool from the template of its settings and prepared once by
// Initialize; its pool identifier is the settings identifier. It hurts agents once, in the frame it goes
// off: a player's blast every spawned enemy within its radius (and the player by the owner's factor), an
// enemy's blast the player; everyone within the radius takes the same damage, with no hit zone, so no
// multiplier or immunity applies. It pushes ragdolls, plays its sound, stays shown for its lifetime and
// then goes back to its pool.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Cache/ICacheableObject.h"

namespace Engine
{
class AudioSource;
}
namespace Game::Settings
{
class ExplosionSettings;
}

namespace Game::Gameplay
{

class Agent;
class GameplayDirector;

class Explosion : public BaseBehaviour, public ICacheableObject
{
public:
    /// The ragdoll's push per kilogram.
    static constexpr float RAGDOLL_FORCE = 2;

    Explosion() { m_Targets.reserve(16); }
    void Reflect(Engine::FieldVisitor& v) override;

    /// Stores the director and the settings, takes the object's audio source and runs the set-up hook.
    void Initialize(GameplayDirector* director, const Game::Settings::ExplosionSettings* settings);
    /// Detonates at the position; the owner may be none. Shows the explosion there.
    void Explode(Agent* owner, Engine::Vector3 position);
    /// Hides the explosion and hands it back to its pool.
    void Despawn();
    void OnFrame(float dt) override;
    float DespawnTime() const { return m_DespawnTime; }
    const std::vector<Engine::Ref<Agent>>& Targets() const { return m_Targets; }

    const std::string& ID() const override;
    void SetReturnToCache(ReturnToCacheDelegate callback) override { m_ReturnToCache = std::move(callback); }

    const Game::Settings::ExplosionSettings* Settings() const { return m_Settings; }
    GameplayDirector* Director() const { return m_GameplayDirector.Get(); }
    Engine::AudioSource* Audio() const { return m_Audio.Get(); }
    float Lifetime() const { return m_Lifetime; }
    /// Who set off the current explosion, or none.
    Agent* Owner() const { return m_Owner.Get(); }

protected:
    virtual void OnInitialize() {}
    virtual void OnExplode(Agent* owner) { (void)owner; }
    /// The damage pass over the targets.
    virtual void OnExplode(Agent* owner, const std::vector<Engine::Ref<Agent>>& targets);

private:
    float m_Lifetime = 0;
    Engine::AssetRef<Engine::AudioClip> m_ExplosionSound;
    const Game::Settings::ExplosionSettings* m_Settings = nullptr;
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    float m_DespawnTime = 0;
    Engine::Ref<Engine::AudioSource> m_Audio;
    std::vector<Engine::Ref<Agent>> m_Targets;
    ReturnToCacheDelegate m_ReturnToCache;
    Engine::Ref<Agent> m_Owner;
};

} // namespace Game::Gameplay
