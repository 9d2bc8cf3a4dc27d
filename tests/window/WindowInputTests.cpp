// The window's keyboard and mouse, fed as synthetic window events (no window) into real scenes.
#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/WindowInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/input/Input.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Scenes/GameScene.h"
#include "tests/engine/services/TempFolder.h"

namespace
{

using Engine::Input;
using Host::WindowEvent;
using Host::WindowInput;

// Builds window events by hand and runs a real scene against them one frame at a time. The three
// helpers below make the events, and the fixture feeds them through WindowInput into the global
// Input state, then ticks the runtime. Each frame's touches and each log message are kept, so a
// test can judge the whole run afterwards instead of one moment. Start has to come first in a
// test, because it creates the runtime and the window input that Frame uses. Input, Screen,
// Display and Log are shared by the process, so the fixture sets them up and TearDown resets the
// input and the log.
WindowEvent Key(Engine::EKeyCode key, bool down)
{
    WindowEvent e;
    e.Kind = WindowEvent::EKind::Key;
    e.Key = key;
    e.Down = down;
    return e;
}

// Carries both the cursor's place, measured from the window's top left, and its movement. Tests
// with a free cursor rely on the place; those with a locked cursor pass 0, 0 for it and rely on
// the deltas alone.
WindowEvent Motion(float x, float y, float dx, float dy)
{
    WindowEvent e;
    e.Kind = WindowEvent::EKind::MouseMotion;
    e.X = x;
    e.Y = y;
    e.DeltaX = dx;
    e.DeltaY = dy;
    return e;
}

// Makes a press or a release of button 0, so a full click takes two events. The tests send them in
// separate frames, which lets the scene tick once with the finger down.
WindowEvent Click(float x, float y, bool down)
{
    WindowEvent e;
    e.Kind = WindowEvent::EKind::MouseButton;
    e.Button = 0;
    e.Down = down;
    e.X = x;
    e.Y = y;
    return e;
}

/// A content scene run frame by frame at a given screen size, with the host's window input.
class WindowInputTest : public ::testing::Test
{
protected:
    // Brings up the shared state, then the runtime, then its services, and loads the scene by
    // running ordinary frames until the load is done, 120 at most (two seconds of game time).
    // Those frames also record touches and log lines.
    void Start(const std::string& scene, int width, int height)
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Device::SetDataPath(Data.Path.string());
        Engine::Preferences::Open((Data.Path / Engine::Preferences::FILE_NAME).string());
        Engine::Screen::SetResolution(width, height);
        Engine::UI::Display::SetSize(width, height);
        Engine::Log::SetLevel(Engine::ELogLevel::Info);
        // The sink holds this fixture's pointer and outlives no test: TearDown replaces it before
        // m_Log is destroyed.
        Engine::Log::SetSink([this](Engine::ELogLevel, std::string_view m) { m_Log.emplace_back(m); });
        Input::Reset();
        m_Runtime = std::make_unique<Engine::Runtime>();
        m_Services = std::make_unique<Engine::LocalServices>(*m_Runtime, Data.Path.string(),
                                                             (Data.Path / "cloud").string());
        Engine::SceneFiles::Install(m_Runtime->Scenes());
        // Test-only scenes (the interface sample) live with the host fixtures, not in the content.
        const std::filesystem::path fixture = std::filesystem::path(NIGHTJAR_FIXTURES) / "host" / (scene + ".json");
        if (std::filesystem::is_regular_file(fixture)) Engine::SceneFiles::AddFile(scene, fixture.string());
        auto load = m_Runtime->Scenes().LoadSceneAsync(scene);
        // Must exist before the loop below, since Frame calls it even when there are no events.
        m_Window = std::make_unique<WindowInput>();
        for (int i = 0; i < 120 && !load->IsDone(); ++i)
            Frame({});
        ASSERT_TRUE(load->IsDone() && !load->Failed()) << scene;
        Frames(30); // the scene's objects start
    }
    // Takes things down in reverse order of creation: the services were built on a reference to
    // the runtime, so they go before it.
    void TearDown() override
    {
        m_Window.reset();
        m_Services.reset();
        m_Runtime.reset();
        Engine::Log::SetSink({});
        Engine::Log::SetLevel(Engine::ELogLevel::Warning);
        Input::Reset();
    }
    /// One frame: the input frame starts, the window's events arrive, the frame runs.
    void Frame(const std::vector<WindowEvent>& events)
    {
        // The order matters: events belong to the input frame opened here, Update turns them into
        // the frame's touches, and the tick comes last so that the scene sees this frame's input.
        Input::BeginFrame();
        for (const WindowEvent& e : events)
            m_Window->Handle(e);
        m_Window->Update();
        // Copied before the tick, so m_Touches gains one entry per finger and frame, in time
        // order, and is never cleared during a test.
        for (const Engine::Touch& t : Input::Touches())
            m_Touches.push_back(t);
        m_Runtime->Tick(1.0f / 60.0f);
    }
    // Repeats the same events in every frame, so deltas add up: 30 frames with a motion of 6 make
    // 180 pixels. Without events, keys pressed earlier stay held.
    void Frames(int n, const std::vector<WindowEvent>& eachFrame = {})
    {
        for (int i = 0; i < n; ++i)
            Frame(eachFrame);
    }
    // Counts messages that contain the text, not occurrences, and covers everything logged since
    // Start set the sink.
    size_t LogCount(const std::string& text) const
    {
        return static_cast<size_t>(std::count_if(m_Log.begin(), m_Log.end(),
                                                 [&](const std::string& m)
                                                 { return m.find(text) != std::string::npos; }));
    }
    // Keeps the order of recording, so front() is the finger's first touch of the test. An empty
    // result means that the finger was never down.
    std::vector<Engine::Touch> TouchesOf(int finger) const
    {
        std::vector<Engine::Touch> out;
        for (const Engine::Touch& t : m_Touches)
            if (t.FingerId == finger) out.push_back(t);
        return out;
    }

