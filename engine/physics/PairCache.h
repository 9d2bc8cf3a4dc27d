#pragma once
// The broad phase's pair cache with each proxy's partners at hand, so dropping or cleaning one proxy's
// pairs costs its own pairs instead of a walk over every pair in the world.
#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <vector>

namespace Engine::PhysicsDetail
{

/// Bullet's hashed pair cache plus a partner list per proxy. The per-proxy removal and cleaning touch
/// the same pairs in the same order as the cache's own walk, so the pair array ends up identical.
class PairCache final : public btHashedOverlappingPairCache
{
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    /// How many pairs hold the proxy (for tests).
    size_t PartnerCount(const btBroadphaseProxy* proxy) const;

private:
    void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);
    /// Indices in the pair array of the proxy's pairs, ascending.
    std::vector<int> PairIndices(btBroadphaseProxy* proxy);

    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> m_Partners;
};

} // namespace Engine::PhysicsDetail
