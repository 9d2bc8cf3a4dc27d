// The views that end or interrupt play, in the real HUD scene of a running mission: the exit question
// over the paused options, the unstuck count, the pause screen and, on small fixtures, the inform
// dialog and the covers that close themselves when their tweens end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/InventoryControl.h"
#include "game/GUI/Controls/ProgressControl.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDMissionItemsControl.h"
#include "game/GUI/Views/PlayerMapView.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "game/GUI/Views/CoverViews.h"
#include "game/GUI/Views/ExitViews.h"
#include "game/GUI/Views/FadingTextView.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/InformPlayerView.h"
#include "game/GUI/Views/LockpickingView.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Spawn/SpawnPoints.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/MapScene.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::GUI;
using Game::Gameplay::GameplayDirector;
using Game::Gameplay::Player;

namespace
{

// Sixty frames make a second, which is why the tests write waits as seconds * 60.
constexpr float DT = 1.0f / 60.0f;

/// A running mission, booted as the host boots it, with an input script played frame by frame.
class MissionViews : public TestSupport::TutorialBoot
{
protected:
    void Frame() override
    {
        // Input is fed before the tick so that this frame's updates see it. The clock moves first,
        // so an entry due at any time up to the end of this frame plays in it.
        Engine::Input::BeginFrame();
        m_Now += DT;
        if (m_Script) m_Script->PlayUntil(m_Now);
        Runtime->Tick(DT);
    }
    /// Boots to the city map with the tutorial done and starts the ordinary mission from there, as the
    /// player does, so that leaving it returns to the map.
    GameplayDirector* BootOrdinaryMission() { return StartOrdinaryMission() ? Running() : nullptr; }
    /// Boots to the map and starts the ordinary mission, not waiting for it to run.
    bool StartOrdinaryMission()
    {
        // Root() finds the mission by the name of its root object, so the name has to change from
        // the default "Tutorial" before anything asks for the mission.
        m_Root = "Warehouse";
        // AbandonedEvents() counts recorded analytics events, so analytics are switched on before
        // the boot.
        Game::UserSettings::EnableAnalytics(true);
        {
            // A short-lived runtime and profile write a save in which the tutorial is finished.
            // Both are gone at the closing brace, before the boot below brings up the runtime that
            // the test plays in.
            Engine::Runtime writer;
            Game::User::User profile;
            profile.Missions().FinishMission(Game::Settings::MissionSettings::Tutorial, true);
            profile.Save(true);
        }
        StartAtStartScene();
        if (!RunUntil([&] { return Map() && Map()->IsStarted(); })) return false;
        auto* mission = Game::Settings::SettingsManager::GetSettings<Game::Settings::MissionSettings>("Mission.Docks");
        // The ASSERT macros return without a value and so do not compile in a function returning
        // bool; hence an EXPECT followed by a plain return.
        EXPECT_NE(mission, nullptr);
        if (!mission) return false;
        Map()->StartMission(mission, false);
        return true;
    }
    GameplayDirector* Running()
    {
        // The lambda looks the director up again on each frame, since the scene may still be
        // loading or changing.
        GameplayDirector* director = nullptr;
        RunUntil([&] {
            Game::GameScene* mission = Root();
            director = mission ? mission->GameplayDirector() : nullptr;
            return director && director->IsGameRunning() && director->GetPlayer();
        });
        // The condition is tested once more because a wait that ran out can leave `director`
        // pointing at one that is not running yet; callers get null in that case.
        return director && director->IsGameRunning() && director->GetPlayer() ? director : nullptr;
    }
    Game::GameScene* Root() const
    {
        // Looked up on each call and never kept, since the active scene changes while a mission
        // loads or ends. Null at any step gives null, which UI() and View() pass on.
        Engine::Scene* active = Runtime->Scenes().ActiveScene();
        Engine::SceneObject* root = active ? active->FindRoot(m_Root) : nullptr;
        return root ? root->GetComponent<Game::GameScene>() : nullptr;
    }
    Frontend* UI() const { return Root() ? Root()->Frontend() : nullptr; }
    template <class T> T* View() const { return UI() ? UI()->GetView<T>() : nullptr; }
    static void Press(const Engine::Component* view, const char* name)
    {
        Engine::SceneObject* o = view->GetSceneObject()->FindChild(name);
        // A failed ASSERT leaves only this helper, not the test that called it; the press is
        // skipped and the test goes on with a failure noted.
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<Engine::UI::Button>()->Press();
    }
    void Play(const std::string& text)
    {
        // The new script replaces the one before it, with any entries that had not played yet. Its
        // times are on the clock of m_Now, so callers build them with At() and not from zero.
        m_Script = std::make_unique<Engine::InputScriptPlayer>(Engine::InputScript::Parse(text, "script"));
    }
    std::string At(double delay) const { return std::to_string(m_Now + delay); }
    /// The map scene once it is the active scene, else null.
    Game::MapScene* Map() const
    {
        Engine::Scene* active = Runtime->Scenes().ActiveScene();
        if (!active) return nullptr;
        for (Engine::SceneObject* root : active->Roots())
            if (auto* map = root->GetComponent<Game::MapScene>()) return map;
        return nullptr;
    }
    size_t AbandonedEvents() const
    {
        // Counts since the boot, so a test notes the number beforehand and compares the
        // difference.
        size_t n = 0;
        for (const Engine::AnalyticsEvent& e : Services->Analytics().Events())
            if (e.Type == Engine::EAnalyticsEventType::Progression && e.Status == Engine::EProgressionStatus::Fail)
                ++n;
        return n;
    }
    static Game::Gameplay::ComponentPlayerController* Controller(GameplayDirector* director)
    {
        return director->GetPlayer()->PlayerController();
    }