    TempFolder Data;
    std::unique_ptr<Engine::Runtime> m_Runtime;
    std::unique_ptr<Engine::LocalServices> m_Services;
    std::unique_ptr<WindowInput> m_Window;
    std::vector<std::string> m_Log;
    std::vector<Engine::Touch> m_Touches;
};

TEST_F(WindowInputTest, KeysReachTheAxesInTheStartScene)
{
    Start("Start", 1280, 720);
    Frame({Key(Engine::EKeyCode::W, true), Key(Engine::EKeyCode::D, true)});
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(Input::GetKey(Engine::EKeyCode::W));
    // All three events land in one frame: D is released and A pressed before the axis is read, so
    // it goes from 1 straight to -1 with no ramp between.
    Frame({Key(Engine::EKeyCode::W, false), Key(Engine::EKeyCode::D, false), Key(Engine::EKeyCode::A, true)});
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    // The cursor is free: the keys' joystick finger never lands on a button, and the mouse's finger
    // stays up.
    EXPECT_TRUE(TouchesOf(WindowInput::MOUSE_FINGER).empty());
    for (const Engine::Touch& t : m_Touches)
        EXPECT_FALSE(Host::OverSelectable(t.Position)) << t.Position.x << ", " << t.Position.y;
}

TEST_F(WindowInputTest, AFreeCursorClickOnOptionsOpensItsViewOnce)
{
    Start("FrontendSample", 1920, 1080);
    // The Options button's centre is (1760, 980) from the bottom left: (1760, 100) in the window.
    Frame({Motion(1760, 100, 0, 0), Click(1760, 100, true)});
    Frame({Click(1760, 100, false)});
    // A second of further frames, so that a view opening late or a second time would show in the
    // count below.
    Frames(60);
    EXPECT_EQ(LogCount("sample: options opened"), 1u);
    ASSERT_FALSE(TouchesOf(WindowInput::MOUSE_FINGER).empty());
    // Window y runs down and touch y runs up, so 100 from the top becomes 1080 - 100 = 980.
    EXPECT_EQ(TouchesOf(WindowInput::MOUSE_FINGER).front().Position, (Engine::Vector2{1760, 980}));
}

