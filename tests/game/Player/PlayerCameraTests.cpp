/*
 * Checks the player's camera under simulated input and time: field of view, peeking round an edge,
 * head bob, post-processing by quality level, and hands drawn back from walls. A test spawns the
 * player, sets up input, a wall or a quality level, lets frames run and reads the camera's state
 * or transform. Joystick and pad values last until they are set again, so a test that needs the
 * player still has to zero them.
 */
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/render/Light.h"
#include "engine/ui/Camera.h"
#include "game/Camera/CameraCollisionDetector.h"
#include "game/Camera/CameraHeadBob.h"
#include "game/Components/PeekSensor.h"
#include "game/Messages/MessageID.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{

class PlayerCameraTest : public TestSupport::PlayerTest
{
protected:
    Engine::Transform& CameraTransform() { return Camera->GetSceneObject()->GetTransform(); }
    /// A wall ahead of the standing player's eyes with its edge just left of them.
    void WallWithAnEdge() { MakeBox("Wall", {0.9f, 1.5f, 0.8f}, {2.2f, 3, 0.2f}); }
};

} // namespace

TEST_F(PlayerCameraTest, TheTeleportFlashAnimatesFrom180To60At190ASecond)
{
    SpawnPlayer();
    Player->TeleportTo(Engine::Vector3{1, 0, 1}, {0, 0, 1}, true, false);
    // At 180 at once; the animation's first step runs in the same call.
    EXPECT_NEAR(Camera->FOV(), 180 - 190 * DT, 1e-3f);
    int frames = 0;
    // The limit of 200 frames turns an animation that never ends into a failed check instead of a
    // hang.
    while (Camera->IsChangingFOV() && frames < 200)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(Camera->FOV(), 60) << "exactly on the target";
    // 120 degrees at 190 a second take about 0.63 s. Two frames of slack cover the step already
    // made inside TeleportTo and the rounding to whole frames.
    EXPECT_NEAR(frames * DT, 120.0f / 190, 2 * DT);

    Camera->SetCameraFOV(90, 30);
    Frames(2);
    const float during = Camera->FOV();
    // If this replaced the running change, the view would stop at the current value and the
    // comparison below would fail.
    Camera->SetCameraFOV(during, 5); // the current value: the running one goes on
    Frames(2);
    EXPECT_GT(Camera->FOV(), during);
    Camera->SetFOV(0, 10); // ignored
    EXPECT_TRUE(Camera->IsChangingFOV());
    // Zero speed sets the value at once and ends the change in progress.
    Camera->SetCameraFOV(70, 0);
    EXPECT_FALSE(Camera->IsChangingFOV());
    EXPECT_EQ(Camera->FOV(), 70);
}

TEST_F(PlayerCameraTest, PeekingLeansToThePointAndComesBack)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    Camera->TogglePeak();
    EXPECT_EQ(Camera->State(), ECameraState::None) << "no point, no peek";

    WallWithAnEdge();
    // Gives the sensor time to notice the new wall before it is asked for a point.
    Seconds(0.3f);
    ASSERT_TRUE(Player->PeakSensor()->CanPeak());
    // Copied before the toggle, so the camera's resting place is compared with the point it was
    // sent to.
    const Engine::Vector3 point = Player->PeakSensor()->PeakPoint();
    EXPECT_NEAR(point.x, -0.5f, 1e-4f) << "the first of 0.25 / 0.5 m out with a clear view ahead";
    Controller->TogglePeak();
    EXPECT_EQ(Camera->State(), ECameraState::MovingToPeakPoint);
    EXPECT_FALSE(Camera->IsActiveHeadBob());
    Seconds(0.1f);
    EXPECT_EQ(Camera->State(), ECameraState::Peaking);
    EXPECT_NEAR(Engine::Vector3::Distance(CameraTransform().Position(), point), 0, 1e-3f);

    // Horizontal look turns the camera alone while peeking.
    const Engine::Vector3 body = Player->Forward();
    Pad(2, 0);
    Frames(3);
    // Without the reset the camera would go on turning through the steps that follow.
    Pad(0, 0);
    EXPECT_NEAR(Engine::Vector3::Angle(Player->Forward(), body), 0, 1e-3f);
    EXPECT_GT(std::abs(CameraTransform().LocalEulerAngles().y), 1.0f);

    // Walking away returns the camera; a toggle during the return does nothing.
    Joystick(1, 0);
    // Stops at the frame in which peeking ends, so the short return phase can still be observed.
    // Thirty frames is the limit if it never ends.
    for (int i = 0; i < 30 && Camera->State() == ECameraState::Peaking; ++i)
        Frames(1);
    Joystick(0, 0);
    EXPECT_GT(Engine::Vector3::Distance(Player->Position(), {0, 0, 0}), 0.1f);
    EXPECT_EQ(Camera->State(), ECameraState::ReturningFromPeakPoint);
    Camera->TogglePeak();
    EXPECT_EQ(Camera->State(), ECameraState::ReturningFromPeakPoint);
    Seconds(0.2f);
    EXPECT_EQ(Camera->State(), ECameraState::None);
    EXPECT_TRUE(Camera->IsActiveHeadBob());
}

