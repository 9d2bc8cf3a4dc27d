/*
 * Drives the touch controls with simulated fingers, axes and keys and checks what the joystick,
 * the pad and their controller report. Initialize hands each area its side, scale and sensitivity;
 * a finger that lands in an area then belongs to it until lifted, and the controller passes on the
 * areas' moves. Touches and moves set on the static Input reach the areas only when a frame is
 * stepped, so most tests alternate input and Frame(). Input, the display size, the control type
 * and the message bus are shared by the whole process, so the fixture resets the input, the
 * control type and the bus around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Input/InputController.h"
#include "game/Input/TouchJoystick.h"
#include "game/Input/TouchPad.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/GUI/GUITestSupport.h"

using namespace Game::InputModule;
using Engine::Input;
using Engine::Vector2;

namespace
{
// Keeps the last sender and a pointer to the settings that came with the message, not a copy, and
// counts deliveries so that a double announcement shows up.
struct Listener : Engine::Component
{
    int Count = 0;
    Engine::Object* Sender = nullptr;
    const InputSettings* Settings = nullptr;
    void OnTouchInitialized(Engine::Object* sender, const std::any& param)
    {
        ++Count;
        Sender = sender;
        Settings = Game::Messages::ParamObject<InputSettings>(param);
    }
};

class TouchFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Input::Reset();
        // The expected numbers rest on this size: the halves meet at x = 960, and 1920x1080 is 1.5
        // times the reference resolution used in the canvas test.
        Engine::UI::Display::SetSize(1920, 1080);
        InputController::SetControlType(EControlType::KeyboardMouse);
        Game::Messages::Initialize();

        Engine::SceneObject* o = scene->CreateObject("Input");
        Engine::SceneObject* j = o->CreateChild("Joystick");
        Engine::SceneObject* graphic = j->CreateChild("Graphic");
        auto* rect = graphic->AddComponent<Engine::UI::RectTransform>();
        // Half of this 200-pixel width becomes the joystick's radius of 100 at scale 1.
        rect->SetSizeDelta({200, 200});
        joystick = j->AddComponent<TouchJoystick>();
        joystick->SetJoystickRect(rect);
        pad = o->CreateChild("Pad")->AddComponent<TouchPad>();
        controller = o->AddComponent<InputController>();
    }
    void TearDown() override
    {
        // The runtime is a member and dies only after TearDown, so the scene's components outlive
        // the message bus here.
        Game::Messages::Deinitialize();
        Input::Reset();
        InputController::SetControlType(EControlType::KeyboardMouse);
    }
    void Init(bool leftHanded = false)
    {
        InputSettings settings;
        settings.IsLeftHanded = leftHanded;
        controller->Initialize(settings);
    }
    void Frame() { GUITest::Step(runtime, 1, 1.0f / 60.0f); }

    // Must stay declared before the scene, whose initializer already uses it.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Level");
    TouchJoystick* joystick = nullptr;
    TouchPad* pad = nullptr;
    InputController* controller = nullptr;
};

// One point on each side of the split at x = 960.
constexpr Vector2 LEFT{400, 500};
constexpr Vector2 RIGHT{1500, 500};
} // namespace

TEST_F(TouchFixture, EachThumbDrivesItsHalfAndLeftHandedPlayersSwapThem)
{
    for (bool leftHanded : {false, true})
    {
        SCOPED_TRACE(leftHanded);
        Init(leftHanded);
        Input::TouchDown(0, LEFT);
        Input::TouchDown(1, RIGHT);
        Frame();
        EXPECT_EQ(joystick->FingerID(), leftHanded ? 1 : 0);
        EXPECT_EQ(pad->FingerID(), leftHanded ? 0 : 1);
        EXPECT_EQ(joystick->Side(), leftHanded ? TouchArea::ESide::Right : TouchArea::ESide::Left);
        // Both fingers must be let go before the next pass, so that ids 0 and 1 can be claimed
        // afresh by the swapped sides.
        Input::TouchUp(0);
        Input::TouchUp(1);
        Frame();
        Frame();
    }
}

TEST_F(TouchFixture, AreasSpanTheirShareOfTheScreen)
{
    Init();
    // Each area is half of the 1920-pixel width and the full height.
    EXPECT_EQ(joystick->AreaRect(), (Engine::Rect{0, 0, 960, 1080}));
    EXPECT_EQ(pad->AreaRect(), (Engine::Rect{960, 0, 960, 1080}));
    // The right and top edges belong to the next area.
    Input::TouchDown(0, {960, 10});
    Frame();
    EXPECT_EQ(joystick->FingerID(), -1);
    EXPECT_EQ(pad->FingerID(), 0);
}

TEST_F(TouchFixture, TheJoystickReanchorsOnItsFirstMoveAndSaturatesAtItsRadius)
{
    Init();
    EXPECT_FLOAT_EQ(joystick->MaxDistance(), 100);
    Input::TouchDown(0, LEFT);
    Frame();
    EXPECT_EQ(joystick->Pivot(), LEFT);

    // The steps run in order on one finger and depend on each other: the first move is swallowed,
    // and each later one is the offset from the pivot at x = 400 divided by the radius. So 450
    // gives 50 / 100 = 0.5, while 600 gives 2 and is cut to 1.
    struct Step
    {
        Vector2 to;
        Vector2 move;
    };
    const Step steps[] = {
        {{420, 500}, {0, 0}},                          // first move: no change
        {{450, 500}, {0.5f, 0}},                       // offset from the pivot, not from the last position
        {{600, 500}, {1, 0}},                          // twice the radius
        {{400, 400}, {0, -1}},   {{400, 500}, {0, 0}}, // back on the pivot
    };
    for (const Step& s : steps)
    {
        Input::TouchMove(0, s.to);
        Frame();
        EXPECT_NEAR(controller->GetJoystickMove().x, s.move.x, 1e-6f) << s.to.x << "," << s.to.y;
        EXPECT_NEAR(controller->GetJoystickMove().y, s.move.y, 1e-6f) << s.to.x << "," << s.to.y;
    }
    EXPECT_EQ(joystick->Pivot(), LEFT);

    // The offset (80, 60) has a length of exactly 100, so the finger rests on the rim with a move
    // that is not zero.
    Input::TouchMove(0, {480, 560});
    Frame();
    const Vector2 held = joystick->Move();
    Frame(); // the finger rests: the player keeps moving
    EXPECT_EQ(joystick->Move(), held);
}

TEST_F(TouchFixture, ThePadReportsPixelsPerFrameAndZeroAtRest)
{
    Init();
    std::vector<Vector2> moving;
    pad->Moving().AddListener([&](Vector2 d) { moving.push_back(d); });
    // Finger 3 is the only one down: an id names a finger and need not start at 0.
    Input::TouchDown(3, RIGHT);
    Frame();
    // The first move after touching down is swallowed here as well, but it still sets the position
    // the next one is measured from: 1530 - 1510 = 20 and 510 - 500 = 10.
    Input::TouchMove(3, {1510, 500});
    Frame();
    EXPECT_EQ(controller->GetTouchPadMove(), Vector2::Zero());
    Input::TouchMove(3, {1530, 510});
    Frame();
    EXPECT_EQ(controller->GetTouchPadMove(), (Vector2{20, 10}));
    Frame();
    EXPECT_EQ(controller->GetTouchPadMove(), Vector2::Zero());
    // The event fired once: neither the swallowed move nor the resting frame raised it.
    EXPECT_EQ(moving, (std::vector<Vector2>{{20, 10}}));
}

TEST_F(TouchFixture, AFingerThatSlidesAcrossStaysWithTheArea)
{
    Init();
    Input::TouchDown(0, LEFT);
    Frame();
    // The last two positions lie in the pad's half. The joystick still measures from its pivot,
    // 1600 - 400 = 1200 pixels, and so stays at full deflection.
    for (float x : {700.0f, 1200.0f, 1600.0f})
    {
        Input::TouchMove(0, {x, 500});
        Frame();
    }
    EXPECT_EQ(joystick->FingerID(), 0);
    EXPECT_EQ(pad->FingerID(), -1);
    EXPECT_FLOAT_EQ(joystick->Move().x, 1);
    EXPECT_EQ(pad->Move(), Vector2::Zero());

    // A second finger on the right half goes to the pad.
    Input::TouchDown(1, RIGHT);
    Frame();
    EXPECT_EQ(pad->FingerID(), 1);
    EXPECT_EQ(joystick->FingerID(), 0);
}

TEST_F(TouchFixture, LiftingEveryFingerEndsBothAreasAtOnce)
{
    Init();
    Input::TouchDown(0, LEFT);
    Input::TouchDown(1, RIGHT);
    Frame();
    Input::TouchMove(0, {420, 500});
    Input::TouchMove(1, {1510, 500});
    Frame();
    // A second move is needed because the first is swallowed; only now do both areas hold a value
    // that lifting the fingers can clear.
    Input::TouchMove(0, {480, 500});
    Input::TouchMove(1, {1530, 500});
    Frame();
    ASSERT_NE(joystick->Move(), Vector2::Zero());
    ASSERT_NE(pad->Move(), Vector2::Zero());

    Input::TouchUp(0);
    Input::TouchUp(1);
    Frame();
    EXPECT_EQ(joystick->FingerID(), -1);
    EXPECT_EQ(pad->FingerID(), -1);
    EXPECT_EQ(joystick->Move(), Vector2::Zero());
    EXPECT_EQ(joystick->Pivot(), Vector2::Zero());
    EXPECT_EQ(pad->Move(), Vector2::Zero());
    // The areas are clear after one frame; the controller's own readings are checked after one
    // more.
    Frame();
    EXPECT_EQ(controller->GetJoystickMove(), Vector2::Zero());
    EXPECT_EQ(controller->GetTouchPadMove(), Vector2::Zero());
}

TEST_F(TouchFixture, KeyboardAndMouseServeUntilAControllerHasSetUp)
{
    Input::SetAxis("Horizontal", 0.5f);
    Input::SetAxis("Vertical", -1);
    Input::SetAxis("Mouse X", 3);
    Input::SetAxis("Mouse Y", 4);
    // ControlType() is the mode in force, while GetControlType() answers Touch even now. In
    // keyboard mode the joystick move comes from the Horizontal and Vertical axes and the pad move
    // from the mouse axes, with no frame stepped in between.
    EXPECT_EQ(InputController::ControlType(), EControlType::KeyboardMouse);
    EXPECT_EQ(InputController::GetControlType(), EControlType::Touch);
    EXPECT_EQ(controller->GetJoystickMove(), (Vector2{0.5f, -1}));
    EXPECT_EQ(controller->GetTouchPadMove(), (Vector2{3, 4}));

    // Another controller setting up switches every controller to touch.
    auto* other = scene->CreateObject("Other")->AddComponent<InputController>();
    // The control type is static, so this call changes the mode for the first controller too. That
    // one was never initialized and now reads zero, although the axes still hold their values.
    other->Initialize(InputSettings());
    EXPECT_EQ(InputController::ControlType(), EControlType::Touch);
    EXPECT_FALSE(controller->IsInitialized());
    EXPECT_EQ(controller->GetJoystickMove(), Vector2::Zero());
    EXPECT_EQ(controller->GetTouchPadMove(), Vector2::Zero());
}

TEST_F(TouchFixture, SetUpAnnouncesItselfWithTheSceneSettingsAndTheCanvasScale)
{
    Listener* listener = scene->CreateObject("Listener")->AddComponent<Listener>();
    // The subscription has to come before Initialize, which sends the message during the call.
    Game::Messages::Subscribe(Game::MessageID::Input::TouchInitialized, listener,
                              &Listener::OnTouchInitialized);

    Engine::SceneObject* rootObject = scene->CreateObject("Root");
    auto* scaler = rootObject->CreateChild("Canvas")->AddComponent<Engine::UI::CanvasScaler>();
    // Width and height both give the same ratio, 1920 / 1280 = 1080 / 720 = 1.5, so the match
    // weight does not affect the result.
    scaler->SetReferenceResolution({1280, 720});
    scaler->SetMatchWidthOrHeight(0.5f);

    struct RootScene : Engine::Component, GUITest::FakeScene
    {
    };
    auto* root = rootObject->AddComponent<RootScene>();
    InputSettings given;
    given.IsLeftHanded = true;
    given.LookSensitivity = 2.5f;
    root->SceneData.SetInputData(&given);

    controller->Initialize(root);
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_TRUE(controller->IsReadyForActivation());
    EXPECT_EQ(controller->CanvasScaler(), scaler);
    EXPECT_FLOAT_EQ(controller->GetScaleFactor(), 1.5f);
    // The canvas scale stretches the radius, 100 * 1.5 = 150. The look sensitivity goes to the pad
    // alone and leaves the joystick at 1.
    EXPECT_FLOAT_EQ(joystick->MaxDistance(), 150);
    EXPECT_FLOAT_EQ(pad->Sensitivity(), 2.5f);
    EXPECT_FLOAT_EQ(joystick->Sensitivity(), 1);
    EXPECT_EQ(pad->Side(), TouchArea::ESide::Left);
    ASSERT_EQ(listener->Count, 1);
    EXPECT_EQ(listener->Sender, controller);
    ASSERT_NE(listener->Settings, nullptr);
    EXPECT_TRUE(listener->Settings->IsLeftHanded);

    // Without input options in the scene data the defaults apply.
    root->SceneData.SetInputData(nullptr);
    // Initializing again replaces the earlier settings completely, so neither the left-handed flag
    // nor the 2.5 survives.
    controller->Initialize(root);
    EXPECT_FALSE(controller->Settings().IsLeftHanded);
    EXPECT_FLOAT_EQ(controller->Settings().LookSensitivity, 1);
    EXPECT_EQ(controller->Settings().JoystickBehaviour, EBehaviour::Dynamic);
}

TEST_F(TouchFixture, MoreThanThreeTouchesAskForTheDeveloperMenu)
{
    Init();
    for (int f = 0; f < 4; ++f)
    {
        // Checked before each touch, so 0, 1, 2 and 3 fingers are all shown to be too few; the
        // fourth tips it. The request is read straight from Input, without a frame.
        EXPECT_FALSE(controller->IsDebugRequest());
        Input::TouchDown(f, {100.0f + 100.0f * static_cast<float>(f), 100});
    }
    EXPECT_TRUE(controller->IsDebugRequest());

    struct DebugListener : Engine::Component
    {
        Engine::Object* Sender = nullptr;
        void OnDebug(Engine::Object* sender, const std::any&) { Sender = sender; }
    };
    auto* listener = scene->CreateObject("Debug")->AddComponent<DebugListener>();
    Game::Messages::Subscribe(Game::MessageID::Input::DebugRequest, listener, &DebugListener::OnDebug);
    controller->CheckDebugRequest();
    EXPECT_EQ(listener->Sender, controller);
}

TEST_F(TouchFixture, ReturnTogglesTheCursorLock)
{
    EXPECT_EQ(Input::CursorLockState(), Engine::ECursorLockMode::None);
    Input::SetKey(Engine::EKeyCode::Return, true);
    controller->UpdateEditorInput();
    EXPECT_EQ(Input::CursorLockState(), Engine::ECursorLockMode::Locked);
    // Starting a new input frame ends the key's pressed-this-frame state while it stays held.
    // Without this the next update would see the same press again and unlock the cursor.
    Input::BeginFrame();
    controller->UpdateEditorInput(); // held, not pressed again
    EXPECT_EQ(Input::CursorLockState(), Engine::ECursorLockMode::Locked);
    // The release needs an input frame of its own before the key goes down again, so that the
    // second press counts as a new one.
    Input::SetKey(Engine::EKeyCode::Return, false);
    Input::BeginFrame();
    Input::SetKey(Engine::EKeyCode::Return, true);
    controller->UpdateEditorInput();
    EXPECT_EQ(Input::CursorLockState(), Engine::ECursorLockMode::None);
}

// The areas keep their ownership tests after the controller that gave them is destroyed apart from
// its object (ASan): each still keeps off the finger the other area owns.
TEST_F(TouchFixture, AreasKeepTheirOwnershipTestsWhenTheControllerIsDestroyedFirst)
{
    Init();
    // The reference turns null once the controller is really gone, which proves that the frame
    // carried out the destruction. The raw controller pointer must not be used after that.
    const Engine::Ref<InputController> held(controller);
    Engine::Destroy(controller);
    Frame();
    ASSERT_TRUE(held.IsNull());
    Input::TouchDown(0, LEFT);
    Frame();
    EXPECT_EQ(joystick->FingerID(), 0);
    Input::TouchMove(0, RIGHT); // slides into the pad's half: still the joystick's finger
    Frame();
    // A second move, since the first one is swallowed: had the pad taken the finger, it could now
    // report 10 pixels.
    Input::TouchMove(0, {RIGHT.x + 10, RIGHT.y});
    Frame();
    EXPECT_EQ(joystick->FingerID(), 0);
    EXPECT_EQ(pad->FingerID(), -1);
    EXPECT_EQ(pad->Move(), Vector2::Zero());
    // With the joystick gone too, the pad takes any finger in its half.
    Engine::Destroy(joystick);
    Frame();
    Frame(); // the finger rests there: the pad takes it
    EXPECT_EQ(pad->FingerID(), 0);
}
