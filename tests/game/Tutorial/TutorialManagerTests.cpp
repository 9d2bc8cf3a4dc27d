/*
 * Drives the tutorial hint manager with player messages and simulated frames and checks when a
 * hint opens, which one, and what is remembered afterwards. A message queues a request due one
 * second later, the manager's poll opens the hint view once the request is due, and a hint shown
 * that way is marked as learned in the user settings. The fixture owns the message system's
 * lifetime and builds the screen, so a test only has to create the manager, send messages and
 * tick.
 */
#include <string>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/wiring/Operations.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/UserSettings.h"
#include "game/Tutorial/TutorialManager.h"
#include "tests/game/MissionContext/MissionContext.h"

using Game::TutorialManager;
using Game::UserSettings;
using Game::GUI::EGameplayHintType;
using Player = Game::MessageID::Player;

namespace
{

// A power of two, so frame times add up without rounding: 0.25 seconds is exactly 8 frames.
constexpr float DT = 1.0f / 32;

class TutorialManagerTest : public TestSupport::MissionContextTest
{
protected:
    TutorialManagerTest()
    {
        // Comes before any manager exists, since managers listen to these messages; the destructor
        // undoes it for the next test.
        Game::Messages::Initialize();
        Engine::SceneObject* ui = Scene->CreateObject("Screen");
        Engine::SceneObject* hintView = ui->CreateChild("TutorialHintView");
        Hint = hintView->AddComponent<Game::GUI::TutorialHintView>();
        // The view shows the page of its hint type and closes at once without one: a page for each.
        for (int type = 1; type <= static_cast<int>(EGameplayHintType::SpottedByGuard); ++type)
            hintView->CreateChild("Page" + std::to_string(type))
                ->AddComponent<Game::GUI::TutorialHintPage>()
                ->SetHintType(static_cast<EGameplayHintType>(type));
        Frontend = ui->AddComponent<Game::GUI::Frontend>();
        Frontend->Initialize(&Root);
        Director->SetFrontend(Frontend);
        // Due hints are held back while the game is not running, so the tests start with it
        // running.
        Director->SetIsGameRunning(true);
    }
    ~TutorialManagerTest() override { Game::Messages::Deinitialize(); }

    // Flags for hints already learned must be set before this call, because the manager starts
    // listening here.
    TutorialManager* MakeManager()
    {
        auto* manager = DirectorObject->CreateChild("TutorialManager")->AddComponent<TutorialManager>();
        manager->Initialize(Director);
        return manager;
    }
    /// Runs frames until the hint view opens or `seconds` pass; the level time at which it opened.
    float RunUntilShown(float seconds)
    {
        // The view is checked after each tick, so one already open ends the run on the first
        // frame; close it beforehand. The result is -1 when nothing opened, hence the callers'
        // comparisons with 0.
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i)
        {
            Runtime.Tick(DT);
            if (Hint->IsOpened()) return Engine::Time::TimeSinceLevelLoad();
        }
        return -1;
    }

    Game::GUI::TutorialHintView* Hint = nullptr;
    Game::GUI::Frontend* Frontend = nullptr;
};

TEST_F(TutorialManagerTest, RepeatedMessagesMakeOneRequestShownAtTheFirstPollOnceDue)
{
    TutorialManager* manager = MakeManager();
    for (int i = 0; i < 3; ++i)
    {
        if (i) Run(0.25f, DT);
        Game::Messages::Send(Player::WeaponAdded);
    }
    ASSERT_EQ(manager->Requests().size(), 1u);
    // The messages go out at 0, 0.25 and 0.5 seconds from the start; the due time counts from the
    // last, so a repeat postpones the request instead of adding one.
    const float due = Engine::Time::TimeSinceLevelLoad() + 1;
    EXPECT_FLOAT_EQ(manager->Requests().front().Time, due);

    const float shown = RunUntilShown(3);
    ASSERT_GT(shown, 0) << "never shown";
    EXPECT_GE(shown, due);
    // A request falling due just after a poll waits almost a whole interval for the next, plus up
    // to a frame.
    EXPECT_LT(shown, due + TutorialManager::POLL_INTERVAL + DT);
    EXPECT_EQ(Hint->HintType(), EGameplayHintType::WeaponControl);
    EXPECT_TRUE(UserSettings::GetIsWeaponTutorialCompleted());
    EXPECT_TRUE(manager->Requests().empty());
    EXPECT_EQ(manager->CachedRequests(), 4u);

    Hint->Close();
    Game::Messages::Send(Player::WeaponAdded);
    EXPECT_TRUE(manager->Requests().empty()) << "a learned hint no longer listens";
}

