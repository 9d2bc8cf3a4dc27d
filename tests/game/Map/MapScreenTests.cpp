// The city map's screen on the game's own map scene, entered through the scene manager: which
// after-mission flow runs for the scene data, the one-time tutorial reward, the movement hint, the
// rate-us button, the daily countdown and the pause and debug requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/ButtonDailyMission.h"
#include "game/GUI/MapHUDControls.h"
#include "game/GUI/MapScreen.h"
#include "game/GUI/Views/DifficultySelectionView.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/MapViews.h"
#include "game/Localization/LocalizedText.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"
#include "game/Utils/RewardConstants.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/Spawn/MissionSetup.h"
#include "tests/game/TestSupport.h"

namespace
{

using namespace Game::GUI;
using Game::Marketing::RateUsManager;
using Game::Settings::DailyMissionSettings;
using Game::Settings::MissionSettings;
using Game::Settings::SettingsManager;

// Fixture that plays the real content through the scene manager: the content root, data folder,
// clock and settings are process-wide, so the constructor points them at known values and the
// destructor puts the content root back. The settings are only cleared here. A test calls
// SettingsManager::Initialize() itself before it looks up a record or loads the map.
class MapScreenTest : public ::testing::Test
{
protected:
    MapScreenTest()
    {
        // Kept so that the destructor can restore it; the content root outlives a single test.
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Device::SetDataPath(Data.Path.string());
        // A fixed start, 08:05:03 UTC on 1 March 2024, makes the time left to midnight
        // predictable: 15:54:57 at this moment.
        Engine::Clock::SetUtcNow(Engine::DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
        // Drops records that an earlier test in the same process may have left, so Initialize()
        // starts from nothing.
        SettingsManager::Shutdown();
        Engine::SceneFiles::Install(Runtime.Scenes());
        // An active scene under another name lets LoadMap tell that the city map has not arrived
        // yet. The tween test also builds its button in this scene.
        Runtime.Scenes().SetActiveScene(Runtime.Scenes().CreateScene("Boot"));
        // Made after the data path is set, since a profile saves where the device points; made
        // earlier, it could write outside the temporary folder.
        Profile = std::make_unique<Game::User::User>();
        Manager = Game::SceneManager::GetOrCreateInstance();
        // The prompt may show by default, so the common flow ends in an open RateUsView. Tests
        // that need an uncovered map switch this off before they load it.
        RateUsManager::SetIsSafeToDisplayRateUs(true);
    }
    ~MapScreenTest() override
    {
        RateUsManager::SetIsSafeToDisplayRateUs(false);
        // The profile goes while messages and settings are still up; the teardown runs against the
        // order of the setup.
        Profile.reset();
        Game::Messages::Deinitialize();
        SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    static MissionSettings* Mission(const char* id)
    {
        return SettingsManager::GetSettings<MissionSettings>(id);
    }
    // One fixed record, so that tests can state its details. It refers to Mission.Docks, which is
    // why returns from the daily mission pass that mission as the previous one.
    static DailyMissionSettings* Daily()
    {
        return SettingsManager::GetSettings<DailyMissionSettings>("DailyMission.NightDocks");
    }

    /// Loads the map with the scene data of a return and steps until it has started.
    bool LoadMap(DailyMissionSettings* daily, MissionSettings* previous, bool success)
    {
        // The scene data gets the profile as a raw pointer: the fixture stays the owner and must
        // keep it alive while the map uses it.
        Manager->LoadScene(Mission(MissionSettings::CityMap), nullptr, false, Profile.get(), daily, previous,
                           success, false);
        // At 60 frames a second, 300 frames allow five seconds of game time for the load before
        // the test gives up.
        for (int i = 0; i < 300; ++i)
        {
            Step();
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            // A test may load the map twice, and the outgoing scene then has the same name as the
            // new one. The loading check keeps the old map from being taken for the new one.
            if (!active || active->Name() != "CityMap" || Manager->LoadingScreen()->IsLoading()) continue;
            Engine::SceneObject* root = active->FindRoot("CityMap");
            // The scene can be active before its root component has started, so finding the
            // component is not enough.
            Map = root ? root->GetComponent<Game::MapScene>() : nullptr;
            if (Map && Map->IsStarted())
            {
                // Looked up anew on each load: pointers taken from the previous map belong to a
                // scene that has been replaced.
                Screen = root->GetComponentInChildren<MapScreen>(true);
                UI = root->GetComponentInChildren<Frontend>(true);
                return Screen && UI;
            }
        }
        // ADD_FAILURE records the failure but does not leave the function; the false result makes
        // the caller's ASSERT_TRUE stop the test before it uses null pointers.
        ADD_FAILURE() << "the city map never started";
        return false;
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(1.0f / 60);
    }
    // Null stands both for a view the frontend does not hold and for one that is closed, so a null
    // result alone does not tell which.
    template <class V> V* Open() const
    {
        V* view = UI->GetView<V>();
        return view && view->IsOpened() ? view : nullptr;
    }
    // Finds the button by its object name and presses it directly, without going through pointer
    // input. It does not require the view to be open. An ASSERT that fails here leaves only this
    // helper, and the calling test goes on.
    template <class V> void Tap(const char* button)
    {
        V* view = UI->GetView<V>();
        ASSERT_NE(view, nullptr);
        Engine::SceneObject* close = view->GetSceneObject()->FindDescendant(button);
        ASSERT_NE(close, nullptr);
        close->GetComponent<Engine::UI::Button>()->Press();
    }
    /// Pages through the menu tutorial with its next button until it closes.
    void FinishMenuTutorial()
    {
        // The cap of ten presses stops the loop if the next button ever ceases to close the
        // tutorial; the expectation after it then reports the view still open.
        for (int page = 0; page < 10 && Open<MainMenuTutorialView>(); ++page)
            Tap<MainMenuTutorialView>("ButtonNext");
        EXPECT_EQ(Open<MainMenuTutorialView>(), nullptr);
    }
    // This helper and HintShown() read the screen found by the latest LoadMap, so they are valid
    // only after a load has succeeded.
    bool RateUsButtonShown() const { return Screen->ButtonRateUs()->GetSceneObject()->ActiveSelf(); }
    bool HintShown() const { return Screen->HintMovement()->GetSceneObject()->ActiveSelf(); }
    int Money() const { return Profile->Inventory().GetAmount("Resource.Money"); }

    // Declaration order matters: members are destroyed in reverse, so the runtime and its scenes
    // go before the temporary folder and the device fixture they run on.
    TestSupport::DeviceFixture Device;
    TempFolder Data;
    Engine::Runtime Runtime;
    std::unique_ptr<Game::User::User> Profile;
    // The four raw pointers own nothing. The manager is set by the constructor; the map, screen
    // and frontend are set by LoadMap and replaced by the next load.
    Game::SceneManager* Manager = nullptr;
    Game::MapScene* Map = nullptr;
    MapScreen* Screen = nullptr;
    Frontend* UI = nullptr;

private:
    std::string m_PreviousRoot;
};

// Each row is one way of returning to the map, and FirstView is what the player meets first. A won
// tutorial and a won daily mission get a view of their own ahead of the common flow, while a lost
// tutorial is treated like an ordinary mission.
TEST_F(MapScreenTest, TheSceneDataChoosesTheFlow)
{
    // Settings load with the first map; the records are read after it.
    const struct
    {
        const char* Name;
        bool Daily;
        const char* Previous;
        bool Success;
        const char* FirstView;
    } cases[] = {
        {"won daily mission", true, "Mission.Docks", true, "claim"},
        {"won tutorial", false, MissionSettings::Tutorial, true, "menu tutorial"},
        {"lost tutorial", false, MissionSettings::Tutorial, false, "rate us"},
        {"other mission", false, "Mission.Docks", true, "rate us"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Daily() and Mission() are evaluated as arguments, before LoadMap starts loading, so the
        // records have to exist by now.
        SettingsManager::Initialize();
        ASSERT_TRUE(LoadMap(c.Daily ? Daily() : nullptr, Mission(c.Previous), c.Success));
        // Turns the open view into a word, so a mismatch prints readably. The order of the tests
        // decides if several are open: a claim outranks the menu tutorial, and that outranks the
        // prompt.
        const std::string first = Open<ClaimRewardView>()        ? "claim"
                                  : Open<MainMenuTutorialView>() ? "menu tutorial"
                                  : Open<RateUsView>()           ? "rate us"
                                                                 : "none";
        EXPECT_EQ(first, c.FirstView);
        if (c.Daily)
        {
            // std::any compares the exact type, so the context must hold a non-const
            // DailyMissionSettings pointer; readers that cast to that type depend on it.
            EXPECT_EQ(Open<ClaimRewardView>()->Context().type(), typeid(DailyMissionSettings*));
            Tap<ClaimRewardView>("ButtonAccept");
            // The flow goes on in the frames after the claim view closes, not within the press
            // itself.
            Step(2);
            EXPECT_NE(Open<RateUsView>(), nullptr) << "the common flow follows the claim";
        }
        // A new profile for each row, or the history written by one return, such as the tutorial
        // reward being claimed, would carry over into the next.
        Profile = std::make_unique<Game::User::User>();
    }
}

TEST_F(MapScreenTest, TheTutorialRewardIsPaidOncePerProfile)
{
    SettingsManager::Initialize();
    MissionSettings* tutorial = Mission(MissionSettings::Tutorial);
    ASSERT_NE(tutorial, nullptr);
    // Without this check an empty reward list would make the expected sum zero, and the payment
    // test would pass without a payment.
    ASSERT_FALSE(tutorial->Rewards().empty());
    // Read before the load, because the reward is paid while LoadMap runs.
    const int before = Money();
    ASSERT_TRUE(LoadMap(nullptr, tutorial, true));
    // The expected sum comes from the record, not from a literal, so changing the reward in the
    // content does not break the test. Several money entries add up.
    int paid = 0;
    for (const auto& reward : tutorial->Rewards())
        if (reward.ID() == "Resource.Money") paid += reward.Amount();
    EXPECT_EQ(Money() - before, paid);
    EXPECT_TRUE(Profile->History().IsOneTimeRewardClaimed(Game::Utils::RewardConstants::Tutorial_Reward));
    // Same profile, same won tutorial: the claimed flag in its history is what blocks a second
    // payment. The difference is still measured from the first balance, so a repeated payment
    // would show up as twice the amount.
    ASSERT_TRUE(LoadMap(nullptr, tutorial, true));
    EXPECT_EQ(Money() - before, paid) << "a second return grants nothing";
    EXPECT_NE(Open<MainMenuTutorialView>(), nullptr)
        << "the menu tutorial still shows: its preference is unset";
}

TEST_F(MapScreenTest, ACompletedMenuTutorialGoesStraightToTheCommonFlow)
{
    SettingsManager::Initialize();
    // Set before the load, since the choice between the menu tutorial and the common flow is made
    // as the map starts.
    Game::UserSettings::SetIsMainMenuTutorialCompleted();
    ASSERT_TRUE(LoadMap(nullptr, Mission(MissionSettings::Tutorial), true));
    EXPECT_EQ(Open<MainMenuTutorialView>(), nullptr);
    EXPECT_NE(Open<RateUsView>(), nullptr);
    // The hint belongs to the return that shows the menu tutorial; with the tutorial already
    // completed it does not appear.
    EXPECT_FALSE(HintShown());
}

TEST_F(MapScreenTest, TheMovementHintEndsOnAMoveAViewOrTheTimeOut)
{
    // HiddenAfter is the number of frames the hint must survive before the row's event. 300 frames
    // are five seconds at 60 a second, which is the time-out itself; the other rows act after 10
    // frames, long before it could interfere.
    const struct
    {
        const char* Name;
        int HiddenAfter;
    } cases[] = {{"camera moved", 10}, {"view opened", 10}, {"time-out", 300}};
    Engine::SceneObject* cameraObject = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SettingsManager::Initialize();
        // An opened view ends the hint, so the prompt must not open by itself once the menu
        // tutorial closes.
        RateUsManager::SetIsSafeToDisplayRateUs(false);
        // Paging through the menu tutorial stores its end; each case returns as the first time.
        Engine::Preferences::DeleteKey("MenuTutorialCompleted");
        ASSERT_TRUE(LoadMap(nullptr, Mission(MissionSettings::Tutorial), true));
        // The map's own camera, on its rig.
        ASSERT_NE(Engine::UI::Camera::Main(), nullptr);
        cameraObject = Engine::UI::Camera::Main()->GetSceneObject();
        // The loaded map decides where the camera stands, so the moves below are offsets from this
        // place.
        const Engine::Vector3 start = cameraObject->GetTransform().Position();
        EXPECT_FALSE(HintShown());
        FinishMenuTutorial();
        Step();
        ASSERT_TRUE(HintShown()) << "shown once the menu tutorial closed";
        // The step before the assertion already counted as one frame. In the time-out row this
        // makes 1 + 299 = 300 frames with the hint still showing.
        Step(c.HiddenAfter - 1);
        EXPECT_TRUE(HintShown());
        const std::string name = c.Name;
        if (name == "camera moved")
        {
            // The offset (0.6, 0.6) is sqrt(0.72), about 0.85 units. The next one, (0.6, 1.0), is
            // sqrt(1.36), about 1.17 units from the start, so the limit lies between them. The
            // second move alone is just 0.4 units long: comparing one frame with the last would
            // not end the hint.
            cameraObject->GetTransform().SetPosition(start + Engine::Vector3{0.6f, 0, 0.6f});
            Step();
            EXPECT_TRUE(HintShown()) << "moved 0.85 units: still shown";
            cameraObject->GetTransform().SetPosition(start + Engine::Vector3{0.6f, 0, 1.0f});
        }
        else if (name == "view opened")
            UI->ShowDialog<EquipmentView>();
        // The time-out row has no event of its own and gets here by waiting alone: these two
        // frames take it past five seconds.
        Step(2);
        EXPECT_FALSE(HintShown());
        Profile = std::make_unique<Game::User::User>();
    }
}

TEST_F(MapScreenTest, TheRateUsButtonFollowsWhetherThePromptMayShow)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    // No previous mission at all is a plain entry to the map and still runs the common flow, which
    // here finds the prompt not allowed.
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    Step(2);
    EXPECT_EQ(Open<RateUsView>(), nullptr);
    EXPECT_FALSE(RateUsButtonShown());

    RateUsManager::SetIsSafeToDisplayRateUs(true);
    // Loads the map again, since the flow that offers the prompt runs on entering; changing the
    // flag alone would not open it on the map already running.
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    RateUsView* view = Open<RateUsView>();
    ASSERT_NE(view, nullptr);
    Step(3);
    EXPECT_FALSE(RateUsButtonShown()) << "no answer yet";
    // Answers in the player's place. Later leaves the question open, and so the button stays
    // available for it.
    view->SetResult(RateUsView::EResult::Later);
    Step(2);
    EXPECT_TRUE(RateUsButtonShown()) << "asked later: the button offers it";
    Screen->ButtonRateUs()->Press();
    EXPECT_NE(Open<RateUsView>(), nullptr);
    // Checked without a step in between: the press itself opens the prompt and hides the button.
    EXPECT_FALSE(RateUsButtonShown());
}

TEST_F(MapScreenTest, TheCountdownText)
{
    constexpr int64_t second = Engine::DateTime::TicksPerSecond;
    // Hours appear only from one hour up and without a leading zero, minutes only from one minute
    // up. Parts of a second are cut off: 59.9 seconds read "59", not "01:00", and 0.4 seconds
    // still read "00", whereas zero or a negative span gives no text.
    const struct
    {
        int64_t Ticks;
        const char* Text;
    } cases[] = {
        {(2 * 3600 + 5 * 60 + 9) * second, "2:05:09"},
        {(4 * 60 + 3) * second, "04:03"},
        {45 * second, "45"},
        {3600 * second, "1:00:00"},
        {0, ""},
        {-5 * second, ""},
        {4 * second / 10, "00"},
        {599 * second / 10, "59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapScreen::CountdownText(c.Ticks), c.Text) << c.Ticks;
}

TEST_F(MapScreenTest, TheDailyButtonCountsDownTwiceASecondOnceTheDailyMissionIsWon)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    // Today's daily mission was picked before it was played; the won return finishes it.
    Profile->History().AddDailyMissionRecord(Daily()->ID(), Engine::Clock::UtcNow());
    // Returning with success marks the daily record as done, which leaves the map without an open
    // daily mission and puts the button into its countdown.
    ASSERT_TRUE(LoadMap(Daily(), Mission("Mission.Docks"), true));
    ButtonDailyMission* button = Screen->ButtonDailyMission();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(Map->DailyMission(), nullptr) << "today's daily mission was won";
    Step();
    EXPECT_FALSE(button->IsActivate());
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(button->TimeOverlay()->ActiveSelf());
    // From 08:10:00 the clock gains a second a frame: the text changes only where the countdown refreshed.
    std::vector<int> refreshed;
    std::string last = button->TimeText()->String();
    const Engine::DateTime start = Engine::DateTime::FromUtc(2024, 3, 1, 8, 10, 0);
    // With a refresh every 30 frames, 90 frames hold exactly three, wherever the beat stands when
    // the loop begins. As the clock gains a second each frame, two refreshes are 30 seconds apart
    // in the text, so none can pass unnoticed.
    for (int frame = 1; frame <= 90; ++frame)
    {
        Engine::Clock::SetUtcNow(start.AddSeconds(frame));
        Step();
        const std::string text = button->TimeText()->String();
        if (text != last) refreshed.push_back(frame);
        last = text;
    }
    // The map's first frames came before the loop: the refreshes keep their half-second beat from there.
    ASSERT_EQ(refreshed.size(), 3u) << ::testing::PrintToString(refreshed);
    // The first refresh may fall anywhere in the first half second, so it only gets an upper
    // bound; the gaps after it must be exact.
    EXPECT_LE(refreshed[0], 30);
    EXPECT_EQ(refreshed[1] - refreshed[0], 30);
    EXPECT_EQ(refreshed[2] - refreshed[1], 30);
    // The span to midnight at that frame, less the part of a second the frame's own clock step took.
    const Engine::DateTime at = start.AddSeconds(refreshed[2]);
    // If the third refresh falls on frame 80, the clock was set to 08:11:20 and 15:48:40 are left.
    // The frame then moves the clock a little further, so the button shows 15:48:39. Taking one
    // tick off before truncating gives that same second.
    const int64_t left = Engine::DateTime::FromUtc(2024, 3, 2).Ticks - at.Ticks;
    EXPECT_EQ(last, MapScreen::CountdownText(left - 1)) << "whole seconds, truncated";
}

// Needs no map: the button is put together by hand with one tween on itself and one on an inactive
// child, which shows how far Activate() reaches.
TEST_F(MapScreenTest, TheDailyButtonBeginsItsTweensOncePerChange)
{
    Engine::Scene* scene = Runtime.Scenes().ActiveScene();
    Engine::SceneObject* o = scene->CreateObject("Daily");
    auto* button = o->AddComponent<ButtonDailyMission>();
    auto* pulse = o->AddComponent<Engine::UI::AlphaTween>();
    // Ten seconds is far longer than the half second stepped below, so the tween is still midway
    // when its progress is compared.
    pulse->SetDuration(10);
    Engine::SceneObject* glow = o->CreateChild("Glow");
    glow->SetActive(false);
    auto* inner = glow->AddComponent<Engine::UI::AlphaTween>();
    inner->SetDuration(10);
    // The button's overlay and text are these children, in place before Initialize(). The sample
    // time gives Initialize() something to clear.
    o->CreateChild("TimeOverlay")
        ->CreateChild("Text")
        ->AddComponent<Engine::UI::Text>()
        ->SetString("3:00:00");
    button->Initialize();
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->TimeText()->String(), "") << "the unavailable look empties the text";
    // The button is already unavailable, yet the call must still leave the overlay showing.
    button->Deactivate();
    EXPECT_TRUE(button->TimeOverlay()->ActiveSelf());
    button->Activate();
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_FALSE(button->TimeOverlay()->ActiveSelf());
    EXPECT_TRUE(pulse->IsPlaying());
    EXPECT_TRUE(inner->IsPlaying()) << "inactive tweens are found too";
    Step(30);
    const float progress = pulse->Progress();
    // Progress must have left zero first; otherwise a restarted tween would look the same as an
    // untouched one.
    ASSERT_GT(progress, 0.0f);
    button->Activate();
    EXPECT_EQ(pulse->Progress(), progress) << "a second Activate begins nothing";
    // Gives Deactivate() a text to clear, so the empty string below is its doing.
    button->SetText("12");
    button->Deactivate();
    EXPECT_FALSE(pulse->IsPlaying());
    EXPECT_EQ(button->TimeText()->String(), "");
    EXPECT_FALSE(button->IsInteractable());
}

// The messages are checked right after they are sent, with no frame stepped: the screen handles
// them within Send().
TEST_F(MapScreenTest, PauseAndDebugRequestsOpenTheirViews)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    // Something has to be open already to tell the two requests apart: pause leaves it open
    // underneath, debug closes it.
    UI->Show<EquipmentView>();
    Game::Messages::Send(Game::MessageID::HUD::PauseMenuRequest, nullptr);
    EXPECT_NE(Open<OptionsView>(), nullptr);
    EXPECT_NE(Open<EquipmentView>(), nullptr) << "options open as a dialog over what is open";
    Game::Messages::Send(Game::MessageID::Input::DebugRequest, nullptr);
    EXPECT_NE(Open<MainMenuDebugView>(), nullptr);
    EXPECT_EQ(Open<OptionsView>(), nullptr) << "the debug view replaces what is open";
    Screen->Deinitialize();
    // Starts the last check with no view open, so an OptionsView found afterwards could come only
    // from the message.
    UI->CloseAllViews();
    Game::Messages::Send(Game::MessageID::HUD::PauseMenuRequest, nullptr);
    EXPECT_EQ(Open<OptionsView>(), nullptr) << "unsubscribed";
}

TEST_F(MapScreenTest, TheEquipmentAndDailyButtons)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    // The fresh profile has not won today's daily mission, so the map offers one. The steps below
    // need it as the context to compare with.
    ASSERT_NE(Map->DailyMission(), nullptr);
    Step();
    ButtonDailyMission* daily = Screen->ButtonDailyMission();
    EXPECT_TRUE(daily->IsActivate()) << "a daily mission is open";
    daily->Press();
    DailyMissionView* view = Open<DailyMissionView>();
    ASSERT_NE(view, nullptr);
    // any_cast throws if the stored type differs, so this checks the type as well as the pointer.
    EXPECT_EQ(std::any_cast<DailyMissionSettings*>(view->Context()), Map->DailyMission());
    Screen->ButtonInventory()->Press();
    EXPECT_NE(Open<EquipmentView>(), nullptr);
    EXPECT_EQ(Open<DailyMissionView>(), nullptr);
}

} // namespace

