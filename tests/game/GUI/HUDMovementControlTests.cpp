// The movement and action controls and the player status panel, on a stand-in HUD without a mission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/serialization/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDPlayerControl.h"
#include "game/GUI/HUD/HUDSmallControls.h"
#include "game/GUI/Views/InventoryView.h"
#include "game/Gameplay/InteractiveObjects/ISnakeCamTarget.h"
#include "game/Gameplay/Objects/BearTrap.h"
#include "game/Input/TouchJoystick.h"
#include "game/Settings/ItemSettings.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/GUI/GUITestSupport.h"

using namespace Game::GUI;
using Game::MessageID;
using Game::Messages;

namespace
{

struct SnakeTarget : Engine::Component, Game::Gameplay::ISnakeCamTarget
{
    // Can is set by the test and answers whether the camera may be offered. Active changes through
    // Activate and Deactivate, so it shows which of the two a press reached. The player argument
    // is ignored, so no player has to exist.
    bool Can = false, Active = false;
    bool IsSnakeCamActive() const override { return Active; }
    bool CanSnakeCam(Game::Gameplay::Player*) const override { return Can; }
    void Activate(Game::Gameplay::Player*) override { Active = true; }
    void Deactivate(Game::Gameplay::Player*) override { Active = false; }
};

/// Notes, when the pause request arrives, how many one-shots the frontend has played.
struct PauseListener : Engine::Object
{
    Engine::AudioSource* Source = nullptr;
    int Requests = 0;
    // Taken inside the callback, because a count read after the press could not tell whether the
    // click came before or after the request.
    size_t ShotsAtRequest = 0;
    void On(Engine::Object*, const std::any&)
    {
        ++Requests;
        ShotsAtRequest = Source->OneShotCount();
    }
};

// The members below are initialised in declaration order, scene from runtime and ui from scene, so
// that order must stay. They are ready before the constructor body adds components to ui.
class Controls : public ::testing::Test
{
protected:
    Controls()
    {
        Messages::Initialize();
        Engine::UI::Display::SetSize(1920, 1080);
        ui->AddComponent<Engine::UI::RectTransform>();
        ui->AddComponent<Engine::UI::Canvas>();
        audio = ui->AddComponent<Engine::AudioSource>();
        frontend = ui->AddComponent<Frontend>();
    }
    // The destructor body runs before the members are destroyed, so messaging is shut down while
    // the runtime and its objects still exist.
    ~Controls() override { Messages::Deinitialize(); }
    void Step(int frames = 1, float dt = 1.0f / 64) { GUITest::Step(runtime, frames, dt); }
    Engine::SceneObject* Child(Engine::SceneObject* parent, const char* name, bool active = true)
    {
        Engine::SceneObject* o = parent->CreateChild(name);
        o->AddComponent<Engine::UI::RectTransform>();
        o->SetActive(active);
        return o;
    }
    // The control component is added while its object has no children yet. Tests therefore create
    // the children afterwards and call frontend->Initialize last.
    template <class T> T* Control(const char* name)
    {
        Engine::SceneObject* o = Child(ui, name);
        return o->AddComponent<T>();
    }

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
    Engine::SceneObject* ui = scene->CreateObject("Screen");
    Engine::AudioSource* audio = nullptr;
    Frontend* frontend = nullptr;
    GUITest::FakeScene fake;
};

} // namespace

