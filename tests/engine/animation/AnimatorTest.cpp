/*
 * Drives Animator with small controllers built in code and checks which state each layer is in,
 * which callbacks ran and in what order. A typical test changes the data from TwoStates, hands it
 * to Make, then alternates parameter changes with whole frames. The first frame enters the default
 * state at time 0 and later frames advance it, which is why many frame counts are one higher than
 * the time they stand for. Behaviours report through one journal shared by the process, while
 * events and IK callbacks are recorded on listener components. The last tests work on the
 * controller data and its library directly.
 */
#include <gtest/gtest.h>

#include "engine/Modules.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/wiring/Wiring.h"
#include "tests/engine/animation/AnimTestUtil.h"

using namespace Engine;
using namespace AnimTest;
using PT = EAnimatorControllerParameterType;
using CM = EAnimatorConditionMode;

namespace
{
// One journal serves all behaviours, because the animator runs its own copies of them and a test
// holds no pointer to those at the start. It outlives each test, so whoever reads it has to clear
// it first.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> log;
    return log;
}

/// Writes its label and each callback to the journal.
class JournalBehaviour : public StateMachineBehaviour
{
public:
    std::string m_Label;
    int m_Updates = 0;
    // Only the label is listed as a data field. The update count is running state and is left out.
    void Reflect(FieldVisitor& v) override { NJ_FIELD(v, m_Label); }
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Journal().push_back("enter " + m_Label + " " + s.Name); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int, float) override { ++m_Updates; }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { Journal().push_back("exit " + m_Label + " " + s.Name); }
};
// The registered name is what data uses to ask for this type; the test of faulty data creates a
// behaviour through it.
NJ_REGISTER_TYPE(JournalBehaviour, "Tests.JournalBehaviour", StateMachineBehaviour);

/// Receives animation events by operation name.
class EventListener : public Component
{
public:
    std::vector<std::string> Calls;
    // The frame number is recorded so that a test can tell the exact frame in which an event
    // fired, not only that it did.
    void Step() { Calls.push_back("Step@" + std::to_string(Time::FrameCount())); }
    void Say(std::string text) { Calls.push_back("Say " + text); }
    void Aim(SceneObject* at) { Calls.push_back("Aim " + at->Name()); }
    void Show(int a, int b) { Calls.push_back("Show " + std::to_string(a) + " " + std::to_string(b)); }
};
// Events name their operation by string, so the type and each operation have to be registered
// before an event can reach them.
NJ_REGISTER_TYPE(EventListener, "Tests.EventListener");
NJ_REGISTER_OPERATION(EventListener, "Step", &EventListener::Step);
NJ_REGISTER_OPERATION(EventListener, "Say", &EventListener::Say);
NJ_REGISTER_OPERATION(EventListener, "Aim", &EventListener::Aim);
NJ_REGISTER_OPERATION(EventListener, "Show", &EventListener::Show);

// Keeps the layer index of each IK callback in the order received, so one list shows both which
// layers called and how often.
class IKListener : public Component, public IAnimatorIKListener
{
public:
    std::vector<int> Layers;
    void OnAnimatorIK(int layer) override { Layers.push_back(layer); }
};

std::unique_ptr<StateMachineBehaviour> Labelled(std::string label)
{
    auto b = std::make_unique<JournalBehaviour>();
    b->m_Label = std::move(label);
    return b;
}

constexpr float FRAME = 1.0f / 60.0f;

class AnimatorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entries from an earlier test in the same process would otherwise show up in the journal
        // comparisons.
        Journal().clear();
        m_Scene = m_Runtime.Scenes().CreateScene("AnimatorTest");
        m_Object = m_Scene->CreateObject("Model");
    }
    // Prepares the data while it can still be changed, then freezes it as shared const data and
    // hands it to a new Animator on the model object. No frame has run on return, so parameters
    // can be set before the default state is entered.
    Animator* Make(AnimatorController c)
    {
        c.Prepare("test");
        auto* a = m_Object->AddComponent<Animator>();
        a->SetController(std::make_shared<const AnimatorController>(std::move(c)));
        return a;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_Runtime.Tick(FRAME);
    }
    std::string Current(Animator* a, int layer = 0) { return a->GetCurrentStateInfo(layer).Name; }

    Runtime m_Runtime;
    Scene* m_Scene = nullptr;
    SceneObject* m_Object = nullptr;
};

