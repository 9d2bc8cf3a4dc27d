/*
 * Sends rays, swept shapes and overlap tests at a known row of boxes and checks which collider is
 * reported, how far away and in what order. The fixture builds the row, and the tests add to it or
 * change it before asking again. No frame is run between a change and the query that follows it,
 * so the tests also hold the queries to seeing the current state of the scene without a physics
 * step.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

namespace PhysicsTest
{

// The boxes are 0.5 m thick along z, so their near faces lie 0.25 m before their centres: z =
// -2.25, -0.25 and 2.75. They are made in the order trigger, wall A, wall B, which the tests of
// creation order rely on.
class Queries : public Level
{
protected:
    BoxCollider* trigger = nullptr;
    BoxCollider* wallA = nullptr;
    BoxCollider* wallB = nullptr;
    void SetUp() override
    {
        Level::SetUp();
        // Along +z from z = -5: a trigger on layer 8 at z = -2, wall A (Default) at z = 0, wall B (9) at z
        // = 3.
        trigger = Box("Trigger", {0, 1, -2}, {2, 2, 0.5f}, 8, true);
        wallA = Box("WallA", {0, 1, 0}, {2, 2, 0.5f}, 0);
        wallB = Box("WallB", {0, 1, 3}, {2, 2, 0.5f}, 9);
    }
};

// Sends a ray, a sphere and a capsule through the same row for each case; the three must agree on
// whether there is a hit and on which collider it is.
TEST_F(Queries, ClosestHitFollowsMaskAndTriggerRule)
{
    struct Case
    {
        // Bit n stands for layer n, so 1 << 9 sees wall B alone and 1 sees the Default layer.
        int mask;
        EQueryTriggerInteraction triggers;
        const char* expected; // nullptr: no hit
        float distance;
    };
    // Distances run from z = -5 to the near face: the trigger's at -2.25 gives 2.75, wall A's at
    // -0.25 gives 4.75, wall B's at 2.75 gives 7.75. Layer 10 holds nothing, hence the miss.
    const Case cases[] = {
        {Physics::ALL_LAYERS, EQueryTriggerInteraction::Collide, "Trigger", 2.75f},
        {Physics::ALL_LAYERS, EQueryTriggerInteraction::Ignore, "WallA", 4.75f},
        {Physics::ALL_LAYERS, EQueryTriggerInteraction::UseGlobal, "Trigger", 2.75f},
        {1 << 9, EQueryTriggerInteraction::Collide, "WallB", 7.75f},
        {(1 << 8) | (1 << 9), EQueryTriggerInteraction::Ignore, "WallB", 7.75f},
        {1 << 10, EQueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("mask ") + std::to_string(c.mask) + " triggers " +
                     std::to_string(static_cast<int>(c.triggers)));
        RaycastHit ray, sphere, capsule;
        bool r = Physics::Raycast({0, 1, -5}, {0, 0, 1}, &ray, 100, c.mask, c.triggers);
        bool s = Physics::SphereCast({0, 1, -5}, 0.25f, {0, 0, 1}, &sphere, 100, c.mask, c.triggers);
        // The two points are the centres of the capsule's end spheres. With radius 0.25 it covers
        // y 0.35 to 1.65, within the boxes' 0 to 2, so it meets their flat front.
        bool k = Physics::CapsuleCast({0, 0.6f, -5}, {0, 1.4f, -5}, 0.25f, {0, 0, 1}, &capsule, 100, c.mask,
                                      c.triggers);
        ASSERT_EQ(r, c.expected != nullptr);
        ASSERT_EQ(s, c.expected != nullptr);
        ASSERT_EQ(k, c.expected != nullptr);
        // After a miss there is no collider to read, so the checks below must not run.
        if (!c.expected) continue;
        EXPECT_EQ(capsule.GetCollider()->Name(), c.expected);
        // A swept shape stops when its surface touches, one radius earlier than the ray: 2.75 -
        // 0.25 = 2.5 for the trigger.
        EXPECT_NEAR(capsule.Distance(), c.distance - 0.25f, 2e-2f);
        EXPECT_EQ(ray.GetCollider()->Name(), c.expected);
        EXPECT_NEAR(ray.Distance(), c.distance, 1e-3f);
        EXPECT_NEAR(ray.Point().z, -5 + c.distance, 1e-3f);
        EXPECT_NEAR(ray.Normal().z, -1, 1e-3f);
        EXPECT_EQ(ray.GetSceneObject(), ray.GetCollider()->GetSceneObject());
        EXPECT_EQ(sphere.GetCollider()->Name(), c.expected);
        EXPECT_NEAR(sphere.Distance(), c.distance - 0.25f, 2e-2f);
        EXPECT_NEAR(sphere.Normal().z, -1, 1e-2f);
    }
    // The global switch decides for UseGlobal.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    // The trigger argument is left out here, and the result shows that such a call follows the
    // global switch.
    EXPECT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.GetCollider(), wallA);
    // The switch is set by a static call and the fixture does not put it back itself. The two
    // checks before this line use EXPECT, because a failing ASSERT would return from the test
    // before the switch is restored.
    Physics::SetQueriesHitTriggers(true);
    // Too short a ray, and a line that stops before the wall.
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, nullptr, 4.5f, 1));
    // Wall A's face is at z = -0.25: a line ending at -0.5 stops 0.25 m short, one ending at -0.2
    // goes 0.05 m in. The 4.5 m ray above falls short of the 4.75 m it would need.
    EXPECT_FALSE(Physics::Linecast({0, 1, -5}, {0, 1, -0.5f}, nullptr, 1));
    EXPECT_TRUE(Physics::Linecast({0, 1, -5}, {0, 1, -0.2f}, hit, 1));
    EXPECT_EQ(hit.GetCollider(), wallA);
}

// Checks the two orders a multi-hit query can return, and that the order is settled before the
// result is cut to the size of the buffer.
TEST_F(Queries, AllHitsComeInCreationOrderUnlessSortedByDistance)
{
    // The nearest box is made last, so creation order and distance order differ.
    BoxCollider* nearest = Box("Nearest", {0, 1, -4}, {2, 2, 0.2f}, 0);
    RaycastHit hits[8];
    int n = Physics::RaycastAll({0, 1, -5}, {0, 0, 1}, hits, 100, Physics::ALL_LAYERS,
                                EQueryTriggerInteraction::Collide);
    // The buffer has room for 8, so the count is the number of boxes on the line, not the buffer's
    // size.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(hits[0].GetCollider(), trigger);
    EXPECT_EQ(hits[1].GetCollider(), wallA);
    EXPECT_EQ(hits[2].GetCollider(), wallB);
    EXPECT_EQ(hits[3].GetCollider(), nearest);

    n = Physics::RaycastAll({0, 1, -5}, {0, 0, 1}, hits, 100, Physics::ALL_LAYERS,
                            EQueryTriggerInteraction::Collide, EHitOrder::ByDistance);
    ASSERT_EQ(n, 4);
    // The new box's face is at z = -4.1, so the sorted distances are 0.9, 2.75, 4.75 and 7.75.
    EXPECT_EQ(hits[0].GetCollider(), nearest);
    EXPECT_EQ(hits[3].GetCollider(), wallB);

    n = Physics::SphereCastAll({0, 1, -5}, 0.2f, {0, 0, 1}, hits, 100, Physics::ALL_LAYERS,
                               EQueryTriggerInteraction::Ignore);
    // Without the trigger three boxes are left, and the nearest one still comes last because it
    // was made last.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].GetCollider(), wallA);
    EXPECT_EQ(hits[2].GetCollider(), nearest);

    // A small buffer keeps the first entries of the order asked for.
    n = Physics::RaycastAll({0, 1, -5}, {0, 0, 1}, std::span(hits, 2), 100, Physics::ALL_LAYERS,
                            EQueryTriggerInteraction::Collide, EHitOrder::ByDistance);
    // The count is what was written, not the 4 hits on the line. The box made last is still in the
    // result, so sorting comes before cutting.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].GetCollider(), nearest);
    EXPECT_EQ(hits[1].GetCollider(), trigger);
    n = Physics::RaycastAll({0, 1, -5}, {0, 0, 1}, std::span(hits, 2), 100, Physics::ALL_LAYERS,
                            EQueryTriggerInteraction::Collide);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].GetCollider(), trigger);
    EXPECT_EQ(hits[1].GetCollider(), wallA);
}

// Pins down what happens when a query starts inside a collider: single-hit casts skip it, while
// sphere and capsule casts into a buffer report it with fixed values.
TEST_F(Queries, StartOverlapRule)
{
    // Origin inside wall A.
    const Vector3 inside{0, 1, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(inside, {0, 0, 1}, &hit, 100, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.GetCollider(), wallB) << "a ray never hits the collider its origin is inside";
    ASSERT_TRUE(Physics::Linecast(inside, {0, 1, 10}, &hit, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.GetCollider(), wallB);
    // Wall A reaches to z = 0.25, so this line both starts and ends inside it and has nothing else
    // to hit.
    EXPECT_FALSE(Physics::Linecast(inside, {0, 1, 0.2f}, &hit, Physics::ALL_LAYERS));

    // Closest-hit sphere and capsule casts skip what they start in.
    ASSERT_TRUE(Physics::SphereCast(inside, 0.3f, {0, 0, 1}, &hit, 100, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.GetCollider(), wallB);
    ASSERT_TRUE(
        Physics::CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.3f, {0, 0, 1}, &hit, 100, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.GetCollider(), wallB);

    // Into a buffer they report it at distance 0, normal against the cast, zero point.
    RaycastHit hits[4];
    int n = Physics::SphereCastAll(inside, 0.3f, {0, 0, 1}, hits, 100, Physics::ALL_LAYERS,
                                   EQueryTriggerInteraction::Collide, EHitOrder::ByDistance);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].GetCollider(), wallA);
    // These values are compared exactly, since a start overlap has no measured contact. Its
    // distance of 0 also puts it first in the sorted result.
    EXPECT_EQ(hits[0].Distance(), 0.0f);
    EXPECT_EQ(hits[0].Normal(), Vector3(0, 0, -1));
    EXPECT_EQ(hits[0].Point(), Vector3::Zero());
    EXPECT_EQ(hits[1].GetCollider(), wallB);
    // Wall B is an ordinary hit: its face at z = 2.75 less the radius 0.3 gives about 2.45.
    EXPECT_GT(hits[1].Distance(), 2.0f);
    n = Physics::CapsuleCastAll({0, 0.5f, 0}, {0, 1.5f, 0}, 0.3f, {1, 0, 0}, hits, 10, Physics::ALL_LAYERS);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].GetCollider(), wallA);
    // The cast runs along +x this time and the normal turns with it, so the normal comes from the
    // cast direction and not from a face of the wall.
    EXPECT_EQ(hits[0].Normal(), Vector3(-1, 0, 0));

    // The ray's own rule also holds for spheres and capsules.
    SphereCollider* ball = Sphere("Ball", {5, 1, 0}, 1);
    ASSERT_TRUE(Physics::Raycast({5, 1, -3}, {0, 0, 1}, &hit, 10, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.GetCollider(), ball);
    // The origin is 0.5 m from the centre of a ball of radius 1, so the ray begins inside it.
    EXPECT_FALSE(Physics::Raycast({5, 1, 0.5f}, {0, 0, 1}, &hit, 10, Physics::ALL_LAYERS));
    SceneObject* pillObject = Object("Pill", {8, 1, 0});
    auto* pill = pillObject->AddComponent<CapsuleCollider>();
    ASSERT_TRUE(Physics::Raycast({8, 1, -3}, {0, 0, 1}, &hit, 10, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.GetCollider(), pill);
    // The collider keeps its default size here: a hit at 2.5 from z = -3 puts its surface at z =
    // -0.5, a radius of 0.5.
    EXPECT_NEAR(hit.Distance(), 2.5f, 5e-3f);
    EXPECT_FALSE(Physics::Raycast({8, 1.8f, 0}, {0, 0, 1}, &hit, 10, Physics::ALL_LAYERS));
}

// Casts a sphere of radius 0.1 down 0.2 m, as a ground check does, at x = z = 4 to stay clear of
// the fixture's boxes.
TEST_F(Queries, GroundCastFromTheFeetFindsTheFloorAtZero)
{
    BoxCollider* floor = Floor();
    RaycastHit hits[4];
    // Feet on the floor and just above it: the start sphere overlaps the floor.
    for (float feet : {0.0f, 0.05f})
    {
        int n = Physics::SphereCastAll({4, feet, 4}, 0.1f, {0, -1, 0}, hits, 0.2f, 1,
                                       EQueryTriggerInteraction::Ignore);
        // With the feet at 0.05 the sphere's lowest point is at y = -0.05, already in the floor,
        // so the start overlap rule applies: distance 0 and a normal straight up.
        ASSERT_EQ(n, 1);
        EXPECT_EQ(hits[0].GetCollider(), floor);
        EXPECT_EQ(hits[0].Distance(), 0.0f);
        EXPECT_EQ(hits[0].Normal(), Vector3(0, 1, 0));
    }
    // From higher up it is an ordinary hit.
    int n = Physics::SphereCastAll({4, 0.2f, 4}, 0.1f, {0, -1, 0}, hits, 0.2f, 1,
                                   EQueryTriggerInteraction::Ignore);
    ASSERT_EQ(n, 1);
    // From 0.2 the lowest point is at 0.1 and travels 0.1 to the floor. From 0.5, below, it would
    // need 0.4, more than the 0.2 allowed.
    EXPECT_NEAR(hits[0].Distance(), 0.1f, 0.01f);
    EXPECT_NEAR(hits[0].Point().y, 0.0f, 0.01f);
    EXPECT_NEAR(hits[0].Normal().y, 1.0f, 1e-3f);
    // Out of reach.
    EXPECT_EQ(Physics::SphereCastAll({4, 0.5f, 4}, 0.1f, {0, -1, 0}, hits, 0.2f, 1), 0);
}

TEST_F(Queries, OverlapsHonourMasksTriggersAndCreationOrder)
{
    Collider* found[8];
    // A sphere around the trigger and wall A.
    int n = Physics::OverlapSphere({0, 1, -1}, 1.2f, found, Physics::ALL_LAYERS,
                                   EQueryTriggerInteraction::Collide);
    // The sphere covers z -2.2 to 0.2, which reaches the trigger's back face at -1.75 and wall A's
    // front at -0.25.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(found[0], trigger);
    EXPECT_EQ(found[1], wallA);
    n = Physics::OverlapSphere({0, 1, -1}, 1.2f, found, Physics::ALL_LAYERS,
                               EQueryTriggerInteraction::Ignore);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], wallA);
    EXPECT_EQ(Physics::OverlapSphere({0, 1, -1}, 1.2f, found, 1 << 9), 0);
    // At radius 0.5 it covers z -1.5 to -0.5 and fits between the two.
    EXPECT_EQ(Physics::OverlapSphere({0, 1, -1}, 0.5f, found), 0);

    // The box is given by half sizes, unlike a collider's size: z runs from 0.1 to 2.9 and so
    // takes in wall A's end at 0.25 and wall B's start at 2.75. Turned, it covers only z 1 to 2.
    n = Physics::OverlapBox({0, 1, 1.5f}, {0.5f, 0.5f, 1.4f}, found);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(found[0], wallA);
    EXPECT_EQ(found[1], wallB);
    // Turned 90 degrees the long box no longer reaches either wall.
    EXPECT_EQ(Physics::OverlapBox({0, 1, 1.5f}, {0.5f, 0.5f, 1.4f}, found, Quaternion::Euler(0, 90, 0)), 0);

    n = Physics::OverlapCapsule({0, 1, -2}, {0, 1, 3}, 0.1f, found, Physics::ALL_LAYERS,
                                EQueryTriggerInteraction::Collide);
    EXPECT_EQ(n, 3);
    n = Physics::OverlapCapsule({0, 1, -2}, {0, 1, 3}, 0.1f, std::span(found, 1), Physics::ALL_LAYERS,
                                EQueryTriggerInteraction::Collide);
    // Three colliders overlap, but the count stops at the one slot given, which goes to the first
    // made.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], trigger);
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 3}, 0.1f));
    EXPECT_FALSE(Physics::CheckCapsule({5, 0, 0}, {5, 2, 0}, 0.4f));
}

// Changes wall A step by step and repeats nearly the same ray after each change. Every step builds
// on the state the last one left, so their order matters.
TEST_F(Queries, RunTimeChangesTakeEffectAtOnce)
{
    RaycastHit hit;
    // Disabled: gone; enabled again: back.
    wallA->SetEnabled(false);
    // The mask covers the Default layer and layer 9, which leaves out the fixture's trigger on
    // layer 8.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1 | (1 << 9)));
    EXPECT_EQ(hit.GetCollider(), wallB);
    wallA->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1 | (1 << 9)));
    EXPECT_EQ(hit.GetCollider(), wallA);
    // Made a trigger: skipped by queries that ignore triggers.
    wallA->SetIsTrigger(true);
    ASSERT_TRUE(
        Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1 | (1 << 9), EQueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.GetCollider(), wallB);
    wallA->SetIsTrigger(false);
    // Moved by its transform, resized, or a new collider added: seen by the next query.
    wallA->GetTransform().SetPosition({0, 1, -1});
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1));
    // The centre is now at z = -1 and the face at -1.25, so 3.75 from the origin. With a depth of
    // 1.5, below, the face moves to -1.75 and the distance to 3.25.
    EXPECT_NEAR(hit.Distance(), 3.75f, 1e-3f);
    wallA->SetSize({2, 2, 1.5f});
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1));
    EXPECT_NEAR(hit.Distance(), 3.25f, 1e-3f);
    SceneObject* o = Object("Added", {0, 1, -3.5f});
    auto* mesh = o->AddComponent<MeshCollider>();
    // One triangle in the plane z = -3.5, standing in front of the wall; the ray passes through
    // its middle after 1.5 m.
    mesh->SetMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2});
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1));
    EXPECT_EQ(hit.GetCollider(), mesh);
    EXPECT_NEAR(hit.Distance(), 1.5f, 1e-3f);
    // A convex mesh added at run time.
    SceneObject* c = Object("Hull", {0, 1, -4.5f});
    auto* hull = c->AddComponent<MeshCollider>();
    hull->SetConvex(true);
    // A convex mesh is given here by its points alone, with an empty index list.
    hull->SetMesh({{-0.2f, -0.2f, -0.2f}, {0.2f, -0.2f, -0.2f}, {0, 0.2f, -0.2f}, {0, 0, 0.2f}}, {});
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1));
    EXPECT_EQ(hit.GetCollider(), hull);
    // A field written through reflection (as loaders and cloning do) is noticed by the next query;
    // destroyed objects leave the world.
    struct SetSize : FieldVisitor
    {
        // Reflect hands over the field itself by reference, so assigning to v changes the collider
        // without its setter being called.
        void Visit(const char* name, Vector3& v) override
        {
            if (std::string(name) == "m_Size") v = {2, 2, 3.5f};
        }
    } setSize;
    wallA->Reflect(setSize);
    DestroyImmediate(c);
    DestroyImmediate(o);
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, &hit, 100, 1));
    // Depth 3.5 around z = -1 puts the face at -2.75, 2.25 from the origin. The hull and the
    // triangle stood nearer, so reaching the wall also shows they are gone.
    EXPECT_NEAR(hit.Distance(), 2.25f, 1e-3f);
    EXPECT_EQ(hit.GetCollider(), wallA) << "destroyed objects leave the world";
}

} // namespace PhysicsTest