TEST_F(TutorialManagerTest, ADueHintWaitsForTheRunningGameAndTheClosedView)
{
    TutorialManager* manager = MakeManager();
    Game::Messages::Send(Player::InteractionBlocked);
    Director->SetIsGameRunning(false);
    EXPECT_LT(RunUntilShown(2), 0);
    Director->SetIsGameRunning(true);
    // Opened with another hint type, so the type check at the end proves that the poll opened the
    // view anew.
    Frontend->ShowDialog<Game::GUI::TutorialHintView>(EGameplayHintType::Options);
    Run(1, DT);
    EXPECT_EQ(manager->Requests().size(), 1u) << "a view is open";
    Hint->Close();
    // Nine frames are enough, as the request is long overdue and needs only the next poll.
    ASSERT_GT(RunUntilShown(0.25f + DT), 0);
    EXPECT_EQ(Hint->HintType(), EGameplayHintType::InteractionBlocked);
    EXPECT_TRUE(UserSettings::GetIsInteractionBlockedTutorialCompleted());
}

TEST_F(TutorialManagerTest, TwoDueHintsShowOldestFirstOnePerPoll)
{
    TutorialManager* manager = MakeManager();
    // Both are sent in the same frame and fall due together, so only their place in the list
    // decides which is shown first.
    Game::Messages::Send(Player::InteractionFailedToolRequired);
    Game::Messages::Send(Player::InteractionFailedItemRequired);
    ASSERT_EQ(manager->Requests().size(), 2u);
    EXPECT_EQ(manager->Requests().front().Type, EGameplayHintType::InteractionFailedItemRequired)
        << "newest first";
    ASSERT_GT(RunUntilShown(2), 0);
    EXPECT_EQ(Hint->HintType(), EGameplayHintType::InteractionFailedToolRequired);
    Run(1, DT);
    EXPECT_EQ(Hint->HintType(), EGameplayHintType::InteractionFailedToolRequired)
        << "the next waits for the view";
    Hint->Close();
    ASSERT_GT(RunUntilShown(0.25f + DT), 0);
    EXPECT_EQ(Hint->HintType(), EGameplayHintType::InteractionFailedItemRequired);
    EXPECT_TRUE(UserSettings::GetIsInteractionToolTutorialCompleted());
    EXPECT_TRUE(UserSettings::GetIsInteractionQuestItemTutorialCompleted());
}

TEST_F(TutorialManagerTest, ALearnedFlagNeverSubscribes)
{
    UserSettings::SetIsInteractionBlockedTutorialCompleted();
    TutorialManager* manager = MakeManager();
    Game::Messages::Send(Player::InteractionBlocked);
    EXPECT_TRUE(manager->Requests().empty());
    Game::Messages::Send(Player::WeaponAdded);
    EXPECT_EQ(manager->Requests().size(), 1u);
    manager->Deinitialize();
    // A different message from the pending one: a repeated WeaponAdded would leave the count at 1
    // even if the manager still listened. Deinitializing keeps the request already queued.
    Game::Messages::Send(Player::InteractionFailedItemRequired);
    EXPECT_EQ(manager->Requests().size(), 1u) << "no longer listening";
}

TEST_F(TutorialManagerTest, ShowTutorialFromTheWiringShowsNowWithoutLearning)
{
    TutorialManager* manager = MakeManager();
    Game::Messages::Send(Player::WeaponAdded);
    const Engine::OperationInfo* op = Engine::OperationRegistry::Instance().Find(*manager, "ShowTutorial");
    ASSERT_NE(op, nullptr);
    // Showing a hint directly also drops its pending request, but leaves the learned flag unset.
    op->Invoke(*manager, Engine::WireValue(static_cast<int>(EGameplayHintType::WeaponControl)));
    EXPECT_TRUE(Hint->IsOpened());
    EXPECT_EQ(Hint->HintType(), EGameplayHintType::WeaponControl);
    EXPECT_TRUE(manager->Requests().empty());
    EXPECT_FALSE(UserSettings::GetIsWeaponTutorialCompleted());
    Hint->Close();
    EXPECT_LT(RunUntilShown(2), 0) << "not shown again by the poll";
}

TEST_F(TutorialManagerTest, AManagerDestroyedWhileListeningHearsNothing)
{
    TutorialManager* manager = MakeManager();
    Engine::Destroy(manager->GetSceneObject());
    Runtime.Tick(DT);
    Game::Messages::Send(Player::WeaponAdded);
    // Two seconds outlast the one-second delay, so a request made by mistake would have time to
    // open the view. The view is checked because the manager's pointer is no longer usable.
    Run(2, DT);
    EXPECT_FALSE(Hint->IsOpened());
}

} // namespace