// Builds one layer with Idle at index 0 and Next at index 1, both looping over one second, and a
// single transition from Idle to Next. Tests rely on these indices when they alter the result. No
// default state is named, and the tests expect the first one, Idle, to start.
AnimatorController TwoStates(PT type, std::vector<AnimatorCondition> conds)
{
    AnimatorController c;
    c.m_Parameters.push_back(Param("p", type));
    AnimatorLayer layer;
    layer.m_States.push_back(State("Idle", 1, true));
    layer.m_States.push_back(State("Next", 1, true));
    layer.m_States[0].m_Transitions.push_back(To("Next", std::move(conds)));
    c.m_Layers.push_back(std::move(layer));
    return c;
}
} // namespace

struct ConditionCase
{
    const char* name;
    PT type;
    CM mode;
    float threshold;
    float value; // set as the parameter's kind
    bool moves;
};

class AnimatorConditions : public AnimatorFixture, public ::testing::WithParamInterface<ConditionCase>
{
};

TEST_P(AnimatorConditions, TransitionFollowsCondition)
{
    const ConditionCase& k = GetParam();
    Animator* a = Make(TwoStates(k.type, {When("p", k.mode, k.threshold)}));
    switch (k.type)
    {
    case PT::Float: a->SetFloat("p", k.value); break;
    case PT::Int: a->SetInteger("p", static_cast<int>(k.value)); break;
    case PT::Bool: a->SetBool("p", k.value != 0); break;
    // A trigger can only be raised here, so a zero value means that it is left alone.
    case PT::Trigger: if (k.value != 0) a->SetTrigger("p"); break;
    }
    // One frame is enough: the default state is entered and its transition is tested within the
    // same tick, with the parameter already set.
    Frames(1);
    EXPECT_EQ(Current(a), k.moves ? "Next" : "Idle");
}

