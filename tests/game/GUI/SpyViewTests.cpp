// The spy view of the real in-game screen, in the booted tutorial: a test terminal's devices are looked
// through one after another, the two cooldown buttons reach the mission's security manager, and Back
// brings the HUD back.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDAnimatedButton.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/Gameplay/InteractiveObjects/ISpyable.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "tests/game/Security/SecurityLevel.h"
#include "tests/game/TutorialBoot.h"

using Game::Gameplay::SecurityObject;
using Game::GUI::SpyView;

namespace
{

/// A terminal offering the devices the test gives it.
class TestSpyable : public Engine::Component, public Game::Gameplay::ISpyable
{
public:
    bool CanSpy() const override { return true; }
    bool CanExploit() const override { return Exploitable; }
    // Hands over every device, including those that cannot be spied through; leaving those out is
    // up to the view.
    std::vector<SecurityObject*> SecurityObjects() const override { return Devices; }

    std::vector<SecurityObject*> Devices;
    // Has to be set before the terminal is opened for the view to show the right buttons.
    bool Exploitable = true;
};

/// "security.stop.spy" with its sender.
class StopSpyLog : public Engine::Object
{
public:
    StopSpyLog() { Game::Messages::Subscribe(Game::MessageID::Security::StopSpy, this, &StopSpyLog::On); }
    // Takes back the same message, object and method that the constructor registered, so no later
    // message reaches a log that has gone out of scope.
    ~StopSpyLog() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::Security::StopSpy, this, &StopSpyLog::On);
    }
    std::vector<Engine::Object*> Senders;

private:
    // Keeps senders in order of arrival, one entry per message, so the size is also the number of
    // messages.
    void On(Engine::Object* sender, const std::any&) { Senders.push_back(sender); }
};

