#include "game/Gameplay/Objects/Projectile.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Projectile, "Game.Gameplay.Projectile", BaseBehaviour);

void Projectile::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_SphereCastRadius);
    NJ_FIELD(v, m_IgnoreImpactEffect);
}

void Projectile::Initialize(GameplayDirector* director, const Game::Settings::ProjectileSettings* settings)
{
    m_GameplayDirector.Reset(director);
    m_Settings = settings;
    if (!director || !settings || settings->ExplosionID.empty()) return;
    if (ExplosionManager* explosions = director->GetExplosionManager())
        explosions->Register(settings->ExplosionID, EXPLOSIONS_PRECACHED);
}

const std::string& Projectile::ID() const
{
    static const std::string none;
    return m_Settings ? m_Settings->ID() : none;
}

void Projectile::Despawn()
{
    SetActive(false);
    if (m_ReturnToCache) m_ReturnToCache(this);
}

} // namespace Game::Gameplay