// The equal-value rows pin Greater as strict: 0.5 against 0.5 and 1 against 1 both stay in Idle.
// If and IfNot rows leave the threshold at 0, as only the truth of the parameter counts. The
// lambda turns the name field into the test's name, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimatorConditions,
    ::testing::Values(ConditionCase{"FloatGreater", PT::Float, CM::Greater, 0.5f, 0.6f, true},
                      ConditionCase{"FloatGreaterEqual", PT::Float, CM::Greater, 0.5f, 0.5f, false},
                      ConditionCase{"FloatLess", PT::Float, CM::Less, 0.5f, 0.4f, true},
                      ConditionCase{"IntEquals", PT::Int, CM::Equals, 2, 2, true},
                      ConditionCase{"IntEqualsOther", PT::Int, CM::Equals, 2, 3, false},
                      ConditionCase{"IntNotEqual", PT::Int, CM::NotEqual, 2, 3, true},
                      ConditionCase{"IntGreater", PT::Int, CM::Greater, 1, 1, false},
                      ConditionCase{"BoolIf", PT::Bool, CM::If, 0, 1, true},
                      ConditionCase{"BoolIfUnset", PT::Bool, CM::If, 0, 0, false},
                      ConditionCase{"BoolIfNot", PT::Bool, CM::IfNot, 0, 0, true},
                      ConditionCase{"Trigger", PT::Trigger, CM::If, 0, 1, true},
                      ConditionCase{"TriggerUnset", PT::Trigger, CM::If, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the parameters before any frame has run, so the defaults must be in place as soon as the
// controller is set. Names and hashes have to reach the same slot, and an unknown name reads as
// zero.
TEST_F(AnimatorFixture, ParametersStartAtDefaultsAndIgnoreWrongKinds)
{
    AnimatorController c = TwoStates(PT::Float, {When("p", CM::Greater, 1)});
    c.m_Parameters[0].m_DefaultFloat = 0.25f;
    auto flag = Param("flag", PT::Bool);
    flag.m_DefaultBool = true;
    c.m_Parameters.push_back(flag);
    Animator* a = Make(std::move(c));
    EXPECT_FLOAT_EQ(a->GetFloat("p"), 0.25f);
    EXPECT_TRUE(a->GetBool("flag"));
    EXPECT_TRUE(a->HasParameter("flag"));
    EXPECT_TRUE(a->HasParameter(Animator::StringToHash("flag")));
    EXPECT_FALSE(a->HasParameter("missing"));
    a->SetInteger("p", 3); // wrong kind: ignored
    EXPECT_FLOAT_EQ(a->GetFloat("p"), 0.25f);
    a->SetFloat(Animator::StringToHash("p"), 2.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("p"), 2.0f);
    EXPECT_EQ(a->GetInteger("missing"), 0);
}

TEST_F(AnimatorFixture, TriggerStaysPendingUntilATransitionUsesIt)
{
    // Idle -> Next needs both the trigger and the bool; Next -> Idle on the trigger alone.
    AnimatorController c = TwoStates(PT::Trigger, {When("p", CM::If), When("go", CM::If)});
    c.m_Parameters.push_back(Param("go", PT::Bool));
    // The way back needs the same trigger, so a trigger that survived the first transition would
    // send the animator straight back to Idle.
    c.m_Layers[0].m_States[1].m_Transitions.push_back(To("Idle", {When("p", CM::If)}));
    Animator* a = Make(std::move(c));
    Frames(1);
    a->SetTrigger("p");
    // The trigger is set but "go" is still false. A transition that fails on one condition must
    // not use up a trigger that met another.
    Frames(5);
    EXPECT_EQ(Current(a), "Idle");
    EXPECT_TRUE(a->GetTrigger("p"));
    a->SetBool("go", true);
    Frames(1);
    EXPECT_EQ(Current(a), "Next");
    EXPECT_FALSE(a->GetTrigger("p")) << "the transition used the trigger up";
    Frames(3);
    EXPECT_EQ(Current(a), "Next") << "a used trigger does not fire the way back";
    a->SetTrigger("p");
    // Raised and withdrawn before a frame runs, so no transition gets to see it.
    a->ResetTrigger("p");
    Frames(1);
    EXPECT_EQ(Current(a), "Next");
}

TEST_F(AnimatorFixture, ExitTimeOfAOnceOnlyState)
{
    AnimatorController c;
    AnimatorLayer layer;
    layer.m_States.push_back(State("Open", 0.5f));
    layer.m_States.push_back(State("Rest", 1));
    // Exit time is normalised: 1.0 means the end of the half-second state, which is 30 frames
    // after entry.
    layer.m_States[0].m_Transitions.push_back(ToAfter("Rest", 1.0f));
    c.m_Layers.push_back(std::move(layer));
    Animator* a = Make(std::move(c));
    Frames(1); // enters Open
    // 29 advances of 1/60 s give 0.4833 s, and 0.4833 / 0.5 = 29/30, one frame short of the exit
    // time.
    Frames(29);
    EXPECT_EQ(Current(a), "Open");
    EXPECT_NEAR(a->GetCurrentStateInfo(0).NormalizedTime, 29.0f / 30.0f, 1e-4f);
    // The end is reached on the 30th advance; the second frame leaves room for rounding in the
    // summed frame times.
    Frames(2);
    EXPECT_EQ(Current(a), "Rest");
}

TEST_F(AnimatorFixture, LoopingExitTimeIsOfferedOncePerPass)
{
    // Loop of 1 s, exit at 0.5 only while "go" holds: set after the first pass's point, so the
    // transition waits for the second pass (normalised 1.5).
    AnimatorController c = TwoStates(PT::Bool, {});
    // Replaces the unconditional transition from TwoStates, which would otherwise leave Idle at
    // once.
    c.m_Layers[0].m_States[0].m_Transitions[0] = ToAfter("Next", 0.5f, {When("p", CM::If)});
    Animator* a = Make(std::move(c));
    Frames(1);
    Frames(40); // 0.67 s in
    a->SetBool("p", true);
    // Now 50 frames after entry, at 0.83. The condition holds, but the point at 0.5 has already
    // gone by in this pass.
    Frames(10);
    EXPECT_EQ(Current(a), "Idle");
    // That makes 90 frames after entry, which is 1.5 s and the second pass's exit point.
    Frames(40); // past 1.5
    EXPECT_EQ(Current(a), "Next");
}

// Pins the exact frame of each event. Entry costs one frame without advance, so the event at 0.5 s
// falls on frame 1 + 30 = 31 and its repeat, one loop later, on frame 31 + 60 = 91.
TEST_F(AnimatorFixture, EventsFireOncePerPassAtTheirTimes)
{
    AnimatorController c;
    AnimatorLayer layer;
    layer.m_States.push_back(State("Walk", 1, true));
    AnimatorEvent e;
    e.m_Function = "Step";
    e.m_Time = 0.5f;
    layer.m_States[0].m_Events.push_back(e);
    c.m_Layers.push_back(std::move(layer));
    auto* listener = m_Object->AddComponent<EventListener>();
    Make(std::move(c));
    Frames(1);  // frame 1 enters Walk at time 0
    Frames(30); // frame 31 reaches 0.5
    ASSERT_EQ(listener->Calls.size(), 1u);
    EXPECT_EQ(listener->Calls[0], "Step@31");
    Frames(60); // frame 91 reaches 1.5
    ASSERT_EQ(listener->Calls.size(), 2u);
    EXPECT_EQ(listener->Calls[1], "Step@91");
}

// Calls Update directly with long steps, so that a single advance covers several events or several
// passes. Events in the span must still fire, each once per crossing and in order of time.
TEST_F(AnimatorFixture, EventsFireWhenAFrameJumpsPastThem)
{
    AnimatorController c;
    AnimatorLayer layer;
    layer.m_States.push_back(State("Swing", 1));
    layer.m_States.push_back(State("Spin", 1, true));
    // An event carries one basic value: operations taking a reference or several values are not called.
    for (auto [fn, t] : {std::pair{"Say", 0.75f}, std::pair{"Step", 0.25f}, std::pair{"Aim", 0.5f},
                         std::pair{"Show", 0.5f}})
    {
        // The events are added out of time order, Say at 0.75 ahead of Step at 0.25, so the order
        // of the calls shows whether they are sorted.
        AnimatorEvent e;
        e.m_Function = fn;
        e.m_Time = t;
        e.m_String = "hit";
        layer.m_States[0].m_Events.push_back(e);
    }
    c.m_Layers.push_back(std::move(layer));
    auto* listener = m_Object->AddComponent<EventListener>();
    Animator* a = Make(std::move(c));
    a->Update(0.0f);  // enters Swing
    a->Update(5.0f);  // jumps over both events and the end
    // Swing does not loop and is already past its end, so this further step must add no calls.
    a->Update(1.0f);
    ASSERT_EQ(listener->Calls.size(), 2u);
    // Only the start of the entry is compared, since Step adds the frame number, which does not
    // matter here.
    EXPECT_EQ(listener->Calls[0].rfind("Step", 0), 0u) << "in time order";
    EXPECT_EQ(listener->Calls[1], "Say hit") << "the string argument reaches a string operation";

    // A looping state jumped over three passes fires its event three times.
    AnimatorController loop;
    AnimatorLayer l2;
    l2.m_States.push_back(State("Spin", 1, true));
    AnimatorEvent e;
    e.m_Function = "Step";
    e.m_Time = 0.5f;
    l2.m_States[0].m_Events.push_back(e);
    loop.m_Layers.push_back(std::move(l2));
    // This controller does not go through Make, so it is prepared by hand before it is frozen.
    loop.Prepare("loop");
    listener->Calls.clear();
    a->SetController(std::make_shared<const AnimatorController>(std::move(loop)));
    a->Update(0.0f);
    // From 0 to 3.2 the event's points at 0.5, 1.5 and 2.5 are crossed; the next one, 3.5, is not
    // reached.
    a->Update(3.2f);
    EXPECT_EQ(listener->Calls.size(), 3u);
}

// An event can also drive an operation on another object. The binding listens on the model for
// "Animation:" plus the event's function name and passes its own argument, "ping", to Say on the
// target. The model itself has no component with a Ping operation.
TEST_F(AnimatorFixture, AnimationEventIsAWiringSource)
{
    AnimatorController c;
    AnimatorLayer layer;
    layer.m_States.push_back(State("Idle", 1, true));
    AnimatorEvent e;
    e.m_Function = "Ping";
    e.m_Time = 0.0f;
    layer.m_States[0].m_Events.push_back(e);
    c.m_Layers.push_back(std::move(layer));
    auto* target = m_Scene->CreateObject("Target")->AddComponent<EventListener>();
    ASSERT_TRUE(Wiring::Bind(*m_Object, "Animation:Ping", "Target", "Tests.EventListener", "Say", "ping"));
    Make(std::move(c));
    // The first frame enters Idle and the second makes the first advance, which is when the event
    // at time 0 counts as crossed.
    Frames(2);
    ASSERT_EQ(target->Calls.size(), 1u) << "an event at time 0 fires on the first advance";
    EXPECT_EQ(target->Calls[0], "Say ping");
}

// Behaviours of one state run in the order they were added. On a transition the old state's exits
// come before the new state's enter, all in the same frame.
TEST_F(AnimatorFixture, BehavioursEnterUpdateAndExitInOrder)
{
    AnimatorController c = TwoStates(PT::Trigger, {When("p", CM::If)});
    c.m_Layers[0].m_States[0].m_Behaviours.push_back(Labelled("a1"));
    c.m_Layers[0].m_States[0].m_Behaviours.push_back(Labelled("a2"));
    c.m_Layers[0].m_States[1].m_Behaviours.push_back(Labelled("b"));
    Animator* a = Make(std::move(c));
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter a1 Idle", "enter a2 Idle"}));
    Frames(3);
    // The list covers behaviours of states not yet entered too: two from Idle and one from Next.
    auto behaviours = a->GetBehaviours<JournalBehaviour>();
    ASSERT_EQ(behaviours.size(), 3u);
    EXPECT_EQ(behaviours[0]->m_Updates, 3) << "no update in the frame the state is entered";
    Journal().clear();
    a->SetTrigger("p");
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"exit a1 Idle", "exit a2 Idle", "enter b Next"}));
}