    std::unique_ptr<Engine::InputScriptPlayer> m_Script;
    double m_Now = 0;
    std::string m_Root = "Tutorial";
};

} // namespace

TEST_F(MissionViews, ExitOverThePausedOptionsClosesOnBackAndCancelAndAbandonsTheMissionOnce)
{
    GameplayDirector* director = BootOrdinaryMission();
    ASSERT_NE(director, nullptr);
    auto* options = View<OptionsView>();
    auto* exit = View<ExitGameView>();
    ASSERT_TRUE(options && exit);
    auto* question = exit->GetSceneObject()->FindChild("TextExit")->GetComponent<Game::Localization::LocalizedText>();
    EXPECT_EQ(question->TextID(), exit->GameTextID());
    // Were the two texts the same, the check above could not tell the ordinary question from the
    // tutorial's.
    EXPECT_NE(exit->GameTextID(), exit->TutorialTextID());

    for (const char* button : {"ButtonBack", "ButtonCancel"})
    {
        SCOPED_TRACE(button);
        // The pause belongs to the options underneath, not to the dialog, so time must still stand
        // at 0 after the dialog alone has closed. The round then undoes the pause itself, for the
        // next button to start from running play.
        director->Pause(true);
        UI()->Show<OptionsView>();
        UI()->ShowDialog<ExitGameView>();
        Frames(2);
        Press(exit, button);
        EXPECT_FALSE(exit->IsOpened());
        EXPECT_TRUE(options->IsOpened()) << "only the dialog closes";
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        UI()->Close<OptionsView>();
        director->Pause(false);
    }

    director->Pause(true);
    UI()->Show<OptionsView>();
    UI()->ShowDialog<ExitGameView>();
    const size_t before = AbandonedEvents();
    Press(exit, "ButtonExit");
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "time runs again before the mission ends";
    // The second tap calls the handler directly, so it arrives whatever the first one did to the
    // dialog and its button. It comes before any frame has run, while the mission is still the
    // active scene.
    exit->OnButtonExitClicked();
    ASSERT_TRUE(RunUntil([&] { return Map() && Map()->IsStarted(); }, 600)) << "the city map loads";
    // The map scene carries the outcome of the mission just left. An ordinary mission that was
    // abandoned reads as not successful, unlike the skipped tutorial further down.
    const Game::SceneData* record = Map()->Data();
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->PreviousMissionSuccess());
    EXPECT_EQ(AbandonedEvents() - before, 1u) << "a second tap ends nothing";
}

