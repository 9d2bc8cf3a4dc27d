// Query cost in a level of 2,000 colliders, each beside the same raw Bullet call on the same world.
#include <benchmark/benchmark.h>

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
struct Level
{
    Runtime runtime;
    Scene* scene = nullptr;
    std::vector<Vector3> origins, directions;

    Level()
    {
        scene = runtime.Scenes().CreateScene("Bench");
        SceneObject* floor = scene->CreateObject("Floor");
        floor->GetTransform().SetPosition({50, -0.5f, 50});
        floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        // 1,999 boxes on a jittered grid: crates, pillars and wall segments.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < 1999; ++i)
        {
            SceneObject* o = scene->CreateObject("Box");
            float x = (i % 45) * 2.2f + 1 + next() * 0.6f;
            float z = (i / 45) * 2.2f + 1 + next() * 0.6f;
            Vector3 size{0.3f + next() * 1.2f, 0.5f + next() * 2.5f, 0.3f + next() * 1.2f};
            o->GetTransform().SetPosition({x, size.y * 0.5f, z});
            o->GetTransform().SetRotation(Quaternion::Euler(0, next() * 90, 0));
            o->AddComponent<BoxCollider>()->SetSize(size);
        }
        for (int i = 0; i < 1024; ++i)
        {
            origins.push_back({next() * 100, 0.5f + next() * 1.5f, next() * 100});
            float a = next() * 2 * Mathf::PI;
            directions.push_back({std::cos(a), -0.05f, std::sin(a)});
        }
        for (int i = 0; i < 3; ++i) runtime.Tick(0.02f); // settle: later queries sync only movers
    }
};

Level& TheLevel()
{
    static Level level;
    return level;
}

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

constexpr float RANGE = 20.0f;

void BM_Raycast(benchmark::State& state)
{
    Level& l = TheLevel();
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        RaycastHit hit;
        hits += Physics::Raycast(l.origins[i & 1023], l.directions[i & 1023], &hit, RANGE);
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_Raycast);

void BM_RaycastRawBullet(benchmark::State& state)
{
    Level& l = TheLevel();
    btCollisionWorld& w = PhysicsWorld::Get()->BtWorld();
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        Vector3 o = l.origins[i & 1023], d = l.directions[i & 1023].Normalized();
        btCollisionWorld::ClosestRayResultCallback cb(Bt(o), Bt(o + d * RANGE));
        w.rayTest(Bt(o), Bt(o + d * RANGE), cb);
        hits += cb.hasHit();
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastRawBullet);

void BM_SphereCast(benchmark::State& state)
{
    Level& l = TheLevel();
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        RaycastHit hit;
        hits += Physics::SphereCast(l.origins[i & 1023], 0.25f, l.directions[i & 1023], &hit, RANGE);
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_SphereCast);

void BM_SphereCastAll(benchmark::State& state)
{
    Level& l = TheLevel();
    RaycastHit hits[32];
    size_t i = 0, n = 0;
    for (auto _ : state)
    {
        n += static_cast<size_t>(
            Physics::SphereCastAll(l.origins[i & 1023], 0.25f, l.directions[i & 1023], hits, RANGE));
        ++i;
    }
    state.counters["hits_per_cast"] = static_cast<double>(n) / static_cast<double>(i);
}
BENCHMARK(BM_SphereCastAll);

void BM_SphereCastRawBullet(benchmark::State& state)
{
    Level& l = TheLevel();
    btCollisionWorld& w = PhysicsWorld::Get()->BtWorld();
    btSphereShape sphere(0.25f);
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        Vector3 o = l.origins[i & 1023], d = l.directions[i & 1023].Normalized();
        btTransform from(btQuaternion::getIdentity(), Bt(o)), to(btQuaternion::getIdentity(), Bt(o + d * RANGE));
        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
        w.convexSweepTest(&sphere, from, to, cb, 0);
        hits += cb.hasHit();
        ++i;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_SphereCastRawBullet);

void BM_OverlapSphere(benchmark::State& state)
{
    Level& l = TheLevel();
    Collider* found[64];
    size_t i = 0, n = 0;
    for (auto _ : state)
    {
        n += static_cast<size_t>(Physics::OverlapSphere(l.origins[i & 1023], 2.0f, found));
        ++i;
    }
    state.counters["found_per_query"] = static_cast<double>(n) / static_cast<double>(i);
}
BENCHMARK(BM_OverlapSphere);

void BM_OverlapSphereRawBullet(benchmark::State& state)
{
    Level& l = TheLevel();
    btCollisionWorld& w = PhysicsWorld::Get()->BtWorld();
    btSphereShape sphere(2.0f);
    struct Count : btCollisionWorld::ContactResultCallback
    {
        const btCollisionObject* last = nullptr;
        size_t n = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override
        {
            if (w1->getCollisionObject() != last) ++n;
            last = w1->getCollisionObject();
            return 0;
        }
    };
    size_t i = 0, n = 0;
    for (auto _ : state)
    {
        btCollisionObject q;
        q.setCollisionShape(&sphere);
        q.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(l.origins[i & 1023])));
        Count cb;
        w.contactTest(&q, cb);
        n += cb.n;
        ++i;
    }
    state.counters["found_per_query"] = static_cast<double>(n) / static_cast<double>(i);
}
BENCHMARK(BM_OverlapSphereRawBullet);
/// One fixed step of the world with the 2,000 static colliders and 20 falling crates (sync, step,
/// trigger and contact bookkeeping).
void BM_FixedStep(benchmark::State& state)
{
    Level& l = TheLevel();
    static bool crates = false;
    if (!crates)
    {
        crates = true;
        for (int i = 0; i < 20; ++i)
        {
            SceneObject* o = l.scene->CreateObject("Crate");
            o->GetTransform().SetPosition({10.0f + i * 4, 6, 50});
            o->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
            o->AddComponent<Rigidbody>();
        }
    }
    PhysicsWorld* w = PhysicsWorld::Get();
    for (auto _ : state) w->OnFixedStep(0.02f);
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