TEST_F(AnimatorFixture, EachAnimatorOwnsCopiesOfTheBehaviours)
{
    AnimatorController c = TwoStates(PT::Trigger, {When("p", CM::If)});
    c.m_Layers[0].m_States[0].m_Behaviours.push_back(Labelled("shared"));
    c.Prepare("test");
    auto data = std::make_shared<const AnimatorController>(std::move(c));
    auto* a = m_Object->AddComponent<Animator>();
    auto* b = m_Scene->CreateObject("Other")->AddComponent<Animator>();
    // Both animators get the same shared data. Without copies, running state such as m_Updates
    // would be mixed between them.
    a->SetController(data);
    b->SetController(data);
    JournalBehaviour* ba = a->GetBehaviour<JournalBehaviour>();
    JournalBehaviour* bb = b->GetBehaviour<JournalBehaviour>();
    ASSERT_TRUE(ba && bb);
    EXPECT_NE(ba, bb);
    // The copy must also differ from the instance inside the const data, which has to stay as it
    // was loaded.
    EXPECT_NE(ba, data->m_Layers[0].m_States[0].m_Behaviours[0].get());
    EXPECT_EQ(ba->m_Label, "shared") << "fields are copied from the data";
}

TEST_F(AnimatorFixture, PlaySwitchesAtTheNextEvaluation)
{
    AnimatorController c = TwoStates(PT::Bool, {When("p", CM::If)});
    c.m_Layers[0].m_States[1].m_Tag = "Busy";
    c.m_Layers[0].m_States[1].m_Length = 2;
    Animator* a = Make(std::move(c));
    Frames(1);
    // The third argument is the normalised start time, a quarter of the way into the two-second
    // state.
    a->Play("Next", 0, 0.25f);
    // Play only records the request, so the old state is still reported until the next frame.
    EXPECT_EQ(Current(a), "Idle");
    Frames(1);
    AnimatorStateInfo info = a->GetCurrentStateInfo(0);
    EXPECT_EQ(info.Name, "Next");
    EXPECT_TRUE(info.IsTag("Busy"));
    EXPECT_FLOAT_EQ(info.Length, 2.0f);
    EXPECT_TRUE(info.Loop);
    // Exactly 0.25: the frame that makes the switch does not also advance the new state.
    EXPECT_FLOAT_EQ(info.NormalizedTime, 0.25f);
    a->SetSpeed(2.0f);
    Frames(6); // 0.1 s at double speed = 0.2 s of a 2 s state
    EXPECT_NEAR(a->GetCurrentStateInfo(0).NormalizedTime, 0.35f, 1e-4f);
    // Created only now, so that the capture holds just the lines logged by the failing call.
    LogCapture log;
    a->Play("Nowhere");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

// Covers the hash form of Play, from a normal start through a restart of the running state to
// requests that cannot be met.
TEST_F(AnimatorFixture, PlayByHashRestartsTheStateFromItsStart)
{
    AnimatorController c = TwoStates(PT::Bool, {When("p", CM::If)});
    c.m_Layers[0].m_States[1].m_Behaviours.push_back(Labelled("b"));
    Animator* a = Make(std::move(c));
    const int next = Animator::StringToHash("Next");
    EXPECT_TRUE(a->HasState(0, next));
    EXPECT_FALSE(a->HasState(0, Animator::StringToHash("next"))) << "names are case-sensitive";
    EXPECT_FALSE(a->HasState(1, next));

    Frames(1);
    a->Play(next);
    // One frame to make the switch plus 30 to advance give 0.5 s.
    Frames(31); // half a second into the one-second state
    EXPECT_EQ(Current(a), "Next");
    EXPECT_NEAR(a->GetCurrentStateInfo(0).NormalizedTime, 0.5f, 1e-4f);

    // Playing the current state again starts it over: it is exited and entered anew.
    Journal().clear();
    a->Play(next);
    Frames(1);
    EXPECT_EQ(Current(a), "Next");
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).NormalizedTime, 0.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"exit b Next", "enter b Next"}));

    // An unknown hash or layer is reported and leaves the state running.
    Frames(6);
    // The first pass has a valid layer with an unknown hash, the second a known hash with a layer
    // that does not exist.
    for (int layer : {0, 3})
    {
        LogCapture log;
        a->Play(layer == 0 ? Animator::StringToHash("Nowhere") : next, layer);
        EXPECT_TRUE(log.Contains("no state with hash")) << layer;
    }
    Frames(1);
    EXPECT_EQ(Current(a), "Next");
    // Six frames before the failed calls and one after make 7/60. A failed call that restarted the
    // state would leave a smaller time.
    EXPECT_NEAR(a->GetCurrentStateInfo(0).NormalizedTime, 7.0f / 60.0f, 1e-4f);
}

