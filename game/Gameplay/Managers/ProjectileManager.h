#pragma once
// The mission's pools of projectiles and explosions by settings identifier, made by the director. A
// new object is a copy of the template its settings name, initialised with the director and parked
// inactive under the pool's holder; templates are loaded once per resource path (a failed load is
// remembered too).
#include <map>
#include <memory>
#include <string>

#include "game/Spawn/ObjectManager.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Settings
{
class ExplosionSettings;
class ProjectileSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class Explosion;
class Projectile;

/// Templates by resource path, loaded on first use.
class TemplateMap
{
public:
    /// The template at the path; null when it does not load.
    std::shared_ptr<Engine::SceneTemplate> GetTemplate(const std::string& path);
    size_t Count() const { return m_Templates.size(); }

private:
    std::map<std::string, std::shared_ptr<Engine::SceneTemplate>, std::less<>> m_Templates;
};

class ProjectileManager : public ObjectManager<Projectile, Game::Settings::ProjectileSettings>
{
public:
    using ObjectManager::ObjectManager;
    /// Templates loaded so far, failed loads included.
    size_t TemplateCount() const { return m_TemplateMap.Count(); }

protected:
    const char* HolderName() const override { return "_ProjectileCache"; }
    ICacheableObject* CreateObject(const std::string& id) override;

private:
    TemplateMap m_TemplateMap;
};

class ExplosionManager : public ObjectManager<Explosion, Game::Settings::ExplosionSettings>
{
public:
    using ObjectManager::ObjectManager;
    size_t TemplateCount() const { return m_TemplateMap.Count(); }

protected:
    const char* HolderName() const override { return "_ExplosionCache"; }
    ICacheableObject* CreateObject(const std::string& id) override;

private:
    TemplateMap m_TemplateMap;
};

} // namespace Game::Gameplay
