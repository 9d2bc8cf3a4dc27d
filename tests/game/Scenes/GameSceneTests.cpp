// The mission root: bringing a mission scene up (alone or handed a record), and what finishing the
// mission records.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Input/InputController.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Messages/MessageID.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/MissionSettings.h"
#include "game/User/MissionsUserData.h"
#include "tests/game/Spawn/MissionSetup.h"

using Game::EExitGameReason;
using Game::GameScene;
using namespace Game::Gameplay;

namespace
{

// Message receiver that only counts how often it is called. A count rather than a flag lets a test
// tell one announcement from a repeated one.
class Announcements : public Engine::Component
{
public:
    int Started = 0;
    void OnStarted(Engine::Object*, const std::any&) { ++Started; }
};

// Builds a small mission by hand on top of MissionSetup, which supplies the scene, the director
// and the record. The constructor only puts the pieces in place; a test can still add objects
// below the root before BringUp or Initialize sets the scene going.
class GameSceneTest : public TestSupport::MissionSetup
{
protected:
    GameSceneTest()
    {
        RootObject = Scene->CreateObject("Mission");
        SceneRoot = RootObject->AddComponent<GameScene>();
        // The director comes from the base fixture, so it is moved below the mission root. The
        // first test expects the root to take up exactly this director.
        DirectorObject->SetParent(RootObject);
        Point<PlayerSpawnPoint>("Start");
        AddSpawnManager();
        Engine::SceneObject* ui = RootObject->CreateChild("UI");
        UI = ui->AddComponent<Game::GUI::Frontend>();
        InputObject = RootObject->CreateChild("Input");
        InputObject->AddComponent<Game::InputModule::InputController>();
        Heard = Scene->CreateObject("Heard")->AddComponent<Announcements>();
        // Subscribed before any test starts the mission, because the announcement made during
        // BringUp would otherwise be missed.
        Game::Messages::Subscribe(Game::MessageID::Mission::Started, Heard, &Announcements::OnStarted);
    }
    // The profile is process-wide, so it is released here to keep one test's profile out of the
    // next.
    ~GameSceneTest() override { Game::StartScene::ReleaseProfile(); }

    /// Initialises with the record and starts once ready, as the loading screen does.
    void BringUp()
    {
        SceneRoot->Initialize(&Root.Record);
        // Polls for at most 10 frames, so a scene that never becomes ready fails the assertion
        // below instead of hanging. If the scene is ready straight after Initialize, the body and
        // its input check do not run at all.
        for (int i = 0; i < 10 && !SceneRoot->IsReady(); ++i)
        {
            EXPECT_FALSE(InputObject->ActiveSelf()) << "no touch input during set-up";
            Runtime.Tick(1.0f / 60);
        }
        // A fatal assertion in a helper leaves only the helper. The calling test goes on with a
        // mission that was not started.
        ASSERT_TRUE(SceneRoot->IsReady());
        SceneRoot->Start();
    }

