#pragma once
// The item spawners. One `ItemSpawnManager` per kind of item point chooses a point for an item (a
// preferred point that allows it first, else any that allows it, at random) and places a pickup made
// from the item's template there; a point that received a random item leaves the spawner's list, so it
// never gets a second one. Forced points take every allowed item, stacked, and stay in the list. The
// `ChestSpawnManager` places loot chests: every preferred allowing point first, then the rest of the
// amount among the other allowing points, one chest per point for the whole mission.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnData.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

class GameplayDirector;
class LootChestInteractiveObject;

namespace Detail
{
/// A copy of the item's template, inactive and initialised; null when the item cannot be made.
Pickup* CreatePickup(const std::string& itemID, GameplayDirector* director);
/// Puts a made pickup at the point: under the holder, active, at the point's pose and scale.
void PlacePickup(Pickup* pickup, ItemSpawnPointBase* point, Engine::SceneObject* holder);
} // namespace Detail

template <class T> class ItemSpawnManager
{
public:
    ItemSpawnManager(GameplayDirector* director, Engine::SceneObject* holder)
        : m_Director(director), m_Parent(holder)
    {
        m_AvailableSpawnPoints.reserve(64);
        m_PrefferedSpawnPoints.reserve(64);
        m_AllSpawnPoints.reserve(64);
    }

    /// The points that have not yet received a random item.
    const std::vector<T*>& SpawnPoints() const { return m_AllSpawnPoints; }

    /// Appends every point of this kind, walking the list from its end.
    template <class P> void LoadSpawnPoints(const std::vector<P*>& points)
    {
        for (size_t i = points.size(); i-- > 0;)
            if (T* point = dynamic_cast<T*>(points[i])) m_AllSpawnPoints.push_back(point);
    }

    Pickup* SpawnItem(const Game::Settings::ItemSettings* settings)
    {
        m_AvailableSpawnPoints.clear();
        m_PrefferedSpawnPoints.clear();
        if (!settings) return nullptr;
        const std::string& itemID = settings->ID();
        for (T* point : m_AllSpawnPoints)
            if (point->IsPreferred() && point->Contains(itemID)) m_PrefferedSpawnPoints.push_back(point);
        std::vector<T*>* candidates = &m_PrefferedSpawnPoints;
        if (candidates->empty())
        {
            for (T* point : m_AllSpawnPoints)
                if (point->Contains(itemID)) m_AvailableSpawnPoints.push_back(point);
            candidates = &m_AvailableSpawnPoints;
        }
        if (candidates->empty()) return nullptr;
        T* point = (*candidates)[candidates->size() == 1 ? 0
                                                         : static_cast<size_t>(Engine::Random::Range(
                                                               0, static_cast<int>(candidates->size())))];
        std::erase(m_AllSpawnPoints, point);
        return SpawnItem_Internal(itemID, point);
    }

    /// Every allowed item of every forced point, at that point.
    void SpawnForcedItems(std::vector<Pickup*>& pickups)
    {
        const std::vector<T*> points = m_AllSpawnPoints;
        for (T* point : points)
            if (point->ForceSpawn()) SpawnAllAllowed(point, pickups);
    }

    /// Every allowed item of one point; nothing for a point of another kind or none.
    void SpawnDebugItems(SpawnPoint* point, std::vector<Pickup*>& pickups)
    {
        if (T* typed = dynamic_cast<T*>(point)) SpawnAllAllowed(typed, pickups);
    }

    /// Places an item at a given point, which stays in the list.
    Pickup* SpawnItem_Internal(const std::string& itemID, T* point)
    {
        Pickup* pickup = Detail::CreatePickup(itemID, m_Director.Get());
        if (!pickup) return nullptr;
        Detail::PlacePickup(pickup, point, m_Parent.Get());
        return pickup;
    }

private:
    void SpawnAllAllowed(T* point, std::vector<Pickup*>& pickups)
    {
        const std::vector<std::string>* allowed = point->AllowedItems();
        if (!allowed) return;
        const std::vector<std::string> items = *allowed;
        for (const std::string& id : items)
            if (Pickup* pickup = SpawnItem_Internal(id, point)) pickups.push_back(pickup);
    }

    std::vector<T*> m_AvailableSpawnPoints;
    std::vector<T*> m_PrefferedSpawnPoints;
    std::vector<T*> m_AllSpawnPoints;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<Engine::SceneObject> m_Parent;
};

class ChestSpawnManager
{
public:
    ChestSpawnManager(GameplayDirector* director, Engine::SceneObject* holder);

    /// Collects the chest points in order, then shuffles them once.
    void LoadSpawnPoints(const std::vector<SpawnPoint*>& points);
    /// Nothing for none; entries in order, each taking its points out of play for later entries.
    void Spawn(const std::vector<ChestSpawnData>* spawnData);
    std::vector<LootChestInteractiveObject*> SpawnedChest() const;
    const std::vector<ChestSpawnPoint*>& SpawnPoints() const { return m_AllSpawnPoints; }

private:
    void SpawnChests(const Game::Settings::LootChestSettings& settings, Engine::SceneTemplate& chest,
                     std::vector<ChestSpawnPoint*>& points, int amount);

    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<Engine::SceneObject> m_Parent;
    std::vector<ChestSpawnPoint*> m_AllSpawnPoints;
    std::vector<Engine::Ref<LootChestInteractiveObject>> m_SpawnedChests;
};

} // namespace Game::Gameplay
