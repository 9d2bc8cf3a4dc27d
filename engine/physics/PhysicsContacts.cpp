// Trigger overlaps and collisions found by the fixed step, and their delivery to the components of
// the colliders involved.
#include <algorithm>

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsHelpers.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine
{

using namespace PhysicsDetail;

// Runs in stages: mark which participants changed, gather each one's overlaps by test or from its
// cache, turn them into sorted unique pairs, compare those with m_TriggerPairs from the last step,
// then call the hooks. No hook runs until the new pair list is in place.
void PhysicsWorld::UpdateTriggers()
{
    std::vector<Pair>& now = m_ScratchPairs;
    std::vector<Collider*>& found = m_ScratchFound;
    now.clear();
    // Only what moves (bodies, controllers, moved colliders) can start or end an overlap; of those, one
    // that stands as it stood at its last test, looking for the same layers, finds what it found then,
    // less what has moved since (whose own test says whether they still touch). A collider that came,
    // went or was rebuilt since the last pass has every overlap tested again.
    RefreshTriggerLeaves();
    // Numbers this pass. changedStep and triggerStep are values of this counter, so comparing them
    // tells whether a collider changed after another one's last test.
    const uint64_t step = ++m_TriggerStep;
    const bool retestAll = m_MembershipChanged;
    m_MembershipChanged = false;
    auto participates = [](Collider* c) {
        const ColliderBody& b = *c->m_Body;
        return b.active && (b.mover || b.adoptedBy || IsController(c));
    };
    // This loop has to finish before the next one starts: reusing a cached result reads
    // changedStep of the other colliders, so all of them must be marked for this step first.
    for (Collider* c : m_Tracked)
    {
        if (!c || !participates(c)) continue;
        ColliderBody& b = *c->m_Body;
        const int mask = Physics::GetLayerCollisionMask(c->GetSceneObject()->Layer());
        // The pose is compared exactly, so the smallest movement causes a new test. A different
        // active object or layer mask does the same even when the collider stands still.
        if (retestAll || !b.triggerTested || b.triggerObject != b.active || b.triggerMask != mask ||
            !(b.active->getWorldTransform() == b.triggerPose))
            b.changedStep = step;
    }
    for (Collider* c : m_Tracked)
    {
        if (!c || !participates(c)) continue;
        ColliderBody& b = *c->m_Body;
        found.clear();
        bool test = b.changedStep == step;
        // An unchanged collider reuses what its last test found. The cache is dropped for a full
        // test as soon as one entry is gone, has no active body or sits on another layer than the
        // one recorded.
        if (!test)
            for (const auto& [ref, layer] : b.triggerFound)
            {
                Collider* o = ref.Get();
                if (!o || !o->m_Body || !o->m_Body->active || o->GetSceneObject()->Layer() != layer)
                {
                    test = true;
                    found.clear();
                    break;
                }
                // Example: c was tested at step 5 and o changed at step 7. As 7 <= 5 is false, c
                // no longer reports o, and o's own test at step 7 supplies the pair if they still
                // touch. With o last changed at step 4, the cached overlap stands.
                if (o->m_Body->changedStep <= b.triggerStep) found.push_back(o);
            }
        if (test)
        {
            QueryFilter f;
            f.layerMask = Physics::GetLayerCollisionMask(c->GetSceneObject()->Layer());
            f.exclude = c;
            // Two solid colliders make no trigger pair: a solid one only looks for triggers, among the
            // triggers alone, with the bounds and tests the whole world's search would use.
            ContactCollector cb(f, b.active, found, OVERLAP_TOLERANCE, !c->IsTrigger());
            // A trigger can pair with solids and triggers alike, so it searches the whole world; a
            // solid collider takes the narrower path through the trigger tree.
            if (c->IsTrigger())
                m_World->contactTest(b.active, cb);
            else
            {
                struct Visit : btDbvt::ICollide
                {
                    std::vector<Collider*>& hits;
                    explicit Visit(std::vector<Collider*>& out) : hits(out) {}
                    void Process(const btDbvtNode* leaf) override
                    {
                        hits.push_back(static_cast<Collider*>(leaf->data));
                    }
                };
                // Candidates are collected first and tested after the tree walk has ended.
                std::vector<Collider*>& near = m_ScratchNear;
                near.clear();
                btVector3 lo, hi;
                b.active->getCollisionShape()->getAabb(b.active->getWorldTransform(), lo, hi);
                const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
                Visit visit(near);
                m_TriggerTree.collideTV(m_TriggerTree.m_root, bounds, visit);
                for (Collider* t : near)
                {
                    btCollisionObject* other = t->m_Body ? t->m_Body->active : nullptr;
                    btBroadphaseProxy* proxy = other ? other->getBroadphaseHandle() : nullptr;
                    if (!proxy || other == b.active) continue;
                    // The tree only gives candidates. The bounds the broad phase holds for the
                    // other object are checked too, since those decide what a search of the whole
                    // world would reach.
                    if (!Intersect(bounds, btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax))) continue;
                    // contactPairTest does not ask the callback's filter itself, so layer,
                    // exclusion and trigger rules are applied here by hand.
                    if (!cb.needsCollision(other->getBroadphaseHandle())) continue;
                    m_World->contactPairTest(b.active, other, cb);
                }
            }
            // Records everything the change check compares next time, along with the step of this
            // test. The found list is stored before ignored pairs are dropped, so switching
            // IgnoreCollision takes effect without a new test.
            b.triggerTested = true;
            b.triggerObject = b.active;
            b.triggerPose = b.active->getWorldTransform();
            b.triggerMask = f.layerMask;
            b.triggerStep = step;
            b.triggerFound.clear();
            for (Collider* o : found)
                b.triggerFound.emplace_back(o, o->GetSceneObject()->Layer());
        }
        for (Collider* o : found)
        {
            // Applied to fresh and cached results alike: a pair needs at least one trigger and
            // must not be ignored at this moment.
            if (!c->IsTrigger() && !o->IsTrigger()) continue;
            if (IsIgnored(c, o)) continue;
            Pair p;
            // The lower creation index goes first, so 7 finding 3 and 3 finding 7 both give the
            // pair (3, 7).
            bool cFirst = c->CreationIndex() < o->CreationIndex();
            p.a = cFirst ? c->CreationIndex() : o->CreationIndex();
            p.b = cFirst ? o->CreationIndex() : c->CreationIndex();
            p.ca = cFirst ? c : o;
            p.cb = cFirst ? o : c;
            now.push_back(p);
        }
    }
    // When both colliders were searched, the pair is present twice. Sorting puts the copies side
    // by side for unique and is also what the binary searches below rely on.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
              now.end());

    // A pair whose collider was switched off since the last step and is not back ends here.
    auto& events = m_ScratchEvents; // 0 enter, 1 stay, 2 exit
    events.clear();
    // Example: last step held (1,2) and (1,5), this one holds (1,5) and (2,3). The events are stay
    // for (1,5), enter for (2,3), then exit for (1,2), as exits are appended last.
    for (const Pair& p : now)
        events.emplace_back(p, std::binary_search(m_TriggerPairs.begin(), m_TriggerPairs.end(), p) ? 1 : 0);
    for (const Pair& p : m_TriggerPairs)
        if (!std::binary_search(now.begin(), now.end(), p)) events.emplace_back(p, 2);
    // The new list is stored before any hook runs, so ExitPairsOf called from a hook edits the
    // current pairs. The events hold their own copies and are not disturbed.
    std::swap(m_TriggerPairs, now);
    for (auto& [p, kind] : events)
    {
        Collider* a = p.ca.Get();
        Collider* b = p.cb.Get();
        if (!a || !b) continue;
        // An earlier hook may have ended this pair through ExitPairsOf, which delivers the exit
        // itself; an enter or stay after that would be out of order. Exits skip the check because
        // their pairs are already absent from the list.
        if (kind != 2 && !std::binary_search(m_TriggerPairs.begin(), m_TriggerPairs.end(), p)) continue;
        DeliverTrigger(a, b, kind);
        // The first delivery may have destroyed either collider, so both are looked up again.
        if (p.cb.Get() && p.ca.Get()) DeliverTrigger(b, a, kind);
    }
}