// One control is configured three times in a row, so a case also checks that nothing of the
// previous behaviour is left over.
TEST_F(Controls, TheJoystickSitsInItsCornerAndFollowsTheFingerByBehaviour)
{
    auto* visual = Control<HUDJoystickControl>("Joystick");
    visual->GetComponent<Engine::UI::RectTransform>()->SetSizeDelta({200, 200});
    Engine::SceneObject* pivot = Child(visual->GetSceneObject(), "ImagePivot");
    // Anchors from corner to corner with no size delta stretch the pivot over its parent, so it is
    // 200 wide and the radius is 200 / 2 - 10 = 90.
    pivot->GetComponent<Engine::UI::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    pivot->GetComponent<Engine::UI::RectTransform>()->SetSizeDelta({0, 0});
    pivot->AddComponent<Engine::UI::Image>();
    Engine::SceneObject* thumb = Child(visual->GetSceneObject(), "ImageThumb");
    auto* thumbImage = thumb->AddComponent<Engine::UI::Image>();
    auto* stick = scene->CreateObject("Stick")->AddComponent<Game::InputModule::TouchJoystick>();
    frontend->Initialize(&fake);
    Engine::UI::RectTransform* rect = visual->GetComponent<Engine::UI::RectTransform>();

    struct Case
    {
        Game::InputModule::EBehaviour behaviour;
        bool left;
        bool active;
        bool visibleAtRest;
        // True when the control is expected to move to where the touch began, false when it stays
        // in its corner.
        bool followsFinger;
    } cases[] = {
        {Game::InputModule::EBehaviour::Dynamic, true, true, false, true},
        {Game::InputModule::EBehaviour::Static, false, true, true, false},
        {Game::InputModule::EBehaviour::Hidden, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.behaviour));
        // A hidden stick leaves the object inactive, so it is switched on again here and the rows
        // can stand in any order.
        visual->GetSceneObject()->SetActive(true);
        visual->Configure(stick, c.behaviour, c.left);
        EXPECT_EQ(rect->AnchorMin(), (Engine::Vector2{c.left ? 0.0f : 1.0f, 0}));
        // The rest position lies 100 in from the corner on both axes, half the control's size of
        // 200. On the right side x is counted from the right edge and turns negative.
        EXPECT_EQ(rect->AnchoredPosition(), (Engine::Vector2{c.left ? 100.0f : -100.0f, 100}));
        EXPECT_FLOAT_EQ(visual->Radius(), 90) << "half the pivot's width less 10";
        EXPECT_EQ(visual->GetSceneObject()->ActiveSelf(), c.active);
        EXPECT_EQ(thumbImage->Enabled(), c.visibleAtRest);
        if (!c.active) continue;

        Engine::Touch touch;
        touch.Position = {700, 300};
        stick->OnTouchBegin(touch);
        touch.Position = {800, 300};
        // The finger goes from x 700 to 800, which gives the stick a move to the right while the
        // touch keeps its starting point.
        stick->OnTouchMove(touch, {100, 0});
        Step();
        EXPECT_TRUE(thumbImage->Enabled()) << "visible while used";
        // The thumb's offset is the stick's own move value scaled by the radius. Reading Move()
        // keeps the check independent of how the stick turns 100 pixels into that value.
        EXPECT_NEAR(thumb->GetComponent<Engine::UI::RectTransform>()->AnchoredPosition().x,
                    stick->Move().x * 90, 1e-3f);
        const Engine::Vector3 at = rect->Position();
        // The comparison uses the start of the touch, not the finger's present x of 800: a dynamic
        // stick stands where the finger came down and the thumb alone shows the movement.
        EXPECT_EQ(at.x == 700 && at.y == 300, c.followsFinger);
        stick->OnTouchEnd(touch);
        Step();
        EXPECT_EQ(rect->AnchoredPosition(), (Engine::Vector2{c.left ? 100.0f : -100.0f, 100})) << "back at rest";
        EXPECT_EQ(thumb->GetComponent<Engine::UI::RectTransform>()->AnchoredPosition(), Engine::Vector2::Zero());
        EXPECT_EQ(thumbImage->Enabled(), c.visibleAtRest);
    }
}

TEST_F(Controls, TheSnakeCameraButtonHidesItselfWithoutTheToolAndTogglesTheShade)
{
    auto* snake = Control<HUDSnakeCamControl>("SnakeCam");
    Engine::SceneObject* button = Child(snake->GetSceneObject(), "Button");
    button->AddComponent<Engine::UI::Image>();
    button->AddComponent<Engine::UI::Button>();
    Engine::SceneObject* shade = Child(ui, "Shade", false);
    // The shade lies beside the control under the screen, not among its children, so it is handed
    // over explicitly.
    snake->SetSpyShade(shade);
    auto* door = scene->CreateObject("Door")->AddComponent<SnakeTarget>();
    frontend->Initialize(&fake);

    // A std::any gives its value back only under the exact stored type, so the door is cast to the
    // interface pointer before it is wrapped. A plain SnakeTarget pointer would be a different
    // type.
    snake->Show(std::any(static_cast<Game::Gameplay::ISnakeCamTarget*>(door)));
    EXPECT_FALSE(snake->GetSceneObject()->ActiveSelf()) << "no tool";
    door->Can = true;
    // The first Show switched the control off, so the same door is shown again once its answer has
    // changed.
    snake->Show(std::any(static_cast<Game::Gameplay::ISnakeCamTarget*>(door)));
    EXPECT_TRUE(snake->GetSceneObject()->ActiveSelf());
    snake->Button()->Press();
    EXPECT_TRUE(door->Active);
    EXPECT_TRUE(shade->ActiveSelf());
    // The same button ends the camera: the second press must undo both effects of the first, on
    // the door and on the shade.
    snake->Button()->Press();
    EXPECT_FALSE(door->Active);
    EXPECT_FALSE(shade->ActiveSelf());
}

