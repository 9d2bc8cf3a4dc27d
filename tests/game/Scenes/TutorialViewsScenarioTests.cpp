// The tutorial's own views on the real HUD scene, reached the way the mission reaches them: the hint
// dialog's pages and their actions, the crouch page's clip, the lesson panel with its pictures and fade,
// and the briefing that pauses the run.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Video.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/VideoPlayerControl.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/InventoryView.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/GUI/Views/PlayerMapView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objectives/Tutorial/TutorialObjective.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Settings/UserSettings.h"
#include "game/Tutorial/TutorialManager.h"
#include "tests/game/Tutorial/TutorialPlay.h"
#include "tests/game/TutorialBoot.h"

namespace
{

using Game::GUI::EGameplayHintType;

// Drives the tutorial's views on the booted mission. Boot runs the start scene, waits for the
// director and fills the three pointers the tests share; nothing may use them earlier. A test then
// opens a view through the director, the frontend or a message, presses its buttons and reads the
// view, the player and the time scale, where 0 is paused and 1 is running. Views left open by one
// step would hold the pause or block the next, so the tests close them all before they start a new
// case.
class TutorialViews : public TestSupport::TutorialBoot
{
protected:
    // An ASSERT leaves just the function it stands in, so callers wrap Boot in
    // ASSERT_NO_FATAL_FAILURE; otherwise a failed boot would go on with null pointers.
    void Boot()
    {
        StartAtStartScene();
        Director = RunningDirector();
        ASSERT_NE(Director, nullptr);
        UI = Mission()->Frontend();
        ASSERT_NE(UI, nullptr);
        Hint = UI->GetView<Game::GUI::TutorialHintView>();
        ASSERT_NE(Hint, nullptr);
    }
    // Asks the director for the player at each call instead of keeping a pointer. Boot must have
    // succeeded.
    Game::Gameplay::ComponentPlayerController* Controller() const
    {
        return Director->GetPlayer()->PlayerController();
    }

    // Borrowed from the running mission, not owned, and null until Boot has run.
    Game::Gameplay::GameplayDirector* Director = nullptr;
    Game::GUI::Frontend* UI = nullptr;
    Game::GUI::TutorialHintView* Hint = nullptr;
};

TEST_F(TutorialViews, EachHintPageCarriesOutItsActionAndLeavesTheRightViewAndPause)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    // The state a page's action button should leave behind, which selects the checks at the end of
    // a case.
    enum class Then
    {
        Crouched,
        Standing,
        Options,
        Map,
        Inventory
    };
    const struct
    {
        EGameplayHintType Type;
        Then After;
    } cases[] = {
        {EGameplayHintType::Crouch, Then::Crouched},           {EGameplayHintType::StandUp, Then::Standing},
        {EGameplayHintType::Options, Then::Options},           {EGameplayHintType::Minimap, Then::Map},
        {EGameplayHintType::InGameInventory, Then::Inventory},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Type));
        // The options, map and inventory cases leave their view open, so it is closed here. The
        // time scale must be back at 1, or the pause checked below could be the previous view's.
        UI->CloseAllViews();
        Frames(2);
        ASSERT_EQ(Engine::Time::TimeScale(), 1.0f);
        // The stand-up page makes sense for a crouched player only. Crouching here keeps the case
        // from relying on the one before it to have left him down.
        if (c.After == Then::Standing)
        {
            Controller()->Crouch();
            Frames(60); // down all the way: a height change under way refuses the next
        }
        Director->ShowTutorialHint(static_cast<int>(c.Type));
        ASSERT_TRUE(Hint->IsOpened()) << "the HUD has a page for it";
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        ASSERT_NE(Hint->CurrentPage(), nullptr);
        EXPECT_EQ(Hint->CurrentPage()->HintType(), c.Type);
        EXPECT_TRUE(Hint->CurrentPage()->GetSceneObject()->ActiveSelf());
        ASSERT_NE(Hint->CurrentPage()->ButtonAction(), nullptr);
        // The action runs inside Press: the hint is closed and the next view open without a frame
        // in between.
        Hint->CurrentPage()->ButtonAction()->Press();
        EXPECT_FALSE(Hint->IsOpened());
        switch (c.After)
        {
        case Then::Crouched:
        case Then::Standing:
            EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
            // One check serves both cases: it expects true for the crouch page and false for the
            // stand-up page.
            EXPECT_EQ(Controller()->IsCrouching(), c.After == Then::Crouched);
            break;
        case Then::Options:
            EXPECT_TRUE(UI->GetView<Game::GUI::OptionsView>()->IsOpened());
            EXPECT_EQ(Engine::Time::TimeScale(), 0.0f)
                << "the options pause; the hint does not resume under them";
            break;
        case Then::Map:
            EXPECT_TRUE(UI->GetView<Game::GUI::PlayerMapView>()->IsOpened());
            EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
            break;
        case Then::Inventory:
            EXPECT_TRUE(UI->GetView<Game::GUI::InventoryView>()->IsOpened());
            break;
        }
    }
    UI->CloseAllViews();
    if (Controller()->IsCrouching()) Controller()->StandUp();
}