TEST_F(MissionViews, UnstuckCountsAMinuteDownThenPutsThePlayerBackAtHisSpawnPoint)
{
    GameplayDirector* director = BootOrdinaryMission();
    ASSERT_NE(director, nullptr);
    auto* unstuck = View<UnstuckView>();
    ASSERT_NE(unstuck, nullptr);
    // The frame counts below rest on this value: 60 s at 60 frames a second is 3600 frames.
    ASSERT_EQ(unstuck->MaxTime(), 60.0f);
    Player* player = director->GetPlayer();
    const Engine::Vector3 spawn = director->GetSpawnManager()->GetPlayerSpawnPoint()->Position();
    // The offset of 3 along two axes puts the player about 4.2 from the spawn point, far outside
    // the 0.5 allowed at the end, so that check cannot pass without a real move back.
    player->TeleportTo(spawn + Engine::Vector3{3, 0, 3}, {0, 0, 1}, false, false);
    // Unseen, so that no guard's hit ends the count early.
    player->IsInvisible = true;
    Frames(2);
    int respawns = 0;
    struct Counter
    {
        int* N;
        void On(Engine::Object*, const std::any&) { ++*N; }
    } counter{&respawns};
    // The subscription holds the address of a local, so it has to be taken back before the test
    // returns, as the last line does.
    Game::Messages::Subscribe(Game::MessageID::Player::Respawned, &counter, &Counter::On);

    UI()->Show<UnstuckView>();
    Frames(1);
    // One frame in, 59.98 s are left and the label still reads 60.
    EXPECT_EQ(unstuck->TextCountdown()->String(), "60");
    EXPECT_TRUE(Controller(director)->IsMoveLocked() && Controller(director)->IsLookLocked());
    EXPECT_TRUE(unstuck->Progress()->IsActive());
    // With the single frame above this makes 1800 frames, half of the minute.
    Frames(30 * 60 - 1);
    EXPECT_EQ(unstuck->TextCountdown()->String(), "30");
    // Starts at the frames already played, so that `frames` is the length of the whole count. The
    // limit of 62 * 60 lets the loop run two seconds over before it gives up.
    int frames = 30 * 60;
    while (unstuck->IsOpened() && frames < 62 * 60)
    {
        Frame();
        ++frames;
    }
    // One frame either way is allowed, since adding up 1/60 in floating point may cross the minute
    // a frame early or late.
    EXPECT_NEAR(frames, 3600, 1);
    EXPECT_EQ(unstuck->TextCountdown()->String(), "0") << "never below 0";
    EXPECT_EQ(respawns, 1);
    EXPECT_LT((player->Position() - spawn).Magnitude(), 0.5f) << "back at the spawn point";
    EXPECT_FALSE(Controller(director)->IsMoveLocked() || Controller(director)->IsLookLocked());
    Game::Messages::Unsubscribe(Game::MessageID::Player::Respawned, &counter, &Counter::On);
}

TEST_F(MissionViews, DamageAndCaptureEndTheUnstuckCountAndGiveTheControlsBack)
{
    GameplayDirector* director = BootOrdinaryMission();
    ASSERT_NE(director, nullptr);
    auto* unstuck = View<UnstuckView>();
    ASSERT_NE(unstuck, nullptr);
    Player* player = director->GetPlayer();

    UI()->Show<UnstuckView>();
    Frames(30 * 60);
    // No frame runs between the message and the checks: the view closes, clears its timer and
    // frees the controls while the message is being sent.
    Game::Messages::Send(Game::MessageID::Player::DamageReceived, player);
    EXPECT_FALSE(unstuck->IsOpened());
    EXPECT_EQ(unstuck->Timer(), 0.0f);
    EXPECT_FALSE(unstuck->Progress()->IsActive());
    EXPECT_FALSE(Controller(director)->IsMoveLocked() || Controller(director)->IsLookLocked());
    // A later hit finds the view closed and its subscription gone.
    Controller(director)->SetMoveLocked(true);
    Game::Messages::Send(Game::MessageID::Player::DamageReceived, player);
    // The lock set by hand is the probe. A view that still listened would free the controls again
    // on this hit, as it did on the first.
    EXPECT_TRUE(Controller(director)->IsMoveLocked());
    Controller(director)->SetMoveLocked(false);

    // A capture during the count: the director's failure sequence closes every view.
    UI()->Show<UnstuckView>();
    Frames(60);
    Game::Messages::Send(Game::MessageID::Player::Catched, player);
    // Unlike a hit, which is checked straight after the message, the capture is given one frame
    // before the view is looked at.
    Frames(1);
    EXPECT_FALSE(unstuck->IsOpened());
    EXPECT_FALSE(Controller(director)->IsMoveLocked());
}

TEST_F(MissionViews, UnstuckWithoutAWaitRespawnsOnTheFirstFrame)
{
    GameplayDirector* director = BootOrdinaryMission();
    ASSERT_NE(director, nullptr);
    auto* unstuck = View<UnstuckView>();
    // Zero and a negative wait both count as already over. The label is held at 0, so -5 never
    // shows, and the controls locked by the opening are free again after the same frame.
    for (float wait : {0.0f, -5.0f})
    {
        SCOPED_TRACE(wait);
        // Set before Show, so that the opening starts from the new wait.
        unstuck->SetMaxTime(wait);
        UI()->Show<UnstuckView>();
        Frames(1);
        EXPECT_FALSE(unstuck->IsOpened());
        EXPECT_EQ(unstuck->TextCountdown()->String(), "0");
        EXPECT_FALSE(Controller(director)->IsMoveLocked());
    }
}

