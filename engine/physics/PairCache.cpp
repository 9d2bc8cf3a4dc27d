#include "engine/physics/PairCache.h"

#include <algorithm>

namespace Engine::PhysicsDetail
{

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
{
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (pair && getNumOverlappingPairs() > before) Link(proxy0, proxy1);
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher)
{
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) Unlink(proxy0, proxy1);
    return data;
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    // The cache's own walk goes up the array and removes each pair it meets; a removal moves the last
    // pair into the freed place, which the walk looks at again. The lowest index left is the next one
    // it removes, and the last pair moving down keeps its place in the order as the lowest.
    std::vector<int> at = PairIndices(proxy);
    size_t first = 0;
    while (first < at.size())
    {
        const int i = at[first];
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[i];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (last != i && at.back() == last)
            at.pop_back(); // the proxy's pair from the end now sits at i
        else
            ++first;
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    for (int i : PairIndices(proxy)) cleanOverlappingPair(getOverlappingPairArray()[i], dispatcher);
}

size_t PairCache::PartnerCount(const btBroadphaseProxy* proxy) const
{
    auto it = m_Partners.find(proxy);
    return it == m_Partners.end() ? 0 : it->second.size();
}

void PairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b)
{
    m_Partners[a].push_back(b);
    m_Partners[b].push_back(a);
}

void PairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b)
{
    auto drop = [this](btBroadphaseProxy* from, btBroadphaseProxy* partner)
    {
        auto it = m_Partners.find(from);
        if (it == m_Partners.end()) return;
        std::vector<btBroadphaseProxy*>& list = it->second;
        auto p = std::find(list.begin(), list.end(), partner);
        if (p == list.end()) return;
        *p = list.back();
        list.pop_back();
        if (list.empty()) m_Partners.erase(it);
    };
    drop(a, b);
    drop(b, a);
}

std::vector<int> PairCache::PairIndices(btBroadphaseProxy* proxy)
{
    std::vector<int> out;
    auto it = m_Partners.find(proxy);
    if (it == m_Partners.end()) return out;
    const btBroadphasePair* base = getOverlappingPairArrayPtr();
    out.reserve(it->second.size());
    for (btBroadphaseProxy* partner : it->second)
        if (const btBroadphasePair* pair = findPair(proxy, partner))
            out.push_back(static_cast<int>(pair - base));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace Engine::PhysicsDetail
