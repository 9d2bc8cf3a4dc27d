/*
 * Picks or orders raycast hits by distance from the front part of a filled buffer, and holds the
 * one buffer that queries share, so a hit must be used or copied before the next query.
 */
#include "game/Gameplay/Utils/RaycastUtils.h"

#include <algorithm>

namespace Game::Gameplay::Utils
{

namespace
{
int Clamp(std::span<const Engine::RaycastHit> hits, int count)
{
    // A negative count passes through unchanged, so both callers test for 0 or less afterwards.
    return std::min(count, static_cast<int>(hits.size()));
}
} // namespace

RaycastUtils::HitBuffer& RaycastUtils::RaycastHits()
{
    static HitBuffer hits{};
    return hits;
}

void RaycastUtils::ClearCache() { RaycastHits().fill(Engine::RaycastHit{}); }

Engine::RaycastHit RaycastUtils::GetFirstHitInfo(std::span<const Engine::RaycastHit> hits, int count)
{
    count = Clamp(hits, count);
    if (count <= 0) return {};
    int nearest = 0;
    for (int i = 1; i < count; ++i)
        if (hits[i].m_Distance <= hits[nearest].m_Distance) nearest = i;
    return hits[nearest];
}

void RaycastUtils::SortHits(std::span<const Engine::RaycastHit> hits, int count,
                            std::vector<Engine::RaycastHit>& result)
{
    // The list must not be the storage behind hits, because it is emptied before they are read.
    result.clear();
    count = Clamp(hits, count);
    if (count <= 0) return;
    result.assign(hits.begin(), hits.begin() + count);
    if (count > 1) BubbleSort(result, &RaycastUtils::IsFirstItemGreater);
}

} // namespace Game::Gameplay::Utils
