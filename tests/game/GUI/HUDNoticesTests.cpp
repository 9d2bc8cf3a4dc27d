// The toast, the quick information and the countdown, stepped frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "game/GUI/HUD/HUDNotices.h"
#include "game/GUI/HUD/HUDTimedControls.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "tests/game/GUI/HUDTestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::GUI;
using Game::MessageID;
using Game::Messages;
using Game::Gameplay::HUDSimpleInfo;
using Game::Localization::LocalizationManager;

namespace
{

// Puts the timed HUD notices on a player-test scene and reads their alpha, text and active state
// as the clock advances. The fixture's Make methods build a control with the child names it needs
// and initialise it without a frontend; the countdown test does the same by hand. A notice is then
// started by a direct Show, by a message or through the Director, and Run or single ticks carry it
// to the moment to be checked. Time scale is global, so it is shared by all tests and set back
// after each one.
constexpr float FRAME = 0.125f; // exact in binary: sums of frames hit the timers' edges exactly

class Notices : public TestSupport::PlayerTest
{
protected:
    Notices() { Ui = Scene->CreateObject("HUD"); }
    // Restoring the scale here rather than in the pausing test also covers a test that stops
    // early.
    ~Notices() override { Engine::Time::SetTimeScale(1); }
    void Run(float seconds, float dt = FRAME)
    {
        // Adding 0.5 rounds to the nearest whole number of frames, so a quotient that falls just
        // short of an integer loses no frame. With the default step Run(0.75f) makes six ticks.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i)
            Runtime.Tick(dt);
    }
    HUDSimpleInfo* MakeToast()
    {
        Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDSimpleInfo");
        HUDTest::AddText(o, "Text");
        auto* toast = o->AddComponent<HUDSimpleInfo>();
        toast->Initialize(nullptr);
        return toast;
    }
    HUDQuickInfo* MakeQuickInfo()
    {
        Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDQuickInfo");
        HUDTest::AddText(o, "Text");
        HUDTest::AddText(o, "TextDescription");
        Engine::SceneObject* sequence = o->CreateChild("Sequence");
        sequence->AddComponent<Engine::UI::TweenSequence>();
        // The tween for the title's entrance is built along with the two for the way out, so that
        // a test can see it left out of TextTweens().
        for (const char* name : {"TitleTextIn", "TitleTextOut", "DescriptionTextOut"})
            sequence->CreateChild(name)->AddComponent<Engine::UI::TransformTween>();
        auto* info = o->AddComponent<HUDQuickInfo>();
        info->Initialize(nullptr);
        // Switched off after Initialize, so an active control in a test proves that the message
        // opened it.
        o->SetActive(false);
        return info;
    }
    static bool Active(const Engine::Component* c) { return c->GetSceneObject()->ActiveSelf(); }
    Engine::SceneObject* Ui = nullptr;
};

} // namespace

TEST_F(Notices, AToastFadesInForASecondHoldsFourAndFadesOutForOne)
{
    HUDSimpleInfo* toast = MakeToast();
    EXPECT_FALSE(Active(toast));
    toast->Show(50004);
    EXPECT_EQ(toast->Text()->String(), LocalizationManager::GetText(50004));
    struct Reading
    {
        float At;
        float Alpha;
    };
    // 4.875 s is the last frame of the full hold. The frame that reaches 5 s already takes its
    // share of the fade, so at 5.5 s five frames of 0.125 are gone and 1 - 0.625 = 0.375 is left.
    // One frame after the last reading, at 5.875 s, the toast is off.
    const Reading readings[] = {{0.5f, 0.5f}, {1, 1}, {4.875f, 1}, {5.5f, 0.375f}, {5.75f, 0.125f}};
    float now = 0;
    for (const Reading& r : readings)
    {
        // Readings are absolute times, so the run covers just the gap since the previous one and
        // the rows must stay in rising order.
        Run(r.At - now);
        now = r.At;
        EXPECT_FLOAT_EQ(HUDTest::Alpha(toast->GetSceneObject()), r.Alpha) << "at " << r.At;
    }
    EXPECT_TRUE(Active(toast));
    Run(FRAME);
    EXPECT_FALSE(Active(toast));
    EXPECT_EQ(toast->Text()->String(), "");
}

TEST_F(Notices, ASecondToastFadesOutWithTheFirstsTimer)
{
    HUDSimpleInfo* toast = MakeToast();
    toast->Show(50004);
    Run(3);
    toast->Show(50005);
    // The new text starts its own fade-in from zero, even though the first toast stood at full
    // alpha.
    EXPECT_EQ(HUDTest::Alpha(toast->GetSceneObject()), 0);
    Run(1);
    EXPECT_EQ(HUDTest::Alpha(toast->GetSceneObject()), 1);
    // This is 5.5 s after the first toast but 2.5 s after the second, which would still be holding
    // on a timer of its own.
    Run(1.5f);
    EXPECT_LT(HUDTest::Alpha(toast->GetSceneObject()), 1) << "fading from 5 s, not 8";
    EXPECT_EQ(toast->Text()->String(), LocalizationManager::GetText(50005));
    Run(0.75f);
    EXPECT_FALSE(Active(toast));
}

