#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsTestUtil.h"

namespace PhysicsTest
{

/// Hears the hits of the controller on its object.
class HitLog : public Component
{
public:
    std::vector<ControllerColliderHit>* hits = nullptr;
    bool destroyController = false;
    void OnControllerColliderHit(const ControllerColliderHit& h) override
    {
        hits->push_back(h);
        if (destroyController) DestroyImmediate(GetSceneObject());
    }
};

class Controller : public Level
{
protected:
    CharacterController* cc = nullptr;
    std::vector<ControllerColliderHit> hits;
    void SetUp() override
    {
        Level::SetUp();
        Floor();
        SceneObject* p = Object("Player", {0, 0.1f, 0});
        cc = p->AddComponent<CharacterController>();
        cc->SetHeight(1.8f);
        cc->SetRadius(0.4f);
        cc->SetCenter({0, 0.9f, 0});
        cc->SetStepOffset(0.3f);
        cc->SetSlopeLimit(45);
        p->AddComponent<HitLog>()->hits = &hits;
    }
    Vector3 Pos() const { return cc->GetTransform().Position(); }
    /// Walks at `speed` m/s along `dir` for `seconds` with SimpleMove, a frame at a time.
    void Walk(Vector3 dir, float seconds, float speed = 3)
    {
        int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i)
        {
            runtime.Tick(1.0f / 60.0f);
            cc->SimpleMove(dir.Normalized() * speed);
        }
    }
    /// A ramp rising along +z from z0 at `degrees`, wide along x.
    void Ramp(float z0, float degrees)
    {
        float len = 6;
        float rad = degrees * Mathf::Deg2Rad;
        SceneObject* o = Object("Ramp", {0, 0, 0});
        auto* m = o->AddComponent<MeshCollider>();
        float h = std::tan(rad) * len;
        m->SetMesh({{-3, 0, z0}, {3, 0, z0}, {3, h, z0 + len}, {-3, h, z0 + len}}, {0, 2, 1, 0, 3, 2});
    }
};

TEST_F(Controller, WalksOnTheFloorAndIsGrounded)
{
    Walk({0, 0, 1}, 1.0f);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Pos().z, 3.0f, 0.15f);
    EXPECT_NEAR(Pos().y, cc->SkinWidth(), 0.03f) << "settles a skin width above the floor";
    EXPECT_NEAR(cc->Velocity().z, 3.0f, 0.05f);
    EXPECT_FALSE(HasFlag(cc->CollisionFlags(), ECollisionFlags::Sides));
    // No move: velocity zero.
    runtime.Tick(1.0f / 60.0f);
    cc->SimpleMove(Vector3::Zero());
    EXPECT_NEAR(cc->Velocity().x, 0, 1e-4f);
    EXPECT_NEAR(cc->Velocity().z, 0, 1e-4f);
}

TEST_F(Controller, StopsAtAWallAndReportsTheHit)
{
    BoxCollider* wall = Box("Wall", {0, 1.5f, 3}, {6, 3, 0.5f});
    Walk({0, 0, 1}, 2.0f);
    EXPECT_NEAR(Pos().z, 3 - 0.25f - 0.4f - cc->SkinWidth(), 0.03f);
    EXPECT_TRUE(HasFlag(cc->CollisionFlags(), ECollisionFlags::Sides));
    bool sawWall = false;
    for (auto& h : hits)
        if (h.m_Collider == wall)
        {
            sawWall = true;
            EXPECT_NEAR(h.m_Normal.z, -1, 1e-3f);
            EXPECT_NEAR(h.m_MoveDirection.z, 1, 1e-3f);
            EXPECT_NEAR(h.m_Point.z, 2.75f, 0.02f);
            EXPECT_EQ(h.GetSceneObject(), wall->GetSceneObject());
        }
    EXPECT_TRUE(sawWall);
}

