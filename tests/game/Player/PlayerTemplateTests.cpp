/*
 * Spawns the player from its template and checks the result: the parts are connected, ground and
 * surface are found in both stances, and the components update in the right order. SpawnPlayer
 * comes before the checks in each test because it fills Player, Camera and Controller and runs the
 * first three frames.
 */
#include <gtest/gtest.h>

#include "game/Components/ComponentFootSteps.h"
#include "game/Components/ComponentStamina.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{
class PlayerTemplate : public TestSupport::PlayerTest
{
};
} // namespace

TEST_F(PlayerTemplate, StandsOnTheFloorAsTheTaggedCapsuleWithItsParts)
{
    // Must exist before SpawnPlayer: the log hears only messages sent after it subscribed, and
    // this one is sent during the spawn.
    TestSupport::OrderLog bus({"player.initialized"});
    SpawnPlayer();
    EXPECT_EQ(bus.Count("player.initialized"), 1);
    Engine::SceneObject* o = Player->GetSceneObject();
    EXPECT_EQ(o->Tag(), "Player");
    EXPECT_EQ(o->Layer(), Utils::Layers::Player);
    ASSERT_NE(Player->CharacterController(), nullptr);
    EXPECT_NEAR(Player->Position().y, 0, 0.05f) << "origin at the capsule's bottom";
    ASSERT_NE(Controller, nullptr);
    ASSERT_NE(Player->Stamina(), nullptr);
    ASSERT_NE(Player->StealthMeter(), nullptr);
    ASSERT_NE(Player->Footsteps(), nullptr);
    ASSERT_NE(Player->Footsteps()->Audio(), nullptr) << "the Footsteps child's source";
    ASSERT_NE(Player->InteractionSensor(), nullptr);
    ASSERT_NE(Player->SneakAttackSensor(), nullptr);
    ASSERT_NE(Player->PeakSensor(), nullptr);
    ASSERT_NE(Player->Inventory(), nullptr);
    ASSERT_NE(Player->Tools(), nullptr);
    ASSERT_NE(Player->WeaponComponent(), nullptr);
    ASSERT_NE(Camera->Holder(), nullptr);
    EXPECT_EQ(Camera->Holder()->GetSceneObject()->Name(), "CameraHolder");
    EXPECT_EQ(Camera->GetSceneObject()->GetTransform().Parent(), Camera->Holder());
    EXPECT_NE(Controller->FPSHands(), nullptr);
}

TEST_F(PlayerTemplate, IsGroundedAndFindsTheSurfaceStandingAndCrouched)
{
    SpawnPlayer();
    Joystick(0, 1);
    for (bool crouched : {false, true})
    {
        SCOPED_TRACE(crouched ? "crouched" : "standing");
        if (crouched)
        {
            Controller->Crouch();
            // Crouching gets 30 extra frames for the change of stance before the 36 frames that
            // both passes share.
            Seconds(0.5f);
        }
        Seconds(0.6f);
        EXPECT_TRUE(Controller->IsGrounded());
        EXPECT_TRUE(Player->CharacterController()->IsGrounded());
        ASSERT_NE(Player->Footsteps()->CurrentSurface(), nullptr);
        EXPECT_EQ(Player->Footsteps()->CurrentSurface()->SurfaceID(), "Concrete");
        EXPECT_EQ(Player->MovementType(), crouched ? EMovementType::Stealth : EMovementType::Walk);
    }
}

TEST_F(PlayerTemplate, TheStaminaSeesTheSprintRequestOfTheSameFrame)
{
    SpawnPlayer();
    const auto& list = Player->Components();
    auto index = [&](IAgentComponent* c)
    {
        return std::find_if(list.begin(), list.end(), [c](const auto& r) { return r.Get() == c; }) -
               list.begin();
    };
    // A higher index means an earlier update, so the stamina reads the sprint request before the
    // controller's turn. In the opposite order the request, gone by the end of the frame, could be
    // missed.
    EXPECT_GT(index(Player->Stamina()), index(Controller)) << "updates run in reverse list order";
    const float before = Player->Stamina()->Stamina();
    Controller->Sprint();
    // A single frame is the point of the test: the stamina must already drop in the frame that
    // follows the request.
    Frames(1);
    EXPECT_LT(Player->Stamina()->Stamina(), before);
    EXPECT_FALSE(Controller->IsSprint()) << "the request lives for one frame";
}
