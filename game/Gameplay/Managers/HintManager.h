#pragma once
// The loot-scan hint: marks the mission's remaining pickups on the HUD radar. A scan marks the pickups
// nearest the player, either at once or as a sphere growing from the player reaches each of them with
// a ping; marks last until the item is taken, their time runs out (checked once a second) or they are
// cleaned. The hint-for-advert offer and the tutorial's earn-money objective use it.
#include <any>
#include <memory>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Engine
{
class SceneObject;
class SceneTemplate;
struct AudioClip;
} // namespace Engine

namespace Game::Gameplay
{

class Pickup;

class HintManager : public GameplayManager
{
public:
    static constexpr int PRE_CACHED_RECORDS = 16;
    /// Units a second the scan sphere grows by.
    static constexpr float SPHERE_SPEED = 100;
    /// The sphere runs on to this multiple of the farthest marked pickup's distance.
    static constexpr float SPHERE_REACH = 1.5f;
    static constexpr float EXPIRY_CHECK_INTERVAL = 1;

    /// One hinted pickup.
    struct PickupData
    {
        Engine::Ref<Gameplay::Pickup> Pickup;
        /// Seconds since the level loaded at which the mark goes; -1 keeps it until the item is taken.
        float EndTime = 0;
        /// The mark is on the radar.
        bool IsDisplayed = false;
        void Clean();
    };

    HintManager();
    ~HintManager() override;
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// Active pickups of the mission that carry no mark yet.
    int GetNearbyItemsCount();
    /// Marks up to `maxCount` (all when 0 or less) of the nearest unmarked pickups for `duration`
    /// seconds (0: until taken); with the effect, a sphere reveals them as it reaches them.
    void ShowNearbyPickups(int maxCount, float duration, bool withEffect);
    /// Removes every mark.
    void Clean();

    const std::vector<std::unique_ptr<PickupData>>& HintedPickups() const { return m_PickupData; }
    size_t FreeRecords() const { return m_CachedPickupData.size(); }
    Engine::SceneObject* Effect() const { return m_Effect.Get(); }
    bool IsScanning() const { return m_EffectRoutine.IsRunning(); }

protected:
    void OnInitialize(GameplayDirector* director) override;
    void OnDeinitialize() override;

private:
    void CollectCandidates();
    PickupData* FindRecord(const Pickup* pickup) const;
    void CleanRecord(size_t index);
    void OnPickupCollected(Engine::Object* sender, const std::any& param);
    void PlayOneShot(const Engine::AssetRef<Engine::AudioClip>& clip) const;
    Engine::Routine ShowItemsRoutine(float speed);

    Engine::AssetRef<Engine::SceneTemplate> m_EffectTemplate{"Templates/Hints/ScanSphere"};
    Engine::AssetRef<Engine::AudioClip> m_ActivationSound;
    Engine::AssetRef<Engine::AudioClip> m_PingSound;
    float m_Timer = 0;
    std::vector<Pickup*> m_Pickups;
    std::vector<std::unique_ptr<PickupData>> m_PickupData;
    std::vector<std::unique_ptr<PickupData>> m_CachedPickupData;
    Engine::RoutineHandle m_EffectRoutine;
    Engine::Ref<Engine::SceneObject> m_Effect;
    bool m_IsSubscribed = false;
};

} // namespace Game::Gameplay