TEST_F(TutorialViews, ContinueClosesAndATypeWithoutPageClosesAtOnceBothResumed)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    UI->CloseAllViews();
    // The view is asked for a page it does not have. It must not stay open and empty, nor leave
    // the run paused, because there would be no button to resume with.
    Director->ShowTutorialHint(static_cast<int>(EGameplayHintType::Dash));
    EXPECT_FALSE(Hint->IsOpened()) << "no page teaches dashing";
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    Director->ShowTutorialHint(static_cast<int>(EGameplayHintType::Exit));
    ASSERT_TRUE(Hint->IsOpened());
    Game::GUI::TutorialHintPage* page = Hint->CurrentPage();
    ASSERT_NE(page, nullptr);
    // Compares every page with the current one by address, so a page left active from before fails
    // as well as a current page that stayed hidden.
    for (const Engine::Ref<Game::GUI::TutorialHintPage>& other : Hint->HintPages())
        EXPECT_EQ(other->GetSceneObject()->ActiveSelf(), other.Get() == page)
            << "only the matching page shows";
    page->ButtonContinue()->Press();
    EXPECT_FALSE(Hint->IsOpened());
    EXPECT_FALSE(page->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(TutorialViews, TheCrouchPagePlaysItsClipIntoABlackTargetAndReleasesItWhenHidden)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    UI->CloseAllViews();
    Director->ShowTutorialHint(static_cast<int>(EGameplayHintType::Crouch));
    ASSERT_TRUE(Hint->IsOpened());
    // Taken while the page is showing; the same control is asked again after the page is hidden,
    // to see that it let go of the clip.
    Game::GUI::VideoPlayerControl* video = Hint->CurrentPage()->VideoControl();
    ASSERT_NE(video, nullptr) << "the crouch page has a clip";
    ASSERT_NE(video->RenderTexture(), nullptr);
    EXPECT_EQ(video->RenderTexture()->ClearColor(), Engine::Color(0, 0, 0, 1));
    EXPECT_TRUE(video->RenderTexture()->DepthCleared());
    ASSERT_NE(video->VideoPlayer(), nullptr);
    EXPECT_TRUE(video->VideoPlayer()->IsPlaying()) << "the content's manifest declares the clip";
    // The library is asked by path. The control keeps the path after its player has dropped the
    // clip, so the same question can be repeated below.
    EXPECT_TRUE(Engine::UI::VideoClipLibrary::IsLoaded(video->VideoClipPath()));

    // Hiding the page has to do three things: stop the player, take the clip from it and unload
    // the clip from the library.
    Hint->CurrentPage()->ButtonContinue()->Press();
    EXPECT_FALSE(video->VideoPlayer()->IsPlaying());
    EXPECT_EQ(video->VideoPlayer()->Clip(), nullptr);
    EXPECT_FALSE(Engine::UI::VideoClipLibrary::IsLoaded(video->VideoClipPath()));
}

TEST_F(TutorialViews, TheLessonPanelShowsTheLookLessonFadesOnCloseAndStaysUpWhenReopened)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    auto* lesson = UI->GetView<Game::GUI::TutorialView>();
    ASSERT_NE(lesson, nullptr);
    // The test does not open the panel; the mission does when the first lesson starts, some time
    // after the boot.
    ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened(); }, 600)) << "opened on the first lesson";
    ASSERT_NE(lesson->Objective(), nullptr);
    EXPECT_NE(dynamic_cast<Game::Gameplay::Objectives::LookTutorialObjective*>(lesson->Objective()), nullptr);
    Engine::SceneObject* panel = lesson->GetSceneObject();
    EXPECT_TRUE(panel->FindChild("HintLook")->ActiveSelf());
    EXPECT_FALSE(panel->FindChild("HintMove")->ActiveSelf());
    // The ids are compared, not the words, so a changed translation does not break the test.
    EXPECT_EQ(panel->FindChild("TextHeader")->GetComponent<Game::Localization::LocalizedText>()->TextID(),
              9121);
    EXPECT_EQ(
        panel->FindChild("TextDescription")->GetComponent<Game::Localization::LocalizedText>()->TextID(),
        9131);

    // Closed: it fades out and shuts a frame after the fade.
    auto* group = panel->GetComponent<Engine::UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    UI->Close<Game::GUI::TutorialView>();
    EXPECT_TRUE(lesson->IsFadingOut());
    // A few frames into the fade the view still counts as open and its object is active, but the
    // alpha has begun to fall.
    Frames(6);
    EXPECT_TRUE(lesson->IsOpened()) << "still fading";
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_LT(group->Alpha(), 1.0f);
    // Closing again during the fade must not keep it from finishing.
    UI->Close<Game::GUI::TutorialView>();
    ASSERT_TRUE(RunUntil([&] { return !lesson->IsOpened(); }, 60));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(group->Alpha(), 1.0f) << "the tween is reset for the next opening";

    // A lesson finished and the next one started a frame later: the panel stays up.
    UI->Show<Game::GUI::TutorialView>();
    ASSERT_TRUE(lesson->IsOpened());
    UI->Close<Game::GUI::TutorialView>();
    // One frame into the fade, showing the view must cancel it. The 60 frames that follow give a
    // fade that was not cancelled time to shut the panel.
    Frames(1);
    UI->Show<Game::GUI::TutorialView>();
    EXPECT_FALSE(lesson->IsFadingOut());
    Frames(60);
    EXPECT_TRUE(lesson->IsOpened());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(group->Alpha(), 1.0f);
}