namespace
{

/// A map screen under a frontend that holds none of the map's views, on a root that is no map scene.
class BareMapScreenTest : public ::testing::Test
{
protected:
    BareMapScreenTest()
    {
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        SettingsManager::Shutdown();
        // There is no scene manager in this fixture, so it starts the messages itself; the
        // destructor ends them.
        Game::Messages::Initialize();
        Engine::Device::SetDataPath(Data.Path.string());
        Engine::SceneObject* ui = Scene->CreateObject("UI");
        Engine::SceneObject* screenObject = ui->CreateChild("MapScreen");
        Screen = screenObject->AddComponent<MapScreen>();
        // Only the controls the screen works with are built: the daily button with its overlay and
        // text, the rate-us button and the hint. The frontend holds no views, so each lookup of
        // one comes back empty.
        Engine::SceneObject* daily = screenObject->CreateChild("Daily");
        Daily = daily->AddComponent<ButtonDailyMission>();
        daily->CreateChild("TimeOverlay")->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        Engine::SceneObject* rate = screenObject->CreateChild("ButtonRateUs");
        rate->AddComponent<Engine::UI::Button>();
        Engine::SceneObject* hint = screenObject->CreateChild("Hint");
        hint->AddComponent<Engine::UI::CanvasGroup>();
        hint->AddComponent<HUDHintMovement>();
        UI = ui->AddComponent<Frontend>();
        // Made once the data folder is the test's own: a profile saves where the device points.
        User = std::make_unique<Game::User::User>();
        Root.Record.SetUser(User.get());
    }
    ~BareMapScreenTest() override
    {
        RateUsManager::SetIsSafeToDisplayRateUs(false);
        // Goes first among the explicit steps, while settings and messages are still up. The scene
        // record keeps only a raw pointer to it.
        User.reset();
        Game::Messages::Deinitialize();
        SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    TestSupport::DeviceFixture Device;
    TempFolder Data;
    Engine::Runtime Runtime;
    // Created from the runtime in its initializer, so Runtime must stay declared above it.
    Engine::Scene* Scene = Runtime.Scenes().CreateScene("Map");
    TestSupport::RecordScene Root;
    std::unique_ptr<Game::User::User> User;
    MapScreen* Screen = nullptr;
    ButtonDailyMission* Daily = nullptr;
    Frontend* UI = nullptr;

private:
    std::string m_PreviousRoot;
};

} // namespace

TEST_F(BareMapScreenTest, MissingViewsAreSkippedAndNoMapMeansNoCountdown)
{
    Game::Settings::SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(true);
    MissionSettings* tutorial = SettingsManager::GetSettings<MissionSettings>(MissionSettings::Tutorial);
    ASSERT_NE(tutorial, nullptr);
    // Writes the outcome of a won tutorial straight into the scene record, in place of the scene
    // manager that would otherwise pass it on.
    Root.Record.SetPreviousMissionSettings(tutorial);
    Root.Record.SetPreviousMissionSuccess(true);
    UI->Initialize(&Root);
    Runtime.Tick(1.0f / 60);
    EXPECT_TRUE(Screen->HintMovement()->GetSceneObject()->ActiveSelf())
        << "no menu tutorial to wait for: the hint shows at once";
    // 320 frames are about 5.3 seconds, just past the hint's five-second time-out.
    for (int i = 0; i < 320; ++i)
        Runtime.Tick(1.0f / 60);
    EXPECT_FALSE(Screen->HintMovement()->GetSceneObject()->ActiveSelf());
    // The prompt is allowed here, but its view does not exist. The flow must step over it and not
    // wait for an answer that cannot come.
    EXPECT_FALSE(Screen->IsRoutineRunning()) << "the flow ended";
    EXPECT_FALSE(Daily->IsActivate());
    EXPECT_EQ(Daily->TimeText()->String(), "") << "no map root: no countdown";

    // Replays the return after the flow has ended, so it has to start a new run and bring back a
    // hint that had already timed out.
    Screen->SimulateReturnFromTutorial_EDITOR();
    Runtime.Tick(1.0f / 60);
    EXPECT_TRUE(Screen->HintMovement()->GetSceneObject()->ActiveSelf()) << "the first return replayed";
}

namespace
{

using Game::Reward;

// Null if the view has no object of that name or the object has no Text.
Engine::UI::Text* TextOf(View* view, const char* name)
{
    Engine::SceneObject* o = view->GetSceneObject()->FindDescendant(name);
    return o ? o->GetComponent<Engine::UI::Text>() : nullptr;
}

// Counts tiles by their own active flag. The views keep spare tiles hidden for reuse, so the size
// of the list says nothing about how many rewards are displayed.
int ShownTiles(const std::vector<Engine::Ref<RewardItemControl>>& tiles)
{
    int shown = 0;
    for (const Engine::Ref<RewardItemControl>& tile : tiles)
        if (tile->GetSceneObject()->ActiveSelf()) ++shown;
    return shown;
}

TEST_F(MapScreenTest, TheDailyViewShowsTodaysMissionGrowsItsTilesAndStartsTheMissionOnce)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    DailyMissionSettings* daily = Daily();
    ASSERT_NE(daily, nullptr);
    auto* view = UI->Show<DailyMissionView>(daily);
    ASSERT_TRUE(view && view->IsOpened());
    EXPECT_EQ(view->Missionsettings(), Mission("Mission.Docks"));
    // A LocalizedText is also a Text, hence the cast. Comparing its ID and not its string keeps
    // the check independent of the chosen language.
    EXPECT_EQ(dynamic_cast<Game::Localization::LocalizedText*>(TextOf(view, "TextMissionName"))->TextID(),
              2106);
    EXPECT_EQ(dynamic_cast<Game::Localization::LocalizedText*>(TextOf(view, "TextDifficulty"))->TextID(),
              1041);
    EXPECT_EQ(TextOf(view, "TextCommonReward")->String(), "400+");
    ASSERT_EQ(ShownTiles(view->Controls()), 1);
    RewardItemControl* tile = view->Controls().front().Get();
    EXPECT_EQ(tile->TextAmount()->String(), "3");
    // The expected icon is read from the reward's own settings record, so new artwork does not
    // break the test.
    EXPECT_EQ(tile->ImageIcon()->Sprite(), SettingsManager::GetSettings("Resource.Gems")->Icon().Path());
    // Rewards not yet earned do not shine; the claim view turns the shine on for the same kind of
    // tile.
    EXPECT_FALSE(tile->ImageShine()->GetSceneObject()->ActiveSelf());
    ASSERT_FALSE(view->Counters().empty());
    for (const auto& counter : view->Counters())
        EXPECT_TRUE(counter->GetSceneObject()->ActiveSelf()) << "counters shown while open";

