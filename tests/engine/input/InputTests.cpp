/*
 * Feeds touches, keys, mouse and axis values into the static Input state as a host would, and
 * reads the results back through the polling calls. BeginFrame is the step that ages this state: a
 * landed touch becomes Stationary, a lifted one disappears, button edges clear and deferred
 * touches are played. The order of feeding and BeginFrame therefore decides what a reader sees.
 * The state outlives a single test, so the fixture resets it on both sides. Key name parsing is
 * checked apart from it, without the fixture.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace
{

using namespace Engine;

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, TouchPhasesAcrossFrames)
{
    Input::BeginFrame();
    Input::TouchDown(7, {10, 20});
    ASSERT_EQ(Input::TouchCount(), 1);
    // The phase can be read in the same frame as the event, without waiting for the next
    // BeginFrame.
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 7);

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Stationary);
    Input::TouchMove(7, {15, 18});
    Input::TouchMove(7, {20, 18});
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Moved);
    // The delta adds up over the frame: from (10, 20) to (20, 18) is (10, -2). Counting just the
    // last move would give (5, 0).
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, (Vector2{10, -2}));

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vector2::Zero());
    Input::TouchDown(2, {500, 500});
    Input::TouchUp(7);
    // A lifted finger keeps its slot until the next BeginFrame so that its Ended phase can be
    // read; the new finger goes in behind it.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).Phase, ETouchPhase::Began);

    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // With finger 7 gone, finger 2 moves down to index 0. An index is valid for one frame;
    // FingerId is what identifies a touch over time.
    EXPECT_EQ(Input::GetTouch(0).FingerId, 2);
    Input::TouchCancel(2);
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Canceled);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).FingerId, 0); // out of range reads as a blank touch
}

TEST_F(InputTest, ALandingAndLiftInOneFrameShowsBothPhases)
{
    Input::BeginFrame();
    Input::TouchDown(0, {1, 1});
    Input::TouchMove(0, {3, 1}); // still Began: the landing has not been seen yet
    Input::TouchUp(0);
    // The lift is accepted but held back a frame, so code that polls once per frame cannot miss
    // the tap. The move is already applied to the position.
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).Position, (Vector2{3, 1}));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// A finger that lifted in this frame and lands again (two taps in consecutive frames, or a window
// host's quick double touch) lands in the next frame; its later moves and lift follow it there.
TEST_F(InputTest, ALandingOnAFingerThatLiftedThisFrameLandsInTheNext)
{
    struct Case
    {
        const char* Name;
        bool LandedThisFrame; // the first touch also landed in this frame
    };
    for (const Case& c : {Case{"held before", false}, Case{"landed and lifted in one frame", true}})
    {
        SCOPED_TRACE(c.Name);
        Input::Reset();
        std::vector<InputEvent> seen;
        Input::SetObserver([&](const InputEvent& e) { seen.push_back(e); });
        Input::BeginFrame();
        Input::TouchDown(0, {1, 1});
        // The extra frame ages the first touch, so its lift shows at once. Without it the lift
        // itself has to wait behind the landing.
        if (!c.LandedThisFrame) Input::BeginFrame();
        EXPECT_TRUE(Input::TouchUp(0));
        EXPECT_TRUE(Input::TouchDown(0, {50, 60}));
        EXPECT_TRUE(Input::TouchMove(0, {55, 60}));
        EXPECT_TRUE(Input::HasDeferredTouches());
        // Down, up, down and move make four, counted before the deferred ones are played.
        EXPECT_EQ(seen.size(), 4u); // deferred events are observed when fed, so a recording keeps them
        ASSERT_EQ(Input::TouchCount(), 1);
        // The waiting landing at (50, 60) must not disturb the touch still being shown at (1, 1).
        EXPECT_EQ(Input::GetTouch(0).Position, (Vector2{1, 1}));
        if (c.LandedThisFrame)
        {
            // One phase per frame: Began, Ended, then the second Began, so this case needs a frame
            // more than the other.
            Input::BeginFrame();
            ASSERT_EQ(Input::TouchCount(), 1);
            EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Ended);
        }
        else
            EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Ended);
        Input::BeginFrame();
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Began);
        // The deferred move is folded into the landing: it appears at x 55, not 50, and still as
        // Began.
        EXPECT_EQ(Input::GetTouch(0).Position, (Vector2{55, 60}));
        EXPECT_FALSE(Input::HasDeferredTouches());
        Input::BeginFrame();
        EXPECT_EQ(Input::GetTouch(0).Phase, ETouchPhase::Stationary);
    }
}

TEST_F(InputTest, EventsThatCannotBeAppliedAreRefused)
{
    int observed = 0;
    Input::SetObserver([&](const InputEvent&) { ++observed; });
    Input::BeginFrame();
    EXPECT_FALSE(Input::TouchUp(4));
    EXPECT_FALSE(Input::TouchMove(4, {1, 1}));
    EXPECT_FALSE(Input::TouchDown(-1, {1, 1}));
    EXPECT_FALSE(Input::TouchDown(0, {std::nanf(""), 1}));
    EXPECT_FALSE(Input::SetAxis("Horizontal", INFINITY));
    // Releasing a key that is not held changes nothing, so it counts as refused.
    EXPECT_FALSE(Input::SetKey(EKeyCode::Space, false));
    EXPECT_FALSE(Input::SetKey(static_cast<EKeyCode>(999), true)); // no name to record it by
    EXPECT_FALSE(Input::SetMouseButton(5, true));
    // Refused events never reach the observer, so a recording holds just what was applied.
    EXPECT_EQ(observed, 0);
    EXPECT_EQ(Input::TouchCount(), 0);
    // Behind a deferred lift, a move or lift of the same finger is refused as it would be once played.
    Input::TouchDown(1, {1, 1});
    Input::BeginFrame();
    Input::TouchUp(1);
    Input::TouchDown(1, {2, 2});
    // The first lift closes the waiting landing at (2, 2). From then on the finger counts as up,
    // so another lift or move fails while a new landing is taken.
    EXPECT_TRUE(Input::TouchUp(1));
    EXPECT_FALSE(Input::TouchUp(1));
    EXPECT_FALSE(Input::TouchMove(1, {3, 3}));
    EXPECT_TRUE(Input::TouchDown(1, {4, 4}));
}

TEST_F(InputTest, KeysButtonsAndAxes)
{
    Input::BeginFrame();
    Input::SetKey(EKeyCode::C, true);
    // D stays held to the end of the test; the axis checks below fall back to it.
    Input::SetKey(EKeyCode::D, true);
    EXPECT_TRUE(Input::GetKeyDown(EKeyCode::C));
    EXPECT_TRUE(Input::GetButtonDown("Crouch"));
    EXPECT_TRUE(Input::GetButton("Crouch"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetButtonDown("Crouch"));
    EXPECT_TRUE(Input::GetButton("Crouch"));
    Input::SetKey(EKeyCode::C, false);
    EXPECT_TRUE(Input::GetButtonUp("Crouch"));
    EXPECT_FALSE(Input::GetButton("Crouch"));
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));

    // C is up by now, so the button can only be held through the newly mapped key.
    Input::MapButton("Crouch", EKeyCode::LeftControl);
    Input::SetKey(EKeyCode::LeftControl, true);
    EXPECT_TRUE(Input::GetButton("Crouch"));

    // A host value wins over the keys until cleared.
    Input::SetAxis("Horizontal", -0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);
    Input::ClearAxis("Horizontal");
    // Clearing the host value brings back the 1.0 from the held D key.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    Input::BeginFrame();
    Input::SetMousePosition({100, 100});
    Input::BeginFrame();
    Input::SetMousePosition({130, 90});
    // Mouse axes report a tenth of the frame's movement: 130 - 100 = 30 gives 3, and 90 - 100 =
    // -10 gives -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    Input::SetMouseButton(0, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetButton("Fire1"));
    Input::SetCursorLockState(ECursorLockMode::Locked);
    EXPECT_EQ(Input::CursorLockState(), ECursorLockMode::Locked);
}

TEST(KeyCodeTest, NamesRoundTrip)
{
    for (EKeyCode k : {EKeyCode::Space, EKeyCode::A, EKeyCode::Z, EKeyCode::Alpha7, EKeyCode::F12,
                       EKeyCode::LeftShift, EKeyCode::Return, EKeyCode::Mouse1})
        EXPECT_EQ(ParseKeyCode(KeyCodeName(k)), k) << KeyCodeName(k);
    // Lookup is case sensitive, and an unknown name gives an empty optional, not a default key.
    EXPECT_FALSE(ParseKeyCode("space").has_value());
}

} // namespace