TEST_F(WindowInputTest, TabLocksTheCursorAndLockedClicksAreNoTouches)
{
    Start("FrontendSample", 1920, 1080);
    Frame({Key(Engine::EKeyCode::Tab, true)});
    EXPECT_EQ(Input::CursorLockState(), Engine::ECursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());
    // Tab has to be released here, so that the press further down is a new one and toggles the
    // lock back.
    Frame({Key(Engine::EKeyCode::Tab, false), Click(1760, 100, true)});
    Frame({Click(1760, 100, false)});
    Frames(30);
    EXPECT_TRUE(TouchesOf(WindowInput::MOUSE_FINGER).empty());
    EXPECT_EQ(LogCount("sample: options opened"), 0u);
    Frame({Key(Engine::EKeyCode::Tab, true)});
    EXPECT_EQ(Input::CursorLockState(), Engine::ECursorLockMode::None);
    EXPECT_TRUE(Input::CursorVisible());
}

TEST_F(WindowInputTest, TheTutorialIsWalkedWithWAndTurnedWithTheMouse)
{
    Start("Tutorial", 1280, 720);
    Game::Gameplay::Player* player = nullptr;
    // Polls for up to ten seconds of game time. Every link from scene to director may still be
    // null while loading, and the player is taken only once the game is running.
    for (int i = 0; i < 600 && !player; ++i)
    {
        Frame({});
        Engine::Scene* active = m_Runtime->Scenes().ActiveScene();
        Engine::SceneObject* root = active ? active->FindRoot("Tutorial") : nullptr;
        auto* scene = root ? root->GetComponent<Game::GameScene>() : nullptr;
        auto* director = scene ? scene->GameplayDirector() : nullptr;
        player = director && director->IsGameRunning() ? director->GetPlayer() : nullptr;
    }
    ASSERT_NE(player, nullptr) << "the tutorial never started";
    const Engine::Transform& body = player->GetSceneObject()->GetTransform();
    // Locks the cursor, so that the motions below turn the view.
    Frame({Key(Engine::EKeyCode::Tab, true)});
    Frame({Key(Engine::EKeyCode::Tab, false)});

    // The first lesson is looking around: the mouse to the right turns the view right, and the player
    // may walk once he has looked far enough.
    const Engine::Vector3 facingBefore = body.Forward();
    // Both directions are copies from before the turn, while body stays a live reference. After a
    // turn by some angle, the new forward dotted with the old right is the sine of that angle, so
    // 0.05 asks for about 3 degrees.
    const Engine::Vector3 rightBefore = body.Right();
    Frames(30, {Motion(0, 0, 6, 0)});
    EXPECT_GT(Engine::Vector3::Dot(body.Forward(), rightBefore), 0.05f) << "the mouse to the right turns right";
    // A whole turn: far enough for the lesson, and facing the open room again.
    for (int i = 0; i < 900 && Engine::Vector3::Angle(facingBefore, body.Forward()) < 120; ++i)
        Frame({Motion(0, 0, 6, 0)});
    // Needs the loop above to have gone at least 120 degrees away first; otherwise a small turn
    // would already count as being back within 15 degrees.
    for (int i = 0; i < 900 && Engine::Vector3::Angle(facingBefore, body.Forward()) > 15; ++i)
        Frame({Motion(0, 0, 6, 0)});
    Frames(30);

    const Engine::Vector3 start = body.Position();
    const Engine::Vector3 facing = body.Forward();
    Frame({Key(Engine::EKeyCode::W, true)});
    // W stays held through these frames, as no release arrives until the next line.
    Frames(60);
    Frame({Key(Engine::EKeyCode::W, false)});
    const Engine::Vector3 moved = body.Position() - start;
    EXPECT_GT(Engine::Vector3::Dot(moved, facing), 0.5f) << "W walks forward";
    EXPECT_LT(std::abs(Engine::Vector3::Dot(moved, body.Right())), 0.25f);
}