    // Eight rewards grow the tiles; the next opening keeps them and hides the spare ones.
    DailyMissionSettings many = *daily;
    // The change is made to a local copy, because the record in the settings is shared with the
    // map. The view gets the copy's address, so the copy has to live as long as the view shows it.
    many.m_Rewards.assign(8, Reward("Resource.Money", 1500));
    UI->Show<DailyMissionView>(&many);
    EXPECT_EQ(view->Controls().size(), 8u);
    EXPECT_EQ(ShownTiles(view->Controls()), 8);
    EXPECT_EQ(view->Controls()[7]->TextAmount()->String(), "1.500");
    // Back to one reward: the list keeps its eight tiles, and seven of them must be hidden again.
    UI->Show<DailyMissionView>(daily);
    EXPECT_EQ(view->Controls().size(), 8u);
    EXPECT_EQ(ShownTiles(view->Controls()), 1);

    // Back closes it and hides the counters.
    Tap<DailyMissionView>("ButtonBack");
    EXPECT_FALSE(view->IsOpened());
    for (const auto& counter : view->Counters())
        EXPECT_FALSE(counter->GetSceneObject()->ActiveSelf());

    // Reopened, play loads the docks once with today's daily mission; further taps start nothing.
    UI->Show<DailyMissionView>(daily);
    Tap<DailyMissionView>("ButtonPlay");
    // Pressed again within the same frame, while the view is still open and the load has already
    // begun.
    Tap<DailyMissionView>("ButtonPlay");
    EXPECT_TRUE(view->IsOpened()) << "it stays open until the scene changes";
    EXPECT_TRUE(Manager->LoadingScreen()->IsLoading());
}

TEST_F(MapScreenTest, ADailyMissionWithoutItsMissionRecordClosesTheViewAndSaysWhich)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    DailyMissionSettings broken = *Daily();
    // Only the copy loses its mission; the map's own daily record stays intact.
    broken.m_MissionID = "Mission.Nowhere";
    // Capturing starts just before the view is shown, so the messages of the map load are not
    // searched.
    TestSupport::LogCapture log;
    auto* view = UI->Show<DailyMissionView>(&broken);
    ASSERT_NE(view, nullptr);
    // Show() still returns the view, although the view closed itself while opening; the pointer
    // alone does not mean success.
    EXPECT_FALSE(view->IsOpened());
    bool named = false;
    for (const std::string& line : log.Lines)
        named = named || line.find("Mission.Nowhere") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(MapScreenTest, TheClaimViewShowsThePaidRewardsShiningAndItsTilesTheRarity)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    auto* view = UI->GetView<ClaimRewardView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Controls().size(), ClaimRewardView::INITIAL_TILES) << "made at initialisation";
    DailyMissionSettings paid = *Daily();
    // The order matters: tile i shows reward i, and the table below is read by the same index.
    paid.m_Rewards = {Reward("Tool.SmartAutoLockpick", 1), Reward("Resource.Money", 1500)};
    UI->Show<ClaimRewardView>(&paid);
    ASSERT_TRUE(view->IsOpened());
    EXPECT_EQ(ShownTiles(view->Controls()), 2);
    const Game::Settings::GameSettings* game = SettingsManager::GameSettings();
    const struct
    {
        const char* Name;
        Game::Settings::ERarity Rarity;
        const char* Amount;
    } tiles[] = {{"epic tool", Game::Settings::ERarity::Epic, "1"},
                 {"money", Game::Settings::ERarity::Common, "1.500"}};
    // Rarity picks one of two looks. For the epic tool the glow is on, in the colour the game
    // settings give for that rarity, and the shadow is off; for common money it is the other way
    // round.
    for (size_t i = 0; i < std::size(tiles); ++i)
    {
        SCOPED_TRACE(tiles[i].Name);
        RewardItemControl* tile = view->Controls()[i].Get();
        EXPECT_TRUE(tile->ImageShine()->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(tile->Rarity(), tiles[i].Rarity);
        const bool common = tiles[i].Rarity == Game::Settings::ERarity::Common;
        EXPECT_EQ(tile->ImageShadow()->GetSceneObject()->ActiveSelf(), common);
        EXPECT_EQ(tile->ImageRarityGlow()->GetSceneObject()->ActiveSelf(), !common);
        if (!common)
        {
            EXPECT_EQ(tile->ImageRarityGlow()->GetColor(),
                      game->Rarity.GetColor(static_cast<int>(tiles[i].Rarity)));
        }
        EXPECT_EQ(tile->TextAmount()->String(), tiles[i].Amount);
    }
    // A reward whose record is missing: no icon, the common look.
    paid.m_Rewards = {Reward("Resource.Nothing", 5)};
    // Tile 0 showed the epic tool a moment ago, so this also checks that a reused tile drops its
    // old icon and glow.
    UI->Show<ClaimRewardView>(&paid);
    EXPECT_EQ(view->Controls()[0]->ImageIcon()->Sprite(), "");
    EXPECT_TRUE(view->Controls()[0]->ImageShadow()->GetSceneObject()->ActiveSelf());
    Tap<ClaimRewardView>("ButtonAccept");
    EXPECT_FALSE(view->IsOpened());
    // Closing hides the tiles too, so the next opening does not begin with old rewards.
    EXPECT_EQ(ShownTiles(view->Controls()), 0);
}