TEST_F(MissionViews, ThePauseScreenPausesShowsBothListsAndEndsTheMissionOnce)
{
    GameplayDirector* director = BootOrdinaryMission();
    ASSERT_NE(director, nullptr);
    auto* pause = View<PauseView>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->Inventory() && pause->Items());

    UI()->Show<PauseView>();
    // The test never pauses the director itself, so the time scale of 0 comes from showing the
    // view; its Back button has to set it to 1 again.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(pause->Inventory()->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(pause->Items()->GetSceneObject()->ActiveSelf());
    Frames(2);
    Press(pause, "ButtonBack");
    EXPECT_FALSE(pause->IsOpened());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(pause->Inventory()->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(pause->Items()->GetSceneObject()->ActiveSelf());

    UI()->Show<PauseView>();
    // One change has to reach two places: the stored user setting and the audio manager of the
    // running mission. The music is also expected to be playing while the game stands paused.
    pause->OnMusicVolumeChanged(0.3f);
    EXPECT_FLOAT_EQ(Game::UserSettings::GetMusiVolume(), 0.3f);
    Game::Gameplay::AudioManager* audio = director->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.3f);
    ASSERT_NE(audio->Music(), nullptr);
    EXPECT_TRUE(audio->Music()->IsPlaying());

    const size_t before = AbandonedEvents();
    pause->OnButtonExitClicked();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // Two exits in a row, with no frame between them, must record one failed mission and not two.
    pause->OnButtonExitClicked();
    ASSERT_TRUE(RunUntil([&] { return Map() && Map()->IsStarted(); }, 600));
    EXPECT_EQ(AbandonedEvents() - before, 1u);
}

// The ordinary mission has a map manager and no floor pictures: until it runs there is no map at all, so the
// map button keeps itself hidden and the map view closes at once, leaving the game unpaused; once it runs
// the unknown floor is the map and the button comes back.
TEST_F(MissionViews, BeforeTheMapExistsTheMapButtonHidesAndTheMapViewClosesAtOnce)
{
    // Only started here, not waited for: BootOrdinaryMission() returns once the mission is
    // running, and by then the map exists.
    ASSERT_TRUE(StartOrdinaryMission());
    Game::GUI::HUDMapButton* button = nullptr;
    Game::Gameplay::PlayerMapManager* manager = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            Game::GameScene* mission = Root();
            GameplayDirector* director = mission ? mission->GameplayDirector() : nullptr;
            // Both pointers are looked up afresh on each frame. The wait ends on the first frame
            // that has an initialized HUD and a map manager, and the assertion after it confirms
            // that this came before the map.
            manager = director ? director->GetPlayerMapManager() : nullptr;
            Engine::SceneObject* o = UI() ? UI()->GetSceneObject()->FindDescendant("HUDMapButton") : nullptr;
            button = o ? o->GetComponent<Game::GUI::HUDMapButton>() : nullptr;
            return manager && button && button->IsInitialized() && UI()->IsInitialized();
        }))
        << "the HUD comes up";
    ASSERT_FALSE(manager->IsMapAvailable()) << "not before the mission runs";
    EXPECT_FALSE(button->GetSceneObject()->ActiveSelf());

    auto* view = View<Game::GUI::PlayerMapView>();
    ASSERT_NE(view, nullptr);
    UI()->Show<Game::GUI::PlayerMapView>();
    EXPECT_FALSE(view->IsOpened()) << "closed at once";
    EXPECT_FALSE(view->IsSetUp());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    ASSERT_NE(Running(), nullptr);
    EXPECT_TRUE(manager->IsMapAvailable());
    // The button is given up to 120 frames, two seconds, to notice the map; the manager already
    // has it as soon as the mission runs.
    EXPECT_TRUE(RunUntil([&] { return button->GetSceneObject()->ActiveSelf(); }, 120)) << "back with the map";
}

