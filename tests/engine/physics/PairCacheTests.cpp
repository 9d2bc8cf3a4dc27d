#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/PairCache.h"

namespace
{

using Engine::PhysicsDetail::PairCache;

/// The pairs in array order, as proxy ids.
std::vector<std::pair<int, int>> Pairs(btOverlappingPairCache& cache)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i)
    {
        const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
        out.emplace_back(p.m_pProxy0->getUid(), p.m_pProxy1->getUid());
    }
    return out;
}

// The same random adds, removals and per-proxy drops on Bullet's cache and on ours leave the same pairs in
// the same order after every step (the order decides the contact order of a step), and each proxy's
// partner count matches its pairs.
TEST(PairCache, EveryChangeLeavesTheSamePairsInTheSameOrderAsBulletsCache)
{
    constexpr int PROXIES = 24;
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
    for (int i = 0; i < PROXIES; ++i)
    {
        auto p = std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr,
                                                     btBroadphaseProxy::DefaultFilter,
                                                     btBroadphaseProxy::AllFilter);
        p->m_uniqueId = i + 1;
        proxies.push_back(std::move(p));
    }
    btHashedOverlappingPairCache reference;
    PairCache cache;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, PROXIES - 1), action(0, 9);
    for (int step = 0; step < 4000; ++step)
    {
        btBroadphaseProxy* a = proxies[static_cast<size_t>(pick(random))].get();
        btBroadphaseProxy* b = proxies[static_cast<size_t>(pick(random))].get();
        const int what = action(random);
        if (what < 6 && a != b)
        {
            // Added twice at times: the second add changes nothing.
            reference.addOverlappingPair(a, b);
            cache.addOverlappingPair(b, a);
        }
        else if (what < 8)
        {
            reference.removeOverlappingPair(a, b, nullptr);
            cache.removeOverlappingPair(a, b, nullptr);
        }
        else if (what == 8)
        {
            reference.removeOverlappingPairsContainingProxy(a, nullptr);
            cache.removeOverlappingPairsContainingProxy(a, nullptr);
            EXPECT_EQ(cache.PartnerCount(a), 0u);
        }
        else
        {
            reference.cleanProxyFromPairs(a, nullptr);
            cache.cleanProxyFromPairs(a, nullptr);
        }
        ASSERT_EQ(Pairs(cache), Pairs(reference)) << "after step " << step;
    }
    size_t ends = 0;
    for (auto& p : proxies) ends += cache.PartnerCount(p.get());
    EXPECT_EQ(ends, 2u * static_cast<size_t>(cache.getNumOverlappingPairs()));
    EXPECT_GT(cache.getNumOverlappingPairs(), 0);
}

} // namespace
