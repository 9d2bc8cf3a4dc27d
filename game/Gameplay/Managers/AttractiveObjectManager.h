#pragma once
// The mission's noise markers: a pool of invisible markers placed where something made a noise that
// has no object of its own (blasts, breaking props, shots, noise grenades). Every shot of a firearm
// re-announces one shared marker at the shot's place and gives it another 30 seconds.
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Engine
{
class SceneObject;
class SceneTemplate;
} // namespace Engine

namespace Game::Gameplay
{

class AttractiveObject;

class AttractiveObjectManager : public GameplayManager
{
public:
    static constexpr int PRE_CACHED_MARKERS = 10;
    static constexpr float WEAPON_NOISE_DURATION = 30;
    /// How far from a noise the navigation mesh may be for the marker to move onto it.
    static constexpr float NAVMESH_SNAP_DISTANCE = 2;

    AttractiveObjectManager();
    void Reflect(Engine::FieldVisitor& v) override;

    /// A marker at the position (on the navigation mesh when it lies within 2 m), announced at once.
    AttractiveObject* PlaceAttractiveObject(Engine::Vector3 position, float duration, float maxDistance);
    /// The one weapon-noise marker moved to the shot (no snapping) and announced for 30 s.
    void PlaceWeaponNoiseAttractiveObject(Engine::Vector3 position);
    /// Takes a despawned marker back into the free list.
    void ReturnToCache(AttractiveObject* marker);

    void SetMarkerTemplate(Engine::AssetRef<Engine::SceneTemplate> markerTemplate)
    {
        m_MarkerTemplate = std::move(markerTemplate);
    }
    size_t CachedCount() const { return m_Cached.size(); }
    size_t UsedCount() const { return m_Used.size(); }
    AttractiveObject* WeaponNoise() const { return m_WeaponNoise.Get(); }

protected:
    void OnInitialize(GameplayDirector* director) override;
    void OnResetGameplay() override;

private:
    AttractiveObject* CreateMarker();
    AttractiveObject* TakeMarker();

    /// Cloned for every marker; an empty template makes a plain marker object.
    Engine::AssetRef<Engine::SceneTemplate> m_MarkerTemplate{"Templates/Noise/AttractiveObject"};
    std::vector<Engine::Ref<AttractiveObject>> m_Cached;
    std::vector<Engine::Ref<AttractiveObject>> m_Used;
    Engine::Ref<Engine::SceneObject> m_Parent;
    Engine::Ref<AttractiveObject> m_WeaponNoise;
};

} // namespace Game::Gameplay
