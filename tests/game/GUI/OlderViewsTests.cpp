// The older result views and the empty views: a scene holding one of each loads and opens them; the
// busted screen's sounds and the success summary's texts, trophies and finish flag.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/SimpleToggleItem.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/MapViews.h"
#include "game/GUI/Views/OlderViews.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Utils/Format.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::GUI;

namespace
{

// A file that can't be opened is not reported here: the stream stays empty and so does the
// returned string. A wrong name therefore shows up in what the caller makes of the text.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(NIGHTJAR_SOURCE_DIR) + "/tests/fixtures/scenes/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Members are initialised in declaration order, so runtime has to stay above scene, whose
// initialiser calls it. Both exist before the constructor body fills the scene from the fixture
// file.
class OlderViews : public ::testing::Test
{
protected:
    OlderViews()
    {
        // Ten seconds outlasts the roughly five seconds the sound test steps through, so its
        // one-shot counts can't change because a clip ran out.
        for (const char* clip : {"Test/BustedOpen", "Test/Busted", "Test/BustedClose"})
            Engine::AudioClips::Add({clip, 10.0f});
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(ReadFixture("OlderViews.json"), "OlderViews.json", *scene,
                                                      &problems));
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
        Engine::SceneObject* ui = scene->FindRoot("UI");
        // A missing root or component leaves frontend null. ASSERT can't be used in a constructor,
        // so each test checks the pointer itself before using it.
        frontend = ui ? ui->GetComponent<Frontend>() : nullptr;
        if (frontend) frontend->Initialize(&fakeScene);
    }
    // The clips sit in a static registry rather than in the runtime, so without this they would
    // outlive the fixture and reach the next test.
    ~OlderViews() override { Engine::AudioClips::Clear(); }
    // The count runs on over the whole test and does not restart with an opening: two sounds from
    // a first opening and three from a second read as five.
    size_t Sounds() const { return frontend->AudioSource()->OneShotCount(); }

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Older");
    GUITest::FakeScene fakeScene;
    Frontend* frontend = nullptr;
};

// Fails for a view the frontend can't show, one that isn't open after Show and one still open
// after Close. The caller's EXPECT line names the view type, so a plain bool is enough.
template <class T> bool OpensAndCloses(Frontend* frontend)
{
    T* view = frontend->Show<T>();
    if (!view || !view->IsOpened()) return false;
    view->Close();
    return !view->IsOpened();
}

} // namespace

TEST_F(OlderViews, TheSceneHoldingEachLoadsAndItsViewsOpenAndClose)
{
    ASSERT_NE(frontend, nullptr);
    EXPECT_TRUE(OpensAndCloses<MainMenuDebugView>(frontend));
    EXPECT_TRUE(OpensAndCloses<DebugView>(frontend));
    EXPECT_TRUE(OpensAndCloses<BustedView>(frontend));
    EXPECT_TRUE(OpensAndCloses<GameSuccessView>(frontend));
    EXPECT_TRUE(OpensAndCloses<GameSucessCompletedView>(frontend));
    EXPECT_TRUE(OpensAndCloses<GameFailedView>(frontend));
    EXPECT_TRUE(OpensAndCloses<GameFinishedView>(frontend));
    EXPECT_TRUE(OpensAndCloses<StartView>(frontend));
    EXPECT_TRUE(OpensAndCloses<HintsView>(frontend));
    EXPECT_TRUE(OpensAndCloses<DummyView>(frontend));
    EXPECT_TRUE(OpensAndCloses<UnlockingGameView>(frontend));
    // This one is not opened like the views above; it is enough that the loaded scene gave the
    // object its component.
    EXPECT_NE(scene->FindRoot("UI")->FindChild("UnlockingGUIManager")->GetComponent<UnlockingGUIManager>(), nullptr);

    // The debug buttons and the wired OK button do nothing: the views stay open.
    for (const char* path : {"MainMenuDebugView/ButtonCancel", "DebugView/ButtonGhostMode",
                             "GameSucessCompletedView/ButtonOk"})
    {
        SCOPED_TRACE(path);
        frontend->CloseAllViews();
        Engine::SceneObject* button = scene->FindRoot("UI")->FindChild(path);
        ASSERT_NE(button, nullptr);
        // The view's object is switched on by hand instead of through Show, which is why the check
        // after the press reads the object's active flag and not IsOpened.
        button->Parent()->SetActive(true);
        button->GetComponent<Engine::UI::Button>()->Press();
        EXPECT_TRUE(button->Parent()->ActiveSelf());
    }
}

TEST_F(OlderViews, TheBustedSoundsPlayAtTheirDelaysAndAClosingStopsTheRest)
{
    ASSERT_NE(frontend, nullptr);
    auto* view = frontend->Show<BustedView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Sounds(), 1u) << "the open sound has no delay";
    // Steps of 1/64 s add up exactly in binary. Thirty of them are 0.469 s, just short of the half
    // second, and four more make 0.531 s, just past it.
    GUITest::Step(runtime, 30, 1.0f / 64.0f);
    EXPECT_EQ(Sounds(), 1u);
    GUITest::Step(runtime, 4, 1.0f / 64.0f);
    EXPECT_EQ(Sounds(), 2u) << "the busted sound after half a second";
    // This brings the opening to 66/64, about 1.03 s: the second sound has played and the third is
    // still waiting, which is the moment a closing has to cancel it.
    GUITest::Step(runtime, 32, 1.0f / 64.0f);
    view->Close();
    EXPECT_FALSE(view->IsPlayingSounds());
    // Two more seconds go well past the time the third sound needs in an opening left alone, as
    // the second half of this test shows.
    GUITest::Step(runtime, 128, 1.0f / 64.0f);
    EXPECT_EQ(Sounds(), 2u) << "the close sound never comes";

    view = frontend->Show<BustedView>();
    // The reopened view starts its sounds from the beginning. Two seconds are enough for three of
    // them, which with the two counted before makes five.
    GUITest::Step(runtime, 2 * 64, 1.0f / 64.0f);
    EXPECT_FALSE(view->IsPlayingSounds());
    EXPECT_EQ(Sounds(), 5u) << "all three when left open";
}

