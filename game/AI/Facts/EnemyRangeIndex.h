#pragma once
// The enemies of a list by where they stand, for "every enemy within this distance of here" without
// visiting them all: a grid over the ground plane that follows the enemies' transforms as they move
// (a transform watcher tells it, nothing is polled) and answers in the list's own order.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine
{
class Transform;
}

namespace Game::Gameplay
{

class Enemy;

class EnemyRangeIndex
{
public:
    /// Side of a grid cell, about the distance facts are shared over.
    static constexpr float CELL = 8;
    /// The transform watcher channel the index listens on.
    static constexpr int WATCH_CHANNEL = 1;

    EnemyRangeIndex();
    ~EnemyRangeIndex();
    EnemyRangeIndex(const EnemyRangeIndex&) = delete;
    EnemyRangeIndex& operator=(const EnemyRangeIndex&) = delete;

    /// Appends to `out`, in list order, every enemy of `enemies` (nulls left out) that the test
    /// `!((position - from).SqrMagnitude() > maxSqr)` keeps (a position that is not a number is kept,
    /// as that test keeps it). The list may have changed since the last call.
    void Within(const std::vector<Enemy*>& enemies, Engine::Vector3 from, float maxSqr,
                std::vector<Enemy*>& out);

    /// Where an enemy stands for the index (its agent's transform; the origin without one).
    static Engine::Vector3 PositionOf(Enemy* enemy);

private:
    struct Entry
    {
        Enemy* enemy = nullptr;
        Engine::Transform* transform = nullptr;
        Engine::Vector3 position;
        uint64_t cell = 0;
        uint32_t atInCell = 0;
        bool placed = false;
        bool stale = false;
    };

    void Rebuild(const std::vector<Enemy*>& enemies);
    void RefreshStale();
    void Place(uint32_t slot);
    void Unplace(uint32_t slot);
    static void OnMoved(Engine::Transform& changed);

    std::vector<Enemy*> m_Snapshot;
    std::vector<Entry> m_Entries; // one per list position
    std::unordered_map<const Engine::Transform*, uint32_t> m_SlotOf;
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_Cells;
    std::vector<uint32_t> m_Stale;
    std::vector<uint32_t> m_Found;
    // Two list positions sharing a transform: answered by walking the list.
    bool m_WalkList = false;
};

} // namespace Game::Gameplay