/// The tutorial with its briefing tapped away as it comes, so that only the hints pause the run.
class TutorialTaughtHints : public TutorialViews
{
protected:
    // The field belongs to the base class, so it is set in the body, not in an initializer list.
    // The constructor runs before the test calls Boot, which therefore finds it set.
    TutorialTaughtHints() { DismissBriefing = true; }
};

// For each hint the test sends the message, waits for the page, measures the delay, closes the
// page with its button and sends the message again. The stored flag is what makes the second
// message do nothing.
TEST_F(TutorialTaughtHints, EachTaughtHintOpensItsPageOnceAfterItsMessageAndItsOKResumes)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    using Player = Game::MessageID::Player;
    using Game::UserSettings;
    // Each row ties a page to the message that calls for it and to the stored flag that says it
    // has been taught.
    const struct
    {
        EGameplayHintType Type;
        std::string_view Message;
        bool (*Learned)();
    } cases[] = {
        {EGameplayHintType::WeaponControl, Player::WeaponAdded, &UserSettings::GetIsWeaponTutorialCompleted},
        {EGameplayHintType::InteractionFailedItemRequired, Player::InteractionFailedItemRequired,
         &UserSettings::GetIsInteractionQuestItemTutorialCompleted},
        {EGameplayHintType::InteractionFailedToolRequired, Player::InteractionFailedToolRequired,
         &UserSettings::GetIsInteractionToolTutorialCompleted},
        {EGameplayHintType::InteractionBlocked, Player::InteractionBlocked,
         &UserSettings::GetIsInteractionBlockedTutorialCompleted},
    };
    // The first lesson's panel shut and the briefing come and gone: nothing else holds a hint back.
    auto* lesson = UI->GetView<Game::GUI::TutorialView>();
    ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened(); }, 600));
    UI->CloseAllViews();
    Frames(150);
    // A view still open would hold the first hint back, and the delay measured below would be
    // wrong.
    ASSERT_FALSE(Director->IsAnyViewOpened());
    constexpr float FRAME = 1.0f / 60.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Type));
        // The flag must still be unset, or the page would not open. This also shows that teaching
        // one hint does not mark the later ones.
        ASSERT_FALSE(c.Learned());
        Game::Messages::Send(c.Message);
        // Read after sending, but no tick lies between the two, so the clock has not moved.
        const float sent = Engine::Time::TimeSinceLevelLoad();
        ASSERT_TRUE(RunUntil([&] { return Hint->IsOpened(); }, 120));
        const float waited = Engine::Time::TimeSinceLevelLoad() - sent;
        EXPECT_GE(waited, Game::TutorialManager::HINT_DELAY);
        // The hint is found by polling, so it can come up to one poll interval after the delay has
        // passed. Two frames, about 0.033 s, allow for times that fall between frames.
        EXPECT_LT(waited, Game::TutorialManager::HINT_DELAY + Game::TutorialManager::POLL_INTERVAL + 2 * FRAME);
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        EXPECT_TRUE(c.Learned()) << "stored as soon as shown";
        Game::GUI::TutorialHintPage* page = Hint->CurrentPage();
        ASSERT_NE(page, nullptr) << "the HUD has a page for it";
        EXPECT_EQ(page->HintType(), c.Type);
        EXPECT_TRUE(page->GetSceneObject()->ActiveInHierarchy());
        for (const char* name : {"TextTitle", "TextDescription"})
        {
            // Follows the text id through to the localization: an id with no words behind it would
            // leave the page blank.
            auto* text = page->GetSceneObject()->FindChild(name)->GetComponent<Game::Localization::LocalizedText>();
            ASSERT_NE(text, nullptr) << name;
            EXPECT_FALSE(Game::Localization::LocalizationManager::GetText(text->TextID()).empty()) << name;
        }
        ASSERT_NE(page->ButtonContinue(), nullptr);
        page->ButtonContinue()->Press();
        EXPECT_FALSE(Hint->IsOpened());
        EXPECT_FALSE(page->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

        Game::Messages::Send(c.Message);
        Frames(120);
        EXPECT_FALSE(Hint->IsOpened()) << "learned: shown once a device";
    }
}

