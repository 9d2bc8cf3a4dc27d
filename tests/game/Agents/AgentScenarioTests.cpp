/*
 * Takes an enemy built from the character template through a whole life, after checking that the
 * template brings the bones, zones, sounds and markers the agent needs. The fixture instantiates
 * the template, and each test initialises and spawns the character itself. The second test is one
 * continuous story of head shot, stun, death, fall, respawn and despawn. Its steps build on each
 * other, so moving or removing one changes the health, effects and death count expected later.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/Animations/AnimController.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Objects/HUDRadarInfo.h"
#include "game/Gameplay/Physics/Ragdoll.h"
#include "tests/game/Agents/AgentTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

class CharacterTemplate : public TestSupport::AgentTest
{
protected:
    // A constructor cannot use fatal assertions, so a template that fails to load leaves Character
    // null. Each test must therefore assert on it before anything else.
    CharacterTemplate()
    {
        Engine::SceneObject* holder = Scene->CreateObject("Agents");
        Engine::SceneObject* o = Instantiate("Templates/Character", holder);
        Character = o ? o->GetComponent<Enemy>() : nullptr;
    }
    // Needs a valid Character. It returns null both for an unknown bone and for a bone without a
    // zone.
    HitZone* ZoneOn(const char* bone)
    {
        Engine::SceneObject* o = Character->GetSceneObject()->FindDescendant(bone);
        return o ? o->GetComponent<HitZone>() : nullptr;
    }
    Enemy* Character = nullptr;
};

TEST_F(CharacterTemplate, CarriesBonesZonesMarkersAndSounds)
{
    ASSERT_NE(Character, nullptr);
    Character->Initialize(Director, Settings.get());
    Engine::SceneObject* root = Character->GetSceneObject();
    EXPECT_FALSE(root->ActiveSelf());

    ASSERT_NE(Character->Ragdoll(), nullptr);
    EXPECT_FLOAT_EQ(Character->Ragdoll()->TotalMass(), 20);
    ASSERT_NE(Character->Ragdoll()->Pelvis(), nullptr);
    EXPECT_EQ(Character->Ragdoll()->Pelvis()->Name(), "Hips");
    EXPECT_EQ(Character->Ragdoll()->GetPart(ERagdollPart::Chest)->Name(), "Spine1");
    EXPECT_EQ(Character->Ragdoll()->GetPart(ERagdollPart::Head)->Name(), "Head");
    // Compares two sources for each bone: the part type worked out from its name and the type held
    // by its component. They must agree.
    for (const char* bone : {"Hips", "Spine1", "Head"})
        EXPECT_EQ(RagdollPart::PartTypeFromBoneName(bone),
                  root->FindDescendant(bone)->GetComponent<RagdollPart>()->PartType())
            << bone;

    ASSERT_EQ(Character->HitZones().size(), 3u);
    EXPECT_EQ(ZoneOn("Head")->DamageMultiplier(), 2);
    EXPECT_EQ(ZoneOn("Spine1")->DamageMultiplier(), 1);
    EXPECT_EQ(ZoneOn("Hips")->DamageMultiplier(), 1);
    // The zone must refer to the body on its own bone, not to one elsewhere in the skeleton.
    EXPECT_EQ(ZoneOn("Head")->Rigidbody(), root->FindDescendant("Head")->GetComponent<Engine::Rigidbody>());

    EXPECT_NE(Character->Animator(), nullptr);
    EXPECT_EQ(Character->AnimController()->Params().size(), 7u);
    EXPECT_NE(Character->NavMeshAgent(), nullptr);
    EXPECT_EQ(Character->Audio(), root->GetComponent<Engine::AudioSource>());
    ASSERT_NE(Character->AudioEmotes(), nullptr);
    // The character has two sources: the main one on the root, and this one for emotes on an
    // object of its own.
    EXPECT_EQ(Character->AudioEmotes()->Name(), "Emotes");
    EXPECT_EQ(Character->TargetTransform(), &root->FindDescendant("Spine1")->GetTransform());

    Character->Spawn(Point);
    EXPECT_EQ(Character->GetPosition(Game::GUI::ERadarItemType::Enemy),
              &root->FindDescendant("Marker")->GetTransform());
    // The template's marker does not claim this type, so the root stands in for it.
    EXPECT_EQ(Character->GetPosition(Game::GUI::ERadarItemType::Pickup), &root->GetTransform());
}

TEST_F(CharacterTemplate, HitInTheHeadStunnedKilledRespawnedAndDespawned)
{
    ASSERT_NE(Character, nullptr);
    TestSupport::DeathListener deaths;
    Character->Initialize(Director, Settings.get());
    Engine::SceneObject* root = Character->GetSceneObject();
    // References to the live transforms, so each later read gives the bone's current place.
    Engine::Transform& hips = root->FindDescendant("Hips")->GetTransform();
    Engine::Transform& spine = root->FindDescendant("Spine1")->GetTransform();
    Engine::Transform& head = root->FindDescendant("Head")->GetTransform();
    auto apart = [](Engine::Transform& a, Engine::Transform& b) {
        return Vector3::Distance(a.Position(), b.Position());
    };
    // Copied by value before the first spawn. The fall moves the bones, and these copies are what
    // the pose after the respawn is measured against.
    const Vector3 hipsPose = hips.LocalPosition();
    const Vector3 spinePose = spine.LocalPosition();
    const Vector3 headPose = head.LocalPosition();

    Character->Spawn(Point);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_EQ(Character->Position(), Point->Position());
    EXPECT_FLOAT_EQ(Character->Health(), 100);
    Run(0.5f);

    // A bullet in the head, with a stun riding on it.
    DamageData& shot = Record(15, 0, EDamageType::Bullet);
    shot.Debuffs.push_back({EDebuffType::Stun, 2});
    ASSERT_TRUE(ZoneOn("Head")->RegisterHit(shot));
    // The zone replaces the record's 0 with its own multiplier, so the damage is 15 x 2 = 30 and
    // health falls from 100 to 70.
    EXPECT_FLOAT_EQ(shot.Multiplier, 2);
    EXPECT_FLOAT_EQ(Character->Health(), 70);
    EXPECT_EQ(Character->Audio()->OneShotCount(), 1u) << "a hurt sound";
    ASSERT_EQ(Character->RunningEffects().size(), 1u) << "stunned";
    GameplayEffect* stars = Character->RunningEffects()[0].Get();
    EXPECT_EQ(stars->GetSceneObject()->Parent(), root->FindDescendant("StunAnchor")) << "above the head";

    // Killed; the body falls as a ragdoll, the animator stops.
    Character->Kill();
    // The test switches the ragdoll on itself after the kill; the checks below cover the results
    // of both calls.
    Character->EnableRagdoll(true);
    EXPECT_FALSE(Character->IsAlive());
    EXPECT_EQ(deaths.Senders.size(), 1u);
    EXPECT_TRUE(Character->RunningEffects().empty());
    EXPECT_TRUE(Character->Ragdoll()->IsRagdolled());
    EXPECT_FALSE(Character->Animator()->Enabled());
    ZoneOn("Spine1")->RegisterHit(Record(10, 0, EDamageType::Bullet));
    EXPECT_EQ(Character->Health(), 0) << "the dead take no more damage";
    // These two bones carry the joints that link hips to spine and spine to head, the same pairs
    // whose distances are measured below.
    for (const char* bone : {"Spine1", "Head"})
        EXPECT_TRUE(root->FindDescendant(bone)->GetComponent<Engine::Joint>()->IsConnected()) << bone;
    // Thrown by a blast beside the head, the bones stay jointed as the body falls.
    Character->Ragdoll()->SetExplosionForce(head.Position() + Vector3(0.3f, -0.2f, 0), 5, 15, 0);
    // 32 frames of 1/32 s make one second. Measuring after each frame catches a joint that
    // stretches briefly and recovers. With the tolerance of 0.03, hips to spine may range from
    // 0.27 to 0.33 and spine to head from 0.37 to 0.43.
    for (int frame = 0; frame < 32; ++frame)
    {
        Run(1.0f / 32);
        EXPECT_NEAR(apart(hips, spine), 0.3f, 0.03f) << frame;
        EXPECT_NEAR(apart(spine, head), 0.4f, 0.03f) << frame;
    }
    // The hips must have dropped by more than one unit, which rules out a body that merely sagged
    // or hung in place.
    EXPECT_LT(hips.LocalPosition().y, hipsPose.y - 1) << "the body has fallen";

    // Back for another life: pose, health and animator restored.
    Character->Respawn(Point);
    EXPECT_FLOAT_EQ(Character->Health(), 100);
    EXPECT_EQ(hips.LocalPosition(), hipsPose);
    EXPECT_EQ(spine.LocalPosition(), spinePose);
    EXPECT_EQ(head.LocalPosition(), headPose);
    EXPECT_FALSE(Character->Ragdoll()->IsRagdolled());
    EXPECT_TRUE(Character->Animator()->Enabled());
    EXPECT_TRUE(Character->IsSpawned());
    // Gives the animator half a second to run after being switched on again before its state is
    // read.
    Run(0.5f);
    EXPECT_TRUE(Character->Animator()->GetCurrentStateInfo(0).IsName("Idle"));

    Character->Despawn();
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_FALSE(Character->IsSpawned());
    EXPECT_EQ(Character->SpawnPoint(), nullptr);
    // Still the one message from the kill: the hit on the dead body, the respawn and the despawn
    // sent none.
    EXPECT_EQ(deaths.Senders.size(), 1u);
}

} // namespace