TEST_F(Controls, PauseClicksBeforeItAsksForThePauseMenu)
{
    Engine::AudioClip click;
    click.m_Name = "Sfx/Click";
    click.m_Length = 0.1f;
    // The clip is registered under the same name that the frontend receives as its click sound on
    // the next line.
    Engine::AudioClips::Add(click);
    frontend->SetClickSound("Sfx/Click");
    auto* pause = Control<HUDPauseControl>("Pause");
    Engine::SceneObject* button = Child(pause->GetSceneObject(), "Button");
    button->AddComponent<Engine::UI::Image>();
    button->AddComponent<Engine::UI::Button>();
    frontend->Initialize(&fake);
    PauseListener listener;
    listener.Source = frontend->AudioSource();
    ASSERT_NE(listener.Source, nullptr);
    Messages::Subscribe(MessageID::HUD::PauseMenuRequest, &listener, &PauseListener::On);
    // Counted after Initialize and just before the press, so one-shots played during the setup do
    // not matter.
    const size_t before = listener.Source->OneShotCount();
    pause->Button()->Press();
    EXPECT_EQ(listener.Requests, 1);
    EXPECT_EQ(listener.ShotsAtRequest, before + 1) << "the click sounds first";
    // The listener lives on the stack and is gone before the fixture shuts messaging down, so it
    // has to be unsubscribed here. The assertion that can leave the test early stands before the
    // subscription.
    Messages::Unsubscribe(MessageID::HUD::PauseMenuRequest, &listener, &PauseListener::On);
}

TEST_F(Controls, TheTrapEscapeBarFillsWhileHeldAndFallsBackWhenReleased)
{
    auto* escape = Control<HUDTrapEscapeControl>("TrapEscape");
    Engine::SceneObject* progress = Child(escape->GetSceneObject(), "Progress");
    auto* bar = progress->AddComponent<Engine::UI::Image>();
    frontend->Initialize(&fake);
    // Hidden first, so that the active state checked below can only come from TrapTriggered.
    escape->Hide();
    Engine::SceneObject* trapObject = scene->CreateObject("Trap");
    auto* trap = trapObject->AddComponent<Game::Gameplay::BearTrap>();
    trap->Spawn(); // out for its 30 s
    Engine::UI::PointerEventData e;

    escape->TrapTriggered(trap);
    EXPECT_TRUE(escape->GetSceneObject()->ActiveSelf());
    Step(10, 0.1f);
    EXPECT_EQ(escape->RemainingDisarmTime(), HUDTrapEscapeControl::NOT_STARTED) << "idle until pressed";
    escape->OnPointerDown(e);
    Step(15, 0.1f); // held half of the 3 s
    // 15 steps of 0.1 s are 1.5 s of the 3 s, so the bar reads 0.5. One step is worth about 0.033
    // of the bar, and the tolerance of 0.04 covers one step more or less.
    EXPECT_NEAR(bar->FillAmount(), 0.5f, 0.04f);
    escape->OnPointerUp(e);
    Step(5, 0.1f);
    // Half a second of release takes 1.5 s back to 1 s, a third of the bar.
    EXPECT_NEAR(bar->FillAmount(), 1.0f / 3, 0.04f) << "falls back at the same rate";
    escape->OnPointerDown(e);
    // About 2 s are still missing, and the 2.5 s held here leave a margin for the steps' rounding.
    Step(25, 0.1f);
    EXPECT_FALSE(trapObject->ActiveSelf()) << "despawned: the player is free";
    EXPECT_FALSE(escape->GetSceneObject()->ActiveSelf());
}

