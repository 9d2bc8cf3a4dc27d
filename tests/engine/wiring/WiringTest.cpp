/*
 * Checks the path from a raised event to a method call: a binding on a source object names an
 * event, a target path, a component type, an operation and perhaps an argument. Binding refuses
 * unknown types, unknown operations and unfit arguments at once, but a missing target is accepted
 * and looked up later, when the scene is resolved or the event is raised. Most tests press a
 * button and read the calls recorded by a door, and others raise events or invoke operations
 * directly. Further cases move, destroy or add targets, or bind again while an event is running.
 */
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/wiring/Wiring.h"
#include "tests/engine/animation/AnimTestUtil.h"

using namespace Engine;

namespace
{
/// A press of the UI button raises the click of its object.
using PressButton = Engine::UI::Button;

// Writes each call with its argument as text, so a test can compare the operation, the value and
// the order in one go. IsOpen is not registered as an operation.
class Door : public Component
{
public:
    std::vector<std::string> Calls;
    void Open() { Calls.push_back("Open"); }
    void SetLocked(bool v) { Calls.push_back(std::string("SetLocked ") + (v ? "true" : "false")); }
    void SetCount(int n) { Calls.push_back("SetCount " + std::to_string(n)); }
    void SetRatio(float r) { Calls.push_back("SetRatio " + std::to_string(r)); }
    void SetLabel(const std::string& s) { Calls.push_back("SetLabel " + s); }
    bool IsOpen() const { return !Calls.empty(); }
    // Returns a value, which a binding has no use for, and leaves no entry in Calls. It shows that
    // such a method can still be bound and counts as called.
    bool Check() { return true; }
};
// Adds nothing of its own, so an operation found on it must come from Door.
class SlidingDoor : public Door
{
};
NJ_REGISTER_TYPE(Door, "Tests.Door");
// Naming Door as the base is what lets operations registered for Door be found on this type.
NJ_REGISTER_TYPE(SlidingDoor, "Tests.SlidingDoor", Door);
// The order matters: the test of OperationsOf expects "Open" at index 0 and the int operation
// "SetCount" at index 2.
NJ_REGISTER_OPERATION(Door, "Open", &Door::Open);
NJ_REGISTER_OPERATION(Door, "SetLocked", &Door::SetLocked);
NJ_REGISTER_OPERATION(Door, "SetCount", &Door::SetCount);
NJ_REGISTER_OPERATION(Door, "SetRatio", &Door::SetRatio);
NJ_REGISTER_OPERATION(Door, "SetLabel", &Door::SetLabel);
NJ_REGISTER_OPERATION(Door, "Check", &Door::Check);

class WiringFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Scene = m_Runtime.Scenes().CreateScene("Wiring");
        m_Button = m_Scene->CreateObject("Canvas")->CreateChild("OpenButton");
        m_Press = m_Button->AddComponent<PressButton>();
        // The component is a SlidingDoor held as a Door, so a binding that names "Tests.Door" also
        // has to accept a derived type.
        m_Door = m_Scene->CreateObject("Level")->CreateChild("Door")->AddComponent<SlidingDoor>();
    }
    Runtime m_Runtime;
    Scene* m_Scene = nullptr;
    SceneObject* m_Button = nullptr;
    PressButton* m_Press = nullptr;
    Door* m_Door = nullptr;
};
} // namespace

// An operation with its argument and the exact text the door must record for it.
struct ArgumentCase
{
    const char* operation;
    WireValue argument;
    const char* call;
};