// Brings up the mission and its spy view, then lets each test make its own devices and terminals.
// The devices write to the shared Calls list, which is cleared before a step so that it holds just
// what that step caused.
class SpyViewBoot : public TestSupport::TutorialBoot
{
protected:
    // A failed assertion here makes the framework skip the test body, so the tests use these
    // pointers without checking them.
    void SetUp() override
    {
        StartAtStartScene();
        Director = RunningDirector();
        ASSERT_NE(Director, nullptr);
        Front = Mission()->Frontend();
        ASSERT_NE(Front, nullptr);
        Spy = Front->GetView<SpyView>();
        ASSERT_NE(Spy, nullptr);
        Manager = Director->GetGameplayManager<Game::Gameplay::SecurityManager>();
        ASSERT_NE(Manager, nullptr);
        // A view first shown between two frames runs its frames only from its next opening on, so the
        // view is opened and closed once over a few frames first.
        Front->Show<SpyView>(std::any(static_cast<Game::Gameplay::ISpyable*>(nullptr)));
        Frames(2);
        Spy->Close();
        Frames(1);
    }
    // All devices log into the one list, each line starting with the device's name, so the order
    // of calls across devices can be compared.
    TestSupport::LoggedDevice* Device(const std::string& name, bool spyable)
    {
        auto* d =
            Runtime->Scenes().ActiveScene()->CreateObject(name)->AddComponent<TestSupport::LoggedDevice>();
        d->Log = &Calls;
        d->Spyable = spyable;
        return d;
    }
    TestSpyable* Terminal(const std::string& name, const std::vector<SecurityObject*>& devices)
    {
        auto* t = Runtime->Scenes().ActiveScene()->CreateObject(name)->AddComponent<TestSpyable>();
        t->Devices = devices;
        return t;
    }
    void Open(TestSpyable* terminal)
    {
        Calls.clear();
        // The cast matters: std::any gives a value back only as the exact type stored, so a
        // TestSpyable pointer would not be found by a view asking for an ISpyable pointer.
        Front->Show<SpyView>(std::any(static_cast<Game::Gameplay::ISpyable*>(terminal)));
    }
    void Press(const std::string& name)
    {
        Engine::SceneObject* o = Spy->GetSceneObject()->FindDescendant(name);
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<Engine::UI::Button>()->Press();
    }
    // Asks the whole hierarchy, so a part whose own flag is on still counts as hidden once a
    // parent is inactive.
    static bool Shown(const Engine::Component* c) { return c && c->GetSceneObject()->ActiveInHierarchy(); }
    static bool Shown(const Engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // Gives null for an unknown name, which Shown takes as hidden.
    Engine::SceneObject* Part(const std::string& name) const
    {
        return Spy->GetSceneObject()->FindDescendant(name);
    }
    // A running total, so tests compare it with a value taken just before the action.
    size_t FrontShots() const { return Front->AudioSource()->OneShotCount(); }

    Game::Gameplay::GameplayDirector* Director = nullptr;
    Game::GUI::Frontend* Front = nullptr;
    SpyView* Spy = nullptr;
    Game::Gameplay::SecurityManager* Manager = nullptr;
    std::vector<std::string> Calls;
};

TEST_F(SpyViewBoot, NextAndPrevWrapThroughTheSpyableCamerasStoppingTheOldOneFirst)
{
    // The device that cannot be spied through sits in the middle, so a step from A has to pass
    // over it to reach B.
    TestSpyable* terminal =
        Terminal("Terminal", {Device("A", true), Device("Plain", false), Device("B", true)});
    Open(terminal);
    ASSERT_TRUE(Spy->IsOpened());
    EXPECT_EQ(Calls, std::vector<std::string>{"A OnStartSpy player"}) << "spying starts through the first";
    ASSERT_EQ(Spy->Objects().size(), 2u) << "only those that can be spied through";
    EXPECT_TRUE(Shown(Part("ButtonNext")));
    EXPECT_TRUE(Shown(Part("SpyShade")));
    // From A at index 0, Next goes to 1, Next wraps to 0, and Prev wraps back to 1. In each step
    // the old camera's stop comes before the new one's start.
    const struct
    {
        const char* Button;
        std::vector<std::string> Calls;
    } steps[] = {
        {"ButtonNext", {"A OnStopSpy player", "B OnStartSpy player"}},
        {"ButtonNext", {"B OnStopSpy player", "A OnStartSpy player"}},
        {"ButtonPrev", {"A OnStopSpy player", "B OnStartSpy player"}},
    };
    for (const auto& step : steps)
    {
        Calls.clear();
        Press(step.Button);
        EXPECT_EQ(Calls, step.Calls) << step.Button;
    }

    // With one camera both buttons wrap from index 0 to itself, and it is still stopped and
    // started again.
    Open(Terminal("Single", {Device("Only", true)}));
    for (const char* button : {"ButtonNext", "ButtonPrev"})
    {
        Calls.clear();
        Press(button);
        EXPECT_EQ(Calls, (std::vector<std::string>{"Only OnStopSpy player", "Only OnStartSpy player"}))
            << button;
    }
}

TEST_F(SpyViewBoot, BackStopsSpyingClosesAndBringsTheHUDBack)
{
    Open(Terminal("Terminal", {Device("A", true)}));
    auto* pause = Front->GetSceneObject()->GetComponentInChildren<Game::GUI::HUDPauseControl>(true);
    ASSERT_NE(pause, nullptr);
    // Created after the view was opened, so it hears just what closing sends.
    StopSpyLog stops;
    Calls.clear();
    Press("ButtonBack");
    EXPECT_EQ(Calls, std::vector<std::string>{"A OnStopSpy player"});
    EXPECT_FALSE(Spy->IsOpened());
    EXPECT_FALSE(Shown(Part("SpyShade")));
    EXPECT_EQ(stops.Senders, std::vector<Engine::Object*>{Spy});
    EXPECT_TRUE(Shown(pause)) << "the in-game screen shows its common set";

    // Without a camera to look through, Back still lets the player out.
    Open(Terminal("Empty", {Device("Plain", false)}));
    // No device here can be spied through, so there is nothing to step to.
    EXPECT_FALSE(Shown(Part("ButtonNext")));
    Press("ButtonBack");
    EXPECT_FALSE(Spy->IsOpened());
    // The second Back sends the message too, although no camera was being stopped.
    EXPECT_EQ(stops.Senders.size(), 2u);
}

TEST_F(SpyViewBoot, ClosedByTheFailureSequenceItStopsSpyingAndSendsNothing)
{
    Open(Terminal("Terminal", {Device("A", true)}));
    StopSpyLog stops;
    Calls.clear();
    // Closing this way differs from Back: the camera is still stopped, but the stop message is not
    // sent.
    Front->CloseAllViews();
    EXPECT_EQ(Calls, std::vector<std::string>{"A OnStopSpy player"});
    EXPECT_TRUE(stops.Senders.empty());
}

TEST_F(SpyViewBoot, ASecondTerminalStartsAtItsOwnFirstCamera)
{
    Open(Terminal("First", {Device("A", true), Device("B", true)}));
    // Leaves the first terminal at index 1. If that index were carried over, the second terminal
    // would start at D instead of C.
    Press("ButtonNext");
    Press("ButtonBack");
    Open(Terminal("Second", {Device("C", true), Device("D", true)}));
    EXPECT_EQ(Calls, std::vector<std::string>{"C OnStartSpy player"});
    EXPECT_EQ(Spy->Index(), 0);
}

TEST_F(SpyViewBoot, TheExploitButtonIsThereOnlyWhereTheTerminalAllowsIt)
{
    // The allowing terminal comes first, so the second round shows that the button is hidden again
    // at a new opening.
    for (const bool allowed : {true, false})
    {
        SCOPED_TRACE(allowed);
        TestSpyable* terminal = Terminal("Terminal", {Device("A", true)});
        terminal->Exploitable = allowed;
        Open(terminal);
        EXPECT_EQ(Shown(Spy->ButtonExploit()), allowed);
        EXPECT_TRUE(Shown(Spy->ButtonDisableAlarm())) << "the shutdown is always there";
        Press("ButtonBack");
    }
}

TEST_F(SpyViewBoot, TheExploitReachesTheCurrentCameraAndItsCooldownFillsTheButton)
{
    Open(Terminal("Terminal", {Device("A", true), Device("B", true)}));
    // Moves on to B, so an exploit sent to the first camera instead of the current one would be
    // noticed.
    Press("ButtonNext");
    Calls.clear();
    Spy->ButtonExploit()->Button()->Press();
    EXPECT_EQ(Calls, std::vector<std::string>{"B OnExploit"});
    Runtime->Tick(30);
    EXPECT_NEAR(Spy->ExploitProgress(), 0.5f, 1e-3f) << "30 of 60 s";
    // The image is checked after a frame of the view. The tolerance of 1e-3 is 0.06 s of the 60 s
    // cooldown, which leaves room for the time that frame takes.
    Frames(1);
    EXPECT_NEAR(Spy->ButtonExploit()->ImageCooldown()->FillAmount(), 0.5f, 1e-3f);
    Calls.clear();
    Spy->ButtonExploit()->Button()->Press();
    EXPECT_TRUE(Calls.empty()) << "refused while it cools down";
}

TEST_F(SpyViewBoot, TheShutdownPlaysItsSoundOnceAndThePanelCountsTheWait)
{
    Open(Terminal("Terminal", {Device("A", true)}));
    Frames(1);
    Engine::SceneObject* panel = Part("InfoSystemDeactivated");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden while no wait runs";
    const size_t before = FrontShots();
    Spy->ButtonDisableAlarm()->Button()->Press();
    EXPECT_EQ(FrontShots(), before + 1) << "the shutdown's sound, once";
    EXPECT_FLOAT_EQ(Manager->DeactivationReuseTime(), 120);
    // Each advance adds to the one before. After 54.6 s, 65.4 s of the 120 are left and the text
    // is 1:05: the fraction is dropped, not rounded up to 1:06.
    const struct
    {
        float Advance;
        const char* Text;
    } waits[] = {{0, "2:00"}, {54.6f, "1:05"}};
    for (const auto& w : waits)
    {
        if (w.Advance > 0) Runtime->Tick(w.Advance);
        // Called for its effect on the panel, which it shows and fills with the time left; the
        // result is not needed here.
        Spy->ShutdownProgress();
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_EQ(panel->FindDescendant("TextTime")->GetComponent<Engine::UI::Text>()->String(), w.Text);
    }
    // A second shutdown while the wait runs is refused: nothing happens and nothing of its own plays.
    const size_t playing = FrontShots();
    // Called directly, the refusal is silent. Pressing the button below gives one sound, which
    // therefore comes from the button.
    EXPECT_FALSE(Spy->ShutdownAction());
    EXPECT_EQ(FrontShots(), playing);
    // No time passes between this and the comparison, so the values must be equal; a restarted
    // wait would read 120.
    const float left = Manager->DeactivationReuseTime();
    Spy->ButtonDisableAlarm()->Button()->Press();
    EXPECT_EQ(Manager->DeactivationReuseTime(), left);
    EXPECT_EQ(FrontShots(), playing + 1) << "the button's refusal sound";
    // More than the 65.4 s that were left, so the wait runs out and must stop at 0 instead of
    // going negative.
    Runtime->Tick(70);
    Spy->ShutdownProgress();
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden again at 0";
    EXPECT_EQ(Spy->ShutdownProgress(), 0);
}

TEST_F(SpyViewBoot, TheActionButtonsOutliveTheViewWithoutReachingIt)
{
    Open(Terminal("Terminal", {Device("A", true)}));
    // Both buttons are fetched first, because the view cannot be asked for them once it is
    // destroyed.
    Game::GUI::HUDAnimatedButton* exploit = Spy->ButtonExploit();
    Game::GUI::HUDAnimatedButton* shutdown = Spy->ButtonDisableAlarm();
    // Destroys the view component and not its scene object, so the buttons live on and can still
    // be pressed.
    Engine::Destroy(Spy);
    Frames(1);
    // Drops whatever the destruction itself logged, leaving just what the presses cause.
    Calls.clear();
    exploit->Button()->Press();
    shutdown->Button()->Press();
    Frames(1);
    EXPECT_TRUE(Calls.empty());
    // An accepted shutdown would have set this to 120.
    EXPECT_EQ(Manager->DeactivationReuseTime(), 0) << "a press of a gone view's button acts on nothing";
}

TEST_F(SpyViewBoot, TheAlarmSignFollowsThePursuit)
{
    Open(Terminal("Terminal", {Device("A", true)}));
    Frames(1);
    EXPECT_FALSE(Part("AlarmControl")->ActiveSelf());
    // The sign is checked only after another frame, since the view follows the pursuit state while
    // its frames run.
    Director->SetIsPursuit(true);
    Frames(1);
    EXPECT_TRUE(Part("AlarmControl")->ActiveSelf());
}

} // namespace