TEST_F(Controls, TheBuyButtonShowsItsDisabledImageWhileNotInteractable)
{
    auto* buy = Control<HUDBuyButton>("Buy");
    Engine::SceneObject* button = Child(buy->GetSceneObject(), "Button");
    button->AddComponent<Engine::UI::Image>();
    button->AddComponent<Engine::UI::Button>();
    Engine::SceneObject* icon = Child(button, "Image");
    icon->AddComponent<Engine::UI::Image>();
    // The text sits below the icon, two levels under the button. The check after Initialize proves
    // that the control found it there.
    Child(icon, "Text")->AddComponent<Engine::UI::Text>();
    Engine::SceneObject* disabled = Child(button, "ImageDisabled", false);
    frontend->Initialize(&fake);
    ASSERT_NE(buy->Text(), nullptr);
    buy->SetInteractable(false);
    EXPECT_TRUE(disabled->ActiveSelf());
    EXPECT_FALSE(buy->Interactable());
    buy->SetInteractable(true);
    EXPECT_FALSE(disabled->ActiveSelf());
    buy->SetIcon("UI/Ring");
    EXPECT_EQ(buy->Icon(), "UI/Ring");
}

// ---- the player status panel ----

namespace
{

// The panel's children carry the names that its accessors are expected to find, so they must exist
// before Initialize. The inventory view starts inactive to let the tap test see it open, and the
// panel is shown last because amounts that arrive while it is hidden are queued.
class Panel : public Controls
{
protected:
    Panel()
    {
        panel = Control<HUDPlayerControl>("Player");
        Engine::SceneObject* frame = Child(panel->GetSceneObject(), "FramePlayer");
        frame->AddComponent<Engine::UI::Image>();
        frame->AddComponent<Engine::UI::Button>();
        Child(frame, "ImagePlayer")->AddComponent<Engine::UI::Image>();
        Child(frame, "FrameAlarm")->AddComponent<Engine::UI::Image>();
        Child(panel->GetSceneObject(), "TextCurrent")->AddComponent<Engine::UI::Text>();
        Child(panel->GetSceneObject(), "TextMoneyAdded")->AddComponent<Engine::UI::Text>();
        Child(panel->GetSceneObject(), "ImageInventoryItem")->AddComponent<Engine::UI::Image>();
        Engine::SceneObject* view = Child(ui, "Inventory", false);
        view->AddComponent<InventoryView>();
        frontend->Initialize(&fake);
        panel->Show();
    }
    void Collect(int amount) { Messages::Send(MessageID::Chest::Collected, nullptr, std::any(amount)); }
    float Scale(const Engine::Component* c) const { return c->GetTransform().LocalScale().x; }

    HUDPlayerControl* panel = nullptr;
};

} // namespace

TEST_F(Panel, AmountsReadWithDotsBetweenThousands)
{
    Messages::Send(MessageID::Player::Spawned, nullptr);
    EXPECT_EQ(panel->TextCurrent()->String(), "0");
    struct Case
    {
        int amount;
        // The dots are counted from the right: 1234567 gives 1.234.567, 1000 keeps its three
        // zeros, and 7 has no dot at all.
        const char* text;
    } cases[] = {{1500, "+1.500"}, {1000, "+1.000"}, {1234567, "+1.234.567"}, {7, "+7"}};
    for (const Case& c : cases)
    {
        // No frame is stepped between the amounts, so on a visible panel a new amount must replace
        // the text at once.
        Collect(c.amount);
        EXPECT_EQ(panel->TextMoneyAdded()->String(), c.text);
    }
    Collect(0);
    EXPECT_EQ(panel->TextMoneyAdded()->String(), "+7") << "nothing for 0";
}