struct VirtualFingerCase
{
    const char* Name;
    /// A screen size that puts this finger's preferred landing point on the Options button.
    int Width, Height;
    int Finger;
};

class VirtualFingerTest : public WindowInputTest, public ::testing::WithParamInterface<VirtualFingerCase>
{
};

TEST_P(VirtualFingerTest, NeverPressesAButtonAndStillMoves)
{
    const VirtualFingerCase c = GetParam();
    Start("FrontendSample", c.Width, c.Height);
    const float w = static_cast<float>(c.Width), h = static_cast<float>(c.Height);
    // Checks the setup itself: if the preferred point were not over the button, the test would
    // pass without the finger ever having to avoid anything.
    ASSERT_TRUE(Host::OverSelectable(c.Finger == WindowInput::PAD_FINGER
                                         ? Engine::Vector2{w * 0.75f, h * 0.5f}
                                         : Engine::Vector2{w * 0.25f, h * 0.35f}));
    Frame({Key(Engine::EKeyCode::Tab, true)});
    Frame({Key(Engine::EKeyCode::Tab, false)});
    // W held and the mouse moving right for a second, then both let go.
    Frame({Key(Engine::EKeyCode::W, true)});
    Frames(60, {Motion(0, 0, 4, 0)});
    Frame({Key(Engine::EKeyCode::W, false)});
    Frames(30);

    EXPECT_EQ(LogCount("sample: options opened"), 0u);
    for (int finger : {WindowInput::JOYSTICK_FINGER, WindowInput::PAD_FINGER})
    {
        const std::vector<Engine::Touch> touches = TouchesOf(finger);
        ASSERT_FALSE(touches.empty()) << "finger " << finger;
        for (const Engine::Touch& t : touches)
        {
            // Only the landing matters, since a finger that came down elsewhere may later slide
            // across the button.
            if (t.Phase == Engine::ETouchPhase::Began)
            {
                EXPECT_FALSE(Host::OverSelectable(t.Position)) << finger;
            }
        }
        // Avoiding the button must not send a finger to the other half of the screen: the joystick
        // belongs on the left and the pad on the right.
        const bool leftHalf = touches.front().Position.x < static_cast<float>(c.Width) * 0.5f;
        EXPECT_EQ(leftHalf, finger == WindowInput::JOYSTICK_FINGER);
    }
    // The joystick finger, reaching up from its landing point, is read as a full push forward.
    EXPECT_EQ(LogCount("sample: joystick 0.00 1.00"), 1u);
}