TEST_F(WiringFixture, ButtonClickCallsTheOperationWithItsArgument)
{
    // Numbers are given as doubles: 3.0 is whole and fits an int, and 0.5 is recorded as
    // "0.500000" because to_string writes six decimals.
    const std::vector<ArgumentCase> cases = {
        {"Open", {}, "Open"},
        {"SetLocked", WireValue(true), "SetLocked true"},
        {"SetCount", WireValue(3.0), "SetCount 3"},
        {"SetRatio", WireValue(0.5), "SetRatio 0.500000"},
        {"SetLabel", WireValue("north"), "SetLabel north"},
        {"SetCount", {}, "SetCount 0"}, // a missing argument is the zero value
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.operation);
        // A new button for each case carries just one binding, so a press makes one call. The
        // equal names do no harm, as the binding is put on the object itself and not found by
        // path.
        auto* obj = m_Scene->CreateObject("Button");
        auto* press = obj->AddComponent<PressButton>();
        ASSERT_TRUE(Wiring::Bind(*obj, WireEvents::CLICK, "Level/Door", "Tests.Door", k.operation, k.argument,
                                 "Scenes/Test.json"));
        // The door is shared by the cases, so the calls of the last one are dropped first.
        m_Door->Calls.clear();
        press->Press();
        ASSERT_EQ(m_Door->Calls.size(), 1u);
        EXPECT_EQ(m_Door->Calls[0], k.call);
    }
}

TEST_F(WiringFixture, OnlyTheRaisedEventCallsAndOperationsAreInherited)
{
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Door", "Tests.SlidingDoor", "Open"));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Hold", "Level/Door", "Tests.Door", "SetCount", 7));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Door", "Tests.Door", "Check"));
    // Two calls are counted, Open and Check, though only Open leaves an entry. The binding to
    // "Hold" is not run.
    EXPECT_EQ(Wiring::Raise(m_Button, "Click"), 2u);
    EXPECT_EQ(m_Door->Calls, (std::vector<std::string>{"Open"}));
    EXPECT_EQ(Wiring::Raise(m_Button, "Nothing"), 0u);
    EXPECT_EQ(Wiring::Raise(m_Scene->FindByPath("Level"), "Click"), 0u) << "an object without bindings";
}

TEST_F(WiringFixture, BindingsToAnObjectBoundBeforeItMovesKeepFindingItAndOthersWait)
{
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Door", "Tests.Door", "Open"));
    // Both this path and the next begin with the letters of "Level/Door" but name other objects,
    // so comparing by prefix alone would count three instead of one. Binding succeeds although
    // neither object exists.
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Hold", "Level/DoorFrame", "Tests.Door", "Open"));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Tap", "Level/Doorway/Handle", "Tests.Door", "Open"));
    SceneObject* door = m_Door->GetSceneObject();
    EXPECT_EQ(Wiring::BindTargetsUnder(*door), 1u) << "its own path only, not one that merely starts alike";
    // After the move the door is no longer found at "Level/Door". The click still reaches it
    // because the target was tied to the object beforehand, so that step has to come before the
    // move.
    door->SetParent(m_Scene->CreateObject("Carrier"));
    EXPECT_EQ(Wiring::Raise(m_Button, "Click"), 1u);
    EXPECT_EQ(m_Door->Calls, (std::vector<std::string>{"Open"}));
    EXPECT_EQ(Wiring::Raise(m_Button, "Hold"), 0u) << "left to resolve when used: nothing there";
}

TEST_F(WiringFixture, EmptyTargetPathMeansTheSourceObject)
{
    // A second door, on the button itself, shows which one an empty path picks.
    auto* own = m_Button->AddComponent<Door>();
    ASSERT_TRUE(Wiring::Bind(*m_Button, "TriggerEnter", "", "Tests.Door", "SetLabel", "inside"));
    auto* bindings = m_Button->GetComponent<EventBindings>();
    ASSERT_NE(bindings, nullptr);
    // No collider is needed, since the binding brings its own fixed argument and takes nothing
    // from the event.
    bindings->OnTriggerEnter(nullptr); // as the physics world reports it
    EXPECT_EQ(own->Calls, (std::vector<std::string>{"SetLabel inside"}));
}

// A binding that must be refused, with a piece of the message expected in the log.
struct BadBindingCase
{
    const char* name;
    const char* type;
    const char* operation;
    WireValue argument;
    const char* reported;
};

