/*
 * Touch and mouse input is fed in through Input and run by Frame, and the tests check which
 * events, clicks, selections and value changes come out. A press goes to the widget under the
 * pointer and is remembered by pointer id, and a click follows when that pointer is released over
 * the same widget. Recorder components log the events their object receives, so that order and
 * number can be compared. Widgets are laid out before the first touch, because hits are tested
 * against their laid-out rectangles.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace UiTest
{

/// Records the events its object receives; optionally marks pointer downs used.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public ISelectHandler,
                 public IDeselectHandler
{
public:
    // The flag is logged before this handler sets it, so an entry shows what earlier handlers on
    // the object did, never this one's own mark.
    void OnPointerDown(PointerEventData& e) override
    {
        Log.push_back(e.Used() ? "down(used)" : "down");
        if (UseDown) e.Use();
    }
    void OnPointerUp(PointerEventData&) override { Log.push_back("up"); }
    void OnSelect(BaseEventData&) override { Log.push_back("select"); }
    void OnDeselect(BaseEventData&) override { Log.push_back("deselect"); }
    std::vector<std::string> Log;
    bool UseDown = false;
};

// Adds a 200x100 button around (500, 250), covering x 400 to 600 and y 200 to 300, and counts its
// clicks. Touches in the tests below are aimed inside or outside that area.
class ButtonFixture : public UiFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, ahead of the first use of m_CanvasObject.
        UiFixture::SetUp();
        m_ButtonObject = Widget(m_CanvasObject, "Play", {500, 250}, {200, 100});
        m_Button = m_ButtonObject->AddComponent<Button>();
        m_Button->OnClick().AddListener([this] { ++m_Clicks; });
        // Without this pass the first touch of a test could come before the button has its place.
        m_Canvas->UpdateLayout();
    }
    SceneObject* m_ButtonObject = nullptr;
    Button* m_Button = nullptr;
    int m_Clicks = 0;
};

TEST_F(ButtonFixture, PressHoldAndReleaseByFingerClicksOnce)
{
    // The finger id is deliberately not 0: pointers are looked up by id, and any id must work.
    Frame([] { Input::TouchDown(3, {500, 250}); });
    EXPECT_TRUE(m_Button->IsPressed());
    EXPECT_EQ(m_Button->CurrentSelectionState(), ESelectionState::Pressed);
    EXPECT_EQ(m_EventSystem->GetPointer(3)->PointerPress, m_ButtonObject);
    // Another finger landing and lifting elsewhere leaves the hold alone.
    Frame([] { Input::TouchDown(4, {10, 10}); });
    Frame([] { Input::TouchUp(4); });
    // With no new input the hold has to last. A click must come from the release, not from the
    // time held.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_TRUE(m_Button->IsPressed());
    EXPECT_EQ(m_Clicks, 0);
    Frame([] { Input::TouchUp(3); });
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_FALSE(m_Button->IsPointerDown());
    // One more frame shows that the release is not handled a second time.
    Frame();
    EXPECT_EQ(m_Clicks, 1);
}

TEST_F(ButtonFixture, ReleaseOutsideOrNonInteractableDoesNotClick)
{
    Frame([] { Input::TouchDown(0, {500, 250}); });
    // The finger leaves the button before lifting. The press began on it, but the release is
    // elsewhere, so there is no click.
    Frame([] { Input::TouchMove(0, {900, 450}); });
    Frame([] { Input::TouchUp(0); });
    EXPECT_EQ(m_Clicks, 0);

    // The touches now land and lift right on the button, so its own flag is what stops the click.
    m_Button->SetInteractable(false);
    Frame([] { Input::TouchDown(0, {500, 250}); });
    Frame([] { Input::TouchUp(0); });
    EXPECT_EQ(m_Clicks, 0);
    EXPECT_EQ(m_Button->CurrentSelectionState(), ESelectionState::Disabled);

    // A canvas group that is not interactable switches the button off too.
    m_Button->SetInteractable(true);
    // The button's flag is true again at this point, which leaves the group on its parent as the
    // sole reason for the missing click.
    m_CanvasObject->AddComponent<CanvasGroup>()->SetInteractable(false);
    Frame([] { Input::TouchDown(0, {500, 250}); });
    Frame([] { Input::TouchUp(0); });
    EXPECT_EQ(m_Clicks, 0);
}

TEST_F(ButtonFixture, TapWithinOneFrameStillPressesAndClicks)
{
    Frame(
        []
        {
            Input::TouchDown(0, {500, 250});
            Input::TouchUp(0);
        });
    // The press is handled in the first frame and the release is left for the next. Handling both
    // at once would give the button no frame in which it is seen pressed.
    EXPECT_TRUE(m_Button->IsPointerDown());
    Frame();
    EXPECT_EQ(m_Clicks, 1);
}

TEST_F(ButtonFixture, DisablingDuringAHoldEndsItWithoutARelease)
{
    // The recorder sits on the button's object and tells whether an up event was sent there.
    auto* rec = m_ButtonObject->AddComponent<Recorder>();
    Frame([] { Input::TouchDown(1, {500, 250}); });
    EXPECT_TRUE(m_Button->IsPointerDown());
    m_ButtonObject->SetActive(false);
    // The hold ends as the object is switched off, without waiting for a frame.
    EXPECT_FALSE(m_Button->IsPointerDown());
    Frame();
    m_ButtonObject->SetActive(true); // back before the finger lifts: the hold stays over
    Frame();
    Frame([] { Input::TouchUp(1); });
    EXPECT_EQ(std::count(rec->Log.begin(), rec->Log.end(), "up"), 0);
    EXPECT_EQ(m_Clicks, 0);
    EXPECT_FALSE(m_Button->IsPointerDown());

    // Switching the button itself off and on again within the hold ends it the same way.
    Frame([] { Input::TouchDown(2, {500, 250}); });
    EXPECT_TRUE(m_Button->IsPointerDown());
    // Off and on again with no frame between them, so a check once per frame would see nothing
    // amiss. The switching off itself has to end the hold.
    m_Button->SetEnabled(false);
    m_Button->SetEnabled(true);
    Frame([] { Input::TouchUp(2); });
    // The recorder stayed enabled throughout and still gets no up, so the pointer has let go of
    // the whole object and not just of the button.
    EXPECT_EQ(std::count(rec->Log.begin(), rec->Log.end(), "up"), 0);
    EXPECT_EQ(m_Clicks, 0);
    // The next press works as usual.
    Frame([] { Input::TouchDown(2, {500, 250}); });
    Frame([] { Input::TouchUp(2); });
    EXPECT_EQ(m_Clicks, 1);
}

TEST_F(ButtonFixture, ClickThatSwitchesOffTheEventSystemEndsItsPointers)
{
    // A menu button that hides the whole UI, event system included, while its click is being sent.
    m_Button->OnClick().AddListener([this] { m_EventSystem->GetSceneObject()->SetActive(false); });
    // Finger 0 lands on the button and finger 1 on empty canvas, so the event system is tracking
    // two pointers when it is switched off.
    Frame(
        []
        {
            Input::TouchDown(0, {500, 250});
            Input::TouchDown(1, {10, 10});
        });
    // Both fingers lift in one frame. The click of finger 0 switches the system off while it is
    // still working through that frame's input, so its pointers disappear during the loop over
    // them.
    Frame(
        []
        {
            Input::TouchUp(0);
            Input::TouchUp(1);
        });
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_EQ(m_EventSystem->GetPointer(0), nullptr);
    EXPECT_EQ(m_EventSystem->GetPointer(1), nullptr);
    // The button must not stay pressed, as no later release could reach it.
    EXPECT_FALSE(m_Button->IsPressed());
}

TEST_F(ButtonFixture, UsedFlagIsSharedByTheHandlersOfOneObject)
{
    auto* first = m_ButtonObject->AddComponent<Recorder>();
    auto* second = m_ButtonObject->AddComponent<Recorder>();
    // Handlers run in the order their components were added. The first marks the event, and the
    // second then finds it used.
    first->UseDown = true;
    Frame([] { Input::TouchDown(0, {500, 250}); });
    // The button selects itself on the down, so both also saw a select.
    EXPECT_EQ(first->Log, (std::vector<std::string>{"select", "down"}));
    // A used event is still delivered. The flag is information for later handlers and does not
    // stop the event.
    EXPECT_EQ(second->Log, (std::vector<std::string>{"select", "down(used)"}));
    // Each event starts unused: the up that follows is fresh.
    Frame([] { Input::TouchUp(0); });
    // The click comes even though a handler used the down.
    EXPECT_EQ(m_Clicks, 1);
}

TEST_F(ButtonFixture, ClickListenersRemovedByCodeKeepSceneWiredOnes)
{
    int wired = 0, member = 0;
    // A plain struct, not a component, so its listener is tied to the object's address and the
    // method.
    struct Receiver
    {
        int* Count;
        void OnClick() { ++*Count; }
    } receiver{&member};
    m_Button->OnClick().AddPersistentListener([&] { ++wired; });
    m_Button->OnClick().AddListener(&receiver, &Receiver::OnClick);
    // Press invokes the click from code, with no pointer or frame involved.
    m_Button->Press();
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_EQ(member, 1);
    // The same object and method pair finds the listener to remove. The two lambdas stay, so the
    // next press raises m_Clicks to 2.
    m_Button->OnClick().RemoveListener(&receiver, &Receiver::OnClick);
    m_Button->Press();
    EXPECT_EQ(member, 1);
    EXPECT_EQ(m_Clicks, 2);
    // This drops the fixture's own counting listener, while the persistent one stays. It has run
    // on all three presses, so wired is 3 and one listener is left.
    m_Button->OnClick().RemoveAllListeners();
    m_Button->Press();
    EXPECT_EQ(m_Clicks, 2);
    EXPECT_EQ(wired, 3);
    EXPECT_EQ(m_Button->OnClick().ListenerCount(), 1u);
}

/// A view that listens to a button with one of its methods.
class ClickCounter : public Component
{
public:
    void OnClicked() { ++Clicks; }
    int Clicks = 0;
};

TEST_F(ButtonFixture, MemberListenerOfADestroyedComponentIsNotCalled)
{
    auto* counter = m_Scene->CreateObject("View")->AddComponent<ClickCounter>();
    // Nothing removes this listener later. The event itself has to notice that the component is
    // gone.
    m_Button->OnClick().AddListener(counter, &ClickCounter::OnClicked);
    m_Button->Press();
    EXPECT_EQ(counter->Clicks, 1);
    Destroy(counter->GetSceneObject());
    // The frame lets the destruction finish before the button is pressed again.
    Frame();
    m_Button->Press();
    // The counter can't be read any more, so the check is that the press ran without calling it
    // and still reached the fixture's listener.
    EXPECT_EQ(m_Clicks, 2);
}

TEST_F(ButtonFixture, SelectionFollowsPressesAndCode)
{
    auto* recA = m_ButtonObject->AddComponent<Recorder>();
    // This button covers x 50 to 150 and y 50 to 150, well apart from the first one.
    SceneObject* other = Widget(m_CanvasObject, "Other", {100, 100}, {100, 100});
    other->AddComponent<Button>();
    auto* recB = other->AddComponent<Recorder>();
    m_Canvas->UpdateLayout();

    Frame([] { Input::TouchDown(0, {500, 250}); });
    Frame([] { Input::TouchUp(0); });
    // Lifting the finger does not end the selection.
    EXPECT_EQ(m_EventSystem->CurrentSelected(), m_ButtonObject);
    EXPECT_TRUE(m_Button->HasSelection());

    Frame([] { Input::TouchDown(0, {100, 100}); });
    Frame([] { Input::TouchUp(0); });
    EXPECT_EQ(m_EventSystem->CurrentSelected(), other);
    // Selecting the other button sends one deselect to the old object and one select to the new.
    EXPECT_EQ(std::count(recA->Log.begin(), recA->Log.end(), "deselect"), 1);
    EXPECT_EQ(std::count(recB->Log.begin(), recB->Log.end(), "select"), 1);

    // Selection from code sends the same pair of events as a press, at once and without a frame.
    m_EventSystem->SetSelected(m_ButtonObject);
    EXPECT_EQ(std::count(recB->Log.begin(), recB->Log.end(), "deselect"), 1);
    EXPECT_EQ(std::count(recA->Log.begin(), recA->Log.end(), "select"), 2);
    m_EventSystem->SetSelected(m_ButtonObject); // the same selection again sends nothing
    EXPECT_EQ(std::count(recA->Log.begin(), recA->Log.end(), "select"), 2);

    // A press on nothing selectable clears the selection.
    Frame([] { Input::TouchDown(0, {900, 50}); });
    // The down is enough to clear it. The finger has not been lifted yet.
    EXPECT_EQ(m_EventSystem->CurrentSelected(), nullptr);
    EXPECT_EQ(std::count(recA->Log.begin(), recA->Log.end(), "deselect"), 2);
}

// A mission scene and its additive screen scene each bring an event system: a tap is still one
// click, processed by the one enabled last, which also holds the one selection.
TEST_F(ButtonFixture, OnlyTheCurrentEventSystemProcessesInputAndHoldsTheSelection)
{
    std::vector<std::string> warnings;
    // The sink is set before the second system exists, so the warning it causes is caught. It
    // writes to a local vector by reference, which is why the sink is replaced at the end.
    Log::SetSink(
        [&](ELogLevel level, std::string_view m)
        {
            if (level == ELogLevel::Warning) warnings.emplace_back(m);
        });
    Scene* screen = m_Runtime.Scenes().CreateScene("InGameScreen");
    // Enabled after the fixture's system, this one becomes the current one, although it lives in
    // another scene.
    auto* second = screen->CreateObject("ScreenEventSystem")->AddComponent<EventSystem>();
    Frame();
    EXPECT_EQ(EventSystem::Current(), second);
    // Down and up go in separate frames, so a tap is complete when this returns.
    auto tap = [this]
    {
        Frame([] { Input::TouchDown(0, {500, 250}); });
        Frame([] { Input::TouchUp(0); });
    };
    tap();
    // Two systems handling the same tap would have counted 2.
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_EQ(second->CurrentSelected(), m_ButtonObject);
    EXPECT_EQ(m_EventSystem->CurrentSelected(), nullptr);

    // Switched off and on again, the second system is not reported again.
    second->SetEnabled(false);
    // The selection moves to the system that takes over as soon as the other is disabled, and
    // moves back when that one is enabled again.
    EXPECT_EQ(m_EventSystem->CurrentSelected(), m_ButtonObject);
    second->SetEnabled(true);
    EXPECT_EQ(second->CurrentSelected(), m_ButtonObject);
    tap();
    EXPECT_EQ(m_Clicks, 2);
    // The second enabling leads to the same state of two systems but adds no warning. The text
    // names the object, so the extra system can be found.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'ScreenEventSystem'"), std::string::npos) << warnings[0];

    // With the screen's system gone the first one takes over.
    Destroy(second->GetSceneObject());
    // After this frame the destroyed system no longer counts, and the first one is current without
    // being enabled again.
    Frame();
    EXPECT_EQ(EventSystem::Current(), m_EventSystem);
    tap();
    EXPECT_EQ(m_Clicks, 3);
    Log::SetSink({});
}

TEST_F(ButtonFixture, MouseLeftButtonClicks)
{
    // Position and button change in the same frame, and the press still has to land at the new
    // position. Button 0 is the left one.
    Frame(
        []
        {
            Input::SetMousePosition({500, 250});
            Input::SetMouseButton(0, true);
        });
    Frame([] { Input::SetMouseButton(0, false); });
    EXPECT_EQ(m_Clicks, 1);
}

TEST_F(UiFixture, ToggleAndSliderValues)
{
    SceneObject* t = Widget(m_CanvasObject, "Toggle", {100, 100}, {50, 50});
    auto* toggle = t->AddComponent<Toggle>();
    std::vector<bool> changes;
    toggle->OnValueChanged().AddListener([&](bool v) { changes.push_back(v); });
    SceneObject* s = Widget(m_CanvasObject, "Slider", {500, 250}, {200, 20});
    auto* slider = s->AddComponent<Slider>();
    std::vector<float> values;
    slider->OnValueChanged().AddListener([&](float v) { values.push_back(v); });
    m_Canvas->UpdateLayout();

    Frame([] { Input::TouchDown(0, {100, 100}); });
    Frame([] { Input::TouchUp(0); });
    // A new toggle is on, so the first tap switches it off.
    EXPECT_FALSE(toggle->IsOn());
    // The silent setter brings it back on, and SetIsOn(true) then finds nothing to change. The
    // list therefore still holds just the false from the tap.
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(true);
    EXPECT_EQ(changes, std::vector<bool>{false});

    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    // Values are limited to the range: 12 becomes 10.
    slider->SetValue(12);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
    // Pressing three quarters along the bar sets 7.5, rounded to a whole number.
    Frame([] { Input::TouchDown(0, {550, 250}); });
    // The bar runs from x = 400 to 600, so x = 550 is 150 / 200 = 0.75 of it, or 7.5 on the range
    // 0 to 10, rounded up to 8.
    EXPECT_FLOAT_EQ(slider->Value(), 8);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.8f);
    // Listeners get the value after limiting and rounding, 10 for 12 and 3 for 3.4. Setting the
    // range and the whole-number mode sent nothing.
    EXPECT_EQ(values, (std::vector<float>{10, 3, 8}));
}

} // namespace UiTest

namespace UiTest
{

// Logs enter and exit together with the object's name, so an event delivered to the wrong widget
// would show in the text.
class HoverRecorder : public Component, public IPointerEnterHandler, public IPointerExitHandler
{
public:
    void OnPointerEnter(PointerEventData&) override { Log.push_back("enter " + Name()); }
    void OnPointerExit(PointerEventData&) override { Log.push_back("exit " + Name()); }
    std::vector<std::string> Log;
};

TEST_F(UiFixture, EnterAndExitFollowAFingerAcrossNestedWidgets)
{
    SceneObject* panel = Widget(m_CanvasObject, "Panel", {500, 250}, {400, 400});
    // The panel's bottom-left corner is (300, 50), which puts A around (400, 250) and B around
    // (600, 250), with a gap between them.
    SceneObject* a = Widget(panel, "A", {100, 200}, {100, 100});
    SceneObject* b = Widget(panel, "B", {300, 200}, {100, 100});
    auto* hp = panel->AddComponent<HoverRecorder>();
    auto* ha = a->AddComponent<HoverRecorder>();
    auto* hb = b->AddComponent<HoverRecorder>();
    m_Canvas->UpdateLayout();

    Frame([] { Input::TouchDown(0, {400, 250}); }); // on A, inside the panel
    Frame([] { Input::TouchMove(0, {600, 250}); }); // on B, still inside the panel
    Frame([] { Input::TouchUp(0); });
    // Going from A to B leaves one child for another, so the panel sees neither an exit nor a
    // second enter. Its exit comes when the finger lifts.
    EXPECT_EQ(hp->Log, (std::vector<std::string>{"enter Panel", "exit Panel"}));
    EXPECT_EQ(ha->Log, (std::vector<std::string>{"enter A", "exit A"}));
    EXPECT_EQ(hb->Log, (std::vector<std::string>{"enter B", "exit B"}));
    EXPECT_FALSE(m_EventSystem->IsPointerOverWidget(0));
}

TEST_F(UiFixture, ScrollAreaDragsItsContentWithinBounds)
{
    SceneObject* view = Widget(m_CanvasObject, "Scroll", {500, 250}, {400, 200});
    auto* scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = view->CreateChild("Content");
    auto* crt = content->AddComponent<RectTransform>();
    crt->SetAnchors({0, 0}, {0, 0});
    // Anchors and pivot at the bottom-left make x = 0 the start of the scroll. The content is 1000
    // wide in a view of 400, so it can move left by 600 at most.
    crt->SetPivot({0, 0});
    crt->SetSizeDelta({1000, 200});
    scroll->SetContent(crt);
    scroll->SetVertical(false);
    scroll->SetMovementType(EMovementType::Clamped);
    m_Canvas->UpdateLayout();
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.0f, 1e-5f);

    // Once a drag passes the threshold the content follows the finger, the crossing move included.
    Frame([] { Input::TouchDown(0, {600, 250}); });
    // A move of 20 is enough to pass the threshold and start the drag.
    Frame([] { Input::TouchMove(0, {580, 250}); });
    Frame([] { Input::TouchMove(0, {480, 250}); });
    EXPECT_TRUE(scroll->IsDragging());
    // 480 - 600 = -120. The first 20 pixels count too, or the content would trail behind the
    // finger.
    EXPECT_NEAR(crt->AnchoredPosition().x, -120.0f, 1e-3f);
    // 120 of the 600 that can be scrolled is 0.2.
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.2f, 1e-4f);
    // Dragging far past the end stops at the end.
    Frame([] { Input::TouchMove(0, {-900, 250}); });
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1.0f, 1e-4f);
    // The finger has moved 1500 to the left, but the content stops at -600, where its right edge
    // meets the view's.
    EXPECT_NEAR(crt->AnchoredPosition().x, -600.0f, 1e-3f);
    Frame([] { Input::TouchUp(0); });
    EXPECT_FALSE(scroll->IsDragging());

    // Half of 600 is 300, applied at once without a layout pass.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(crt->AnchoredPosition().x, -300.0f, 1e-3f);
}

TEST_F(UiFixture, ScrollAreaWithoutARectangleOfItsOwnStillDrags)
{
    // Put on a plain object, the scroll area has no viewport: dragging moves the content unclamped.
    SceneObject* holder = m_CanvasObject->CreateChild("Scroll");
    auto* scroll = holder->AddComponent<ScrollRect>();
    SceneObject* content = holder->CreateChild("Content");
    auto* crt = content->AddComponent<RectTransform>();
    crt->SetSizeDelta({200, 100});
    // The image gives the touch something to hit. The holder has no graphic, so the drag has to
    // find the scroll area by going up from the content.
    content->AddComponent<Image>();
    scroll->SetContent(crt);
    scroll->SetVertical(false);
    scroll->SetMovementType(EMovementType::Clamped);
    m_Canvas->UpdateLayout();

    Frame([] { Input::TouchDown(0, {500, 250}); });
    Frame([] { Input::TouchMove(0, {520, 250}); });
    Frame([] { Input::TouchMove(0, {540, 250}); });
    EXPECT_TRUE(scroll->IsDragging());
    // The finger went from 500 to 540, and the content follows by the full 40.
    EXPECT_NEAR(crt->AnchoredPosition().x, 40.0f, 1e-3f);
    Frame([] { Input::TouchUp(0); });
}

} // namespace UiTest

namespace UiTest
{

TEST_F(UiFixture, ToggleGroupKeepsOneOn)
{
    SceneObject* g = m_CanvasObject->CreateChild("Group");
    auto* group = g->AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    std::vector<std::string> changes;
    const char* names[] = {"T0", "T1", "T2"};
    for (int i = 0; i < 3; ++i)
    {
        // The toggles are centred at x = 100, 300 and 500, far enough apart for a touch to pick
        // one.
        SceneObject* o =
            Widget(m_CanvasObject, names[i], {100.0f + 200.0f * static_cast<float>(i), 100}, {100, 100});
        toggles[i] = o->AddComponent<Toggle>();
        // The state is set before joining, and silently, so the group starts with T0 as its one
        // active toggle and nothing is logged.
        toggles[i]->SetIsOnWithoutNotify(i == 0);
        toggles[i]->SetGroup(group);
        // The index is captured by value because the loop changes it, while the list is shared by
        // reference.
        toggles[i]->OnValueChanged().AddListener(
            [&changes, i](bool on)
            {
                std::string text = std::to_string(i);
                text.append(on ? " on" : " off");
                changes.push_back(text);
            });
    }
    m_Canvas->UpdateLayout();
    EXPECT_EQ(group->ActiveToggle(), toggles[0]);

    Frame([] { Input::TouchDown(0, {300, 100}); });
    Frame([] { Input::TouchUp(0); });
    EXPECT_EQ(group->ActiveToggle(), toggles[1]);
    EXPECT_FALSE(toggles[0]->IsOn());
    // The toggle that gives way reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0 off", "1 on"}));

    // A click on the toggle that is on does not switch it off unless the group allows it.
    Frame([] { Input::TouchDown(0, {300, 100}); });
    Frame([] { Input::TouchUp(0); });
    EXPECT_TRUE(toggles[1]->IsOn());
    group->SetAllowSwitchOff(true);
    // With switching off allowed, the last active toggle can go off and leave the group with none.
    toggles[1]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}

} // namespace UiTest