TEST_F(Notices, AToastShownWhilePausedAppearsOnceTheGameRuns)
{
    HUDSimpleInfo* toast = MakeToast();
    Engine::Time::SetTimeScale(0);
    toast->Show(50004);
    // Ticks go on at a time scale of zero, and the toast must neither expire nor be switched off
    // during them.
    Run(0.5f);
    EXPECT_TRUE(Active(toast));
    Engine::Time::SetTimeScale(1);
    Run(1);
    EXPECT_EQ(HUDTest::Alpha(toast->GetSceneObject()), 1);
    EXPECT_EQ(toast->Text()->String(), LocalizationManager::GetText(50004));
}

TEST_F(Notices, AToastWhoseContextIsNoTextIdentifierShowsAnEmptyLine)
{
    HUDSimpleInfo* toast = MakeToast();
    // The digits are the same as in a valid identifier, but the context holds a string instead of
    // an int and is not parsed.
    toast->Show(std::string("50004"));
    EXPECT_TRUE(Active(toast));
    EXPECT_EQ(toast->Text()->String(), "");
}

TEST_F(Notices, ASecuritySwitchOffShowsItsSecondsAndSwitchesOffFiveSecondsLater)
{
    HUDQuickInfo* info = MakeQuickInfo();
    // The seconds travel as a float inside the std::any. The control is inactive at this point and
    // must react all the same.
    Messages::Send(MessageID::Security::Deactivated, Director, std::any(30.0f));
    ASSERT_TRUE(Active(info));
    EXPECT_EQ(info->Text()->String(), LocalizationManager::GetText(50002));
    const std::string description = info->TextDescription()->String();
    EXPECT_NE(description.find("30"), std::string::npos) << description;
    // Finding the number is not enough: the placeholder must be gone too, so that 30 stands in its
    // place.
    EXPECT_EQ(description.find("{0}"), std::string::npos) << description;
    ASSERT_EQ(info->TextTweens().size(), 2u) << "only the two out tweens";
    for (const auto& tween : info->TextTweens())
        EXPECT_FLOAT_EQ(tween->Delay(), 5);
    // 41 frames end at 5.125 s with the control still on, and the next one, at 5.25 s, switches it
    // off.
    Run(5.125f);
    EXPECT_TRUE(Active(info));
    Run(0.125f);
    EXPECT_FALSE(Active(info));
}

TEST_F(Notices, TheDirectorsMessageFormatsItsContentOnlyWithAParameter)
{
    HUDQuickInfo* info = MakeQuickInfo();
    struct Case
    {
        int Title, Content, Param;
        std::string Description;
        bool DescriptionShown;
    } cases[] = {
        {50002, 50003, 0, LocalizationManager::GetText(50003), true},
        {50002, 50003, 7, "7", true},
        {50004, 0, 0, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Param);
        Director->ShowMessage(c.Title, c.Content, c.Param);
        EXPECT_EQ(info->Text()->String(), LocalizationManager::GetText(c.Title));
        EXPECT_NE(info->TextDescription()->String().find(c.Description), std::string::npos);
        EXPECT_EQ(info->TextDescription()->GetSceneObject()->ActiveSelf(), c.DescriptionShown);
        EXPECT_FLOAT_EQ(info->SelfDeactivationTime(), 3.2f);
    }
    // Confirms that the content text has a placeholder at all, without which the rows with and
    // without a parameter would not differ.
    EXPECT_NE(LocalizationManager::GetText(50003).find("{0}"), std::string::npos);
    Messages::Send(MessageID::Game::ShowMessage, Director, std::any(5));
    EXPECT_EQ(info->Text()->String(), "") << "no data container: three zeros";
}

TEST_F(Notices, TheCountdownCountsWholeSecondsDownAndHidesPastZero)
{
    Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDCountdown");
    HUDTest::AddText(o, "Text");
    o->CreateChild("FrameAlarm");
    auto* countdown = o->AddComponent<HUDCountdown>();
    countdown->Initialize(nullptr);
    EXPECT_FALSE(countdown->FrameAlarm()->ActiveSelf());

    countdown->Show(10.0f);
    EXPECT_TRUE(countdown->FrameAlarm()->ActiveSelf());
    // The first text is noted before any tick, so the list also proves what Show itself writes.
    std::vector<std::string> texts{countdown->Text()->String()};
    float hiddenAt = -1;
    // The limit of 12 s ends the loop if the control never hides; hiddenAt then stays at -1 and
    // the checks below fail.
    for (int frame = 1; frame <= 12 * 60 && hiddenAt < 0; ++frame)
    {
        Runtime.Tick(1.0f / 60);
        // A text is added when it differs from the last one, so a skipped or returning second
        // would show up in the comparison.
        if (texts.back() != countdown->Text()->String()) texts.push_back(countdown->Text()->String());
        if (!Active(countdown)) hiddenAt = frame / 60.0f;
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"10", "09", "08", "07", "06", "05", "04", "03", "02", "01", "00"}));
    EXPECT_GT(hiddenAt, 10);
    // The control may hide a little after the ten seconds, since it does so at a refresh and not
    // on the exact frame.
    EXPECT_LE(hiddenAt, 10.34f);
    EXPECT_FALSE(countdown->FrameAlarm()->ActiveSelf());

    struct Start
    {
        std::any Context;
        const char* Text;
    } starts[] = {{4.2f, "05"},          {120.0f, "120"}, {7, "07"}, {std::string("x"), "00"},
                  {1e12f, "2147483647"}, {-3.0f, "00"}};
    for (const Start& s : starts)
    {
        countdown->Show(s.Context);
        EXPECT_EQ(countdown->Text()->String(), s.Text);
    }
    Runtime.Tick(1.0f / 60);
    EXPECT_FALSE(Active(countdown)) << "a start below zero hides at the first refresh";
}
