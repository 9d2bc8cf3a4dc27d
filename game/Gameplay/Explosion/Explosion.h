#pragma once
// A pooled explosion, made by the explosion pool from the template of its settings and prepared once by
// Initialize; its pool identifier is the settings identifier. Damage records may name the explosion
// that caused them. Its blast comes with the weapons' work.
#include <string>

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
    void Reflect(Engine::FieldVisitor& v) override;

    /// Stores the director and the settings, takes the object's audio source and runs the set-up hook.
    void Initialize(GameplayDirector* director, const Game::Settings::ExplosionSettings* settings);
    /// Detonates at the position; the owner may be none. Shows the explosion there.
    void Explode(Agent* owner, Engine::Vector3 position);
    /// Hides the explosion and hands it back to its pool.
    void Despawn();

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

private:
    float m_Lifetime = 0;
    const Game::Settings::ExplosionSettings* m_Settings = nullptr;
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    Engine::Ref<Engine::AudioSource> m_Audio;
    ReturnToCacheDelegate m_ReturnToCache;
    Engine::Ref<Agent> m_Owner;
};

} // namespace Game::Gameplay