// Both sizes put the point at about (1760, 980), the button's centre: 2347 * 0.75 = 1760.25 and
// 1960 * 0.5 = 980 for the pad, 7040 * 0.25 = 1760 and 2800 * 0.35 = 980 for the joystick.
INSTANTIATE_TEST_SUITE_P(LandingOnOptions, VirtualFingerTest,
                         ::testing::Values(VirtualFingerCase{"Pad", 2347, 1960, WindowInput::PAD_FINGER},
                                           VirtualFingerCase{"Joystick", 7040, 2800,
                                                             WindowInput::JOYSTICK_FINGER}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowInputTest, ThePadFingerLiftsNearAnEdgeAndLandsAgainInTheNextFrame)
{
    Start("FrontendSample", 1920, 1080);
    Frame({Key(Engine::EKeyCode::Tab, true)});
    // 40 px a frame to the right: from the middle of the right half (1440) to its edge margin.
    Frames(20, {Motion(0, 0, 40, 0)});
    std::vector<Engine::ETouchPhase> phases;
    for (const Engine::Touch& t : TouchesOf(WindowInput::PAD_FINGER))
        phases.push_back(t.Phase);
    const auto ended = std::find(phases.begin(), phases.end(), Engine::ETouchPhase::Ended);
    // Guards the step to the next element, which in turn must exist before it is read.
    ASSERT_NE(ended, phases.end());
    ASSERT_NE(ended + 1, phases.end());
    EXPECT_EQ(*(ended + 1), Engine::ETouchPhase::Began);
    // The mouse axis follows the motion while the cursor is locked.
    Frame({Motion(0, 0, 10, 0)});
    EXPECT_GT(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(WindowInputTest, AResizeSetsTheScreenAndTheDisplay)
{
    Start("FrontendSample", 1920, 1080);
    WindowEvent e;
    e.Kind = WindowEvent::EKind::Resize;
    e.Width = 800;
    e.Height = 600;
    Frame({e});
    EXPECT_EQ(Engine::Screen::Width(), 800);
    EXPECT_EQ(Engine::Screen::Height(), 600);
    EXPECT_EQ(Engine::UI::Display::Width(), 800);
    EXPECT_EQ(Engine::UI::Display::Height(), 600);
    // Clicks are read against the new height.
    Frame({Click(100, 100, true)});
    ASSERT_FALSE(TouchesOf(WindowInput::MOUSE_FINGER).empty());
    // 600 - 100 = 500; the old height would have given 980.
    EXPECT_EQ(TouchesOf(WindowInput::MOUSE_FINGER).front().Position, (Engine::Vector2{100, 500}));
}

// The HUD scales with the window: after each resize every widget the tutorial's HUD shows lies on the
// screen, and the action keys still find their buttons there.
TEST_F(WindowInputTest, AResizeKeepsEveryHUDControlOnScreen)
{
    Start("Tutorial", 1280, 720);
    Engine::SceneObject* hud = nullptr;
    for (int i = 0; i < 600 && !hud; ++i)
    {
        Frame({});
        // Searches every loaded scene, not just the active one, and accepts the object only if it
        // has a RectTransform.
        for (size_t k = 0; k < m_Runtime->Scenes().SceneCount() && !hud; ++k)
            if (Engine::Scene* scene = m_Runtime->Scenes().GetSceneAt(k))
                for (Engine::SceneObject* root : scene->Roots())
                    if (Engine::SceneObject* found = root->FindDescendant("InGameScreen");
                        found && found->GetComponent<Engine::UI::RectTransform>())
                        hud = found;
    }
    ASSERT_NE(hud, nullptr) << "the HUD never came up";
    Frames(120);
    struct Size
    {
        int Width, Height;
    };
    // Covers narrow, wide and small windows in turn without a restart, and ends at the size the
    // test began with.
    for (const Size size : {Size{800, 600}, Size{1920, 1080}, Size{2560, 1080}, Size{640, 360}, Size{1280, 720}})
    {
        WindowEvent e;
        e.Kind = WindowEvent::EKind::Resize;
        e.Width = size.Width;
        e.Height = size.Height;
        Frame({e});
        // Gives the layout two more frames to follow before rectangles are read.
        Frames(2);
        int checked = 0;
        for (Engine::UI::Graphic* g : hud->GetComponentsInChildren<Engine::UI::Graphic>())
        {
            // Disabled or fully transparent graphics are not visible, so they may lie anywhere.
            if (!g->IsActiveAndEnabled() || g->EffectiveColor().a <= 0) continue;
            const Engine::Rect r = g->GetRectTransform()->WorldRect();
            ++checked;
            // Allows one pixel of rounding on each side.
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= static_cast<float>(size.Width) + 1 &&
                        r.y + r.height <= static_cast<float>(size.Height) + 1)
                << g->GetSceneObject()->Name() << " under " << g->GetSceneObject()->Parent()->Name() << " at "
                << r.x << ", " << r.y << " size " << r.width << " x " << r.height << " in " << size.Width << " x "
                << size.Height;
        }
        // Keeps the loop from passing merely because nothing was visible to check.
        EXPECT_GT(checked, 10) << size.Width << " x " << size.Height;
        EXPECT_TRUE(WindowInput::LocateActiveWidget("InGameScreen/HUDCrouchControl/Button"));
        EXPECT_TRUE(WindowInput::LocateActiveWidget("InGameScreen/HUDPauseControl/Button"));
    }
}

} // namespace
