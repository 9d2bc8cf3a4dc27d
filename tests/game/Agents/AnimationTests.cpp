/*
 * Checks how animation parameters, state timers and clip events behave while a runtime is ticked
 * frame by frame. A test gets its animator from Model or TimingModel, sets a parameter or plays a
 * state, then calls Step, which moves Clock and the runtime together. Callbacks store Clock, so a
 * firing time can be compared with the Clock noted one frame after Play. The parameter tests call
 * Update on an AnimController by hand instead: continuous values fall back to cached defaults
 * there, so an owner that wants one held has to set it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/Animations/AnimController.h"
#include "game/Animations/AnimEventListener.h"
#include "game/Animations/AnimParamInfo.h"
#include "tests/game/Agents/AgentTestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// Holds a bool parameter on while `Hold` is set, as owners do every update.
class WalkFlag : public AgentComponent
{
public:
    bool Hold = false;

protected:
    void OnUpdate(float) override
    {
        // Writes only true. Letting go is not a write of false: the parameter drops because
        // nothing repeats it after the controller's next fallback.
        if (Hold) Owner()->AnimController()->SetBool("IsWalking", true);
    }
};

/// States with each behaviour kind, for timing tests.
constexpr const char* TIMING_CONTROLLER = R"({
  "m_Name": "Timing",
  "m_Parameters": [],
  "m_Layers": [{"m_Name": "Base", "m_DefaultState": "Idle", "m_States": [
    {"m_Name": "Idle", "m_Length": 1, "m_Loop": true},
    {"m_Name": "Once", "m_Length": 2, "m_Loop": true,
     "m_Behaviours": [{"$type": "Game.Gameplay.AnimBehaviour", "m_State": 4, "m_Time": 0.5}]},
    {"m_Name": "Never", "m_Length": 2, "m_Loop": true,
     "m_Behaviours": [{"$type": "Game.Gameplay.AnimBehaviour", "m_State": 5, "m_Time": 0}]},
    {"m_Name": "ToolLoop", "m_Length": 1, "m_Loop": true,
     "m_Behaviours": [{"$type": "Game.Gameplay.ToolSMBehaviour", "m_ToolType": 2, "m_Timing": 0.3}]},
    {"m_Name": "ToolOnce", "m_Length": 1, "m_Loop": false,
     "m_Behaviours": [{"$type": "Game.Gameplay.ToolSMBehaviour", "m_ToolType": 1, "m_Timing": 0.3}]},
    {"m_Name": "Shot", "m_Length": 1, "m_Loop": false,
     "m_Behaviours": [{"$type": "Game.Gameplay.WeaponSMBehaviour",
                       "m_Type": 3, "m_Timing": 0.4, "m_AnimType": 2}]}
  ]}]
})";

class Animation : public TestSupport::AgentTest
{
protected:
    // Without a parent the model becomes a root object of the scene; with one it is a child, which
    // is how an agent gets its own animator.
    Engine::Animator* Model(const std::string& controller, Engine::SceneObject* parent = nullptr)
    {
        Engine::SceneObject* o = parent ? parent->CreateChild("Model") : Scene->CreateObject("Model");
        auto* animator = o->AddComponent<Engine::Animator>();
        animator->SetControllerPath(controller);
        return animator;
    }
    Engine::Animator* TimingModel()
    {
        Engine::AnimatorController c;
        Engine::JsonError error;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a pointer.
        EXPECT_TRUE(Engine::Json::Read(TIMING_CONTROLLER, c, &error)) << error.ToString();
        Engine::AnimatorControllers::Register("Tests/Timing", std::move(c));
        return Model("Tests/Timing");
    }
    /// Seconds of frames of `dt`, the clock kept.
    void Step(float seconds, float dt = 0.05f)
    {
        // Adding 0.5 rounds to the nearest whole frame. A quotient that lands just under 4 for 0.2
        // / 0.05 would otherwise be cut to 3 frames.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            // The clock of the frame being run, as its callbacks see it.
            Clock += dt;
            Runtime.Tick(dt);
        }
    }
    // Starts at 0 for each test, as gtest builds a new fixture object every time.
    float Clock = 0;
};

TEST_F(Animation, ContinuousParametersFallBackEachUpdateAndTriggersStay)
{
    Engine::Animator* animator = Model("Animators/Character");
    AnimController controller;
    controller.Initialize(animator);
    ASSERT_EQ(controller.Params().size(), 7u);
    // Each continuous value set here differs from its default, so a fallback that did not happen
    // would show. IsAlive is set to false for that reason, its default being true.
    controller.SetFloat("Speed", 3);
    controller.SetFloat("Alertness", 1);
    controller.SetInt("Emote", 2);
    controller.SetBool("IsWalking", true);
    controller.SetBool("IsAlive", false);
    controller.SetTrigger("Hurt");
    controller.Update();
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_EQ(animator->GetFloat("Alertness"), 0.25f) << "back to its default, not to zero";
    EXPECT_EQ(animator->GetInteger("Emote"), -1);
    EXPECT_FALSE(animator->GetBool("IsWalking"));
    EXPECT_TRUE(animator->GetBool("IsAlive"));
    EXPECT_TRUE(animator->GetTrigger("Hurt")) << "a trigger waits for the animator";

    // A controller bound to no animator has to accept sets and updates as well; reaching the last
    // line without a crash is part of the check.
    AnimController unbound;
    unbound.Initialize(nullptr);
    unbound.SetBool("IsWalking", true);
    unbound.Update();
    EXPECT_EQ(unbound.Animator(), nullptr);
}

TEST_F(Animation, ParametersFallBackByNameWhenTheAnimatorChangesItsController)
{
    Engine::Animator* animator = Model("Animators/Character");
    AnimController controller;
    controller.Initialize(animator);
    // This update runs on the first controller, before the swap, so the defaults expected at the
    // end are those of Animators/Character.
    controller.Update();
    // The same names in another order: each still falls back to the default cached for its name.
    Engine::AnimatorController other;
    for (const char* name : {"IsWalking", "Speed"})
    {
        Engine::AnimatorControllerParameter p;
        p.m_Name = name;
        p.m_Type = std::string(name) == "Speed" ? Engine::EAnimatorControllerParameterType::Float
                                                 : Engine::EAnimatorControllerParameterType::Bool;
        // Deliberately unlike the first controller's defaults of 0 and false. If the swap made the
        // fallback use the new defaults, Speed would end at 9 and IsWalking at true, and the test
        // would fail.
        p.m_DefaultFloat = 9;
        p.m_DefaultBool = true;
        other.m_Parameters.push_back(p);
    }
    other.m_Layers.emplace_back().m_States.emplace_back().m_Name = "Idle";
    // Prepared before the move, as the animator receives the controller as a shared const object.
    other.Prepare();
    animator->SetController(std::make_shared<const Engine::AnimatorController>(std::move(other)));
    animator->SetFloat("Speed", 3);
    controller.Update();
    EXPECT_FALSE(animator->GetBool("IsWalking"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
}

TEST_F(Animation, AnAgentsOwnersHoldParametersByRepeatingThem)
{
    auto* agent = MakeAgent();
    // The model is attached before the agent is initialised; the assertion after Spawn confirms
    // that the agent took this animator.
    Engine::Animator* animator = Model("Animators/Character", agent->GetSceneObject());
    auto* flag = agent->GetSceneObject()->AddComponent<WalkFlag>();
    agent->Initialize(Director, Settings.get());
    agent->Spawn(Point);
    ASSERT_EQ(agent->Animator(), animator);

    flag->Hold = true;
    // Four frames of 0.05 s, in each of which the flag sets IsWalking again. A single set would be
    // undone by the fallback and Walk would not last.
    Step(0.2f);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Walk"));
    flag->Hold = false;
    Step(0.2f);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle")) << "not set again: back to the default";
}

TEST_F(Animation, ParameterInfosAreValidWithAnIdentifier)
{
    AnimParamInfo set{"Speed", Engine::Animator::StringToHash("Speed"), 1};
    // Same name and value as the valid one, only the identifier is 0. Validity therefore rests on
    // the identifier, not on the name.
    AnimParamInfo unset{"Speed", 0, 1};
    EXPECT_TRUE(AnimParamInfoExtenstions::IsValid(&set));
    EXPECT_FALSE(AnimParamInfoExtenstions::IsValid(&unset));
    EXPECT_FALSE(AnimParamInfoExtenstions::IsValid(nullptr));
}

TEST_F(Animation, AStateTimerFiresOnceAtItsTimeAndNeverAtZero)
{
    Engine::Animator* animator = TimingModel();
    std::vector<AnimBehaviour*> behaviours = animator->GetBehaviours<AnimBehaviour>();
    // Only Once (m_State 4, m_Time 0.5) and Never (m_State 5, m_Time 0) carry this type; the tool
    // and weapon behaviours are not among them.
    ASSERT_EQ(behaviours.size(), 2u);
    std::vector<std::string> events;
    std::vector<float> doneAt;
    for (AnimBehaviour* b : behaviours)
    {
        // Captured by value below, because the callbacks run long after this loop variable is
        // gone.
        const std::string name = std::to_string(b->State());
        b->StateEnter = [&events, name](AnimBehaviour*) { events.push_back("enter " + name); };
        b->StateExit = [&events, name](AnimBehaviour*) { events.push_back("exit " + name); };
        b->TimerDone = [&doneAt, this](AnimBehaviour*) { doneAt.push_back(Clock); };
    }
    Step(0.1f);
    animator->Play("Once");
    // One frame lets the played state be entered, so Clock then marks the start from which the
    // timer is measured.
    Step(0.05f);
    const float entered = Clock;
    // Long enough to expose a repeat: the state is 2 s long, so a timer armed again on each loop
    // would fire a second time about 2.5 s after entry.
    Step(3);
    ASSERT_EQ(doneAt.size(), 1u) << "once per entry, though the state loops";
    EXPECT_GE(doneAt[0] - entered, 0.5f - 1e-4f);
    // The upper bound is 0.5 s plus one frame of 0.05 s, since a timer can only be noticed on a
    // frame.
    EXPECT_LE(doneAt[0] - entered, 0.55f + 1e-4f);

    animator->Play("Never");
    Step(3);
    EXPECT_EQ(doneAt.size(), 1u);
    // Looping raises no further enter or exit. There is no "exit 5" because nothing is played
    // after Never.
    EXPECT_EQ(events, (std::vector<std::string>{"enter 4", "exit 4", "enter 5"}));
}

TEST_F(Animation, ToolAndWeaponTimingsRepeatAsTheirKindsSay)
{
    Engine::Animator* animator = TimingModel();
    std::vector<ToolSMBehaviour*> tools = animator->GetBehaviours<ToolSMBehaviour>();
    ASSERT_EQ(tools.size(), 2u);
    std::vector<float> looping, once, shots;
    tools[0]->TimingDone = [&looping, this](ToolSMBehaviour*) { looping.push_back(Clock); };
    tools[1]->TimingDone = [&once, this](ToolSMBehaviour*) { once.push_back(Clock); };
    // Confirms that index 0 is ToolLoop, the state with m_ToolType 2, before its callback is
    // relied on as the looping one.
    EXPECT_EQ(tools[0]->ToolType(), EToolType::Rake);

    // Frames of 1/25 s: each firing comes at most one frame late, and the next is timed from it.
    Step(0.08f, 0.04f);
    animator->Play("ToolLoop");
    Step(0.04f, 0.04f);
    float entered = Clock;
    Step(3.2f, 0.04f);
    ASSERT_EQ(looping.size(), 3u);
    // The period is the state's length plus the timing, 1 + 0.3 = 1.3 s: 0.3, 1.6, 2.9. A fourth
    // firing would come at 4.2 s, beyond the 3.2 s run, hence exactly three.
    const float expected[] = {0.3f, 1.6f, 2.9f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(looping[i] - entered, expected[i], 0.1f) << i;

    animator->Play("ToolOnce");
    // Three times the state's length, so a tool timing that repeated without looping would be
    // seen.
    Step(3);
    EXPECT_EQ(once.size(), 1u) << "a state that does not loop acts once";

    // Finds the behaviour by its m_Type, 3 in the JSON, which is Attack.
    WeaponSMBehaviour* shot = WeaponSMBehaviour::GetBehaviour(animator, WeaponSMBehaviour::EType::Attack);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->AnimType(), Game::Settings::EWeaponAnimType::AssaultRifle);
    WeaponSMBehaviourExtensions::RegisterTiming(shot, [&shots, this](WeaponSMBehaviour*)
                                                { shots.push_back(Clock); });
    animator->Play("Shot");
    Step(0.05f);
    entered = Clock;
    // The shot repeats after the length alone, unlike the looping tool: 0.4, then 0.4 + 1 = 1.4.
    // The next would be at 2.4 s, so 2.2 s holds exactly two.
    Step(2.2f);
    ASSERT_EQ(shots.size(), 2u) << "re-armed with the state's length though it does not loop";
    EXPECT_NEAR(shots[0] - entered, 0.4f, 0.1f);
    EXPECT_NEAR(shots[1] - entered, 1.4f, 0.15f);

    // Also drops the callback that refers to the local vector `shots`.
    WeaponSMBehaviourExtensions::Clear(shot);
    EXPECT_FALSE(shot->TimingDone);
}

TEST_F(Animation, MissingWeaponBehavioursAreIgnored)
{
    Engine::Animator* animator = Model("Animators/Character");
    EXPECT_EQ(WeaponSMBehaviour::GetBehaviour(animator, WeaponSMBehaviour::EType::Arm), nullptr);
    EXPECT_EQ(WeaponSMBehaviour::GetBehaviour(nullptr, WeaponSMBehaviour::EType::Attack), nullptr);
    WeaponSMBehaviour* missing = WeaponSMBehaviour::GetBehaviour(animator, WeaponSMBehaviour::EType::Disarm);
    // No expectation follows these four calls: they pass by not crashing, so callers may hand on a
    // lookup's result without testing it first.
    WeaponSMBehaviourExtensions::Register(missing, {}, {}, {});
    WeaponSMBehaviourExtensions::RegisterEnter(missing, {});
    WeaponSMBehaviourExtensions::RegisterExit(missing, {});
    WeaponSMBehaviourExtensions::Clear(missing);

    WeaponSMBehaviour* attack = WeaponSMBehaviour::GetBehaviour(animator, WeaponSMBehaviour::EType::Attack);
    ASSERT_NE(attack, nullptr);
    int entered = 0, left = 0;
    // The middle callback is left empty on purpose; entering and leaving must still be reported
    // without it.
    WeaponSMBehaviourExtensions::Register(
        attack, [&entered](WeaponSMBehaviour*) { ++entered; }, {}, [&left](WeaponSMBehaviour*) { ++left; });
    animator->SetTrigger("Attack");
    Step(1.5f);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1) << "back to idle after its one pass";
}

TEST_F(Animation, AClipEventPlaysASound)
{
    Engine::Animator* animator = Model("Animators/Character");
    Engine::SceneObject* model = animator->GetSceneObject();
    auto* audio = model->AddComponent<Engine::AudioSource>();
    // Keeps the source from starting by itself, so that the sounds counted below come from the
    // clip event.
    audio->SetPlayOnAwake(false);
    auto* listener = model->AddComponent<AnimEventListener>();
    Engine::JsonError error;
    // Fills the listener's sounds through its serialized fields, the way scene data would.
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Sounds": {"Clips": ["Audio/Agents/Step"]}})", *listener, &error));
    int raised = 0;
    const int token = listener->AddSoundActived([&raised] { ++raised; });

    animator->SetBool("IsWalking", true);
    // One frame for the parameter to move the animator into Walk, checked before the event is
    // waited for.
    Step(0.05f);
    ASSERT_TRUE(animator->GetCurrentStateInfo(0).IsName("Walk"));
    Step(0.3f);
    EXPECT_EQ(raised, 1) << "the event at a quarter of the pass";
    EXPECT_EQ(audio->OneShotCount(), 1u);
    // Removing the subscription silences only this callback. In the next 0.5 s the walk still
    // plays its step, which the one-shot count shows while `raised` stays at 1.
    listener->RemoveSoundActived(token);
    Step(0.5f);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(audio->OneShotCount(), 1u) << "the second step, the first one over";

    // Without clips or audio only the event is raised.
    auto* silent = Scene->CreateObject("Silent")->AddComponent<AnimEventListener>();
    int silentRaised = 0;
    silent->AddSoundActived([&silentRaised] { ++silentRaised; });
    // Called directly, with no animator involved, to reach the path that has nothing to play.
    silent->PlaySound();
    EXPECT_EQ(silentRaised, 1);
}

} // namespace