TEST_F(MapScreenTest, TheMenuTutorialPagesWithAnyOfItsButtonsAndStoresItsEnd)
{
    SettingsManager::Initialize();
    ASSERT_TRUE(LoadMap(nullptr, Mission(MissionSettings::Tutorial), true));
    auto* view = Open<MainMenuTutorialView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Pages().size(), 3u);
    Engine::UI::Text* counter = TextOf(view, "TextPageCounter");
    // The next button, then the shown page's action and continue buttons each turn one page.
    const char* const taps[] = {"ButtonNext", "ButtonAction", "ButtonContinue"};
    const char* const counters[] = {"1 / 3", "2 / 3", "3 / 3"};
    // The flow opens the first round and Show() the second, which must begin at page one again. No
    // frame is stepped in between: a press turns the page at once.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        if (round == 1) UI->Show<MainMenuTutorialView>();
        for (int page = 0; page < 3; ++page)
        {
            EXPECT_EQ(counter->String(), counters[page]);
            EXPECT_EQ(view->Index(), page);
            EXPECT_TRUE(view->Pages()[page]->GetSceneObject()->ActiveSelf());
            // The completion is stored only when the last page closes, so it must still be unset
            // on all three pages, in the second round as well.
            EXPECT_FALSE(Game::UserSettings::GetIsMainMenuTutorialCompleted());
            Engine::UI::Button* button =
                std::string(taps[page]) == "ButtonNext"
                    ? view->GetSceneObject()->FindChild("ButtonNext")->GetComponent<Engine::UI::Button>()
                    : (std::string(taps[page]) == "ButtonAction" ? view->Pages()[page]->ButtonAction()
                                                                 : view->Pages()[page]->ButtonContinue());
            button->Press();
        }
        EXPECT_FALSE(view->IsOpened()) << "the last page closes it";
        EXPECT_TRUE(Game::UserSettings::GetIsMainMenuTutorialCompleted());
        // Clears the stored end, or the second round would find the tutorial completed on its
        // first page.
        Engine::Preferences::DeleteKey("MenuTutorialCompleted");
    }
}

