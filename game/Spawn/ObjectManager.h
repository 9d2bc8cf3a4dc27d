#pragma once
// A pool of level objects by settings identifier (projectiles, explosions): objects are taken from the
// pool, made five at a time when none is free, and come back under the pool's holder object. Settings
// records are looked up once and remembered. Subclasses say how one object is made.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/Cache/Cache.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

class GameplayDirector;

template <class T, class TSettings> class ObjectManager
{
public:
    static constexpr int GROWTH = 5;

    explicit ObjectManager(GameplayDirector* director)
        : m_GameplayDirector(director),
          m_Cache([this](const std::string& id) { return CreateObject(id); },
                  [this](ICacheableObject* item) { ItemReturnedToCache(item); }, GROWTH)
    {
    }
    virtual ~ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    GameplayDirector* Director() const { return m_GameplayDirector.Get(); }

    /// An object for the identifier from the pool; null when none can be made or it is not a T.
    T* GetObject(const std::string& id) { return dynamic_cast<T*>(m_Cache.Get(id)); }
    /// Makes sure the pool holds at least `preCacheAmount` objects of the identifier, free and in use.
    void Register(const std::string& id, int preCacheAmount)
    {
        if (id.empty()) return;
        const int have = m_Cache.GetTotalObjectsCount(id);
        if (have >= preCacheAmount) return;
        GetSettings(id);
        m_Cache.CreateItems(id, std::max(1, preCacheAmount - have));
    }
    void Clear()
    {
        m_Holder.Reset();
        m_SettingsMap.clear();
        m_Cache.Clear();
    }
    int Count(const std::string& id) const { return m_Cache.GetTotalObjectsCount(id); }

protected:
    virtual const char* HolderName() const { return "_Cache"; }
    /// Makes one object (a T) for a settings identifier.
    virtual ICacheableObject* CreateObject(const std::string& id) = 0;

    /// Made on first use at a scene root.
    Engine::SceneObject* Holder()
    {
        if (!m_Holder.Get())
        {
            Engine::Runtime* runtime = Engine::Runtime::Current();
            Engine::Scene* scene = runtime ? runtime->Scenes().ActiveScene() : nullptr;
            if (scene) m_Holder.Reset(scene->CreateObject(HolderName()));
        }
        return m_Holder.Get();
    }
    TSettings* GetSettings(const std::string& id)
    {
        auto it = m_SettingsMap.find(id);
        if (it != m_SettingsMap.end() && it->second) return it->second;
        TSettings* settings = Game::Settings::SettingsManager::GetSettings<TSettings>(id);
        m_SettingsMap[id] = settings;
        return settings;
    }

private:
    void ItemReturnedToCache(ICacheableObject* item)
    {
        if (auto* component = dynamic_cast<Engine::Component*>(item))
            if (Engine::SceneObject* holder = Holder()) component->GetSceneObject()->SetParent(holder, true);
    }

    Engine::Ref<Engine::SceneObject> m_Holder;
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    Cache m_Cache;
    std::map<std::string, TSettings*, std::less<>> m_SettingsMap;
};

} // namespace Game::Gameplay
