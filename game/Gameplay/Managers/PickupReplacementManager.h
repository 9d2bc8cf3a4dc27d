#pragma once
// Leaves small props where pickups were taken and clears each about 30 seconds later. The props come
// from the player's settings (16 copies shared among the listed templates); without props the manager
// stays inactive. Scenes call Register and TryPlaceReplacement.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class Pickup;
class PickupReplacement;
class Player;

class PickupReplacementManager : public GameplayManager
{
public:
    static constexpr int CAPACITY = 16;
    static constexpr float LIFETIME = 30;
    static constexpr float CHECK_INTERVAL = 1;

    PickupReplacementManager()
    {
        m_Cache.reserve(CAPACITY);
        m_Used.reserve(CAPACITY);
    }
    void OnFrame(float dt) override;

    /// Builds the props from the player's settings.
    void Register(Player* player);
    /// Leaves a free prop where the pickup was; nothing without one.
    void TryPlaceReplacement(Pickup* pickup);

    bool IsActive() const { return m_IsActive; }
    size_t FreeCount() const { return m_Cache.size(); }
    size_t UsedCount() const { return m_Used.size(); }
    const std::vector<Engine::Ref<PickupReplacement>>& Used() const { return m_Used; }

private:
    std::vector<Engine::Ref<PickupReplacement>> m_Cache;
    std::vector<Engine::Ref<PickupReplacement>> m_Used;
    bool m_IsActive = false;
    float m_CheckTimer = 0;
};

} // namespace Game::Gameplay
