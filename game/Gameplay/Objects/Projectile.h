#pragma once
// A pooled projectile, made by the projectile pool from the template of its settings and prepared once
// by Initialize, which also pre-fills the explosion pool with two of the explosion it sets off. Its pool
// identifier is the settings identifier. Its flight comes with the firearms' work.
#include <string>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Cache/ICacheableObject.h"

namespace Game::Settings
{
class ProjectileSettings;
}

namespace Game::Gameplay
{

class GameplayDirector;

class Projectile : public BaseBehaviour, public ICacheableObject
{
public:
    /// Explosions of the projectile's kind made in advance.
    static constexpr int EXPLOSIONS_PRECACHED = 2;

    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(GameplayDirector* director, const Game::Settings::ProjectileSettings* settings);
    /// Hides the projectile and hands it back to its pool.
    void Despawn();

    const std::string& ID() const override;
    void SetReturnToCache(ReturnToCacheDelegate callback) override { m_ReturnToCache = std::move(callback); }

    const Game::Settings::ProjectileSettings* Settings() const { return m_Settings; }
    GameplayDirector* Director() const { return m_GameplayDirector.Get(); }
    float SphereCastRadius() const { return m_SphereCastRadius; }

private:
    float m_SphereCastRadius = 0.05f;
    bool m_IgnoreImpactEffect = false;
    const Game::Settings::ProjectileSettings* m_Settings = nullptr;
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    ReturnToCacheDelegate m_ReturnToCache;
};

} // namespace Game::Gameplay