TEST_F(Panel, APopShrinksFromFourTimesInAFifteenthOfASecondHoldsAndFades)
{
    Collect(1500);
    Engine::UI::Text* money = panel->TextMoneyAdded();
    EXPECT_TRUE(money->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(Scale(money), 4);
    // Five steps make 0.15 s, well past the fifteenth of a second (about 0.067 s) that the
    // shrinking takes.
    Step(5, 0.03f); // 0.15 s
    EXPECT_FLOAT_EQ(Scale(money), 1);
    // 95 more steps bring the total to 3 s, just before the hold ends, so the colour must still be
    // opaque.
    Step(95, 0.03f); // 3 s of hold
    EXPECT_FLOAT_EQ(money->GetColor().a, 1);
    Step(20, 0.03f);
    EXPECT_LT(money->GetColor().a, 0.6f) << "fading by the frame time";
    // The two runs of 20 steps end at 3.6 s and 4.2 s: first partly faded, then switched off.
    Step(20, 0.03f);
    EXPECT_FALSE(money->GetSceneObject()->ActiveSelf()) << "gone once transparent";

    // The icon holds 2 s.
    Game::Settings::InventoryItemSettings key;
    key.m_FullID = "InventoryItem.Key";
    key.m_Icon.SetPath("UI/Circle");
    Messages::Send(MessageID::Player::InventoryItemTaken, nullptr, &key);
    Engine::UI::Image* icon = panel->ImageInventoryItem();
    EXPECT_EQ(icon->Sprite(), "UI/Circle");
    // 72 steps are 2.16 s, where the icon is still opaque. The ten that follow reach 2.46 s,
    // inside its fade.
    Step(72, 0.03f);
    EXPECT_FLOAT_EQ(icon->GetColor().a, 1);
    Step(10, 0.03f);
    EXPECT_LT(icon->GetColor().a, 1);
}

TEST_F(Panel, PopsWhileHiddenWaitAndComeOutOnceASecondAfterTheShow)
{
    // This amount comes while the panel is shown and starts at once, so it is not among the two
    // counted in the queue below.
    Collect(100);
    Step(2);
    panel->Hide();
    EXPECT_FALSE(panel->TextMoneyAdded()->GetSceneObject()->ActiveSelf()) << "a cut-off pop hides its graphic";
    Collect(200);
    Collect(300);
    EXPECT_EQ(panel->QueuedMoney(), 2u);
    panel->Show();
    // 66 frames are 1.03 s, just past the first second, and release 200 alone. The 64 after them
    // pass the second mark at 2.03 s and release 300, so the queue empties in order of arrival.
    Step(66, 1.0f / 64);
    EXPECT_EQ(panel->QueuedMoney(), 1u) << "one a second";
    EXPECT_EQ(panel->TextMoneyAdded()->String(), "+200");
    Step(64, 1.0f / 64);
    EXPECT_EQ(panel->QueuedMoney(), 0u);
    EXPECT_EQ(panel->TextMoneyAdded()->String(), "+300");
}

TEST_F(Panel, ATapOpensTheInventoryView)
{
    // The hint is raised first so that the tap can be seen to clear it.
    panel->ShowHint();
    Engine::UI::Button* button = panel->GetSceneObject()->FindDescendant("FramePlayer")->GetComponent<Engine::UI::Button>();
    button->Press();
    ASSERT_NE(frontend->GetView<InventoryView>(), nullptr);
    EXPECT_TRUE(frontend->GetView<InventoryView>()->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(panel->IsHintVisible());
}

TEST_F(Controls, ATrapWithoutDisarmTimeFreesThePlayerAtTheFirstPress)
{
    auto* escape = Control<HUDTrapEscapeControl>("TrapEscape");
    auto* bar = Child(escape->GetSceneObject(), "Progress")->AddComponent<Engine::UI::Image>();
    frontend->Initialize(&fake);
    Engine::SceneObject* trapObject = scene->CreateObject("Trap");
    auto* trap = trapObject->AddComponent<Game::Gameplay::BearTrap>();
    // The duration is overwritten before Spawn and before the control hears of the trap. With no
    // time span to measure progress against, the bar must still read full.
    Engine::Json::Read(R"({"m_DisarmDuration": 0})", *trap);
    trap->Spawn();
    escape->TrapTriggered(trap);
    Engine::UI::PointerEventData e;
    escape->OnPointerDown(e);
    // A single default frame of 1/64 s after the press has to be enough to free the player.
    Step();
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1) << "bar full";
    EXPECT_FALSE(trapObject->ActiveSelf());
    EXPECT_FALSE(escape->GetSceneObject()->ActiveSelf());
}
