#pragma once
// The mission managers the director initialises in its fixed order, and the further ones a level may
// carry, each with its lifecycle only: their own work (waypoints, money effects, objectives, lock
// picking, teleports, security, surfaces, path guide, hints, advert surfaces, floor map, traps, props)
// comes with the Parts of the game that use them. The projectile and explosion pools, the mission
// analytics components and the quality-controlled objects are carried the same way.
#include <string>

#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/GameplayManager.h"
#include "game/Gameplay/Managers/HintManager.h"
#include "game/Gameplay/Managers/MissionMapManager.h"
#include "game/Gameplay/Managers/MoneyManager.h"
#include "game/Gameplay/Managers/NavigationManager.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "game/Spawn/ObjectManager.h"

namespace Game::Settings
{
class ExplosionSettings;
class ProjectileSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class WaypointsManager : public GameplayManager
{
};
class EmotesManager : public GameplayManager
{
};
class ObjectivesManager : public GameplayManager
{
};
class FragmentableObjectManager : public GameplayManager
{
};
class TeleportManager : public GameplayManager
{
};
class SecurityManager : public GameplayManager
{
};
class SurfaceManager : public GameplayManager
{
};
class TrapsManager : public GameplayManager
{
};
class PickupReplacementManager : public GameplayManager
{
};

class Projectile;
class Explosion;

/// The projectile pool; objects are made with the projectile work.
class ProjectileManager : public ObjectManager<Projectile, Game::Settings::ProjectileSettings>
{
public:
    using ObjectManager::ObjectManager;

protected:
    const char* HolderName() const override { return "Projectiles"; }
    ICacheableObject* CreateObject(const std::string& id) override
    {
        (void)id;
        return nullptr;
    }
};

/// The explosion pool; objects are made with the explosion work.
class ExplosionManager : public ObjectManager<Explosion, Game::Settings::ExplosionSettings>
{
public:
    using ObjectManager::ObjectManager;

protected:
    const char* HolderName() const override { return "Explosions"; }
    ICacheableObject* CreateObject(const std::string& id) override
    {
        (void)id;
        return nullptr;
    }
};

} // namespace Game::Gameplay