// Hours appear only from 3600 s on and are not folded into days: 90061 s is 25 * 3600 + 61, hence
// 25 hours, 1 minute and 1 second. Fractions are cut and not rounded, so 59.9 stays at 59 seconds
// and 3599.5 does not become an hour. A negative time reads as zero.
TEST(GameSuccessView, PlayTimeIsWholeHoursThenMinutesAndSeconds)
{
    const struct
    {
        float Seconds;
        const char* Text;
    } cases[] = {
        {4500, "1 hours 15 mins 0 sec"}, {59, "0 mins 59 sec"},          {59.9f, "0 mins 59 sec"},
        {3600, "1 hours 0 mins 0 sec"},  {3599.5f, "59 mins 59 sec"},    {0, "0 mins 0 sec"},
        {-3, "0 mins 0 sec"},            {90061, "25 hours 1 mins 1 sec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameSuccessView::FormatPlayTime(c.Seconds), c.Text) << c.Seconds;
}

TEST_F(OlderViews, TrophiesFollowTheAttemptsAndClosingFinishes)
{
    ASSERT_NE(frontend, nullptr);
    auto* view = frontend->Show<GameSuccessView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsFinished());
    // No mission runs in this fixture, so there are no secrets to count and the text falls back to
    // zeros.
    EXPECT_EQ(view->GetSceneObject()->FindChild("TextCounter")->GetComponent<Engine::UI::Text>()->String(), "0 / 0");
    // Passing true includes inactive toggles, so the list holds three items whichever are shown.
    const std::vector<SimpleToggleItem*> trophies =
        view->GetSceneObject()->FindChild("Trophies")->GetComponentsInChildren<SimpleToggleItem>(true);
    ASSERT_EQ(trophies.size(), 3u);
    // One trophy goes with each further attempt but the first stays: attempts 1, 2 and 3 light
    // three, two and one, and a seventh attempt still lights one.
    const struct
    {
        int Attempts;
        bool On[3];
    } cases[] = {{1, {true, true, true}}, {2, {true, true, false}}, {3, {true, false, false}}, {7, {true, false, false}}};
    for (const auto& c : cases)
    {
        view->SetTrophies(c.Attempts);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(trophies[i]->IsOn(), c.On[i]) << c.Attempts << " attempts, trophy " << i;
    }
    // The button both closes the view and marks it finished; the check before the loop shows that
    // opening alone does not set the flag.
    view->GetSceneObject()->FindChild("Button")->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_FALSE(view->IsOpened());
    EXPECT_TRUE(view->IsFinished());
}

// The summary over a running mission: its secrets, its difficulty and its statistics.
class GameSuccessInAMission : public TestSupport::TutorialBoot
{
};

TEST_F(GameSuccessInAMission, TheSummaryReadsTheDirector)
{
    StartAtStartScene();
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Frontend* frontend = Mission()->Frontend();
    ASSERT_NE(frontend, nullptr);
    // The view as a scene would hold it, under the mission's interface.
    Engine::SceneObject* o = frontend->GetSceneObject()->CreateChild("GameSuccessView");
    auto* view = o->AddComponent<GameSuccessView>();
    for (const char* name : {"TextCounter", "TextPlayTime", "TextDifficulty"})
        o->CreateChild(name)->AddComponent<Engine::UI::Text>();
    o->CreateChild("Button")->AddComponent<Engine::UI::Button>();
    // The frontend came up with the mission before this view existed, so the view is initialised
    // by hand, once the children it works with are in place.
    view->Initialize(frontend, {});
    // Set right before Show with no frame in between, so the running mission can't add to it: 4500
    // s is one hour and 15 minutes.
    director->MissionStatistics().MissionDuration = 4500;
    view->Show();
    auto text = [&](const char* name) { return o->FindChild(name)->GetComponent<Engine::UI::Text>()->String(); };
    EXPECT_EQ(text("TextPlayTime"), "1 hours 15 mins 0 sec");
    // The expected text is built from the director's own numbers, so the test doesn't depend on
    // how many secrets the level holds.
    EXPECT_EQ(text("TextCounter"), Game::Utils::Format("{0} / {1}", director->GetNumberOfDiscoveredSecrets(),
                                                       static_cast<int>(director->Secrets().size())));
    const auto* settings = Game::Settings::SettingsManager::GameSettings();
    const auto* difficulty = settings->GetDificultySettings(director->MissionSettings()->Difficulty);
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(text("TextDifficulty"), Game::Localization::LocalizationManager::GetText(difficulty->LabelID));
    view->Close();
    // Initialize was called by hand, so its counterpart is too.
    view->Deinitialize();
}
