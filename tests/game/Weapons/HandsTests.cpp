/*
 * Drives the hands' and a weapon model's animation controllers through small state machines
 * written as JSON, and checks what they report back. The fixture registers the arms machine and
 * hangs an animator on an Arms object. A test makes a request, then runs frames in which the
 * controller's Update comes first and the runtime's tick lets the states follow. The behaviours
 * attached to the states carry the way back, to handlers such as Armed or ToolExit, whose calls
 * are collected in Calls. State lengths are multiples of the 0.05 s frame, so frame counts can be
 * read as times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/serialization/Json.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Gameplay/FPS/WeaponAnimController.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using Game::Settings::EWeaponAnimType;

namespace
{

/// Arms with an attack and an aiming state beside the arm and disarm ones, and a rake state.
constexpr const char* ARMS = R"({
  "m_Name": "TestArms",
  "m_Parameters": [
    {"m_Name": "Weapon", "m_Type": 3}, {"m_Name": "Move", "m_Type": 1},
    {"m_Name": "Attack", "m_Type": 4}, {"m_Name": "Tool", "m_Type": 3}, {"m_Name": "Aim", "m_Type": 4}],
  "m_Layers": [{"m_Name": "Base", "m_DefaultState": "Empty", "m_States": [
    {"m_Name": "Empty", "m_Length": 1, "m_Loop": true, "m_Transitions": [
      {"m_Destination": "Arm", "m_Conditions": [{"m_Parameter": "Weapon", "m_Mode": 4, "m_Threshold": 2}]},
      {"m_Destination": "Rake", "m_Conditions": [{"m_Parameter": "Tool", "m_Mode": 4, "m_Threshold": 2}]}]},
    {"m_Name": "Arm", "m_Length": 0.25, "m_Transitions": [{"m_Destination": "Idle", "m_HasExitTime": true}],
     "m_Behaviours": [{"$type": "Game.Gameplay.WeaponSMBehaviour", "m_Type": 1, "m_AnimType": 2}]},
    {"m_Name": "Idle", "m_Length": 1, "m_Loop": true, "m_Transitions": [
      {"m_Destination": "Attack", "m_Conditions": [{"m_Parameter": "Attack", "m_Mode": 0}]},
      {"m_Destination": "Aiming", "m_Conditions": [{"m_Parameter": "Aim", "m_Mode": 0}]},
      {"m_Destination": "Disarm", "m_Conditions": [{"m_Parameter": "Weapon", "m_Mode": 5, "m_Threshold": 2}]}]},
    {"m_Name": "Attack", "m_Length": 0.25, "m_Transitions": [{"m_Destination": "Idle", "m_HasExitTime": true}],
     "m_Behaviours": [{"$type": "Game.Gameplay.WeaponSMBehaviour", "m_Type": 3, "m_AnimType": 2}]},
    {"m_Name": "Aiming", "m_Length": 0.25, "m_Transitions": [{"m_Destination": "Idle", "m_HasExitTime": true}],
     "m_Behaviours": [{"$type": "Game.Gameplay.WeaponSMBehaviour", "m_Type": 4, "m_AnimType": 2}]},
    {"m_Name": "Disarm", "m_Length": 0.25, "m_Transitions": [{"m_Destination": "Empty", "m_HasExitTime": true}],
     "m_Behaviours": [{"$type": "Game.Gameplay.WeaponSMBehaviour", "m_Type": 2, "m_AnimType": 2}]},
    {"m_Name": "Rake", "m_Length": 0.5, "m_Transitions": [{"m_Destination": "Empty", "m_HasExitTime": true}],
     "m_Behaviours": [{"$type": "Game.Gameplay.ToolSMBehaviour", "m_ToolType": 2, "m_Timing": 0.2}]}]}]
})";

/// A weapon's own model: arm and disarm states on "State", the attack trigger and the speed.
constexpr const char* WEAPON_MODEL = R"({
  "m_Name": "TestWeapon",
  "m_Parameters": [{"m_Name": "State", "m_Type": 3}, {"m_Name": "Speed", "m_Type": 1},
                   {"m_Name": "Attack", "m_Type": 9}],
  "m_Layers": [{"m_Name": "Base", "m_DefaultState": "Away", "m_States": [
    {"m_Name": "Away", "m_Length": 1, "m_Loop": true, "m_Transitions": [
      {"m_Destination": "Arm", "m_Conditions": [{"m_Parameter": "State", "m_Mode": 4, "m_Threshold": 1}]}]},
    {"m_Name": "Arm", "m_Length": 0.25, "m_Transitions": [{"m_Destination": "Held", "m_HasExitTime": true}],
     "m_Behaviours": [{"$type": "Game.Gameplay.WeaponSMBehaviour", "m_Type": 1}]},
    {"m_Name": "Held", "m_Length": 1, "m_Loop": true, "m_Transitions": [
      {"m_Destination": "Disarm", "m_Conditions": [{"m_Parameter": "State", "m_Mode": 4, "m_Threshold": 0}]}]},
    {"m_Name": "Disarm", "m_Length": 0.25, "m_Transitions": [{"m_Destination": "Away", "m_HasExitTime": true}],
     "m_Behaviours": [{"$type": "Game.Gameplay.WeaponSMBehaviour", "m_Type": 2}]}]}]
})";

// In ARMS the number in "Weapon" steers both ways: 2 leads from Empty to Arm, and once it is
// something else Idle leads to Disarm. The timed states leave by exit time, so a test must run
// enough frames for the whole state before it looks at the result.
class Hands : public TestSupport::MissionTest
{
protected:
    // Five frames make the 0.25 s of the arm, disarm, attack and aiming states. The tests run 8 or
    // 10 for them, which leaves room for the transitions in and out.
    static constexpr float DT = 0.05f;

    Hands()
    {
        Engine::AnimatorController c;
        Engine::JsonError error;
        // An EXPECT because gtest's ASSERT macros return from the function, which a constructor
        // does not allow. The parser's error is printed with the failure.
        EXPECT_TRUE(Engine::Json::Read(ARMS, c, &error)) << error.ToString();
        // Registered before the animator is given the path, so that the name has a controller
        // behind it by then.
        Engine::AnimatorControllers::Register("Tests/Arms", std::move(c));
        Arms = Scene->CreateObject("Arms");
        // The weapon object is inactive on purpose: the first test relies on the hands finding it
        // all the same.
        Arms->CreateChild("Grip")->CreateChild("Weapon")->SetActive(false);
        Animator = Arms->AddComponent<Engine::Animator>();
        Animator->SetControllerPath("Tests/Arms");
        // One frame runs before the test body, so the animator has been ticked with its controller
        // before any hands write to it.
        Runtime.Tick(DT);
    }
    /// Runs frames, the hands updated first in each as the player's controller does.
    template <class C> void Frames(C& controller, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // Update has to precede the tick: what it writes to the animator is then seen by the
            // state machine in the same frame. In the other order each frame count in the tests
            // would be off by one.
            controller.Update();
            Clock += DT;
            Runtime.Tick(DT);
        }
    }
    /// Records "name@frame" for each handler call.
    void Bind(FPSHandsAnimController& hands)
    {
        // An entry is the event's name followed by the enum's number, so arming with type 2 gives
        // "armed2". The lambda is copied into each handler and writes to the fixture, which
        // outlives any hands made in a test body.
        auto at = [this](const char* what, int type)
        { Calls.push_back(std::string(what) + std::to_string(type)); };
        hands.Armed = [at](EWeaponAnimType t) { at("armed", static_cast<int>(t)); };
        hands.Disarmed = [at](EWeaponAnimType t) { at("disarmed", static_cast<int>(t)); };
        hands.ToolStart = [at](EToolType t) { at("start", static_cast<int>(t)); };
        hands.ToolTimingDone = [at](EToolType t) { at("timing", static_cast<int>(t)); };
        hands.ToolExit = [at](EToolType t) { at("exit", static_cast<int>(t)); };
    }

    Engine::SceneObject* Arms = nullptr;
    Engine::Animator* Animator = nullptr;
    std::vector<std::string> Calls;
    float Clock = 0;
};

} // namespace

TEST_F(Hands, TwoAttacksInOneUpdateMakeOnePulseAndAttackAndAimingExitsReportNothing)
{
    FPSHandsAnimController hands;
    hands.Initialize(Animator);
    hands.Spawn();
    Bind(hands);
    ASSERT_NE(hands.WeaponHolder(), nullptr) << "found among inactive children";
    EXPECT_EQ(hands.WeaponHolder()->GetSceneObject()->Name(), "Weapon");
    hands.SetWeaponAnimType(EWeaponAnimType::AssaultRifle);
    // 0.4 s: enough for Empty to Arm, the 0.25 s of Arm and the step to Idle, where an attack can
    // start.
    Frames(hands, 8);
    ASSERT_EQ(Calls, std::vector<std::string>{"armed2"});
    EXPECT_TRUE(hands.IsArmed());

    int attacks = 0;
    // Counts entries of the Attack state itself, since the hands have no handler that would tell
    // of an attack.
    WeaponSMBehaviourExtensions::RegisterEnter(
        WeaponSMBehaviour::GetBehaviour(Animator, WeaponSMBehaviour::EType::Attack),
        [&attacks](WeaponSMBehaviour*) { ++attacks; });
    hands.Attack();
    hands.Attack();
    Frames(hands, 1);
    EXPECT_TRUE(Animator->GetBool("Attack"));
    Frames(hands, 1);
    EXPECT_FALSE(Animator->GetBool("Attack")) << "one update only";
    // Half a second is twice the length of Attack, so a second queued request would have had time
    // to enter the state again and raise the count to 2.
    Frames(hands, 10);
    EXPECT_EQ(attacks, 1);
    // Set on the animator directly, past the hands, and cleared after one frame. Left on, it would
    // send Idle back into Aiming and the check for Idle could fail.
    Animator->SetBool("Aim", true);
    Frames(hands, 1);
    Animator->SetBool("Aim", false);
    Frames(hands, 10);
    EXPECT_EQ(Animator->GetCurrentStateInfo(0).Name, "Idle");
    EXPECT_EQ(Calls, std::vector<std::string>{"armed2"}) << "attack and aiming exits report nothing";

    hands.SetWeaponAnimType(EWeaponAnimType::None);
    Frames(hands, 8);
    // The report carries 2, the m_AnimType of the Disarm state's behaviour, although the requested
    // type is None by now.
    EXPECT_EQ(Calls, (std::vector<std::string>{"armed2", "disarmed2"}));
    EXPECT_FALSE(hands.IsArmed());

    // After despawn the weapon states report nothing.
    hands.Despawn();
    // The same request that gave "armed2" at the start. The handlers are still set on the hands,
    // so the unchanged count of 2 shows that Despawn cut the path from the states to them.
    hands.SetWeaponAnimType(EWeaponAnimType::AssaultRifle);
    Frames(hands, 8);
    EXPECT_EQ(Calls.size(), 2u);
}

TEST_F(Hands, AToolUseIsActiveFromTheRequestToTheToolStatesExit)
{
    FPSHandsAnimController hands;
    hands.Initialize(Animator);
    hands.Spawn();
    Bind(hands);
    hands.UseTool(EToolType::Rake);
    EXPECT_TRUE(hands.IsToolActive()) << "at once";
    Frames(hands, 1);
    // The request waits for the next Update, which writes the tool's number; the Update after that
    // puts it back to 0, so that Rake is not entered again when it ends.
    EXPECT_EQ(Animator->GetInteger("Tool"), 2);
    Frames(hands, 1);
    EXPECT_EQ(Animator->GetInteger("Tool"), 0) << "one update only";
    EXPECT_EQ(Calls, std::vector<std::string>{"start2"});
    // Seven frames since the request are 0.35 s: past the timing point but short of Rake's 0.5 s,
    // so the tool still counts as active. The six frames that follow reach 0.65 s, beyond the
    // exit.
    Frames(hands, 5);
    EXPECT_EQ(Calls, (std::vector<std::string>{"start2", "timing2"}));
    EXPECT_TRUE(hands.IsToolActive());
    Frames(hands, 6);
    EXPECT_EQ(Calls, (std::vector<std::string>{"start2", "timing2", "exit2"}));
    EXPECT_FALSE(hands.IsToolActive());
}

TEST_F(Hands, TheBehavioursOutliveTheirControllerHarmlessly)
{
    {
        FPSHandsAnimController hands;
        hands.Initialize(Animator);
        hands.Spawn();
        Bind(hands);
        hands.UseTool(EToolType::Rake);
        // Update without a tick: the request is handed over, but the state machine first moves
        // after the block has destroyed the hands. The start, timing and exit of Rake therefore
        // all happen with their controller gone.
        hands.Update();
    }
    AnimController plain;
    plain.Initialize(Animator);
    Animator->SetInteger("Tool", 2);
    // 20 ticks are 1 s, twice the length of Rake. Calls belongs to the fixture, so a stray report
    // would still show up there.
    for (int i = 0; i < 20; ++i)
        Runtime.Tick(DT);
    EXPECT_TRUE(Calls.empty()) << "the gone controller's handlers are skipped";
}

TEST_F(Hands, TheWeaponAnimControllerArmsDisarmsAndAttacks)
{
    Engine::AnimatorController c;
    Engine::JsonError error;
    ASSERT_TRUE(Engine::Json::Read(WEAPON_MODEL, c, &error)) << error.ToString();
    Engine::AnimatorControllers::Register("Tests/WeaponModel", std::move(c));
    // The gun has an animator of its own, apart from the fixture's arms, and the controller is
    // initialized without the hands' one.
    auto* model = Scene->CreateObject("Gun")->AddComponent<Engine::Animator>();
    model->SetControllerPath("Tests/WeaponModel");
    WeaponAnimController weapon;
    weapon.Initialize(nullptr, model);
    int armed = 0, disarmed = 0;
    weapon.Armed = [&armed] { ++armed; };
    weapon.Disarmed = [&disarmed] { ++disarmed; };
    weapon.Arm();
    Frames(weapon, 8);
    EXPECT_EQ(armed, 1);
    EXPECT_TRUE(weapon.IsArmed());
    EXPECT_EQ(model->GetCurrentStateInfo(0).Name, "Held");
    weapon.Attack();
    // No transition in WEAPON_MODEL uses this trigger, so nothing consumes it and it can still be
    // read.
    EXPECT_TRUE(model->GetTrigger("Attack"));
    weapon.Disarm();
    Frames(weapon, 8);
    EXPECT_EQ(model->GetCurrentStateInfo(0).Name, "Away");
    EXPECT_EQ(disarmed, 0) << "disarming clears the behaviours' handlers first";
    // Follows from the cleared handlers: the model has reached Away, but no report came back to
    // change the armed flag.
    EXPECT_TRUE(weapon.IsArmed());
}