// The tutorial played from the boot with an input script: the start cover, the shade of the lock-picking
// key, the unstuck count and the skip through the options' exit question.
TEST_F(MissionViews, TheTutorialsCoversUnstuckAndSkipThroughTheHUD)
{
    // No profile with a finished tutorial is written first and m_Root keeps its default, so this
    // boot leads into the tutorial and Root() finds it.
    StartAtStartScene();
    ASSERT_TRUE(RunUntil([&] { return View<GameplayStartView>() && View<GameplayStartView>()->IsOpened(); }))
        << "the start cover is up as the mission comes";
    auto* start = View<GameplayStartView>();
    auto* lesson = View<TutorialView>();
    ASSERT_NE(lesson, nullptr);
    // Stops at whichever comes first, the lesson opening or the cover closing. The check after it
    // then demands a closed cover, so a lesson that opened under a cover still up would fail.
    ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened() || !start->IsOpened(); }, 600));
    EXPECT_FALSE(start->IsOpened());
    ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened(); }, 600)) << "the first lesson's panel";
    GameplayDirector* director = Root()->GameplayDirector();
    ASSERT_TRUE(director && director->IsGameRunning());
    lesson->Close();

    // The development key L starts a lock-picking game behind a shade of no duration.
    auto* shade = View<ShadeView>();
    ASSERT_NE(shade, nullptr);
    const Game::Settings::GameSettings* settings = Game::Settings::SettingsManager::GameSettings();
    ASSERT_TRUE(settings && Game::StartScene::Profile());
    Game::StartScene::Profile()->Inventory().Add(settings->Tools.LockpickID, 3);
    // Frames are about 0.0167 s long, so the press at 0.001 plays in the next frame and the
    // release at 0.02 in the one after. The key is thus held across one whole tick.
    Play(At(0.001) + " key L down\n" + At(0.02) + " key L up\n");
    const bool shadeOpened = RunUntil([&] { return shade->IsOpened(); }, 10);
    ASSERT_TRUE(shadeOpened);
    Frames(1);
    EXPECT_FALSE(shade->IsOpened()) << "closed one frame later";
    RunUntil([&] { return View<Game::GUI::LockpickingView>() == nullptr; }, 1);

    // Unstuck, as the options' button opens it: the player stands still and is put back.
    Player* player = director->GetPlayer();
    const Engine::Vector3 spawn = director->GetSpawnManager()->GetPlayerSpawnPoint()->Position();
    // Clears away what the lock-picking left open and lifts any pause, so that the count starts
    // from ordinary play.
    UI()->CloseAllViews();
    director->Pause(false);
    player->TeleportTo(spawn + Engine::Vector3{0, 0, 2}, {0, 0, 1}, false, false);
    auto* unstuck = View<UnstuckView>();
    unstuck->Show();
    // 61 * 60 frames are one second more than the minute the count takes.
    ASSERT_TRUE(RunUntil([&] { return !unstuck->IsOpened(); }, 61 * 60));
    EXPECT_LT((player->Position() - spawn).Magnitude(), 0.5f);

    // The skip: the options paused, the exit question on top, its Exit tapped by path.
    UI()->CloseAllViews();
    director->Pause(true);
    UI()->Show<OptionsView>();
    auto* exit = UI()->ShowDialog<ExitGameView>();
    auto* question = exit->GetSceneObject()->FindChild("TextExit")->GetComponent<Game::Localization::LocalizedText>();
    EXPECT_EQ(question->TextID(), exit->TutorialTextID());
    // The path starts at the root object of the scene, the same name that Root() looks for. The
    // tap comes 0.1 s later, about six frames after the dialog opened.
    Play(At(0.1) + " tap Tutorial/Screen/Canvas/ExitGameView/ButtonExit\n");
    ASSERT_TRUE(RunUntil([&] { return Map() && Map()->IsStarted(); }, 600)) << "the city map loads";
    ASSERT_NE(Game::StartScene::Profile(), nullptr);
    // Leaving the tutorial this way counts as finishing it: the profile records it as done and the
    // map is told of a success, where the same button in an ordinary mission reports a failure.
    EXPECT_TRUE(Game::StartScene::Profile()->Missions().IsMissionFinished(Game::Settings::MissionSettings::Tutorial));
    ASSERT_NE(Map()->Data(), nullptr);
    EXPECT_TRUE(Map()->Data()->PreviousMissionSuccess());
}

// ---- small fixtures ----

