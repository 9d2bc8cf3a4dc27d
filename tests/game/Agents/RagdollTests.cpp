/*
 * Builds a small jointed body under an animated model and checks how the ragdoll collects its
 * parts, switches between animated and physical, and answers blasts. The fixture creates the bones
 * first and leaves Initialize to the tests, so a test can still change a part or a body before the
 * ragdoll reads them. From there control goes through Spawn and the ragdoll switch, and Run
 * advances the simulation between checks. A separate test covers the guess of a part type from a
 * bone name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/Gameplay/Physics/Ragdoll.h"
#include "game/Gameplay/Physics/RagdollPart.h"
#include "tests/game/Agents/AgentTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

/// A body of three bones with masses 10, 8 and 2, the spine and head jointed to the bone above without
/// naming it, a second head, a bone without a body and an inactive one, on an agent with an animator.
class Ragdolls : public TestSupport::AgentTest
{
protected:
    Ragdolls()
    {
        Agent = MakeAgent();
        Engine::SceneObject* root = Agent->GetSceneObject();
        Body = root->AddComponent<Ragdoll>();
        Animator = root->CreateChild("Model")->AddComponent<Engine::Animator>();
        Animator->SetControllerPath("Animators/Character");
        Engine::SceneObject* model = Animator->GetSceneObject();
        Hips = Bone(model, "Hips", ERagdollPart::Pelvis, 10, {0, 1, 0});
        Spine = Bone(Hips, "Spine1", ERagdollPart::Chest, 8, {0, 0.3f, 0});
        Head = Bone(Spine, "Head", ERagdollPart::Head, 2, {0, 0.4f, 0});
        // The hips get no joint because no body lies above them. The connected bodies stay unset
        // here, so the switch test can tell that they were filled in later.
        for (Engine::SceneObject* bone : {Spine, Head})
            bone->AddComponent<Engine::Joint>()->SetAxis({0, 1, 0});
        // Mass 0 leaves this bone with a part but no collider or body. It is created below Head,
        // so a lookup for the head part has to pick the earlier of two matches.
        Bone(Head, "HeadTop", ERagdollPart::Head, 0, {0, 0.2f, 0});
        // The mass of 50 makes a mistake plain: counting this inactive bone would give a total of
        // 70 instead of 20, and five parts instead of four.
        Engine::SceneObject* off = Bone(model, "Spare", ERagdollPart::Chest, 50, {0, 0, 0});
        off->SetActive(false);
    }
    /// A bone with a part and, for a mass above 0, a box and a body.
    Engine::SceneObject* Bone(Engine::SceneObject* parent, const char* name, ERagdollPart type, float mass,
                              Vector3 at)
    {
        Engine::SceneObject* bone = parent->CreateChild(name);
        bone->GetTransform().SetLocalPosition(at);
        bone->AddComponent<RagdollPart>()->SetPartType(type);
        if (mass > 0)
        {
            bone->AddComponent<Engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
            auto* body = bone->AddComponent<Engine::Rigidbody>();
            body->SetMass(mass);
            // Kinematic bodies hold their pose, so the bones stay where they were placed until
            // something makes them physical.
            body->SetIsKinematic(true);
        }
        return bone;
    }
    Engine::Rigidbody* BodyOf(Engine::SceneObject* bone) { return bone->GetComponent<Engine::Rigidbody>(); }
    // World distance between two bones. For a child at unit scale it equals the length of its
    // local offset, however the parent turns: 0.3 from hips to spine and 0.4 from spine to head.
    static float Apart(Engine::SceneObject* a, Engine::SceneObject* b)
    {
        return Vector3::Distance(a->GetTransform().Position(), b->GetTransform().Position());
    }

    TestSupport::JournalAgent* Agent = nullptr;
    Ragdoll* Body = nullptr;
    Engine::Animator* Animator = nullptr;
    Engine::SceneObject* Hips = nullptr;
    Engine::SceneObject* Spine = nullptr;
    Engine::SceneObject* Head = nullptr;
};

TEST_F(Ragdolls, PartsMassAndLookups)
{
    Agent->Initialize(Director, Settings.get());
    EXPECT_EQ(Agent->Ragdoll(), Body);
    EXPECT_FLOAT_EQ(Body->TotalMass(), 20) << "the inactive bone and the bodiless one add nothing";
    // Hips, Spine, Head and HeadTop: a part counts even where it has no body to add to the mass of
    // 10 + 8 + 2.
    ASSERT_EQ(Body->Parts().size(), 4u);
    EXPECT_EQ(Body->Pelvis(), Hips->GetComponent<RagdollPart>());
    EXPECT_EQ(Body->GetPart(ERagdollPart::Head), Head->GetComponent<RagdollPart>())
        << "the first of two heads";
    EXPECT_EQ(Body->GetPart(ERagdollPart::None), nullptr);
}

TEST_F(Ragdolls, AModelWithoutAPelvisHasNone)
{
    // The type has to change before Initialize. Hips and Spine are then both chest parts, and the
    // lookup returns Hips, the one nearer the root.
    Hips->GetComponent<RagdollPart>()->SetPartType(ERagdollPart::Chest);
    Agent->Initialize(Director, Settings.get());
    EXPECT_EQ(Body->Pelvis(), nullptr);
    EXPECT_EQ(Body->GetPart(ERagdollPart::Chest), Hips->GetComponent<RagdollPart>());
}

TEST_F(Ragdolls, TheSwitchMakesBodiesPhysicalAndRestoresThePose)
{
    // This bone has no body, so the simulation cannot move it by itself. The test displaces it by
    // hand further down to see whether the pose restore reaches it.
    Engine::SceneObject* top = Head->FindChild("HeadTop");
    Agent->Initialize(Director, Settings.get());
    Agent->Spawn(Point);
    EXPECT_FALSE(Body->IsRagdolled()) << "spawned with the ragdoll off";
    EXPECT_TRUE(Animator->Enabled());

    EXPECT_EQ(Spine->GetComponent<Engine::Joint>()->ConnectedBody(), BodyOf(Hips)) << "the body above";
    EXPECT_EQ(Head->GetComponent<Engine::Joint>()->ConnectedBody(), BodyOf(Spine));
    Agent->Kill();
    Agent->EnableRagdoll(true);
    EXPECT_TRUE(Body->IsRagdolled());
    EXPECT_FALSE(Animator->Enabled()) << "the animator is off while the body is physical";
    for (Engine::SceneObject* bone : {Hips, Spine, Head})
    {
        EXPECT_FALSE(BodyOf(bone)->IsKinematic()) << bone->Name();
        // Continuous detection keeps fast bodies from passing through thin geometry between two
        // steps. It is expected only while the body is physical, and Discrete comes back
        // afterwards.
        EXPECT_EQ(BodyOf(bone)->CollisionDetectionMode(), Engine::ECollisionDetectionMode::ContinuousDynamic);
    }
    const Vector3 headBefore = Head->GetTransform().Position();
    top->GetTransform().SetLocalPosition({0.5f, 0.5f, 0.5f});
    // Thrown apart by a blast under the head, the bones stay jointed while they fall.
    Body->SetExplosionForce(Head->GetTransform().Position() + Vector3(0.3f, -0.2f, 0), 5, 15, 0);
    // Thirty-two steps of 1/32 s make one second. The joints are checked after every step, so a
    // brief separation is caught too, not just a bad final state.
    for (int frame = 0; frame < 32; ++frame)
    {
        Run(1.0f / 32);
        EXPECT_NEAR(Apart(Hips, Spine), 0.3f, 0.03f) << frame;
        EXPECT_NEAR(Apart(Spine, Head), 0.4f, 0.03f) << frame;
    }
    EXPECT_LT(Head->GetTransform().Position().y, headBefore.y - 1) << "the body falls";

    Agent->EnableRagdoll(false);
    EXPECT_TRUE(Animator->Enabled());
    for (Engine::SceneObject* bone : {Hips, Spine, Head})
    {
        EXPECT_TRUE(BodyOf(bone)->IsKinematic());
        EXPECT_EQ(BodyOf(bone)->CollisionDetectionMode(), Engine::ECollisionDetectionMode::Discrete);
    }
    // Local positions are compared with those given in the constructor, so the result does not
    // depend on where the body fell.
    EXPECT_EQ(Hips->GetTransform().LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(Spine->GetTransform().LocalPosition(), Vector3(0, 0.3f, 0));
    EXPECT_EQ(Head->GetTransform().LocalPosition(), Vector3(0, 0.4f, 0));
    EXPECT_EQ(top->GetTransform().LocalPosition(), Vector3(0, 0.2f, 0))
        << "a bone without a body gets its pose too";
}

TEST_F(Ragdolls, ExplosionsPushOnlyARagdolledBody)
{
    for (Engine::SceneObject* bone : {Hips, Spine, Head})
    {
        BodyOf(bone)->SetIsKinematic(false);
        BodyOf(bone)->SetUseGravity(false);
    }
    Agent->Initialize(Director, Settings.get());
    Agent->Spawn(Point);
    // With the agent at the origin the spine stands at z = 0 and the blast at z = -2, so a push
    // away from it points along positive z.
    Agent->GetSceneObject()->GetTransform().SetPosition({0, 0, 0});
    Body->SetExplosionForce({0, 0, -2}, 10, 50, 0);
    Run(0.1f);
    EXPECT_EQ(BodyOf(Spine)->Velocity(), Vector3::Zero()) << "not ragdolled: no push";

    Body->EnableRagdoll(true);
    // Gravity is switched off after the ragdoll is enabled, so the bodies do not also fall during
    // the measured step.
    for (Engine::SceneObject* bone : {Hips, Spine, Head})
        BodyOf(bone)->SetUseGravity(false);
    // The same blast as before, so the ragdoll state accounts for the different outcome.
    Body->SetExplosionForce({0, 0, -2}, 10, 50, 0);
    Run(0.1f);
    EXPECT_GT(BodyOf(Spine)->Velocity().z, 0.5f) << "pushed away from the blast";
}

TEST(RagdollBoneNames, ABoneNameSuggestsAPartTypeForTheContentTools)
{
    struct Case
    {
        const char* name;
        ERagdollPart type;
    };
    // The word may stand anywhere in the name and in either case, as "Bip01 Pelvis" and
    // "spine_head" show. The latter holds two known words and resolves to the chest, not the head.
    // Names without a known word, the empty one included, give None.
    const Case cases[] = {
        {"Hips", ERagdollPart::Pelvis},
        {"Spine1", ERagdollPart::Chest},
        {"HeadTop", ERagdollPart::Head},
        {"Bip01 Pelvis", ERagdollPart::Pelvis},
        {"spine_head", ERagdollPart::Chest},
        {"LeftArm", ERagdollPart::None},
        {"", ERagdollPart::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RagdollPart::PartTypeFromBoneName(c.name), c.type) << c.name;
}

} // namespace
