/*
 * Builds new projectiles and explosions for their pools: an identifier leads to settings, the
 * settings to a template path, the path to a template, and the template to a scene copy that must
 * carry the expected component. When a step fails the result is null, so whoever asks for an
 * object must cope with getting none.
 */
#include "game/Gameplay/Managers/ProjectileManager.h"

#include "engine/core/AssetRef.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/Gameplay/Objects/Projectile.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

std::shared_ptr<Engine::SceneTemplate> TemplateMap::GetTemplate(const std::string& path)
{
    auto it = m_Templates.find(path);
    if (it != m_Templates.end()) return it->second;
    // An empty path is stored as null without creating an asset reference, and later calls for it
    // end at the lookup above.
    std::shared_ptr<Engine::SceneTemplate> loaded =
        path.empty() ? nullptr : Engine::AssetRef<Engine::SceneTemplate>(path).Shared();
    m_Templates.emplace(path, loaded);
    return loaded;
}

ICacheableObject* ProjectileManager::CreateObject(const std::string& id)
{
    Game::Settings::ProjectileSettings* settings = GetSettings(id);
    if (!settings) return nullptr;
    std::shared_ptr<Engine::SceneTemplate> source = m_TemplateMap.GetTemplate(settings->TemplatePath.Path());
    Engine::SceneObject* holder = Holder();
    if (!source || !holder) return nullptr;
    // The copy starts without a parent, so the holder's scene is passed to say where it belongs.
    Engine::SceneObject* object = Engine::Templates::Instantiate(*source, nullptr, holder->GetScene());
    auto* projectile = object ? object->GetComponent<Projectile>() : nullptr;
    if (!projectile)
    {
        // A copy without the component is of no use to the pool and would otherwise stay behind in
        // the scene.
        if (object) Engine::Destroy(object);
        return nullptr;
    }
    projectile->Initialize(Director(), settings);
    object->SetParent(holder, true);
    object->SetActive(false);
    return projectile;
}

ICacheableObject* ExplosionManager::CreateObject(const std::string& id)
{
    Game::Settings::ExplosionSettings* settings = GetSettings(id);
    if (!settings) return nullptr;
    std::shared_ptr<Engine::SceneTemplate> source = m_TemplateMap.GetTemplate(settings->TemplatePath.Path());
    Engine::SceneObject* holder = Holder();
    if (!source || !holder) return nullptr;
    Engine::SceneObject* object = Engine::Templates::Instantiate(*source, nullptr, holder->GetScene());
    auto* explosion = object ? object->GetComponent<Explosion>() : nullptr;
    if (!explosion)
    {
        if (object) Engine::Destroy(object);
        return nullptr;
    }
    explosion->Initialize(Director(), settings);
    object->SetActive(false);
    object->SetParent(holder, true);
    return explosion;
}

} // namespace Game::Gameplay