// Calls f for the components on the collider's own object, then for those on its rigidbody's
// object when that is a different one, so a body hears about contacts of its child colliders.
template <class F> void PhysicsWorld::ForReceivers(Collider* self, F&& f)
{
    SceneObject* o = self->GetSceneObject();
    if (!o) return;
    // A snapshot per delivery depth: a hook may switch components or deliver again.
    if (m_ReceiverPool.size() <= m_DeliverDepth) m_ReceiverPool.emplace_back();
    std::vector<Ref<Component>>& targets = m_ReceiverPool[m_DeliverDepth];
    targets.clear();
    for (size_t i = 0; i < o->ComponentCount(); ++i)
        targets.emplace_back(o->ComponentAt(i));
    Rigidbody* rb = self->AttachedRigidbody();
    if (rb && rb->GetSceneObject() != o)
        for (size_t i = 0; i < rb->GetSceneObject()->ComponentCount(); ++i)
            targets.emplace_back(rb->GetSceneObject()->ComponentAt(i));
    ++m_DeliverDepth;
    // Whether a component is enabled is judged right before its call, not when the list was made:
    // one switched off by an earlier receiver is skipped.
    for (auto& r : targets)
        if (Component* c = r.Get())
            if (c->IsActiveAndEnabled() && !c->IsDestroyed()) f(c);
    --m_DeliverDepth;
}