TEST_F(Controller, EveryListenerOnItsObjectHearsEveryHit)
{
    Box("Wall", {0, 1.5f, 1}, {6, 3, 0.5f});
    std::vector<ControllerColliderHit> second, off;
    SceneObject* p = cc->GetSceneObject();
    p->AddComponent<HitLog>()->hits = &second;
    auto* disabled = p->AddComponent<HitLog>();
    disabled->hits = &off;
    disabled->SetEnabled(false);
    SceneObject* elsewhere = Object("Elsewhere", {5, 0, 5});
    std::vector<ControllerColliderHit> other;
    elsewhere->AddComponent<HitLog>()->hits = &other;

    runtime.Tick(1.0f / 60.0f);
    cc->Move({0, -0.1f, 1});
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(second.size(), hits.size()) << "a second listener does not replace the first";
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(second[i].m_Collider, hits[i].m_Collider);
    EXPECT_TRUE(off.empty()) << "a disabled component hears nothing";
    EXPECT_TRUE(other.empty()) << "only the controller's own object hears its hits";
}

TEST_F(Controller, AListenerThatDestroysTheControllerEndsTheReport)
{
    Box("Wall", {0, 1.5f, 1}, {6, 3, 0.5f});
    SceneObject* p = cc->GetSceneObject();
    std::vector<ControllerColliderHit> later;
    p->GetComponent<HitLog>()->destroyController = true;
    p->AddComponent<HitLog>()->hits = &later;
    runtime.Tick(1.0f / 60.0f);
    cc->Move({0, -0.1f, 1}); // touches the floor and the wall
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(scene->FindRoot("Player"), nullptr);
}

TEST_F(Controller, SlidesAlongAWall)
{
    Box("Wall", {0, 1.5f, 2}, {20, 3, 0.5f});
    Walk({1, 0, 1}, 2.0f);
    EXPECT_LT(Pos().z, 2 - 0.25f - 0.4f + 0.01f);
    EXPECT_GT(Pos().x, 3.0f) << "the along-wall part of the move survives";
}

TEST_F(Controller, ClimbsAStepButNotAWall)
{
    Box("Step", {0, 0.125f, 5}, {6, 0.25f, 6}); // 0.25 m: under the step offset
    Box("Ledge", {6, 0.3f, 3}, {4, 0.6f, 2});   // 0.6 m: above it
    Walk({0, 0, 1}, 1.5f);
    EXPECT_GT(Pos().z, 2.5f);
    EXPECT_NEAR(Pos().y, 0.25f + cc->SkinWidth(), 0.05f);
    EXPECT_TRUE(cc->IsGrounded());

    cc->GetTransform().SetPosition({6, 0.1f, 0});
    Walk({0, 0, 1}, 1.5f);
    EXPECT_LT(Pos().z, 2 - 0.4f + 0.01f);
    EXPECT_LT(Pos().y, 0.2f);

    // In mid-air the step offset does not lift it onto the ledge.
    cc->GetTransform().SetPosition({6, 0.45f, 1.5f});
    runtime.Tick(1.0f / 60.0f);
    cc->Move({0, 0.01f, 0}); // leaves the ground
    ASSERT_FALSE(cc->IsGrounded());
    cc->Move({0, 0, 0.5f});
    EXPECT_LT(Pos().z, 1.7f) << "the rounded bottom meets the ledge's edge";
    EXPECT_LT(Pos().y, 0.5f);
}

TEST_F(Controller, WalksUpAGentleRampButNotASteepOne)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{25, true}, Case{60, false}})
    {
        SCOPED_TRACE(c.degrees);
        SceneObject* ramp = nullptr;
        Ramp(2, c.degrees);
        ramp = scene->FindRoot("Ramp");
        cc->GetTransform().SetPosition({0, 0.1f, 0});
        Walk({0, 0, 1}, 2.5f);
        if (c.climbs)
        {
            EXPECT_GT(Pos().y, 1.0f);
            EXPECT_TRUE(cc->IsGrounded());
        }
        else
            EXPECT_LT(Pos().y, 0.35f);
        DestroyImmediate(ramp);
    }
}