TEST_F(AnimatorFixture, AnyStateTransitionsAndLayersRunIndependently)
{
    AnimatorController c = TwoStates(PT::Trigger, {});
    // With Idle's own transition removed, only the any-state one can lead to Next.
    c.m_Layers[0].m_States[0].m_Transitions.clear();
    c.m_Layers[0].m_AnyStateTransitions.push_back(To("Next", {When("p", CM::If)}));
    AnimatorLayer upper;
    upper.m_Name = "Upper";
    // Aim is second in the list, so the check below tells a named default apart from simply taking
    // the first state.
    upper.m_DefaultState = "Aim";
    upper.m_States.push_back(State("Rest", 1));
    upper.m_States.push_back(State("Aim", 1));
    c.m_Layers.push_back(std::move(upper));
    Animator* a = Make(std::move(c));
    Frames(1);
    EXPECT_EQ(Current(a, 1), "Aim") << "the layer's default state";
    EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
    a->SetTrigger("p");
    Frames(1);
    EXPECT_EQ(Current(a, 0), "Next");
    EXPECT_EQ(Current(a, 1), "Aim");
}

TEST_F(AnimatorFixture, InverseKinematicsPassAndGoals)
{
    AnimatorController c = TwoStates(PT::Bool, {When("p", CM::If)});
    AnimatorLayer arms;
    // Layer 0 leaves the flag at its default, so calls are expected for index 1 alone, starting
    // with the frame in which Hold is entered.
    arms.m_IKPass = true;
    arms.m_States.push_back(State("Hold", 1, true));
    c.m_Layers.push_back(std::move(arms));
    auto* ik = m_Object->AddComponent<IKListener>();
    Animator* a = Make(std::move(c));
    Frames(2);
    EXPECT_EQ(ik->Layers, (std::vector<int>{1, 1})) << "only the layer with the pass, once a frame";
    a->SetIKPosition(EAvatarIKGoal::LeftHand, {1, 2, 3});
    // Weights are held to at most 1, so 1.5 reads back as 1, and goals that were not set keep
    // weight 0.
    a->SetIKPositionWeight(EAvatarIKGoal::LeftHand, 1.5f);
    EXPECT_EQ(a->GetIKPosition(EAvatarIKGoal::LeftHand), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(EAvatarIKGoal::LeftHand), 1.0f);
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(EAvatarIKGoal::RightHand), 0.0f);
}