void PhysicsWorld::DeliverTrigger(Collider* self, Collider* other, int kind)
{
    // Looked up again for each receiver, because a hook may destroy the other collider; the
    // remaining receivers then get no call.
    Ref<Collider> otherRef(other);
    ForReceivers(self,
                 [&](Component* c)
                 {
                     Collider* o = otherRef.Get();
                     if (!o) return;
                     if (kind == 0)
                         Detail::CallHook(c, "OnTriggerEnter", [c, o] { c->OnTriggerEnter(o); });
                     else if (kind == 1)
                         Detail::CallHook(c, "OnTriggerStay", [c, o] { c->OnTriggerStay(o); });
                     else
                         Detail::CallHook(c, "OnTriggerExit", [c, o] { c->OnTriggerExit(o); });
                 });
}

// Ends the trigger pairs of one collider at once, with exit hooks to both sides, instead of
// waiting for the next step to notice.
void PhysicsWorld::ExitPairsOf(Collider* c)
{
    std::vector<Pair> gone;
    for (const Pair& p : m_TriggerPairs)
        if (p.ca.Get() == c || p.cb.Get() == c) gone.push_back(p);
    if (gone.empty()) return;
    // Removed before delivery, so a hook that calls back into this method does not find the same
    // pairs and send their exits twice.
    std::erase_if(m_TriggerPairs, [c](const Pair& p) { return p.ca.Get() == c || p.cb.Get() == c; });
    for (const Pair& p : gone)
    {
        Collider* a = p.ca.Get();
        Collider* b = p.cb.Get();
        if (!a || !b) continue;
        DeliverTrigger(a, b, 2);
        if (p.ca.Get() && p.cb.Get()) DeliverTrigger(b, a, 2);
    }
}