namespace
{

// The views on bare objects, without a mission: each child and tween is made by hand and the
// Frontend is initialized once they all exist. Time moves in steps of 1/64 s, which floating point
// holds exactly, so 0.25 s is 16 steps and 0.5 s is 32.
class SmallViews : public ::testing::Test
{
protected:
    SmallViews()
    {
        root = scene->CreateObject("UI");
        Engine::SceneObject* inform = root->CreateChild("Inform");
        Inform = inform->AddComponent<InformPlayerView>();
        for (const char* name : {"ButtonClose", "ButtonCancel"})
            inform->CreateChild(name)->AddComponent<Engine::UI::Button>();
        inform->CreateChild("TextTitle")->AddComponent<Engine::UI::Text>();
        inform->CreateChild("TextDescription")->AddComponent<Engine::UI::Text>();
        inform->CreateChild("ImageLoading")->AddComponent<Engine::UI::Image>();

        Engine::SceneObject* shade = root->CreateChild("Shade");
        shade->AddComponent<Engine::UI::Image>()->SetColor({0, 0, 0, 1});
        ShadeTween = shade->AddComponent<Engine::UI::AlphaTween>();
        // This is the duration the shade falls back to when it is opened without a usable one of
        // its own.
        ShadeTween->SetDuration(0.25f);
        Shade = shade->AddComponent<ShadeView>();

        Engine::SceneObject* respawn = root->CreateChild("Respawn");
        respawn->AddComponent<Engine::UI::Image>();
        FadeIn = respawn->AddComponent<Engine::UI::AlphaTween>();
        // Two tweens of the same type sit on this object, and their names are what tells them
        // apart.
        FadeIn->SetTweenName("FadeIn");
        FadeIn->SetDuration(0.25f);
        FadeOut = respawn->AddComponent<Engine::UI::AlphaTween>();
        FadeOut->SetTweenName("FadeOut");
        FadeOut->SetFrom(1);
        FadeOut->SetTo(0);
        FadeOut->SetDuration(0.5f);
        Respawn = respawn->AddComponent<RespawnView>();

        Engine::SceneObject* start = root->CreateChild("Start");
        start->AddComponent<Engine::UI::Image>();
        StartTween = start->AddComponent<Engine::UI::AlphaTween>();
        // The start cover has a single tween, running from opaque to clear: it only fades out,
        // while the respawn cover also fades in.
        StartTween->SetFrom(1);
        StartTween->SetTo(0);
        StartTween->SetDuration(0.5f);
        Start = start->AddComponent<GameplayStartView>();
        // Covers whose tween is missing.
        BareShade = root->CreateChild("BareShade")->AddComponent<ShadeView>();
        // These three get no tween, and the shade and its kin must then close without waiting for
        // one.
        BareStart = root->CreateChild("BareStart")->AddComponent<GameplayStartView>();
        BareRespawn = root->CreateChild("BareRespawn")->AddComponent<RespawnView>();

        Engine::SceneObject* fading = root->CreateChild("Fading");
        auto* background = fading->AddComponent<Engine::UI::Image>();
        Fading = fading->AddComponent<FadingTextView>();
        Fading->SetBackground(background);
        Fading->SetColors({0, 0, 0, 0}, {0, 0, 0, 0.8f});
        FadingLabel = fading->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        FadingLabel->SetColor({1, 1, 1, 1});

        Engine::SceneObject* unstuck = root->CreateChild("Unstuck");
        Unstuck = unstuck->AddComponent<UnstuckView>();
        unstuck->CreateChild("TextCountdown")->AddComponent<Engine::UI::Text>();

        // The message system is shared by the whole process, so each test sets it up here, before
        // the views can subscribe, and takes it down in the destructor.
        Game::Messages::Initialize();
        UI = root->AddComponent<Frontend>();
        UI->Initialize(&fakeScene);
    }
    ~SmallViews() override { Game::Messages::Deinitialize(); }
    /// Frames of 1/64 s until the view closes; the count, or -1.
    int FramesUntilClosed(const Game::GUI::View* view, int limit = 1000)
    {
        // Counting starts at 1 because the view is looked at after a step: one that closes on the
        // first step gives 1, and so does one that was closed before the call. The -1 lies outside
        // the tolerance of each caller, so a view that never closes fails there.
        for (int i = 1; i <= limit; ++i)
        {
            GUITest::Step(runtime);
            if (!view->IsOpened()) return i;
        }
        return -1;
    }

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
    GUITest::FakeScene fakeScene;
    Engine::SceneObject* root = nullptr;
    Frontend* UI = nullptr;
    InformPlayerView* Inform = nullptr;
    ShadeView* Shade = nullptr;
    Engine::UI::AlphaTween* ShadeTween = nullptr;
    RespawnView* Respawn = nullptr;
    Engine::UI::AlphaTween* FadeIn = nullptr;
    Engine::UI::AlphaTween* FadeOut = nullptr;
    GameplayStartView* Start = nullptr;
    Engine::UI::AlphaTween* StartTween = nullptr;
    ShadeView* BareShade = nullptr;
    GameplayStartView* BareStart = nullptr;
    RespawnView* BareRespawn = nullptr;
    FadingTextView* Fading = nullptr;
    Engine::UI::Text* FadingLabel = nullptr;
    UnstuckView* Unstuck = nullptr;
};

// Reads the object's own flag only, so a parent that is turned off does not change the answer.
bool Active(const Engine::Component* c) { return c->GetSceneObject()->ActiveSelf(); }

} // namespace