// Runs the same steps with both settings. A restart resets parameters as well as the state: were p
// to stay true, Idle would move on to Next again in its first frame and the two settings could not
// be told apart.
TEST_F(AnimatorFixture, DisableRestartsUnlessStateIsKept)
{
    for (bool keep : {false, true})
    {
        Animator* a = Make(TwoStates(PT::Bool, {When("p", CM::If)}));
        a->SetKeepStateOnDisable(keep);
        Frames(1);
        a->SetBool("p", true);
        Frames(1);
        ASSERT_EQ(Current(a), "Next");
        a->SetEnabled(false);
        Frames(1);
        a->SetEnabled(true);
        // Read before any frame runs, so the parameters must already be reset or kept at this
        // point.
        EXPECT_EQ(a->GetBool("p"), keep);
        Frames(1);
        EXPECT_EQ(Current(a), keep ? "Next" : "Idle");
        Destroy(a);
        // Lets a frame pass after Destroy before the next round adds another Animator to the same
        // object.
        Frames(1);
    }
}

/// Swaps its animator's controller when its state is entered.
class SwapBehaviour : public StateMachineBehaviour
{
public:
    // Not reflected, so it has to be set on the animator's own copy. While it is empty the
    // behaviour swaps nothing.
    std::shared_ptr<const AnimatorController> Next;
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override
    {
        // This drops the controller whose callback is still running. The animator has to keep the
        // old behaviour alive until the callback returns, or the write to m_Label below would
        // touch freed memory.
        if (Next) a.SetController(Next);
        m_Label = "still here"; // the behaviour outlives its own callback
    }
    std::string m_Label;
};
NJ_REGISTER_TYPE(SwapBehaviour, "Tests.SwapBehaviour", StateMachineBehaviour);