// Reads the dispatcher's manifolds into pairs, compares them with m_CollisionPairs and delivers
// enters, then exits. A pair that goes on touching gets no call.
void PhysicsWorld::UpdateCollisions()
{
    std::vector<Pair> now;
    std::vector<const btPersistentManifold*> manifolds;
    std::vector<bool> sides; // whether the pair's first collider is the manifold's second body
    int n = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i)
    {
        const btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        // A manifold can exist while the shapes are still apart. It counts as touching when at
        // least one point has a distance of 0.01 or less: 0.005 or a penetration of -0.02 does,
        // 0.03 does not.
        bool touching = false;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.01f) touching = true;
        if (!touching) continue;
        // A body made of several colliders names the one whose part touches.
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* a = ChildCollider(m->getBody0(), first.m_index0);
        Collider* b = ChildCollider(m->getBody1(), first.m_index1);
        if (!a || !b || a->IsTrigger() || b->IsTrigger() || a == b) continue;
        bool swapped = a->CreationIndex() > b->CreationIndex();
        if (swapped) std::swap(a, b);
        // now, manifolds and sides are filled together and share their index, so an early continue
        // must come before the first of the three pushes.
        sides.push_back(swapped);
        Pair p;
        p.a = a->CreationIndex();
        p.b = b->CreationIndex();
        p.ca = a;
        p.cb = b;
        now.push_back(p);
        manifolds.push_back(m);
    }
    // Sorts indices rather than the pairs themselves, which keeps each pair matched with its
    // manifold and side.
    std::vector<size_t> order(now.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return now[x] < now[y]; });
    std::vector<Pair> sorted;
    // Contacts are copied out before any callback runs: a callback that switches a collider off frees
    // its manifolds, and a query inside one reuses their memory.
    struct Enter
    {
        Pair pair;
        std::vector<ContactPoint> contactsA, contactsB;
    };
    std::vector<Enter> enters;
    for (size_t i : order)
    {
        // Two colliders may share several manifolds; one is kept per pair, and the contacts
        // reported are those of that manifold.
        if (!sorted.empty() && sorted.back().a == now[i].a && sorted.back().b == now[i].b) continue;
        sorted.push_back(now[i]);
        // Contacts are read once from each side. If the pair was swapped, its first collider is
        // the manifold's second body, so sides is true and selfIsA is false for it.
        if (!std::binary_search(m_CollisionPairs.begin(), m_CollisionPairs.end(), now[i]))
            enters.push_back(
                {now[i], ReadContacts(manifolds[i], !sides[i]), ReadContacts(manifolds[i], sides[i])});
    }
    std::vector<Pair> exits;
    for (const Pair& p : m_CollisionPairs)
        if (!std::binary_search(sorted.begin(), sorted.end(), p)) exits.push_back(p);
    m_CollisionPairs = sorted;
    // Each enter goes to the lower creation index first, and its partner is told only if both
    // colliders survive that call.
    for (Enter& e : enters)
        if (e.pair.ca.Get() && e.pair.cb.Get())
        {
            DeliverCollision(e.pair.ca.Get(), e.pair.cb.Get(), true, std::move(e.contactsA));
            if (e.pair.ca.Get() && e.pair.cb.Get())
                DeliverCollision(e.pair.cb.Get(), e.pair.ca.Get(), true, std::move(e.contactsB));
        }
    for (const Pair& p : exits)
        if (p.ca.Get() && p.cb.Get())
        {
            DeliverCollision(p.ca.Get(), p.cb.Get(), false, {});
            if (p.ca.Get() && p.cb.Get()) DeliverCollision(p.cb.Get(), p.ca.Get(), false, {});
        }
}

std::vector<ContactPoint> PhysicsWorld::ReadContacts(const btPersistentManifold* m, bool selfIsA)
{
    std::vector<ContactPoint> out;
    for (int k = 0; k < m->getNumContacts(); ++k)
    {
        const btManifoldPoint& cp = m->getContactPoint(k);
        ContactPoint pt;
        // Takes the point on the receiving collider's own surface; the two points differ by the
        // separation, which is negative in a penetration.
        pt.m_Point = FromBt(selfIsA ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB());
        Vector3 nb = FromBt(cp.m_normalWorldOnB);
        pt.m_Normal = selfIsA ? nb : -nb; // points from the other collider towards ours
        pt.m_Separation = cp.getDistance();
        out.push_back(pt);
    }
    return out;
}

void PhysicsWorld::DeliverCollision(Collider* self, Collider* other, bool enter,
                                    std::vector<ContactPoint> contacts)
{
    Collision col;
    col.m_Collider = other;
    col.m_ThisCollider = self;
    col.m_Rigidbody = other->AttachedRigidbody();
    // Velocities are read at delivery, and a collider without a rigidbody counts as still.
    // Example: self moving at 3 along x against a static wall gives 0 - 3 = -3, the other's motion
    // as seen from self.
    Vector3 vs = self->AttachedRigidbody() ? self->AttachedRigidbody()->Velocity() : Vector3{};
    Vector3 vo = col.m_Rigidbody ? col.m_Rigidbody->Velocity() : Vector3{};
    col.m_RelativeVelocity = vo - vs;
    col.m_Contacts = std::move(contacts);
    // All receivers are handed the same Collision record, which lives only until this method
    // returns.
    ForReceivers(self,
                 [&](Component* c)
                 {
                     if (enter)
                         Detail::CallHook(c, "OnCollisionEnter", [c, &col] { c->OnCollisionEnter(col); });
                     else
                         Detail::CallHook(c, "OnCollisionExit", [c, &col] { c->OnCollisionExit(col); });
                 });
}

} // namespace Engine