    Engine::SceneObject* RootObject = nullptr;
    GameScene* SceneRoot = nullptr;
    Game::GUI::Frontend* UI = nullptr;
    Engine::SceneObject* InputObject = nullptr;
    Announcements* Heard = nullptr;
};

TEST_F(GameSceneTest, AMissionComesUpWithItsDirectorAndFrontendAndAnnouncesTheStart)
{
    // A second director with a different mission ID from the record's "Mission.Test". It must be
    // added before BringUp, which has to pick the right one of the two and remove this one.
    Engine::SceneObject* otherObject = RootObject->CreateChild("OtherDirector");
    auto* other = otherObject->AddComponent<GameplayDirector>();
    other->SetMissionID("Mission.Docks");
    BringUp();
    EXPECT_EQ(SceneRoot->GameplayDirector(), Director);
    EXPECT_EQ(SceneRoot->Frontend(), UI);
    EXPECT_EQ(UI->GameScene(), SceneRoot);
    EXPECT_EQ(UI->GameplayDirector(), Director);
    EXPECT_EQ(Director->Frontend(), UI);
    EXPECT_TRUE(InputObject->ActiveSelf());
    EXPECT_EQ(Heard->Started, 1);
    EXPECT_TRUE(SceneRoot->IsMissionRunning());
    EXPECT_EQ(Director->MissionStatistics().MissionID, "Mission.Test");
    EXPECT_EQ(RootObject->FindChild("OtherDirector"), nullptr)
        << "a director of another mission is destroyed";
}

TEST_F(GameSceneTest, FinishingRecordsTheMissionAndAllowsTheRateUsPromptOnlyForEarlyWins)
{
    // One way of leaving a mission and what it must leave behind. Recorded and Success are
    // separate because a practice win succeeds without being recorded, while a lost mission is
    // recorded without success.
    struct Case
    {
        const char* Name;
        const char* Mission;
        EExitGameReason Reason;
        bool Practice;
        int Attempts;
        bool Recorded;
        bool Success;
        bool RateUs;
    };
    const Case cases[] = {
        {"a win at the fourth attempt", "Mission.Docks", EExitGameReason::Succes, false, 4, true, true, true},
        {"a win at the fifth attempt", "Mission.Docks", EExitGameReason::Succes, false, 5, true, true, false},
        {"game over", "Mission.Docks", EExitGameReason::GameOver, false, 1, true, false, false},
        {"practice", "Mission.Docks", EExitGameReason::Succes, true, 1, false, true, true},
        {"the tutorial left by exit", "Mission.Tutorial", EExitGameReason::Exit, false, 1, true, true, false},
        {"the tutorial lost", "Mission.Tutorial", EExitGameReason::GameOver, true, 1, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case needs a profile of its own: the first case finishes Mission.Docks, and the
        // game over case expects the same mission to be unfinished.
        Game::User::User* user = MakeProfile();
        auto* mission =
            Game::Settings::SettingsManager::GetSettings<Game::Settings::MissionSettings>(c.Mission);
        ASSERT_NE(mission, nullptr);
        Root.Record.SetSettings(mission);
        Root.Record.SetIsPracticeMode(c.Practice);
        SceneRoot->Initialize(&Root.Record);
        Runtime.Tick(1.0f / 60);
        // The flag is preset to the opposite of the expected value, so FinishGame has to change it
        // in every case. For the win at the fifth attempt it starts as true and must end as false;
        // for the fourth it starts as false and must end as true.
        Game::Marketing::RateUsManager::SetIsSafeToDisplayRateUs(!c.RateUs);
        Director->MissionStatistics().Attempts = c.Attempts;
        SceneRoot->FinishGame(c.Reason);
        // Finished is expected only when both flags hold. Practice gives false && true and game
        // over gives true && false, so both read as unfinished, while the tutorial counts as
        // finished even when lost.
        EXPECT_EQ(user->Missions().IsMissionFinished(c.Mission), c.Recorded && c.Success);
        EXPECT_EQ(Game::Marketing::RateUsManager::IsSafeToDisplayRateUs(), c.RateUs);
        // The same scene root is used for the next case, so it is taken down before being
        // initialised again.
        SceneRoot->Deinitialize();
    }
}

TEST_F(GameSceneTest, AMissionSceneOpenedAloneBuildsItsOwnRecord)
{
    // With no profile left over, the builder has to provide one itself, which the checks on User
    // below rely on.
    Game::StartScene::ReleaseProfile();
    Game::SceneData data;
    ASSERT_TRUE(GameScene::BuildStandaloneData("Tutorial", data));
    ASSERT_NE(data.Settings(), nullptr);
    EXPECT_EQ(data.Settings()->ID(), "Mission.Tutorial");
    ASSERT_NE(data.Difficulty(), nullptr);
    EXPECT_NE(data.User(), nullptr) << "the process-wide profile, made from the data folder";
    EXPECT_EQ(data.User(), Game::StartScene::Profile());
    // A scene name that belongs to no mission makes the builder return false.
    EXPECT_FALSE(GameScene::BuildStandaloneData("NoSuchScene", data));
}

TEST_F(GameSceneTest, ATutorialHintPausesTheMissionWhileItIsOpen)
{
    // The hint view and its single page, for Crouch, hang below the frontend before BringUp, so
    // they are there when the mission is initialised.
    Engine::SceneObject* hint = UI->GetSceneObject()->CreateChild("Hint");
    auto* view = hint->AddComponent<Game::GUI::TutorialHintView>();
    hint->CreateChild("Crouch")->AddComponent<Game::GUI::TutorialHintPage>()->SetHintType(
        Game::GUI::EGameplayHintType::Crouch);
    BringUp();
    Run(1.1f);
    Director->ShowTutorialHint(static_cast<int>(Game::GUI::EGameplayHintType::Crouch));
    EXPECT_TRUE(view->IsOpened());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    // Sampled while the time scale is 0. The later comparison can be exact, since a standing clock
    // adds nothing to the duration.
    const float duration = Director->MissionStatistics().MissionDuration;
    Run(1);
    EXPECT_EQ(Director->MissionStatistics().MissionDuration, duration) << "game time stands still";
    view->Close();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // Lean has no page here. The time scale must come back as 1, or a hint that shows nothing
    // would leave the mission frozen.
    Director->ShowTutorialHint(static_cast<int>(Game::GUI::EGameplayHintType::Lean));
    EXPECT_FALSE(view->IsOpened()) << "no page for the hint: closed at once";
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

} // namespace