/// Played with the keys and the mouse, as the playthrough plays.
class TutorialLessonBar : public TestSupport::TutorialPlay
{
};

// In a step of dt seconds the bar covers 10 * dt of the distance still left to the target, and at
// most all of it. The steps are ticked by hand, because the expected values depend on their exact
// length.
TEST_F(TutorialLessonBar, EasesATenthOfTheWayPerHundredthOfASecondAndNeverOvershoots)
{
    ASSERT_NO_FATAL_FAILURE(StartTutorial());
    auto* lesson = Mission()->Frontend()->GetView<Game::GUI::TutorialView>();
    ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened(); }, 600));
    Game::Gameplay::Objectives::TutorialObjective* look = lesson->Objective();
    ASSERT_NE(look, nullptr);
    // A part of the look lesson done, then the view held still.
    Engine::Input::SetAxis("Mouse X", 1);
    // The result of the wait is not checked; the two bounds on the target below make sure that the
    // lesson is partly done. A target of 0 or 1 would prove little about the easing.
    RunUntil([&] { return look->Progress() > 0.2f; }, 120);
    Engine::Input::SetAxis("Mouse X", 0);
    Frames(2);
    const float target = look->Progress();
    ASSERT_GT(target, 0.0f);
    ASSERT_LT(target, 1.0f);
    auto* bar = lesson->GetSceneObject()->FindChild("ImageProgress")->GetComponent<Engine::UI::Image>();
    // Set to empty by hand, so that the first step starts from a known value.
    bar->SetFillAmount(0);
    Runtime->Tick(0.01f);
    EXPECT_NEAR(bar->FillAmount(), 0.1f * target, 1e-4f);
    Runtime->Tick(0.01f);
    // The second step takes a tenth of the remaining 0.9: 0.1 + 0.09 = 0.19 of the target.
    EXPECT_NEAR(bar->FillAmount(), 0.19f * target, 1e-4f);
    for (int i = 0; i < 200; ++i)
    {
        Runtime->Tick(0.01f);
        ASSERT_LE(bar->FillAmount(), target);
    }
    // Each step leaves 0.9 of the distance, so after some 200 steps what is left is far below the
    // tolerance.
    EXPECT_NEAR(bar->FillAmount(), target, 1e-3f);
    // A long frame goes the whole way at once.
    bar->SetFillAmount(0);
    // 10 * 0.2 = 2 would be twice the distance; the share is capped at 1, so the bar lands on the
    // target.
    Runtime->Tick(0.2f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), target);
}

TEST_F(TutorialViews, TheBriefingPausesShowsItsPageAndResumesOnItsButton)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    auto* briefing = UI->GetView<Game::GUI::MissionBriefingView>();
    ASSERT_NE(briefing, nullptr);
    auto* text = briefing->GetSceneObject()
                     ->FindChild("TextDescription")
                     ->GetComponent<Game::Localization::LocalizedText>();
    // The context picks the page and the text id is 4200 plus its number: 1 gives 4201. A negative
    // number falls back to page 0, while one past the end writes nothing. That row therefore
    // starts from 4201, to tell a kept text from a rewritten one.
    const struct
    {
        const char* Name;
        std::any Context;
        bool Paused;
        int TextBefore;
        int TextAfter;
    } cases[] = {
        {"page 0", std::any(0), false, 0, 4200},
        {"the second page", std::any(1), false, 0, 4201},
        {"below the first page", std::any(-3), false, 0, 4200},
        {"past the last page keeps the text", std::any(5), false, 4201, 4201},
        {"a context that is no int reads as 0", std::any(std::string("x")), false, 0, 4200},
        {"opened while paused", std::any(1), true, 0, 4201},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        UI->CloseAllViews();
        text->SetTextID(c.TextBefore);
        // Set after the views are closed, because closing the briefing resumes the run and would
        // undo it.
        Director->Pause(c.Paused);
        UI->ShowDialog<Game::GUI::MissionBriefingView>(c.Context);
        ASSERT_TRUE(briefing->IsOpened());
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        EXPECT_EQ(text->TextID(), c.TextAfter);
        briefing->GetSceneObject()->FindChild("ButtonAccept")->GetComponent<Engine::UI::Button>()->Press();
        EXPECT_FALSE(briefing->IsOpened());
        // This holds for the last row too: the run was paused before the briefing opened, and its
        // earlier pause is not restored.
        EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "closing always resumes";
    }
}

} // namespace