TEST_F(WiringFixture, BadBindingsAreReportedAndRefused)
{
    // Nothing is converted to make it fit: 2.5 is not cut to 2, and an operation without
    // parameters refuses an argument instead of ignoring it.
    const std::vector<BadBindingCase> cases = {
        {"UnknownOperation", "Tests.Door", "Slam", {}, "unknown operation 'Slam'"},
        {"UnknownType", "Tests.Portal", "Open", {}, "unknown component type 'Tests.Portal'"},
        {"TextForInt", "Tests.Door", "SetCount", WireValue("three"), "cannot take \"three\""},
        {"FractionForInt", "Tests.Door", "SetCount", WireValue(2.5), "cannot take 2.5"},
        {"ArgumentForNone", "Tests.Door", "Open", WireValue(true), "cannot take true"},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        AnimTest::LogCapture log;
        EXPECT_FALSE(Wiring::Bind(*m_Button, "Click", "Level/Door", k.type, k.operation, k.argument,
                                  "Scenes/Bad.json"));
        EXPECT_TRUE(log.Contains("Scenes/Bad.json")) << (log.Lines.empty() ? "" : log.Lines[0]);
        EXPECT_TRUE(log.Contains(k.reported)) << (log.Lines.empty() ? "" : log.Lines[0]);
    }
    // Added to the same button after the five refusals, so exactly one call shows that none of
    // them left a binding behind.
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Door", "Tests.Door", "Open"));
    m_Press->Press();
    EXPECT_EQ(m_Door->Calls.size(), 1u) << "the good binding still works";
}

TEST_F(WiringFixture, MissingTargetsAreReportedWhenTheSceneResolves)
{
    // The three bindings differ only in their target: no such object, an object without a door,
    // and a proper one. Each is accepted, because type and operation are known; the first two are
    // counted when the scene is resolved.
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Gate", "Tests.Door", "Open", {}, "Scenes/Level.json"));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Canvas", "Tests.Door", "Open", {}, "Scenes/Level.json"));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Door", "Tests.Door", "Open", {}, "Scenes/Level.json"));
    AnimTest::LogCapture log;
    EXPECT_EQ(Wiring::ResolveScene(*m_Scene), 2u);
    EXPECT_TRUE(log.Contains("Scenes/Level.json"));
    EXPECT_TRUE(log.Contains("no object 'Level/Gate'"));
    EXPECT_TRUE(log.Contains("no component Tests.Door on 'Canvas'"));
    // The two unresolved bindings do not stop the third from being called.
    m_Press->Press();
    EXPECT_EQ(m_Door->Calls.size(), 1u);

    // The target may appear later; the binding then finds it.
    auto* gate = m_Scene->FindByPath("Level")->CreateChild("Gate")->AddComponent<Door>();
    m_Press->Press();
    EXPECT_EQ(gate->Calls.size(), 1u);
}

TEST_F(WiringFixture, DestroyedTargetsAreSkippedAndReplacementsFound)
{
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Door", "Tests.Door", "Open"));
    // Pressing once lets the binding find the door before it is destroyed, so the test covers a
    // target already found and not just a path never looked up.
    m_Press->Press();
    Destroy(m_Door->GetSceneObject());
    m_Runtime.Tick(1.0f / 60.0f);
    AnimTest::LogCapture log;
    EXPECT_EQ(Wiring::Raise(m_Button, "Click"), 0u);
    // The replacement stands at the same path, and as a plain Door it also fits the type the
    // binding names.
    auto* again = m_Scene->FindByPath("Level")->CreateChild("Door")->AddComponent<Door>();
    m_Press->Press();
    EXPECT_EQ(again->Calls.size(), 1u);
}

