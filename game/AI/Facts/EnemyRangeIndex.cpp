#include "game/AI/Facts/EnemyRangeIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "game/Agents/Enemy.h"

namespace Game::Gameplay
{

namespace
{

constexpr float LIMIT = 1.0e9f;

int CellCoord(float v)
{
    const float c = std::floor(v / EnemyRangeIndex::CELL);
    return static_cast<int>(std::clamp(c, -LIMIT, LIMIT));
}

constexpr uint64_t Key(int x, int z)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

// Positions that are not finite have no cell: they sit in this one, out of the grid's reach (cells
// stop at LIMIT), which every question visits.
constexpr uint64_t NOWHERE = Key(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());

uint64_t CellOf(Engine::Vector3 p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return NOWHERE;
    return Key(CellCoord(p.x), CellCoord(p.z));
}

// Every index alive, for the one transform watcher.
std::vector<EnemyRangeIndex*>& Live()
{
    // Never destroyed: a transform may still change while the process shuts down.
    static auto* live = new std::vector<EnemyRangeIndex*>();
    return *live;
}

} // namespace

EnemyRangeIndex::EnemyRangeIndex()
{
    Engine::Transform::SetWatcher(&EnemyRangeIndex::OnMoved, WATCH_CHANNEL);
    Live().push_back(this);
}

EnemyRangeIndex::~EnemyRangeIndex() { std::erase(Live(), this); }

Engine::Vector3 EnemyRangeIndex::PositionOf(Enemy* enemy)
{
    Agent* owner = enemy ? enemy->Owner() : nullptr;
    Engine::Transform* t = owner ? owner->Transform() : nullptr;
    return t ? t->Position() : Engine::Vector3::Zero();
}

void EnemyRangeIndex::OnMoved(Engine::Transform& changed)
{
    for (EnemyRangeIndex* index : Live())
    {
        auto it = index->m_SlotOf.find(&changed);
        if (it == index->m_SlotOf.end()) continue;
        Entry& e = index->m_Entries[it->second];
        if (e.stale) continue;
        e.stale = true;
        index->m_Stale.push_back(it->second);
    }
}

void EnemyRangeIndex::Rebuild(const std::vector<Enemy*>& enemies)
{
    // The old transforms are never touched again: some may be gone. Their watched mark stays, and a
    // change to them finds no slot here.
    m_Snapshot = enemies;
    m_Entries.assign(enemies.size(), Entry{});
    m_SlotOf.clear();
    m_Cells.clear();
    m_Stale.clear();
    m_WalkList = false;
    for (uint32_t slot = 0; slot < enemies.size(); ++slot)
    {
        Entry& e = m_Entries[slot];
        e.enemy = enemies[slot];
        if (!e.enemy) continue;
        Agent* owner = e.enemy->Owner();
        e.transform = owner ? owner->Transform() : nullptr;
        if (e.transform)
        {
            if (!m_SlotOf.emplace(e.transform, slot).second) m_WalkList = true;
            e.transform->SetWatched(true, WATCH_CHANNEL);
        }
        // Reading the position refreshes the transform, so its next change is told.
        e.position = PositionOf(e.enemy);
        Place(slot);
    }
}

void EnemyRangeIndex::Place(uint32_t slot)
{
    Entry& e = m_Entries[slot];
    e.cell = CellOf(e.position);
    std::vector<uint32_t>& cell = m_Cells[e.cell];
    e.atInCell = static_cast<uint32_t>(cell.size());
    cell.push_back(slot);
    e.placed = true;
}

void EnemyRangeIndex::Unplace(uint32_t slot)
{
    Entry& e = m_Entries[slot];
    if (!e.placed) return;
    std::vector<uint32_t>& cell = m_Cells[e.cell];
    const uint32_t last = cell.back();
    cell[e.atInCell] = last;
    m_Entries[last].atInCell = e.atInCell;
    cell.pop_back();
    e.placed = false;
}

void EnemyRangeIndex::RefreshStale()
{
    for (uint32_t slot : m_Stale)
    {
        Entry& e = m_Entries[slot];
        e.stale = false;
        e.position = PositionOf(e.enemy);
        if (e.placed && CellOf(e.position) == e.cell) continue;
        Unplace(slot);
        Place(slot);
    }
    m_Stale.clear();
}

void EnemyRangeIndex::Within(const std::vector<Enemy*>& enemies, Engine::Vector3 from, float maxSqr,
                             std::vector<Enemy*>& out)
{
    if (enemies != m_Snapshot) Rebuild(enemies);
    const float reach = std::sqrt(maxSqr);
    const bool bounded = std::isfinite(reach) && std::isfinite(from.x) && std::isfinite(from.z);
    // A cell's width of slack either side keeps every position the exact test accepts inside the
    // cells visited, whatever the rounding.
    const int x0 = bounded ? CellCoord(from.x - reach) - 1 : 0, x1 = bounded ? CellCoord(from.x + reach) + 1 : 0;
    const int z0 = bounded ? CellCoord(from.z - reach) - 1 : 0, z1 = bounded ? CellCoord(from.z + reach) + 1 : 0;
    const double cells = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(z1) - z0 + 1);
    if (!bounded || m_WalkList || cells > static_cast<double>(m_Entries.size()))
    {
        // A question as wide as the level: the list itself, in order.
        for (Enemy* enemy : enemies)
            if (enemy && !((PositionOf(enemy) - from).SqrMagnitude() > maxSqr)) out.push_back(enemy);
        return;
    }
    RefreshStale();
    m_Found.clear();
    auto visit = [&](uint64_t key) {
        auto it = m_Cells.find(key);
        if (it == m_Cells.end()) return;
        for (uint32_t slot : it->second)
            if (!((m_Entries[slot].position - from).SqrMagnitude() > maxSqr)) m_Found.push_back(slot);
    };
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            visit(Key(x, z));
    visit(NOWHERE);
    std::sort(m_Found.begin(), m_Found.end());
    for (uint32_t slot : m_Found) out.push_back(m_Entries[slot].enemy);
}

} // namespace Game::Gameplay