TEST_F(MapScreenTest, TheDifficultyViewKeepsItsChoiceSelectedAndStartsTheMissionItWasGiven)
{
    SettingsManager::Initialize();
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    ASSERT_TRUE(LoadMap(nullptr, nullptr, false));
    auto* view = UI->GetView<DifficultySelectionView>();
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->DifficultyItems().size(), 3u);
    // Two toggles on (no group between them here): the later one becomes the choice.
    DifficultyItem* first = view->DifficultyItems()[0].Get();
    DifficultyItem* third = view->DifficultyItems()[2].Get();
    // In a group, turning one toggle on would turn the others off, and two could not be on
    // together.
    for (const auto& item : view->DifficultyItems())
        item->Toggle()->SetGroup(nullptr);
    // Set without notice, the toggles raise no event, so the view has to read their state when it
    // opens.
    first->Toggle()->SetIsOnWithoutNotify(true);
    third->Toggle()->SetIsOnWithoutNotify(true);
    UI->Show<DifficultySelectionView>();
    EXPECT_EQ(view->SelectedItem(), third);
    Engine::UI::EventSystem* events = Engine::UI::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->CurrentSelected(), third->GetSceneObject());
    // The highlight is updated by the frame, not by opening the view.
    Step();
    EXPECT_TRUE(third->HighlightPanel()->GetSceneObject()->ActiveSelf());

    // Empty space clears the selection; the chosen entry is selected again after the frame.
    events->SetSelected(nullptr);
    Step();
    EXPECT_EQ(events->CurrentSelected(), third->GetSceneObject());

    // Turning another one on chooses it.
    third->Toggle()->SetIsOn(false);
    first->Toggle()->SetIsOn(false);
    // This one does notify, so the choice changes at once without reopening the view or stepping a
    // frame.
    view->DifficultyItems()[1]->Toggle()->SetIsOn(true);
    EXPECT_EQ(view->SelectedItem(), view->DifficultyItems()[1].Get());

    // Without a mission the start does nothing; with one it loads it and closes.
    Tap<DifficultySelectionView>("ButtonStart");
    EXPECT_TRUE(view->IsOpened());
    EXPECT_FALSE(Manager->LoadingScreen()->IsLoading());
    view->SetMissionSettings(Mission("Mission.Docks"));
    Tap<DifficultySelectionView>("ButtonStart");
    // Unlike the daily mission view, which stays open until the scene changes, this one closes as
    // soon as the load has begun.
    EXPECT_FALSE(view->IsOpened());
    EXPECT_TRUE(Manager->LoadingScreen()->IsLoading());
}

} // namespace
