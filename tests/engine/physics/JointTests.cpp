#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

namespace PhysicsTest
{

/// A three-bone chain along x, 3 m up, each bone a kinematic capsule body (as an animated ragdoll):
/// Pelvis, Pelvis/Spine and Pelvis/Spine/Head, 0.5 m apart; each joint holds a bone's start to the
/// end of the bone before it.
class Joints : public Level
{
protected:
    std::vector<Rigidbody*> bones;
    std::vector<Joint*> joints;

    void SetUp() override
    {
        Level::SetUp();
        Floor();
        SceneObject* parent = nullptr;
        for (const char* name : {"Pelvis", "Spine", "Head"})
        {
            SceneObject* o = parent ? parent->CreateChild(name) : Object(name, {0, 3, 0});
            if (parent) o->GetTransform().SetLocalPosition({0.5f, 0, 0});
            auto* cap = o->AddComponent<CapsuleCollider>();
            cap->SetDirection(0);
            cap->SetRadius(0.1f);
            cap->SetHeight(0.45f);
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            bones.push_back(rb);
            parent = o;
        }
        for (size_t i = 1; i < bones.size(); ++i)
        {
            auto* j = bones[i]->GetSceneObject()->AddComponent<Joint>();
            j->SetAnchor({-0.25f, 0, 0});
            joints.push_back(j);
        }
        joints[0]->SetConnectedBodyPath("Pelvis");
        joints[1]->SetConnectedBody(bones[1]);
    }
    /// How far apart the two sides of joint i are.
    float Gap(size_t i) const
    {
        Vector3 start = bones[i + 1]->GetTransform().TransformPoint({-0.25f, 0, 0});
        Vector3 end = bones[i]->GetTransform().TransformPoint({0.25f, 0, 0});
        return (start - end).Magnitude();
    }
    void GoLimp()
    {
        for (Rigidbody* rb : bones)
        {
            rb->SetIsKinematic(false);
            rb->SetCollisionDetectionMode(ECollisionDetectionMode::ContinuousDynamic);
        }
    }
};

TEST_F(Joints, BonesStayTogetherOnceDynamic)
{
    Seconds(0.1f);
    for (Joint* j : joints)
        EXPECT_TRUE(j->IsConnected());
    bones[0]->AddForce({0, 0, 2}, EForceMode::Impulse);
    GoLimp();
    for (Joint* j : joints)
        EXPECT_TRUE(j->IsConnected()) << "made again for the rebuilt bodies";
    Seconds(2.0f);
    EXPECT_LT(bones[0]->Position().y, 0.5f) << "the body fell";
    for (size_t i = 0; i < joints.size(); ++i)
        EXPECT_LT(Gap(i), 0.05f) << i;

    // Animated again: the bones follow their objects and still hold.
    for (Rigidbody* rb : bones)
        rb->SetIsKinematic(true);
    bones[0]->GetTransform().SetPosition({0, 3, 0});
    Seconds(0.1f);
    EXPECT_TRUE(joints[0]->IsConnected());
}

TEST_F(Joints, TheSwingLimitHoldsAHangingBone)
{
    // The pelvis stays animated; the spine alone hangs from it, its head bone taken off.
    joints[1]->SetEnabled(false);
    bones[2]->SetEnabled(false);
    joints[0]->SetSwingLimit(30);
    bones[1]->SetIsKinematic(false);
    Seconds(2.0f);
    Vector3 along = bones[1]->GetTransform().Right();
    float angle =
        std::acos(Mathf::Clamp(Vector3::Dot(along, Vector3::Right()), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    EXPECT_LT(angle, 36.0f);
    EXPECT_GT(angle, 20.0f) << "it swings down to the limit";
    EXPECT_LT(Gap(0), 0.05f);
}

TEST_F(Joints, WithoutAConnectedBodyNothingHolds)
{
    struct Case
    {
        const char* what;
        std::string path;
        bool ownBody;
    };
    const Case cases[] = {{"a path naming nothing", "Nobody", false}, {"its own body", "", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        joints[0]->SetConnectedBody(c.ownBody ? bones[1] : nullptr);
        joints[0]->SetConnectedBodyPath(c.path);
        Seconds(0.1f);
        EXPECT_FALSE(joints[0]->IsConnected());
    }
    // A disabled joint lets go: the spine falls away from the pelvis.
    joints[0]->SetConnectedBody(nullptr);
    joints[0]->SetConnectedBodyPath("Pelvis");
    ASSERT_TRUE(joints[0]->IsConnected());
    joints[0]->SetEnabled(false);
    EXPECT_FALSE(joints[0]->IsConnected());
    GoLimp();
    bones[0]->SetIsKinematic(true);
    Seconds(1.0f);
    EXPECT_GT(Gap(0), 1.0f);
}

TEST_F(Joints, ABoneDestroyedFirstLeavesNoDanglingJoint)
{
    GoLimp();
    Seconds(0.1f);
    ASSERT_TRUE(joints[1]->IsConnected());
    DestroyImmediate(bones[1]->GetSceneObject()); // the spine and the head below it
    Seconds(0.2f);
    EXPECT_LT(bones[0]->Position().y, 3.0f);
}

} // namespace PhysicsTest
