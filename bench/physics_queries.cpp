// Query and fixed-step cost in levels of 200, 2,000 and 20,000 colliders; each query beside the same raw
// Bullet call on the same world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

namespace
{
/// A level of `count` static colliders (a floor and boxes on a jittered grid of constant density:
/// crates, pillars and wall segments) with `bodies` bodies: half kinematic movers moved every step
/// (agents, doors), half dynamic crates kept awake on the floor.
struct Level
{
    Runtime runtime;
    Scene* scene = nullptr;
    int count = 0;
    std::vector<Vector3> origins, directions;
    std::vector<SceneObject*> movers;
    std::vector<Rigidbody*> crates;
    float side = 0;
    int tick = 0;

    // The floor counts as one of the colliders, so the loop below adds count - 1 boxes. The grid
    // is the smallest square that holds them: 2,000 colliders give ceil(44.7) = 45 columns and a
    // side of 45 * 2.2 + 2 = 101, so the area grows with the count and the density stays about the
    // same.
    explicit Level(int colliders) : count(colliders)
    {
        scene = runtime.Scenes().CreateScene("Bench");
        int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        side = static_cast<float>(columns) * 2.2f + 2;
        SceneObject* floor = scene->CreateObject("Floor");
        // Half the floor's thickness of 1 lies below its centre and half above, which puts its top
        // at y = 0, the level that the box heights below count from.
        floor->GetTransform().SetPosition({side * 0.5f, -0.5f, side * 0.5f});
        floor->AddComponent<BoxCollider>()->SetSize({side, 1, side});
        uint32_t seed = 12345;
        auto next = [&seed]
        {
            // The multiply and add wrap modulo 2^32, which is defined for unsigned values.
            // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is in
            // [0, 1) and never rounds up to 1. The fixed seed gives the same level and rays on
            // each build.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < count - 1; ++i)
        {
            SceneObject* o = scene->CreateObject("Box");
            float x = static_cast<float>(i % columns) * 2.2f + 1 + next() * 0.6f;
            float z = static_cast<float>(i / columns) * 2.2f + 1 + next() * 0.6f;
            // A braced list is evaluated left to right, so the draws go to x, y and z in that
            // order. Adding, removing or reordering a draw shifts every later value and so changes
            // the level.
            Vector3 size{0.3f + next() * 1.2f, 0.5f + next() * 2.5f, 0.3f + next() * 1.2f};
            o->GetTransform().SetPosition({x, size.y * 0.5f, z});
            o->GetTransform().SetRotation(Quaternion::Euler(0, next() * 90, 0));
            o->AddComponent<BoxCollider>()->SetSize(size);
        }
        // The table's size is a power of two, so the benchmarks can cycle through it with i & 1023
        // instead of a division. Change the size and the masks together. Nothing keeps an origin
        // out of a box.
        for (int i = 0; i < 1024; ++i)
        {
            origins.push_back({next() * side, 0.5f + next() * 1.5f, next() * side});
            float a = next() * 2 * Mathf::PI;
            // These are not unit vectors: the length is sqrt(1 + 0.05 * 0.05), about 1.00125. The
            // slight downward slope drops a ray by about 1 over a range of 20, so one that starts
            // at 0.5 can reach the floor and one that starts at 2 can't.
            directions.push_back({std::cos(a), -0.05f, std::sin(a)});
        }
        for (int i = 0; i < 3; ++i)
            runtime.Tick(0.02f); // settle: later queries sync only movers
    }

    void AddBodies(int n)
    {
        // Even indices become movers and odd ones crates, so 20 bodies give ten of each. Each body
        // goes into exactly one of the two lists, and TheLevel relies on this when it compares
        // their summed sizes with the wanted number.
        for (int i = 0; i < n; ++i)
        {
            SceneObject* o = scene->CreateObject(i % 2 ? "Crate" : "Mover");
            o->GetTransform().SetPosition(
                {1.0f + static_cast<float>(i) * 2.2f, i % 2 ? 0.5f : 1.0f, side * 0.5f + 1.1f});
            if (i % 2)
            {
                o->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
                // Crates are kept as Rigidbody pointers because Step wakes them, movers as objects
                // because Step sets their transforms.
                crates.push_back(o->AddComponent<Rigidbody>());
            }
            else
            {
                o->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
                o->AddComponent<Rigidbody>()->SetIsKinematic(true);
                movers.push_back(o);
            }
        }
    }

    /// One fixed step with the movers moved first, as the frame's code does.
    void Step()
    {
        ++tick;
        for (size_t i = 0; i < movers.size(); ++i)
        {
            Vector3 p = movers[i]->GetTransform().Position();
            // Bit 6 of the tick flips every 64 steps, so a mover goes back and forth over about 64
            // * 0.02 = 1.28 units and doesn't drift away however long the benchmark runs.
            p.x += (tick & 64) ? 0.02f : -0.02f;
            movers[i]->GetTransform().SetPosition(p);
        }
        // A body at rest would fall asleep and drop out of the simulation's work, and the measured
        // step would get cheaper as the run went on.
        for (Rigidbody* rb : crates)
            rb->WakeUp();
        // Calls the physics step directly instead of ticking the runtime, so the time holds no
        // other per-frame work.
        PhysicsWorld::Get()->OnFixedStep(0.02f);
    }
};

/// The level with `count` colliders and `bodies` bodies; one exists at a time (the world is shared).
Level& TheLevel(int count = 2000, int bodies = 0)
{
    // Kept between calls because the benchmark library may run a function several times while it
    // looks for an iteration count, and building 20,000 colliders each time would be slow. Mover
    // positions and the tick therefore carry over from one run to the next.
    static std::unique_ptr<Level> level;
    if (!level || level->count != count ||
        static_cast<int>(level->movers.size() + level->crates.size()) != bodies)
    {
        // The old level must be gone before the new one is built. Assigning make_unique alone
        // would construct the second level while the first was still alive.
        level.reset();
        level = std::make_unique<Level>(count);
        level->AddBodies(bodies);
    }
    return *level;
}

// Copies the components with no scaling or axis swap, so the raw Bullet calls work on the same
// coordinates as the engine's.
btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

constexpr float RANGE = 20.0f;

void BM_Raycast(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)));
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        RaycastHit hit;
        // The result adds 0 or 1, so hits / i is the share of rays that hit something. After the
        // loop, i equals the number of iterations.
        hits += Physics::Raycast(l.origins[i & 1023], l.directions[i & 1023], &hit, RANGE);
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_Raycast)->Arg(200)->Arg(2000)->Arg(20000);

