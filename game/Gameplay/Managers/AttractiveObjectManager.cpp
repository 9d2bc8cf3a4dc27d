/*
 * Hands out reusable noise markers and takes them back when they despawn. A placement pops a
 * marker from the free list, or makes one when none is left, files it as used and spawns it. The
 * callback given to the marker in CreateMarker leads back to ReturnToCache, which moves it from
 * used to free. OnInitialize has to run first, because the markers are made under the parent
 * object it creates.
 */
#include "game/Gameplay/Managers/AttractiveObjectManager.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Noise/AttractiveObject.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AttractiveObjectManager, "Game.Gameplay.AttractiveObjectManager", GameplayManager);

AttractiveObjectManager::AttractiveObjectManager()
{
    m_Cached.reserve(8);
    m_Used.reserve(8);
}

void AttractiveObjectManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_MarkerTemplate);
}

void AttractiveObjectManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    m_Parent.Reset(GetSceneObject()->CreateChild("AttractiveObjects"));
    for (int i = 0; i < PRE_CACHED_MARKERS; ++i)
        if (AttractiveObject* marker = CreateMarker()) m_Cached.emplace_back(marker);
}

// Leaves the new marker in neither list; the caller files it as free or as used. Returns null
// before OnInitialize has made the parent, or once that parent is destroyed.
AttractiveObject* AttractiveObjectManager::CreateMarker()
{
    Engine::SceneObject* parent = m_Parent.Get();
    if (!parent) return nullptr;
    Engine::SceneObject* object = m_MarkerTemplate.IsEmpty()
                                      ? parent->CreateChild("AttractiveObject")
                                      : Engine::Templates::Instantiate(m_MarkerTemplate, parent);
    if (!object) return nullptr;
    AttractiveObject* marker = object->GetComponent<AttractiveObject>();
    if (!marker) marker = object->AddComponent<AttractiveObject>();
    // The marker outlives nothing it holds: the manager is reached through a weak reference.
    marker->Initialze(
        [manager = Engine::Ref<AttractiveObjectManager>(this)](AttractiveObject* returned)
        {
            if (AttractiveObjectManager* m = manager.Get()) m->ReturnToCache(returned);
        });
    object->SetActive(false);
    return marker;
}

AttractiveObject* AttractiveObjectManager::TakeMarker()
{
    AttractiveObject* marker = nullptr;
    // Markers destroyed with the scene's objects are dropped on the way.
    while (!marker && !m_Cached.empty())
    {
        marker = m_Cached.back().Get();
        m_Cached.pop_back();
    }
    if (!marker) marker = CreateMarker();
    // The shared weapon marker passes through here too, so it counts as used and a gameplay reset
    // despawns it with the rest.
    if (marker) m_Used.emplace_back(marker);
    return marker;
}

AttractiveObject* AttractiveObjectManager::PlaceAttractiveObject(Engine::Vector3 position, float duration,
                                                                 float maxDistance)
{
    AttractiveObject* marker = TakeMarker();
    if (!marker) return nullptr;
    Engine::NavMeshHit hit;
    // When no mesh is found in range the noise keeps the position it was given.
    if (Engine::Navigation::SamplePosition(position, hit, NAVMESH_SNAP_DISTANCE,
                                           Engine::Navigation::ALL_AREAS))
        position = hit.m_Position;
    marker->Spawn(position, duration, maxDistance);
    return marker;
}

void AttractiveObjectManager::PlaceWeaponNoiseAttractiveObject(Engine::Vector3 position)
{
    // The pool is asked only while no weapon marker is held; later shots spawn the same marker
    // again, so rapid fire does not drain the free list.
    if (!m_WeaponNoise.Get()) m_WeaponNoise.Reset(TakeMarker());
    if (AttractiveObject* marker = m_WeaponNoise.Get()) marker->Spawn(position, WEAPON_NOISE_DURATION, 0);
}

void AttractiveObjectManager::ReturnToCache(AttractiveObject* marker)
{
    if (!marker) return;
    // Let go before the marker becomes free. Otherwise the next shot would move a marker that may
    // by then stand for another noise.
    if (m_WeaponNoise.Get() == marker) m_WeaponNoise.Reset();
    auto used = std::find_if(m_Used.begin(), m_Used.end(),
                             [marker](const Engine::Ref<AttractiveObject>& m) { return m.Get() == marker; });
    if (used != m_Used.end()) m_Used.erase(used);
    // A marker despawned twice stays one free entry.
    for (const Engine::Ref<AttractiveObject>& free : m_Cached)
        if (free.Get() == marker) return;
    m_Cached.emplace_back(marker);
}

void AttractiveObjectManager::OnResetGameplay()
{
    GameplayManager::OnResetGameplay();
    // Each despawn takes its marker out of the list: walk a snapshot.
    const std::vector<Engine::Ref<AttractiveObject>> used = m_Used;
    // The snapshot holds weak references, so a marker destroyed during the walk reads as null and
    // is skipped.
    for (size_t i = used.size(); i-- > 0;)
        if (AttractiveObject* marker = used[i].Get()) marker->Despawn();
}

} // namespace Game::Gameplay
