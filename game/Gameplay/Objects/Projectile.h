#pragma once
// A pooled projectile, made by the projectile pool from the template of its settings and prepared once
// by Initialize, which also pre-fills the explosion pool with two of the explosion it sets off. Its pool
// identifier is the settings identifier. A launched projectile flies straight at a fixed speed and tests
// the stretch of its next frame with a thin sphere cast: the nearest hit zone that accepts its damage
// record takes the hit, and whatever it meets first stops it, shows the surface's impact effect, sets off
// its explosion and sends it back to the pool (or leaves it stuck in what it hit). A cast that starts
// inside a collider hits that collider at the projectile's own position.
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Cache/ICacheableObject.h"

namespace Engine
{
class SceneTemplate;
}
namespace Game::Settings
{
class ProjectileSettings;
}

namespace Game::Gameplay
{

class DamageData;
class EffectManager;
class GameplayDirector;
class GameplayEffect;
class HitZone;
class SurfaceManager;

class Projectile : public BaseBehaviour, public ICacheableObject
{
public:
    /// Explosions of the projectile's kind made in advance.
    static constexpr int EXPLOSIONS_PRECACHED = 2;
    static constexpr int HITS_CAPACITY = 16;

    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(GameplayDirector* director, const Game::Settings::ProjectileSettings* settings);
    /// Launches it; it owns the record from here on and gives it back to the shared pool when it returns
    /// to its own. A target right in front is hit in this very frame.
    void Spawn(Engine::Vector3 position, Engine::Vector3 direction, int layerMask, GameplayDirector* director,
               DamageData* damageData, float speed);
    /// Back under its launch parent, hidden, the record returned, then handed to its pool.
    void Despawn();
    void OnFrame(float dt) override;
    /// A projectile destroyed with its scene gives its record back.
    void OnDestroyed() override;

    const std::string& ID() const override;
    void SetReturnToCache(ReturnToCacheDelegate callback) override { m_ReturnToCache = std::move(callback); }

    const Game::Settings::ProjectileSettings* Settings() const { return m_Settings; }
    GameplayDirector* Director() const { return m_GameplayDirector.Get(); }
    float SphereCastRadius() const { return m_SphereCastRadius; }
    bool IsSpawned() const { return m_IsSpawned; }
    bool IsDone() const { return m_IsDone; }
    Engine::Vector3 Origin() const { return m_Origin; }
    Engine::Vector3 Direction() const { return m_Direction; }
    float Speed() const { return m_Speed; }
    DamageData* Damage() const { return m_DamageData; }

protected:
    /// The cast over the next `deltaTime` of flight: the hit of the nearest zone that accepts the record,
    /// else the nearest hit; an empty hit when nothing lies ahead.
    virtual Engine::RaycastHit HitTest(float deltaTime);

private:
    void CheckImpact(float deltaTime);
    void SpawnImpactEffect(const Engine::RaycastHit& hit, HitZone* hitZone);

    float m_SphereCastRadius = 0.05f;
    bool m_IgnoreImpactEffect = false;
    Engine::AssetRef<Engine::SceneTemplate> m_ImpactEffectOverride;
    const Game::Settings::ProjectileSettings* m_Settings = nullptr;
    Engine::Vector3 m_Origin;
    ReturnToCacheDelegate m_ReturnToCache;
    bool m_IsSpawned = false;
    bool m_IsDone = false;
    Engine::Ref<Engine::SceneObject> m_Parent;
    Engine::Vector3 m_Direction;
    int m_LayerMask = 0;
    float m_Speed = 0;
    float m_MaxRange = 0;
    Engine::Ref<EffectManager> m_EffectManager;
    Engine::Ref<SurfaceManager> m_SurfaceManager;
    DamageData* m_DamageData = nullptr;
    Engine::Ref<HitZone> m_LastHitZone;
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    /// The override's template once the effect manager holds its pool.
    Engine::Ref<GameplayEffect> m_ImpactEffectTemplate;
    /// The sorting buffer all projectiles share.
    static std::vector<Engine::RaycastHit>& HitsResults();
};

} // namespace Game::Gameplay
