// The hacking screen of the real in-game screen, in the booted tutorial: a test terminal opens it, its
// buttons are clicked as a player clicks them, and the end reaches the terminal once.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/HackingItemControl.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/InteractiveObjects/HackingInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/IHackingContext.h"
#include "tests/game/TutorialBoot.h"

using Game::GUI::HackingItemControl;
using Game::GUI::HackingScreenView;

namespace
{

/// A terminal that counts the outcomes it is told.
class TestTerminal : public Engine::Component, public Game::Gameplay::IHackingContext
{
public:
    // Hands out a pointer to the member, so a test can change Settings and the next opening plays
    // with the new values. Null is the answer that refuses a game.
    const Game::Minigames::HackingConfig* Config() const override { return Refuse ? nullptr : &Settings; }
    void Completed() override { ++Completions; }
    void Failed() override { ++Failures; }

    Game::Minigames::HackingConfig Settings;
    bool Refuse = false;
    int Completions = 0;
    int Failures = 0;
};

// Boots the real tutorial and looks up its director, its frontend and the hacking screen, then
// adds a terminal of its own to the active scene. The pointers refer to objects of the running
// game, and the fixture deletes none of them.
class HackingScreenBoot : public TestSupport::TutorialBoot
{
protected:
    void SetUp() override
    {
        // Has to come first, since the director, the frontend and the screen are looked up in the
        // running game. A failed assertion here ends SetUp, and the test body is then not run.
        StartAtStartScene();
        Director = RunningDirector();
        ASSERT_NE(Director, nullptr);
        Front = Mission()->Frontend();
        ASSERT_NE(Front, nullptr);
        Screen = Front->GetView<HackingScreenView>();
        ASSERT_NE(Screen, nullptr);
        Terminal =
            Runtime->Scenes().ActiveScene()->CreateObject("TestTerminal")->AddComponent<TestTerminal>();
        // The tests count on these values: a row of 4 cells, 9 symbol buttons and 3 seconds lost
        // for a wrong pick. A test that needs others changes them before it calls Open.
        Terminal->Settings.TimeLimit = 36;
        Terminal->Settings.MaxPuzzleLength = 4;
        Terminal->Settings.MaxSolutionsLegth = 9;
        Terminal->Settings.TimePenalty = 3;
        // A view first shown between two frames runs its frames only from its next opening on, so the
        // screen is opened and closed once over a few frames first.
        Open();
        Frames(2);
        Screen->Close();
        Frames(1);
    }
    void Open()
    {
        // The cast is needed because std::any remembers the exact type it was given. A
        // TestTerminal pointer stored as it is could not be read back as a pointer to the context
        // interface.
        Front->Show<HackingScreenView>(std::any(static_cast<Game::Gameplay::IHackingContext*>(Terminal)));
    }
    // Asks for activity in the hierarchy, so a part below a hidden parent does not count as shown.
    // Null counts as not shown, which lets a lookup be passed in directly.
    static bool Shown(const Engine::Component* c) { return c && c->GetSceneObject()->ActiveInHierarchy(); }
    static bool Shown(const Engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    Engine::SceneObject* Part(const std::string& name) const
    {
        return Screen->GetSceneObject()->FindDescendant(name);
    }
    /// The symbol button showing a number.
    HackingItemControl* ButtonFor(int number) const
    {
        // Number i of the solutions belongs to control i, so the position found in one list is
        // used in the other. A number that is not offered gives null.
        const std::vector<int>& solutions = Screen->Game().Solutions();
        for (size_t i = 0; i < solutions.size(); ++i)
            if (solutions[i] == number) return Screen->SolutionControls()[i];
        return nullptr;
    }
    void Click(int number)
    {
        HackingItemControl* button = ButtonFor(number);
        // A fatal assertion in a helper leaves only the helper, so the calling test carries on
        // after it and fails at its end.
        ASSERT_NE(button, nullptr);
        button->Button()->Press();
    }
    /// A number offered that is not the next one of the row.
    int WrongNumber() const
    {
        // Entries of the row that are already entered are 0, so the first positive one is next.
        // For a row of 0, 7, 2, 5 that is 7, and any other offered number counts as wrong, even
        // the 2 that comes later.
        int next = -1;
        for (int p : Screen->Game().Puzzle())
            if (p > 0)
            {
                next = p;
                break;
            }
        for (int n : Screen->Game().Solutions())
            if (n != next) return n;
        return -1;
    }
    /// The sources of the mission's one-shot pool playing a clip.
    int MissionSoundsPlaying(const std::string& clip) const
    {
        // Without an audio manager the loop condition fails at once and the count is 0. A source
        // counts only while it is playing, so one that keeps a finished clip is left out.
        const Game::Gameplay::AudioManager* audio = Director->GetAudioManager();
        int n = 0;
        for (size_t i = 0; audio && i < audio->OneShots().Count(); ++i)
        {
            const Engine::AudioSource* s = audio->OneShots().At(i)->audioSource();
            if (s && s->IsPlaying() && s->Clip() && s->Clip()->m_Name == clip) ++n;
        }
        return n;
    }
    // The screen's own source plays the background loop and the click sounds. It is separate from
    // the mission's pool, where the tests look for the sounds of success and failure.
    Engine::AudioSource* ScreenAudio() const { return Screen->GetComponent<Engine::AudioSource>(); }

    Game::Gameplay::GameplayDirector* Director = nullptr;
    Game::GUI::Frontend* Front = nullptr;
    HackingScreenView* Screen = nullptr;
    TestTerminal* Terminal = nullptr;
};

// Plays a whole game by clicks. The last right click ends it within the same call, so the checks
// after the loop need no frame in between.
TEST_F(HackingScreenBoot, TheRowEnteredInOrderCompletesTheTerminalOnceWithItsSoundAndCloses)
{
    Open();
    ASSERT_TRUE(Screen->IsOpened());
    EXPECT_TRUE(ScreenAudio()->IsPlaying()) << "the background loop";
    EXPECT_TRUE(ScreenAudio()->Loop());
    // A copy, because the game changes its own row as numbers are entered, while the test still
    // needs the original order.
    const std::vector<int> row = Screen->Game().Puzzle();
    ASSERT_EQ(row.size(), 4u);
    ASSERT_EQ(Screen->SolutionControls().size(), 9u);
    for (size_t i = 0; i < row.size(); ++i)
    {
        HackingItemControl* cell = Screen->PuzzleControls()[i];
        EXPECT_EQ(cell->ImageColor(), Engine::Color::Black()) << "a silhouette before it is entered";
        EXPECT_EQ(cell->Sprite(), ButtonFor(row[i])->Sprite()) << "the cell shows the symbol to enter";
    }
    // The count is compared with its value just before the click, so sounds from earlier do not
    // matter.
    const size_t shotsBefore = ScreenAudio()->OneShotCount();
    Click(row[0]);
    EXPECT_EQ(Screen->PuzzleControls()[0]->ImageColor(), Engine::Color::White()) << "the cell lights up";
    EXPECT_EQ(ScreenAudio()->OneShotCount(), shotsBefore + 1) << "the right click's sound";
    for (size_t i = 1; i < row.size(); ++i)
        Click(row[i]);
    EXPECT_EQ(Terminal->Completions, 1);
    EXPECT_EQ(Terminal->Failures, 0);
    EXPECT_FALSE(Screen->IsOpened());
    EXPECT_FALSE(ScreenAudio()->IsPlaying()) << "the loop stops";
    // The sound has to outlast the screen, whose own source has just stopped, so it is looked for
    // in the mission's pool.
    EXPECT_EQ(MissionSoundsPlaying("Audio/Hacking/Success"), 1) << "through the mission's audio manager";
    EXPECT_EQ(Screen->HackingContext(), nullptr);
    // Ten more frames would bring out a second report that came late.
    Frames(10);
    EXPECT_EQ(Terminal->Completions, 1) << "once";
}

TEST_F(HackingScreenBoot, AWrongPickFlashesForAQuarterOfARealSecondEvenAtTimeScaleZero)
{
    Open();
    Engine::SceneObject* bg = Part("PuzzleList")->FindDescendant("BG");
    ASSERT_NE(bg, nullptr);
    // Remembered before the wrong pick, so the test can check both that the colour changes and
    // that exactly this one returns.
    const Engine::Color own = bg->GetComponent<Engine::UI::Image>()->GetColor();
    Engine::Time::SetTimeScale(0);
    // No frame runs between this reading and the check after the click, so the difference is the
    // penalty alone: 36 seconds would become 33.
    const float before = Screen->Game().TimeLimit();
    const size_t shotsBefore = ScreenAudio()->OneShotCount();
    Click(WrongNumber());
    EXPECT_NEAR(Screen->Game().TimeLimit(), before - 3, 1e-4f) << "the penalty";
    EXPECT_EQ(ScreenAudio()->OneShotCount(), shotsBefore + 1) << "the wrong click's sound";
    EXPECT_TRUE(Screen->IsErrorIndicator());
    EXPECT_NE(bg->GetComponent<Engine::UI::Image>()->GetColor(), own);
    Frames(12); // 0.2 s
    EXPECT_TRUE(Screen->IsErrorIndicator());
    // Sixteen frames in all make about 0.27 seconds at 60 frames a second, just past the 0.25 of
    // the flash.
    Frames(4);
    EXPECT_FALSE(Screen->IsErrorIndicator()) << "0.25 s of real time while the game stands still";
    EXPECT_EQ(bg->GetComponent<Engine::UI::Image>()->GetColor(), own);
    // The time scale is shared by the whole process, so it is set back for whatever runs next.
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(Terminal->Completions + Terminal->Failures, 0);
}

TEST_F(HackingScreenBoot, TheClockRunsDownToAFailureWithTheLightsBlinkingAndTheBarShrinking)
{
    // Four seconds keep the numbers simple: the critical quarter starts with 1 second left, after
    // 180 frames. It is set before Open, which starts a game with the current settings.
    Terminal->Settings.TimeLimit = 4;
    Open();
    Engine::SceneObject* bar = Part("TimeBar")->FindDescendant("Progress");
    // Measured before the first frame, while the bar has its full width, so the later check works
    // with a share of it and not with a fixed size.
    const float full = bar->GetComponent<Engine::UI::RectTransform>()->GetRect().width;
    Frames(60); // 3 s left: 0.75
    EXPECT_NEAR(bar->GetComponent<Engine::UI::RectTransform>()->GetRect().width, full * 0.75f, full * 0.01f);
    EXPECT_EQ(Part("TextSeconds")->GetComponent<Engine::UI::Text>()->String(), "03");
    EXPECT_FALSE(Shown(Part("LightLeft")));
    Frames(138); // 0.7 s left, 0.3 s into the critical quarter: the first switch showed the lights
    EXPECT_TRUE(Shown(Part("LightLeft")));
    EXPECT_TRUE(Shown(Part("LightRight")));
    EXPECT_EQ(bar->GetComponent<Engine::UI::Image>()->GetColor(), Engine::Color(0.9f, 0.18f, 0.16f, 1));
    // That makes 228 frames or 3.8 seconds. The lights came on at about 3.0 and switched off at
    // about 3.5, so they are dark here.
    Frames(30);
    EXPECT_FALSE(Shown(Part("LightLeft"))) << "0.5 s later";
    // About 0.2 seconds or 12 frames are left; the limit of 60 frames leaves room and still stops
    // the test if the screen stays open.
    EXPECT_TRUE(RunUntil([&] { return !Screen->IsOpened(); }, 60));
    EXPECT_EQ(Terminal->Failures, 1);
    EXPECT_EQ(Terminal->Completions, 0);
    EXPECT_EQ(MissionSoundsPlaying("Audio/Hacking/Fail"), 1);
}

// Leaving the screen early is neither a success nor a failure. Both ways of closing run on the
// same terminal, whose counters are not reset, so their sum has to stay 0 throughout.
TEST_F(HackingScreenBoot, CancelOrAnOutsideCloseTellsTheTerminalNothing)
{
    for (const bool outside : {false, true})
    {
        SCOPED_TRACE(outside ? "closed by the failure sequence" : "Cancel");
        Open();
        // Lets the game run for a few frames, so that it is under way when it is closed.
        Frames(5);
        if (outside)
            Front->CloseAllViews();
        else
            Part("ButtonCancel")->GetComponent<Engine::UI::Button>()->Press();
        EXPECT_FALSE(Screen->IsOpened());
        EXPECT_FALSE(ScreenAudio()->IsPlaying());
        Frames(5);
        EXPECT_EQ(Terminal->Completions + Terminal->Failures, 0);
    }
}

// The screen still opens without a configuration and reports the failure with its first frame, not
// from within the call that opens it. The opening and closing in SetUp added nothing to the
// counters, so the 1 belongs to this game.
TEST_F(HackingScreenBoot, AGameTheConfigurationRefusesEndsAtTheFirstFrameAsAFailure)
{
    Terminal->Refuse = true;
    Open();
    EXPECT_TRUE(Screen->IsOpened());
    Frames(1);
    EXPECT_FALSE(Screen->IsOpened());
    EXPECT_EQ(Terminal->Failures, 1);
}

TEST_F(HackingScreenBoot, ATerminalGoneWhileTheScreenIsOpenIsToldNothing)
{
    Open();
    // Copied, because the clicks below change the game's own row while the loop walks over it.
    const std::vector<int> row = Screen->Game().Puzzle();
    // The frame after this lets the removal take effect before the clicks. From here on the test
    // reads only the screen and leaves the Terminal pointer alone.
    Engine::Destroy(Terminal->GetSceneObject());
    Frames(1);
    for (int n : row)
        Click(n);
    EXPECT_FALSE(Screen->IsOpened()) << "the game still ends and the screen closes";
    EXPECT_EQ(Screen->HackingContext(), nullptr);
}

// The sign is brought up to date by the screen's frames, so one frame follows each change before
// it is checked. Turning the pursuit off again shows that the sign does not stay on once lit.
TEST_F(HackingScreenBoot, TheAlarmSignFollowsThePursuit)
{
    Open();
    Engine::SceneObject* sign = Part("AlarmControl");
    Frames(1);
    EXPECT_FALSE(Shown(sign));
    Director->SetIsPursuit(true);
    Frames(1);
    EXPECT_TRUE(Shown(sign));
    Director->SetIsPursuit(false);
    Frames(1);
    EXPECT_FALSE(Shown(sign));
}

TEST_F(HackingScreenBoot, ALargerGameThenASmallerOneKeepsTheButtonsAndDrawsThePicturesAnew)
{
    Open();
    std::set<std::string> pictures;
    for (int n : Screen->Game().Solutions())
        pictures.insert(Screen->PictureMap().at(n));
    EXPECT_EQ(pictures.size(), 9u) << "each offered number its own picture";
    EXPECT_EQ(Screen->PictureMap().at(0), "");
    // A copy, since the screen's own map is replaced at a later opening and the two are compared
    // below.
    const std::map<int, std::string> first = Screen->PictureMap();
    Screen->Close();

    // The smaller game uses 6 of the 9 buttons and 2 of the 4 cells that the first one left
    // behind.
    Terminal->Settings.MaxSolutionsLegth = 6;
    Terminal->Settings.MaxPuzzleLength = 2;
    bool redrawn = false;
    // A new draw can repeat a picture by chance, so up to four openings are allowed to show a
    // difference. Only numbers that were also in the first game can be compared.
    for (int opening = 0; opening < 4 && !redrawn; ++opening)
    {
        Open();
        for (int n : Screen->Game().Solutions())
            if (first.count(n) && first.at(n) != Screen->PictureMap().at(n)) redrawn = true;
        // Closed only for another try. Once a difference is found the screen stays open, which the
        // count of shown buttons below depends on.
        if (!redrawn) Screen->Close();
    }
    EXPECT_TRUE(redrawn) << "the map is drawn anew at an opening";
    ASSERT_EQ(Screen->SolutionControls().size(), 9u) << "the buttons of the larger game stay";
    int shown = 0;
    for (HackingItemControl* b : Screen->SolutionControls())
        shown += Shown(b) ? 1 : 0;
    EXPECT_EQ(shown, 6) << "3 symbol buttons hidden";
    ASSERT_EQ(Screen->PuzzleControls().size(), 4u);
    // The row has two entries, so cells 2 and 3 are surplus and have to look solved.
    for (size_t i = 2; i < 4; ++i)
        EXPECT_EQ(Screen->PuzzleControls()[i]->ImageColor(), Engine::Color::White()) << "extra cells solved";
}

/// Every terminal of every mission offers no more numbers than the hacking screen has pictures, and
/// each picture is a file of the content.
TEST(HackingScreenContent, EveryTerminalsNumbersHaveAPicture)
{
    // The content root is a global setting, so it is saved here and put back on the last line.
    const std::string previousRoot = Engine::Resources::ContentRoot();
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Engine::Runtime runtime;
    std::vector<std::string> problems;
    Engine::Scene* hud = runtime.Scenes().CreateScene("HUD");
    // Reads the real screen from the content, so the check follows the picture list that the game
    // itself uses.
    ASSERT_TRUE(Engine::SceneFiles::Build("InGameScreen", *hud, &problems));
    const HackingScreenView* screen = nullptr;
    for (Engine::SceneObject* root : hud->Roots())
        if (HackingScreenView* v = root->GetComponentInChildren<HackingScreenView>(true)) screen = v;
    ASSERT_NE(screen, nullptr);
    // The listed names carry no extension, so it is added before the file is looked up.
    for (const std::string& picture : screen->Graphics())
        EXPECT_FALSE(Engine::Resources::FindFile(picture + ".png").empty()) << picture;
    // Counts the terminals so that the test cannot pass merely because the scenes contain none.
    int terminals = 0;
    for (const char* mission : {"Tutorial", "Warehouse"})
    {
        SCOPED_TRACE(mission);
        Engine::Scene* scene = runtime.Scenes().CreateScene(mission);
        ASSERT_TRUE(Engine::SceneFiles::Build(mission, *scene, &problems));
        for (Engine::SceneObject* root : scene->Roots())
            for (Game::Gameplay::HackingInteractiveObject* terminal :
                 root->GetComponentsInChildren<Game::Gameplay::HackingInteractiveObject>(true))
            {
                ++terminals;
                // Each offered number needs a picture of its own, so the largest possible offer
                // must not exceed the number of pictures. With more, some symbols would be left
                // without one.
                EXPECT_LE(terminal->Config()->MaxSolutionsLegth, static_cast<int>(screen->Graphics().size()))
                    << terminal->GetSceneObject()->Name();
            }
    }
    EXPECT_GT(terminals, 0);
    Engine::Resources::SetContentRoot(previousRoot);
}

} // namespace