void BM_RaycastRawBullet(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)));
    // Fetched after TheLevel, since that call may destroy one level and build another.
    btCollisionWorld& w = PhysicsWorld::Get()->BtWorld();
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        // Normalizing keeps the ray's length at exactly RANGE. With the stored direction it would
        // end at 20 * 1.00125 = 20.025.
        Vector3 o = l.origins[i & 1023], d = l.directions[i & 1023].Normalized();
        btCollisionWorld::ClosestRayResultCallback cb(Bt(o), Bt(o + d * RANGE));
        w.rayTest(Bt(o), Bt(o + d * RANGE), cb);
        hits += cb.hasHit();
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastRawBullet)->Arg(200)->Arg(2000)->Arg(20000);

void BM_SphereCast(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)));
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        RaycastHit hit;
        hits += Physics::SphereCast(l.origins[i & 1023], 0.25f, l.directions[i & 1023], &hit, RANGE);
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_SphereCast)->Arg(200)->Arg(2000)->Arg(20000);

void BM_SphereCastAll(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)));
    // One buffer serves all casts, each writing over the last one's hits, so the benchmark itself
    // allocates nothing in the loop.
    RaycastHit hits[32];
    size_t i = 0, n = 0;
    for (auto _ : state)
    {
        n += static_cast<size_t>(
            Physics::SphereCastAll(l.origins[i & 1023], 0.25f, l.directions[i & 1023], hits, RANGE));
        ++i;
    }
    // This is a mean, not a share: one cast can add several hits, so it may exceed 1.
    state.counters["hits_per_cast"] = static_cast<double>(n) / static_cast<double>(i);
}
BENCHMARK(BM_SphereCastAll)->Arg(200)->Arg(2000)->Arg(20000);

void BM_SphereCastRawBullet(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)));
    btCollisionWorld& w = PhysicsWorld::Get()->BtWorld();
    // Built once outside the loop, so only the sweep is timed, with the same radius as
    // BM_SphereCast.
    btSphereShape sphere(0.25f);
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        Vector3 o = l.origins[i & 1023], d = l.directions[i & 1023].Normalized();
        // Both ends have the identity rotation, which makes the sweep a pure translation.
        btTransform from(btQuaternion::getIdentity(), Bt(o)),
            to(btQuaternion::getIdentity(), Bt(o + d * RANGE));
        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
        w.convexSweepTest(&sphere, from, to, cb, 0);
        hits += cb.hasHit();
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_SphereCastRawBullet)->Arg(200)->Arg(2000)->Arg(20000);

void BM_OverlapSphere(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)));
    Collider* found[64];
    size_t i = 0, n = 0;
    for (auto _ : state)
    {
        // Only the origins are used here; an overlap has no direction.
        n += static_cast<size_t>(Physics::OverlapSphere(l.origins[i & 1023], 2.0f, found));
        ++i;
    }
    state.counters["found_per_query"] = static_cast<double>(n) / static_cast<double>(i);
}
BENCHMARK(BM_OverlapSphere)->Arg(200)->Arg(2000)->Arg(20000);

void BM_OverlapSphereRawBullet(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)));
    btCollisionWorld& w = PhysicsWorld::Get()->BtWorld();
    btSphereShape sphere(2.0f);
    struct Count : btCollisionWorld::ContactResultCallback
    {
        const btCollisionObject* last = nullptr;
        size_t n = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override
        {
            // Bullet reports contact points, not objects, and one object can give several in a
            // row. Counting only when the object changes turns points on A, A, B into 2.
            if (w1->getCollisionObject() != last) ++n;
            last = w1->getCollisionObject();
            return 0;
        }
    };
    size_t i = 0, n = 0;
    for (auto _ : state)
    {
        // The query object isn't added to the world and doesn't own the shape, so it can be made
        // anew each time around the shared sphere. Its construction is part of the measured time.
        btCollisionObject q;
        q.setCollisionShape(&sphere);
        q.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(l.origins[i & 1023])));
        // A fresh callback starts with no last object and a zero count, so nothing carries over
        // from the previous query.
        Count cb;
        w.contactTest(&q, cb);
        n += cb.n;
        ++i;
    }
    state.counters["found_per_query"] = static_cast<double>(n) / static_cast<double>(i);
}
BENCHMARK(BM_OverlapSphereRawBullet)->Arg(200)->Arg(2000)->Arg(20000);
/// One fixed step of the world (sync, step, trigger and contact bookkeeping) by static colliders and
/// bodies.
void BM_FixedStep(benchmark::State& state)
{
    Level& l = TheLevel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        l.Step();
}
// The rows without bodies show what the static colliders alone cost per step; the matching rows
// with 20 bodies add ten movers and ten crates.
BENCHMARK(BM_FixedStep)
    ->Args({200, 0})
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({200, 20})
    ->Args({2000, 20})
    ->Args({20000, 20})
    ->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
