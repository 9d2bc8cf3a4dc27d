/*
 * Creates pickups and loot chests from scene templates and puts them at spawn points. A pickup
 * takes two steps: CreatePickup returns an initialised but inactive one, and PlacePickup activates
 * it at a point. For chests, LoadSpawnPoints must fill and shuffle the pool before Spawn picks
 * points for each entry, preferred ones first. Each point taken leaves the shared pool, so later
 * entries cannot use it again.
 */
#include "game/Spawn/ItemSpawnManager.h"

#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

namespace Detail
{

// Gives null when the item is unknown, has no usable template, or its template carries no Pickup.
// The object returned is inactive and was created without a parent, ready for PlacePickup.
Pickup* CreatePickup(const std::string& itemID, GameplayDirector* director)
{
    const Game::Settings::ItemSettings* settings =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>(itemID);
    if (!settings || settings->TemplatePath.IsEmpty()) return nullptr;
    Engine::SceneTemplate* source = settings->TemplatePath.Get();
    if (!source) return nullptr;
    Engine::SceneObject* copy = Engine::Templates::Instantiate(*source, nullptr);
    if (!copy) return nullptr;
    // Switched off before Initialize, so the pickup stays inactive until it is placed.
    copy->SetActive(false);
    Pickup* pickup = copy->GetComponent<Pickup>();
    if (!pickup)
    {
        // The copy is already in existence here and the caller gets only null, so it has to be
        // destroyed on this path.
        Engine::Destroy(copy);
        return nullptr;
    }
    pickup->Initialize(settings, director);
    return pickup;
}

void PlacePickup(Pickup* pickup, ItemSpawnPointBase* point, Engine::SceneObject* holder)
{
    Engine::SceneObject* object = pickup->GetSceneObject();
    object->SetParent(holder, true);
    object->SetActive(true);
    Engine::Transform& own = object->GetTransform();
    const Engine::Transform& at = point->GetTransform();
    own.SetPositionAndRotation(at.Position(), at.Rotation());
    // The point's scale replaces the template's only when it differs from one; the limit on the
    // squared difference matches a distance of 1e-5. A point scaled (1,1,1) leaves the pickup's
    // own scale, while (2,2,2) has a squared difference of 3 and is copied.
    if ((at.LocalScale() - Engine::Vector3::One()).SqrMagnitude() >= 1e-10f)
        own.SetLocalScale(at.LocalScale());
    pickup->Spawn(point);
    point->Use();
}

} // namespace Detail

ChestSpawnManager::ChestSpawnManager(GameplayDirector* director, Engine::SceneObject* holder)
    : m_Director(director), m_Parent(holder)
{
    // Room set aside to avoid early reallocation, not a limit on points or chests.
    m_AllSpawnPoints.reserve(64);
    m_SpawnedChests.reserve(16);
}

void ChestSpawnManager::LoadSpawnPoints(const std::vector<SpawnPoint*>& points)
{
    for (SpawnPoint* point : points)
        if (auto* chest = dynamic_cast<ChestSpawnPoint*>(point)) m_AllSpawnPoints.push_back(chest);
    // Shuffled once here. Spawn filters the pool without reordering it and SpawnChests takes from
    // the back, so this shuffle decides which points are used.
    CollectionExtensions::Shuffle(m_AllSpawnPoints);
}

void ChestSpawnManager::Spawn(const std::vector<ChestSpawnData>* spawnData)
{
    if (!spawnData) return;
    for (const ChestSpawnData& entry : *spawnData)
    {
        if (entry.Amount <= 0) continue;
        const auto* settings =
            Game::Settings::SettingsManager::GetSettings<Game::Settings::LootChestSettings>(entry.ItemID);
        if (!settings) continue;
        Engine::SceneTemplate* chest = settings->TemplatePath().Get();
        if (!chest) continue;
        std::vector<ChestSpawnPoint*> all, preferred;
        for (ChestSpawnPoint* point : m_AllSpawnPoints)
        {
            const std::vector<std::string>& allowed = point->AllowedItems();
            if (std::find(allowed.begin(), allowed.end(), entry.ItemID) == allowed.end()) continue;
            all.push_back(point);
            if (point->IsPreferred()) preferred.push_back(point);
        }
        const int preferredCount = static_cast<int>(preferred.size());
        // Leaves in `all` only the allowed points that are not preferred, so the second call
        // cannot pick a point the first has used.
        for (ChestSpawnPoint* point : preferred)
            std::erase(all, point);
        SpawnChests(*settings, *chest, preferred, preferredCount);
        // With an Amount of 5 and two preferred points, the first call asks for 2 chests and this
        // one for the other 3. A remainder of zero or less makes none here.
        SpawnChests(*settings, *chest, all, entry.Amount - preferredCount);
    }
}

// Takes points from the back of the caller's list and removes them from it. Stops at `amount` or
// when the points run out, so fewer chests than asked for may appear.
void ChestSpawnManager::SpawnChests(const Game::Settings::LootChestSettings& settings,
                                    Engine::SceneTemplate& chest, std::vector<ChestSpawnPoint*>& points,
                                    int amount)
{
    GameplayDirector* director = m_Director.Get();
    // Without a director or a mission the chests still spawn, with rank 0.
    const Game::Settings::MissionSettings* mission = director ? director->MissionSettings() : nullptr;
    for (int i = 0; i < amount && !points.empty(); ++i)
    {
        ChestSpawnPoint* point = points.back();
        // A point can keep the chest under its own parent; otherwise the chest goes under the
        // manager's holder.
        Engine::SceneObject* parent =
            point->ParentRemains() ? point->GetSceneObject()->Parent() : m_Parent.Get();
        Engine::SceneObject* copy = Engine::Templates::Instantiate(chest, parent);
        points.pop_back();
        // Taken out of the shared pool before the copy is checked, so a failed copy also uses up
        // its point and its turn in the loop.
        std::erase(m_AllSpawnPoints, point);
        if (!copy) continue;
        copy->GetTransform().SetPositionAndRotation(point->GetTransform().Position(),
                                                    point->GetTransform().Rotation());
        auto* object = copy->GetComponent<LootChestInteractiveObject>();
        if (!object) continue;
        object->Initialize(director);
        object->Spawn(&settings, mission ? mission->Rank : 0, point);
        m_SpawnedChests.emplace_back(object);
    }
}

// Chests whose reference no longer resolves are left out, so the result can be shorter than the
// number spawned. The stored references themselves are not pruned.
std::vector<LootChestInteractiveObject*> ChestSpawnManager::SpawnedChest() const
{
    std::vector<LootChestInteractiveObject*> chests;
    for (const Engine::Ref<LootChestInteractiveObject>& c : m_SpawnedChests)
        if (LootChestInteractiveObject* chest = c.Get()) chests.push_back(chest);
    return chests;
}

} // namespace Game::Gameplay