TEST_F(PlayerCameraTest, TheHeadBobsOnlyWhileWalkingOnTheGround)
{
    SpawnPlayer();
    struct Case
    {
        const char* name;
        bool walk, peek;
        bool bobs;
    } cases[] = {{"still", false, false, false}, {"walking", true, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the offset left by the previous case, so any offset found afterwards comes from
        // these 20 frames.
        CameraTransform().SetLocalPosition(Engine::Vector3::Zero());
        Joystick(0, c.walk ? 1.0f : 0.0f);
        Frames(20);
        EXPECT_EQ(CameraTransform().LocalPosition().SqrMagnitude() > 0, c.bobs);
    }
    Joystick(0, 0);
    Camera->SetIsActiveHeadBob(false);
    CameraTransform().SetLocalPosition(Engine::Vector3::Zero());
    Joystick(0, 1);
    Frames(20);
    EXPECT_EQ(CameraTransform().LocalPosition().SqrMagnitude(), 0)
        << "switched off (hiding, peeking, objects)";
}

TEST_F(PlayerCameraTest, PostProcessingIsOnOnlyAtUltra)
{
    Engine::QualitySettings::SetNames({"Low", "Medium", "High", "Ultra"});
    // Index 3 is "Ultra" in the names above. It is set before spawning, so the layer must start
    // enabled without any message.
    Engine::QualitySettings::SetQualityLevel(3);
    SpawnPlayer();
    auto* layer = Camera->GetComponent<Engine::PostProcessLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->Enabled());
    for (int level : {0, 1, 2, 3})
    {
        Engine::QualitySettings::SetQualityLevel(level);
        Game::Messages::Send(Game::MessageID::Options::QualityChanged);
        EXPECT_EQ(layer->Enabled(), level == 3) << level;
        // Leaves the layer off at the end of each pass, so at level 3 the message has to switch it
        // back on, not merely leave it alone.
        Camera->ConfigureQualitySettings(static_cast<Game::EQualityLevel>(level));
        EXPECT_FALSE(layer->Enabled()) << "measuring: off at every level";
    }
}

TEST_F(PlayerCameraTest, TheHandsArePulledInAndOutWithABand)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    Engine::Transform& hands = Camera->GetSceneObject()->FindChild("HandsHolder")->GetTransform();
    const Engine::Vector3 rest = hands.LocalPosition();
    // With a rest offset of 0.1 or less, the tolerance in the pulled-in check would pass without
    // any movement.
    ASSERT_GT(rest.z, 0.1f);
    // A wall the hands' sphere touches, but the camera does not.
    Engine::SceneObject* wall = MakeBox("Close wall", {0, 1.5f, hands.Position().z + 0.3f}, {4, 3, 0.2f});
    Seconds(0.5f);
    EXPECT_NEAR(hands.LocalPosition().z, 0, 0.1f) << "pulled in, stopping inside the 0.1 band";
    // Moved a little away: the doubled sphere still touches, nothing moves.
    const Engine::Vector3 pulled = hands.LocalPosition();
    // The near face is now 0.45 - 0.1 = 0.35 ahead of the hands. The larger sphere used for
    // letting go keeps them from swinging in and out near the limit, hence the exact comparison.
    wall->GetTransform().SetPosition({0, 1.5f, hands.Position().z + 0.45f});
    Seconds(0.3f);
    EXPECT_EQ(hands.LocalPosition().z, pulled.z);
    wall->GetTransform().SetPosition({0, 1.5f, 5});
    Seconds(0.5f);
    EXPECT_NEAR(hands.LocalPosition().z, rest.z, 0.1f);
}