TEST_F(Controller, StaysGroundedWalkingDownRampsAndStairs)
{
    // Down ramps: started on the ramp near its top, walking 1.5 s downhill at 3 m/s stays on the ramp.
    for (float degrees : {5.0f, 10.0f, 25.0f, 40.0f})
    {
        SCOPED_TRACE(degrees);
        Ramp(2, degrees);
        SceneObject* ramp = scene->FindRoot("Ramp");
        float top = std::tan(degrees * Mathf::Deg2Rad) * 5.5f;
        cc->GetTransform().SetPosition({0, top + 0.1f, 7.5f});
        Walk({0, 0, -0.001f}, 0.3f, 0); // settle onto the ramp
        ASSERT_TRUE(cc->IsGrounded());
        int airborne = 0;
        for (int i = 0; i < 90; ++i)
        {
            runtime.Tick(1.0f / 60.0f);
            airborne += !cc->SimpleMove({0, 0, -3});
        }
        EXPECT_EQ(airborne, 0);
        EXPECT_LT(Pos().z, 3.5f);
        DestroyImmediate(ramp);
    }

    // Down stairs of 0.2 m risers and 0.3 m treads, from a landing 2 m up.
    Box("Landing", {0, 1, 0}, {4, 2, 3.7f});
    for (int i = 1; i < 10; ++i)
    {
        float h = 2.0f - 0.2f * static_cast<float>(i);
        Box("Stair", {0, h * 0.5f, 1.85f + 0.3f * static_cast<float>(i) - 0.15f}, {4, h, 0.3f});
    }
    cc->GetTransform().SetPosition({0, 2.1f, 0});
    Walk({0, 0, 0.001f}, 0.3f, 0);
    ASSERT_TRUE(cc->IsGrounded());
    int airborne = 0;
    for (int i = 0; i < 100; ++i)
    {
        runtime.Tick(1.0f / 60.0f);
        airborne += !cc->SimpleMove({0, 0, 3});
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_GT(Pos().z, 4.8f);
    EXPECT_LT(Pos().y, 0.2f) << "reached the floor at the bottom";
}

TEST_F(Controller, IsNotGroundedOverADropLargerThanTheStepOffset)
{
    // A 1 m platform ending at z = 2: the controller walks off its edge. Its rounded bottom rolls over
    // the edge, which leaves a drop of 0.6 m, twice the step offset.
    Box("Platform", {0, 0.5f, 0}, {4, 1, 4});
    cc->GetTransform().SetPosition({0, 1.1f, 0});
    Walk({0, 0, 0.001f}, 0.3f, 0);
    ASSERT_TRUE(cc->IsGrounded());
    int groundedOverDrop = 0, framesOverDrop = 0;
    for (int i = 0; i < 90; ++i)
    {
        runtime.Tick(1.0f / 60.0f);
        bool grounded = cc->SimpleMove({0, 0, 3});
        if (Pos().z > 2 + cc->Radius() + 0.01f && Pos().y > 0.3f)
        {
            ++framesOverDrop;
            groundedOverDrop += grounded;
        }
    }
    EXPECT_GT(framesOverDrop, 0);
    EXPECT_EQ(groundedOverDrop, 0);
    EXPECT_TRUE(cc->IsGrounded()) << "lands on the floor below";
    EXPECT_LT(Pos().y, 0.2f);
}

TEST_F(Controller, CrouchesUnderALowCeiling)
{
    // A beam whose underside is 1.3 m up, across the path.
    Box("Beam", {0, 2.3f, 3}, {6, 2, 1});
    Walk({0, 0, 1}, 2.0f);
    EXPECT_LT(Pos().z, 2.5f - 0.4f + 0.01f) << "standing, the head hits the beam";

    cc->SetHeight(1.0f);
    cc->SetCenter({0, 0.5f, 0});
    Walk({0, 0, 1}, 2.0f);
    EXPECT_GT(Pos().z, 4.0f);

    // A tunnel whose roof is lower than the crouched height and the step offset together: the level
    // move passes under it where the step up would hit its edge.
    Box("Roof", {8, 1.6f, 3}, {3, 1, 4});
    cc->GetTransform().SetPosition({8, 0.1f, 0});
    Walk({0, 0, 1}, 1.5f);
    EXPECT_GT(Pos().z, 2.5f) << "in under the roof, whose underside is 1.1 m up";
    EXPECT_LT(Pos().y, 0.1f);
}

TEST_F(Controller, WalksIntoACrawlSpaceLowerThanItsHeightPlusAStep)
{
    // The underside of the crawl space's roof is 1 m up: a crouched capsule of 0.9 m fits, though a
    // step up of 0.3 m would lift it into the roof's edge.
    Box("Roof", {0, 1.5f, 6}, {6, 1, 6});
    cc->SetHeight(0.9f);
    cc->SetCenter({0, 0.45f, 0});
    Walk({0, 0, 1}, 3.0f);
    EXPECT_GT(Pos().z, 5.0f);
    EXPECT_TRUE(cc->IsGrounded());
}

TEST_F(Controller, MoveReportsFlagsAndFallsUnderGravity)
{
    cc->GetTransform().SetPosition({0, 3, 0});
    runtime.Tick(1.0f / 60.0f);
    EXPECT_FALSE(cc->SimpleMove(Vector3::Zero()));
    Walk({0, 0, 0.001f}, 1.5f, 0);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Pos().y, cc->SkinWidth(), 0.03f);

    // Jumping into a ceiling sets Above.
    Box("Ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});
    ECollisionFlags f = cc->Move({0, 1, 0});
    EXPECT_TRUE(HasFlag(f, ECollisionFlags::Above));
    EXPECT_LT(Pos().y + 1.8f, 2.4f + 0.01f);
}

TEST_F(Controller, OtherCollidersSeeItUnlessCollisionsAreOff)
{
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -3}, {0, 0, 1}, &hit, 10));
    EXPECT_EQ(hit.GetCollider(), cc);

    SceneObject* other = Object("Other", {0, 0.1f, 3});
    auto* cc2 = other->AddComponent<CharacterController>();
    cc2->SetHeight(1.8f);
    cc2->SetCenter({0, 0.9f, 0});
    Walk({0, 0, 1}, 1.5f);
    EXPECT_LT(Pos().z, 3 - 0.9f);

    cc2->SetDetectCollisions(false);
    Walk({0, 0, 1}, 1.0f);
    EXPECT_GT(Pos().z, 3.0f);
    // A disabled controller is out of the world and does not move.
    cc->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, -3}, {0, 0, 1}, &hit, 10, ~0, EQueryTriggerInteraction::Ignore) &&
                 hit.GetCollider() == cc);
    Vector3 before = Pos();
    EXPECT_EQ(cc->Move({1, 0, 0}), ECollisionFlags::None);
    EXPECT_EQ(Pos(), before);
}

namespace
{
/// Nudges its object down when switched on, which runs before the controller added after it is enabled.
class SnapToGround : public Component
{
public:
    ECollisionFlags flags = ECollisionFlags::Sides;
    void OnEnable() override
    {
        if (auto* c = GetSceneObject()->GetComponent<CharacterController>()) flags = c->Move({0, -0.05f, 0});
    }
};
} // namespace

TEST_F(Controller, MovedByASiblingBeforeItsOwnEnableDoesNotCrash)
{
    SceneObject* o = Object("Late", {3, 0.5f, 0});
    o->SetActive(false);
    auto* snap = o->AddComponent<SnapToGround>();
    o->AddComponent<CharacterController>();
    o->SetActive(true);
    EXPECT_EQ(snap->flags, ECollisionFlags::None);
    EXPECT_NEAR(o->GetTransform().Position().y, 0.45f, 1e-5f);
}

} // namespace PhysicsTest