/// An operation that adds bindings while its event is being raised.
class Rewirer : public Component
{
public:
    int Calls = 0;
    void Rewire()
    {
        ++Calls;
        // Each call adds one more binding equal to the one that is running; the empty path leads
        // back to the same object. Equal bindings are kept side by side, not merged.
        Wiring::Bind(*GetSceneObject(), "Click", "", "Tests.Rewirer", "Rewire");
    }
};
NJ_REGISTER_TYPE(Rewirer, "Tests.Rewirer");
NJ_REGISTER_OPERATION(Rewirer, "Rewire", &Rewirer::Rewire);

TEST_F(WiringFixture, BindingsAddedDuringARaiseWaitForTheNextOne)
{
    auto* r = m_Button->AddComponent<Rewirer>();
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "", "Tests.Rewirer", "Rewire"));
    m_Press->Press();
    EXPECT_EQ(r->Calls, 1);
    m_Press->Press();
    // The first press runs one binding and leaves two; the second runs those two, giving 1 + 2 = 3
    // calls and four bindings. If new bindings ran in the same raise, each would add another and
    // the raise would not end.
    EXPECT_EQ(r->Calls, 3);
}

TEST(Operations, InvokeByNameOnAnObject)
{
    Runtime rt;
    auto* obj = rt.Scenes().CreateScene("S")->CreateObject("O");
    auto* door = obj->AddComponent<SlidingDoor>();
    EXPECT_TRUE(Wiring::Invoke(*door, "SetLabel", "x"));
    // A number is not turned into text, so the call is refused and Calls gets no entry.
    EXPECT_FALSE(Wiring::Invoke(*door, "SetLabel", 3));
    EXPECT_FALSE(Wiring::Invoke(*door, "Nope"));
    // Needs only the object and the operation's name, and returns how many calls were made.
    EXPECT_EQ(Wiring::InvokeOnObject(*obj, "Open"), 1u);
    EXPECT_EQ(door->Calls, (std::vector<std::string>{"SetLabel x", "Open"}));
    auto ops = OperationRegistry::Instance().OperationsOf(typeid(Door));
    // A lower bound, so registering further operations after the present six does not break the
    // test; the indices below depend on the order of registration.
    ASSERT_GE(ops.size(), 6u);
    EXPECT_EQ(ops[0]->Name, "Open");
    EXPECT_EQ(ops[2]->Param(), EOperationParam::Int);
}

TEST_F(WiringFixture, EngineComponentsExposeTheirCommonOperations)
{
    auto* fx = m_Scene->CreateObject("Fx");
    auto* particles = fx->AddComponent<ParticleSystem>();
    // Not playing on its own and stopped as well, so that only the button press can account for it
    // playing later.
    particles->SetPlayOnAwake(false);
    particles->Stop();
    auto* portal = fx->AddComponent<OcclusionPortal>();
    auto* animator = fx->AddComponent<Animator>();
    AnimatorController c;
    AnimatorControllerParameter open;
    open.m_Name = "Open";
    open.m_Type = EAnimatorControllerParameterType::Trigger;
    c.m_Parameters.push_back(open);
    // Done while the controller can still be changed, as the animator then gets it as a shared
    // const object.
    c.Prepare("test");
    animator->SetController(std::make_shared<const AnimatorController>(std::move(c)));

    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Fx", "Engine.ParticleSystem", "Play"));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Fx", "Engine.OcclusionPortal", "SetOpen", false));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Fx", "Engine.Animator", "SetTrigger", "Open"));
    ASSERT_TRUE(Wiring::Bind(*m_Button, "Click", "Level/Door", "Tests.SlidingDoor", "SetEnabled", false))
        << "every component has SetEnabled, through a base that is not registered";
    // One press runs four bindings on four different components, with no argument, a bool, a text
    // and again a bool.
    m_Press->Press();
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_FALSE(portal->Open());
    // Read straight after the press, with no frame run in between.
    EXPECT_TRUE(animator->GetTrigger("Open"));
    EXPECT_FALSE(m_Door->Enabled());
}