TEST_F(AnimatorFixture, ReplacingTheControllerFromABehaviourIsSafe)
{
    AnimatorController next = TwoStates(PT::Bool, {When("p", CM::If)});
    next.Prepare("next");
    auto nextData = std::make_shared<const AnimatorController>(std::move(next));
    AnimatorController first = TwoStates(PT::Bool, {When("p", CM::If)});
    first.m_Layers[0].m_States[0].m_Behaviours.push_back(std::make_unique<SwapBehaviour>());
    Animator* a = Make(std::move(first));
    // The pointer goes to the animator's copy, fetched after Make, because the instance in the
    // controller data is not the one that runs.
    a->GetBehaviour<SwapBehaviour>()->Next = nextData;
    // The swap happens as Idle is entered in the first frame; the second frame runs on the new
    // controller.
    Frames(2);
    EXPECT_EQ(a->Controller(), nextData.get());
    EXPECT_EQ(Current(a), "Idle");
    // The new controller has no behaviours, so none of the old ones may still be found.
    EXPECT_EQ(a->GetBehaviour<SwapBehaviour>(), nullptr);
}

// Feeds Prepare one fault of each of three kinds: a condition on an unknown parameter, a
// transition to an unknown state and a behaviour of an unknown type. Each must be returned and
// logged, and none may stop the remaining data from running.
TEST(AnimatorControllerData, PrepareReportsFaultsAndTheRestWorks)
{
    Runtime rt;
    Scene* scene = rt.Scenes().CreateScene("Bad");
    AnimatorController c = TwoStates(PT::Bool, {When("ghost", CM::If)});
    c.m_Layers[0].m_States[0].m_Transitions.push_back(To("Nowhere", {When("p", CM::If)}));
    c.m_Layers[0].m_States[0].m_Transitions.push_back(To("Next", {When("p", CM::If)}));
    // As a data reader fills slots: by type name, one of them unknown.
    struct ByName final : FieldVisitor
    {
        std::string Type;
        bool Made = false;
        // Create reports whether the type name is registered. The slot is kept even when it fails,
        // so that Prepare can name the type in its report.
        void VisitPolymorphic(const char*, PolymorphicAdapter& a) override { Made = a.Create(Type); }
    };
    for (const char* type : {"Tests.NoSuchBehaviour", "Tests.JournalBehaviour"})
    {
        StateBehaviourSlot slot;
        ByName fill;
        fill.Type = type;
        Field(fill, "m_Behaviour", slot);
        EXPECT_EQ(fill.Made, std::string(type) == "Tests.JournalBehaviour");
        c.m_Layers[0].m_States[0].m_Behaviours.push_back(std::move(slot));
    }
    LogCapture log;
    auto faults = c.Prepare("Animators/Bad.json");
    EXPECT_EQ(faults.size(), 3u);
    EXPECT_TRUE(log.Contains("Animators/Bad.json"));
    EXPECT_TRUE(log.Contains("'ghost'"));
    EXPECT_TRUE(log.Contains("'Nowhere'"));
    EXPECT_TRUE(log.Contains("behaviour 0 has unknown type 'Tests.NoSuchBehaviour'"));

    Journal().clear();
    auto* a = scene->CreateObject("M")->AddComponent<Animator>();
    a->SetController(std::make_shared<const AnimatorController>(std::move(c)));
    rt.Tick(FRAME);
    EXPECT_EQ(a->GetBehaviours<JournalBehaviour>().size(), 1u);
    // The transition to Nowhere waits for the same condition and comes earlier in the list, so it
    // must be passed over for the last one to be taken.
    a->SetBool("p", true);
    rt.Tick(FRAME);
    EXPECT_EQ(a->GetCurrentStateInfo(0).Name, "Next") << "the valid transition still works";
}