TEST_F(SmallViews, TheInformDialogShowsWhatWaitingLeavesPressable)
{
    const struct
    {
        const char* description;
        bool waiting;
        bool descriptionShown;
        Engine::UI::ETextAnchor alignment;
    } cases[] = {
        {"", true, false, Engine::UI::ETextAnchor::MiddleCenter},
        {"Asking the store", true, true, Engine::UI::ETextAnchor::LowerCenter},
        {"Asking the store", false, true, Engine::UI::ETextAnchor::MiddleCenter},
        {"", false, false, Engine::UI::ETextAnchor::MiddleCenter},
    };
    // The same dialog goes through all rows, so each Configure must also undo the row before: the
    // second row moves the text to the lower centre and the third has to bring it back to the
    // middle.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.description) + (c.waiting ? " waiting" : ""));
        UI->ShowDialog<InformPlayerView>();
        Inform->Configure("Restore", c.description, c.waiting);
        EXPECT_EQ(Inform->Title(), "Restore");
        EXPECT_EQ(Active(Inform->ImageLoading()), c.waiting);
        // The two buttons are blocked in different ways while waiting: Close stays in sight but
        // cannot be pressed, Cancel is hidden altogether.
        EXPECT_EQ(Inform->ButtonClose()->IsInteractable(), !c.waiting);
        EXPECT_EQ(Active(Inform->ButtonCancel()), !c.waiting);
        // The description is hidden in one case only, when it is empty and the dialog waits. The
        // last row has an empty text too, but without waiting its object stays active.
        EXPECT_EQ(Active(Inform->TextDescription()), c.descriptionShown || !c.waiting);
        EXPECT_EQ(Inform->TextDescription()->Alignment(), c.alignment);
        Inform->Close();
    }
}

TEST_F(SmallViews, TheInformDialogBreaksLinesAndBothButtonsClose)
{
    UI->ShowDialog<InformPlayerView>();
    Inform->Configure("a\\nb", "one\\ntwo", false);
    EXPECT_EQ(Inform->Title(), "a\n\rb");
    EXPECT_EQ(Inform->Description(), "one\n\rtwo");
    for (Engine::UI::Button* button : {Inform->ButtonClose(), Inform->ButtonCancel()})
    {
        // In the first round the dialog is still open from above, so this also shows that opening
        // it twice does no harm. In the second round it opens again after the press closed it.
        UI->ShowDialog<InformPlayerView>();
        Inform->SetIsWaiting(false);
        button->Press();
        EXPECT_FALSE(Inform->IsOpened());
    }
}

TEST_F(SmallViews, TheShadeRunsForItsContextOrItsSceneDuration)
{
    const struct
    {
        std::any context;
        int frames; // at 1/64 s
    } cases[] = {
        {std::any(0.5f), 32},
        {std::any(), 16},       // the tween's own 0.25 s
        {std::any(0.0f), 1},    // the screen controller's 0: the next frame
        {std::any(7), 16},      // not a float
    };
    // The order of the rows matters, as each runs on the tween the one before has changed: the
    // second must not keep 0.5 s, nor the last one 0. The last holds an int, which std::any does
    // not hand out as a float, so it runs the 16 frames of the default.
    for (const auto& c : cases)
    {
        UI->Show<ShadeView>(c.context);
        // A tween of no duration may already be over when Show returns, so for that row only its
        // length is asked for.
        EXPECT_TRUE(ShadeTween->IsPlaying() || ShadeTween->Duration() == 0);
        const int frames = FramesUntilClosed(Shade);
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_FALSE(ShadeTween->IsPlaying());
    }
    UI->Show<ShadeView>(std::any(0.5f));
    EXPECT_FLOAT_EQ(ShadeTween->Duration(), 0.5f);
    // Shown again while the shade is still up with 0.5 s, so the default has to return on opening
    // and not on closing.
    UI->Show<ShadeView>();
    EXPECT_FLOAT_EQ(ShadeTween->Duration(), 0.25f) << "the scene's duration comes back";
}

