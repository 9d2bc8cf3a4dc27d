/*
 * Drives the player's controller with simulated input, frame by frame, and checks where the player
 * ends up, how tall it is, where it looks and what it sends on the bus. A test spawns the player
 * first, sets the joystick or pad, which stay held until set again, and then lets frames pass
 * before reading the result. Settings and stored options that should apply from the start are
 * changed before the spawn. Message logs are created before the action they watch, and their
 * counts show that a refused call sends nothing.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/core/Time.h"
#include "engine/device/Preferences.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{

class PlayerController : public TestSupport::PlayerTest
{
protected:
    /// Where the player goes in `frames` frames with the input held.
    Engine::Vector3 Travel(int frames, bool sprint)
    {
        const Engine::Vector3 start = Player->Position();
        for (int i = 0; i < frames; ++i)
        {
            // A sprint request holds for one frame, so it is renewed before each step; leaving it
            // out ends the sprint.
            if (sprint) Controller->Sprint();
            Frames(1);
        }
        return Player->Position() - start;
    }
    // `bottom` is the height of the underside: the slab is 0.4 thick and centred 0.2 above it, so
    // 1.2 gives a box from 1.2 to 1.6. It reaches 1.5 m to each side of `over`, whose y is
    // ignored.
    Engine::SceneObject* Ceiling(Engine::Vector3 over, float bottom)
    {
        return MakeBox("Ceiling", {over.x, bottom + 0.2f, over.z}, {3, 0.4f, 3});
    }
};

} // namespace

TEST_F(PlayerController, SprintingGoesStraightAheadWhateverTheJoystickSays)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    Joystick(1, 0);
    // The result of these ten frames is dropped: they bring the player up to speed, so that the
    // next thirty are measured at a steady sprint.
    Travel(10, true);
    const Engine::Vector3 sprint = Travel(30, true);
    // Full speed ahead for half a second: 2 m/s raised by the stamina's sprint contribution (+60 %).
    EXPECT_NEAR(sprint.z, 1.6f, 0.1f);
    EXPECT_NEAR(sprint.x, 0, 0.02f);
    Travel(2, false);
    const Engine::Vector3 walk = Travel(30, false);
    // Half a second at the normal 2 m/s gives 1 m, now along x, where the joystick points.
    EXPECT_NEAR(walk.x, 1.0f, 0.1f) << "joystick steering from the next frame";
    EXPECT_NEAR(walk.z, 0, 0.02f);
    EXPECT_EQ(Player->MovementType(), EMovementType::Walk);
}

TEST_F(PlayerController, CrouchAndStandUpRefuseWhenTheyCannot)
{
    SpawnPlayer();
    TestSupport::OrderLog bus({"player.crouch", "player.stand.up"});
    Engine::Transform* head = Controller->Head();

    Controller->Crouch();
    EXPECT_TRUE(Controller->IsCrouching());
    EXPECT_TRUE(Controller->IsChangingHeight());
    Controller->StandUp();
    EXPECT_TRUE(Controller->IsCrouching()) << "during the head movement";
    Seconds(0.3f);
    // Crouching halves both heights: the head goes from 1.6 to 0.8 and the capsule from 1.8 to
    // 0.9.
    EXPECT_FLOAT_EQ(head->LocalPosition().y, 0.8f);
    EXPECT_FLOAT_EQ(Player->CharacterController()->Height(), 0.9f);
    Controller->Crouch();
    EXPECT_EQ(bus.Count("player.crouch"), 1) << "already crouched";

    // An underside at 1.2 clears the crouched capsule of 0.9 but not the standing one of 1.8, so
    // the player fits below it and cannot rise.
    Engine::SceneObject* ceiling = Ceiling(Player->Position(), 1.2f);
    Frames(1);
    EXPECT_FALSE(Controller->CanStand());
    Controller->StandUp();
    EXPECT_TRUE(Controller->IsCrouching()) << "no headroom";
    Engine::Destroy(ceiling);
    Frames(1);
    EXPECT_TRUE(Controller->CanStand());
    Controller->StandUp();
    Seconds(0.3f);
    EXPECT_FALSE(Controller->IsCrouching());
    EXPECT_FLOAT_EQ(head->LocalPosition().y, 1.6f);

    HidingBox* box = Scene->CreateObject("Box")->AddComponent<HidingBox>();
    Player->UseHidingPlace(box);
    Controller->Crouch();
    EXPECT_FALSE(Controller->IsCrouching()) << "hidden";
    // Over the whole test just one crouch and one stand-up went through; the four refused calls
    // left no line.
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"player.crouch", "player.stand.up"}));
}

TEST_F(PlayerController, AStandUpInterruptedByAForcedCrouchKeepsTheStandingHeight)
{
    SpawnPlayer();
    Controller->Crouch();
    Seconds(0.3f);
    Controller->StandUp();
    Frames(2); // the head is on its way up
    Ceiling({5, 0, 5}, 1.2f);
    // The teleport forces a crouch while the head is somewhere between 0.8 and 1.6. Halving that
    // passing height would put the head below 0.8, and the stand-up further down would then return
    // to a wrong height.
    Player->TeleportTo(Engine::Vector3{5, 0, 5}, {0, 0, 1}, false, false);
    EXPECT_TRUE(Controller->IsCrouching());
    EXPECT_FLOAT_EQ(Controller->Head()->LocalPosition().y, 0.8f)
        << "half the standing height, not of the moment";
    Player->TeleportTo(Engine::Vector3{0, 0, 0}, {0, 0, 1}, false, false);
    Frames(2);
    Controller->StandUp();
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Controller->Head()->LocalPosition().y, 1.6f);
    EXPECT_FLOAT_EQ(Player->CharacterController()->Height(), 1.8f);
}

TEST_F(PlayerController, TeleportingUnderALowCeilingCrouchesAtOnce)
{
    SpawnPlayer();
    Ceiling({6, 0, 0}, 1.2f);
    Frames(1);
    TestSupport::OrderLog bus({"player.crouch"});
    // No frame passes between the teleport and the checks, so the crouch, its message and the
    // lowered head must be complete when the call returns.
    Player->TeleportTo(Engine::Vector3{6, 0, 0}, {1, 0, 0}, false, false);
    EXPECT_TRUE(Controller->IsCrouching());
    EXPECT_EQ(bus.Count("player.crouch"), 1);
    EXPECT_FLOAT_EQ(Controller->Head()->LocalPosition().y, 0.8f);
    EXPECT_NEAR(Player->Position().x, 6, 1e-4f);
}

TEST_F(PlayerController, VerticalLookStaysWithinItsLimits)
{
    SpawnPlayer();
    struct Case
    {
        const char* name;
        float pad;
        bool inWardrobe;
        float expected;
    } cases[] = {{"up", -100, false, 80},
                 {"down", 100, false, -80},
                 {"in the box, up", -100, true, 60},
                 {"in the box, down", 100, true, -60}};
    HidingBox* box = Scene->CreateObject("Box")->AddComponent<HidingBox>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.inWardrobe) Player->UseHidingPlace(box);
        // Ten frames at this strength would carry the look far past the limit, so the result is
        // the limit itself. The angle has the opposite sign to the pad: -100 ends at 80, and at 60
        // in the box.
        Pad(0, c.pad);
        Frames(10);
        EXPECT_FLOAT_EQ(Controller->VerticalLook(), c.expected);
        Pad(0, 0);
        // Called for the open cases too, where the player is not hidden, so that each case starts
        // outside the box.
        Player->LeaveHidingPlace(box);
    }
}

TEST_F(PlayerController, HorizontalLookTurnsTheBodyAndAParalysedPlayerStaysPut)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    Pad(1, 0);
    Frames(1);
    // Read after the frame, so this is the smoothed time that frame used; a pad of 1 turns the
    // body by sensitivity times that time, in degrees.
    const float k = Controller->LookSensitivity() * Engine::Time::SmoothDeltaTime();
    EXPECT_NEAR(Engine::Vector3::SignedAngle({0, 0, 1}, Player->Forward(), {0, 1, 0}), k, 0.01f);

    Pad(0, 0);
    Joystick(0, 1);
    Frames(20);
    ASSERT_EQ(Player->MovementType(), EMovementType::Walk);
    Player->SetIsParalyzed(true);
    const Engine::Vector3 at = Player->Position();
    const Engine::Vector3 facing = Player->Forward();
    // The joystick is still pushed forward and the pad now turns as well, so only the paralysis
    // can keep the position and the facing unchanged.
    Pad(1, 1);
    Frames(10);
    EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), at), 0, 1e-4f);
    EXPECT_NEAR(Engine::Vector3::Angle(Player->Forward(), facing), 0, 1e-3f);
    EXPECT_EQ(Player->MovementType(), EMovementType::Walk) << "kept, not recomputed";
}

TEST_F(PlayerController, AStoredSensitivityOfZeroFallsBackToTheDefault)
{
    const auto type = Game::InputModule::EControlType::Touch;
    // Stored before the spawn, so the controller meets the zero when it starts. The fallback of 15
    // is also written back to the settings, as the second check shows.
    Game::UserSettings::SetLookSensitivity(type, 0, false);
    SpawnPlayer();
    EXPECT_FLOAT_EQ(Controller->LookSensitivity(), 15);
    EXPECT_FLOAT_EQ(Game::UserSettings::GetLookSensitivity(type, false), 15);
    Game::Messages::Send(Game::MessageID::Options::LookSensitivityChanged, nullptr, std::any(7.5f));
    EXPECT_FLOAT_EQ(Controller->LookSensitivity(), 7.5f);
    EXPECT_FLOAT_EQ(Game::UserSettings::GetLookSensitivity(type, false), 7.5f);
}

TEST_F(PlayerController, MovingInsideTheBoxIsStealthAtCrouchSpeed)
{
    SpawnPlayer();
    HidingBox* box = Scene->CreateObject("Box")->AddComponent<HidingBox>();
    Player->UseHidingPlace(box);
    Joystick(0, 1);
    Frames(30);
    EXPECT_FALSE(Controller->IsCrouching());
    EXPECT_EQ(Player->MovementType(), EMovementType::Stealth);
    EXPECT_NEAR(Controller->CurrentSpeed(), 1.2f, 1e-5f);
    const Engine::Vector3 v = Player->Velocity();
    EXPECT_NEAR(Engine::Vector3(v.x, 0, v.z).Magnitude(), 1.2f, 0.05f);
    // The player stands in the box, so its 1.2 m/s is divided by the normal speed of 2, giving
    // 0.6; divided by the crouch speed it would be 1.
    EXPECT_NEAR(Player->NormalizedSpeed(), 0.6f, 0.03f) << "standing: measured against the normal speed";
}

TEST_F(PlayerController, NoCrouchSpeedGivesANormalisedSpeedOfZero)
{
    // The crouch speed is the divisor while crouched. With zero there, the result must be a plain
    // 0, since a NaN or an infinity would fail the comparison.
    Settings->CrouchSpeed = 0;
    SpawnPlayer();
    Controller->Crouch();
    Joystick(0, 1);
    Frames(20);
    EXPECT_EQ(Controller->NormalizedSpeed(), 0);
}

TEST_F(PlayerController, TheSpectatorModeFliesAsAGhost)
{
    SpawnPlayer();
    TestSupport::OrderLog bus({"player.spectator.mode.changed"});
    Engine::Input::SetKey(Engine::EKeyCode::Tab, true);
    Frames(1);
    // The frame before this call lets the key press register; the test then runs the key check
    // itself.
    Controller->CheckDebugKeys();
    EXPECT_TRUE(Controller->IsSpectator());
    EXPECT_TRUE(Player->IsGhostMode);
    Joystick(0, 1);
    Pad(0, 20); // look up
    Frames(20);
    EXPECT_GT(Player->Position().y, 0.1f) << "flies along the camera's forward";
    Controller->SetIsSpectator(false);
    EXPECT_FALSE(Player->IsGhostMode);
    EXPECT_EQ(bus.Count("player.spectator.mode.changed"), 2);
}