TEST(AnimatorControllerData, ParameterLookUpsKeepTheFirstOfEachName)
{
    AnimatorController c;
    // Enough parameters that the table wraps around, with a name declared twice.
    for (int i = 0; i < 40; ++i)
        c.m_Parameters.push_back(Param(std::string(1, 'p').append(std::to_string(i)), PT::Float));
    // Sits at index 40 with a different type, yet look-ups of p7 must go on returning index 7. The
    // parameter after it therefore has index 41.
    c.m_Parameters.push_back(Param("p7", PT::Bool));
    c.m_Parameters.push_back(Param("last", PT::Int));
    LogCapture log;
    EXPECT_EQ(c.Prepare("Animators/Many.json").size(), 1u) << "the second p7";
    struct Case
    {
        std::string name;
        int index;
    };
    for (const Case& k : std::vector<Case>{{"p0", 0}, {"p7", 7}, {"p39", 39}, {"last", 41}, {"ghost", -1}, {"", -1}})
    {
        EXPECT_EQ(c.FindParameter(k.name), k.index) << k.name;
        // The look-up by hash must give the same index as the one by name, including -1 for names
        // that are not there.
        EXPECT_EQ(c.FindParameter(AnimatorStringToHash(k.name)), k.index) << k.name;
    }
    EXPECT_EQ(c.FindParameter(0), -1);
    // One added after preparing is still found (by a walk until prepared again).
    c.m_Parameters.push_back(Param("late", PT::Bool));
    EXPECT_EQ(c.FindParameter("late"), 42);
    EXPECT_EQ(c.FindParameter(AnimatorStringToHash("late")), 42);
    EXPECT_EQ(c.FindParameter("p7"), 7);
}

TEST(AnimatorControllerData, LibraryLoadsOnceAndReportsMissingPaths)
{
    int loads = 0;
    AnimatorControllers::Clear();
    // The loader reports success through its return value and gives the file name even on failure.
    // It refers to the local counter, so it must not be called once this test has returned.
    AnimatorControllers::SetLoader([&](std::string_view path, AnimatorController& out, std::string& file) {
        ++loads;
        file = "content/" + std::string(path) + ".json";
        if (path != "Animators/Door") return false;
        out = TwoStates(PT::Trigger, {When("p", CM::If)});
        return true;
    });
    auto door = AnimatorControllers::Get("Animators/Door");
    ASSERT_TRUE(door);
    EXPECT_TRUE(door->IsPrepared());
    EXPECT_EQ(AnimatorControllers::Get("Animators/Door"), door);
    EXPECT_FALSE(AnimatorControllers::Get("Animators/Missing"));
    EXPECT_FALSE(AnimatorControllers::Get("Animators/Missing"));
    // Four requests but two loads: a failed path is remembered just as a good one is, and is not
    // tried again.
    EXPECT_EQ(loads, 2);

    Runtime rt;
    auto* a = rt.Scenes().CreateScene("S")->CreateObject("Door")->AddComponent<Animator>();
    a->SetControllerPath("Animators/Door");
    // No frame has run, so setting the path must fetch the controller at once.
    EXPECT_TRUE(a->HasParameter("p"));
    AnimatorControllers::Clear();
    Modules::StartUp();
}