TEST_F(SmallViews, StartAndRespawnStayUpUntilTheirFadeOutEnds)
{
    UI->Show<GameplayStartView>();
    // 64 steps are one second, twice the length of the fade, so a cover that ran its tween from
    // the opening would be gone by now.
    GUITest::Step(runtime, 64);
    EXPECT_TRUE(Start->IsOpened()) << "until the director closes it";
    Start->Close();
    // Close only starts the fade; the view counts as open until the tween ends, 32 steps later.
    // Code that calls Close must not expect the cover to be gone on return.
    EXPECT_TRUE(Start->IsOpened()) << "fading out";
    EXPECT_NEAR(FramesUntilClosed(Start), 32, 1);
    UI->Show<GameplayStartView>();
    GUITest::Step(runtime, 2);
    EXPECT_TRUE(Start->IsOpened()) << "a second opening does not inherit the ended fade";

    UI->Show<RespawnView>();
    EXPECT_TRUE(FadeIn->IsPlaying());
    GUITest::Step(runtime, 64);
    EXPECT_TRUE(Respawn->IsOpened());
    Respawn->Close();
    EXPECT_TRUE(FadeOut->IsPlaying());
    EXPECT_NEAR(FramesUntilClosed(Respawn), 32, 1);
    UI->Show<RespawnView>();
    GUITest::Step(runtime, 2);
    EXPECT_TRUE(Respawn->IsOpened());
    // Naming the base class skips the cover's own Close and with it the fade-out, so the view is
    // closed on return.
    Respawn->View::Close();
    EXPECT_FALSE(Respawn->IsOpened()) << "the frontend's close is immediate";
}

TEST_F(SmallViews, ACoverWithoutItsTweenClosesWhereItWouldWait)
{
    BareShade->Show(std::any(0.5f));
    // The 0.5 s asked for would take 32 steps; with no tween to time it, one is enough.
    GUITest::Step(runtime);
    EXPECT_FALSE(BareShade->IsOpened());

    BareStart->Show();
    GUITest::Step(runtime, 2);
    EXPECT_TRUE(BareStart->IsOpened()) << "it still waits for the director";
    // With nothing to fade, this Close takes effect at once, where the full cover would stay for
    // another 32 steps.
    BareStart->Close();
    EXPECT_FALSE(BareStart->IsOpened());

    BareRespawn->Show();
    GUITest::Step(runtime, 2);
    EXPECT_TRUE(BareRespawn->IsOpened());
    BareRespawn->Close();
    EXPECT_FALSE(BareRespawn->IsOpened());
}

TEST_F(SmallViews, TheFadingTextFadesOutFiveSecondsOfLevelTimeAfterOpeningWithItsBackground)
{
    UI->Show<FadingTextView>();
    // Taken right after the opening, as the five seconds are measured from here on the level's
    // clock.
    const float opened = Engine::Time::TimeSinceLevelLoad();
    GUITest::Step(runtime, 8);
    // The label was made fully opaque and the background ends at 0.8, so equal values mean that
    // the text takes its alpha from the background at each moment.
    EXPECT_NEAR(FadingLabel->GetColor().a, Fading->Background()->GetColor().a, 1e-5f) << "fading in";
    int frames = 0;
    while (!Fading->IsFadingOut() && frames < 1000)
    {
        GUITest::Step(runtime);
        ++frames;
    }
    // Two steps of 1/64 s, about 0.03 s, are allowed for the frame on which the fade-out begins.
    EXPECT_NEAR(Engine::Time::TimeSinceLevelLoad() - opened, 5.0f, 2.0f / 64);
    // A quarter of a second into the fade-out of one second: the view is still open, and 64 - 16 =
    // 48 steps remain for the last check.
    GUITest::Step(runtime, 16);
    EXPECT_TRUE(Fading->IsOpened());
    EXPECT_LT(Fading->Background()->GetColor().a, 0.8f);
    EXPECT_NEAR(FadingLabel->GetColor().a, Fading->Background()->GetColor().a, 1e-5f) << "fading out";
    EXPECT_NEAR(FramesUntilClosed(Fading), 64 - 16, 2) << "closed when the 1 s fade-out ends";
}

TEST_F(SmallViews, AnUnstuckViewDestroyedOpenLeavesNoSubscriptionBehind)
{
    const std::string_view damage = Game::MessageID::Player::DamageReceived;
    UI->Show<UnstuckView>();
    EXPECT_EQ(Game::Messages::SubscriberCount(damage), 1u);
    // Destroys the object without closing the view first, so dropping the subscription is up to
    // its destruction. The Unstuck pointer is dead from here on.
    Engine::DestroyImmediate(Unstuck->GetSceneObject());
    EXPECT_EQ(Game::Messages::SubscriberCount(damage), 0u);
    // A subscription left behind would now call into the destroyed view; the step after it gives a
    // leftover update the same chance to show.
    Game::Messages::Send(damage, nullptr);
    GUITest::Step(runtime);
}
