/*
 * Drives a LockpickManager through whole games and checks what happens around them: offers,
 * refusals, inventory, statistics, the hold on the player and the view. The fixture registers
 * small test locks and lets the fake mission, the message bus and the result callbacks write to
 * one shared log. Because entries stand in the order they occurred, a test can compare a run with
 * an expected list or step frames until an entry has been counted. The difficulty picks the lock:
 * 1 has five open columns, 0 and 2 have one blocked column, and 3 has none that can be played.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/LocalAdvertService.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/LockpickingView.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/User/InventoryUserData.h"
#include "tests/game/GUI/Dialogs/OfferViewBuilder.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/Gameplay/LockItems/LockTestSupport.h"

using namespace LockTest;
using Game::MessageID;
using Game::Gameplay::LockpickManager;
using Game::GUI::OfferView;

namespace
{

constexpr const char* LOCKPICK = "Tool.Lockpick";

/// The mission around the manager: a HUD, an inventory, statistics and a player that logs its hold.
class FakeMission : public Game::Gameplay::ILockpickMission
{
public:
    // The log is borrowed and must outlive the mission. The callback handed to the inventory
    // ignores its argument.
    explicit FakeMission(std::vector<std::string>* log) : Log(log), Inventory_([](Game::User::UserData*) {})
    {
    }
    Game::GUI::Frontend* Frontend() const override { return Hud; }
    Game::User::InventoryUserData* Inventory() const override { return &Inventory_; }
    Game::Analytics::MissionStatistics* Statistics() const override { return &Statistics_; }
    Game::Gameplay::LightsController* LightController() const override { return nullptr; }
    int MissionDifficulty() const override { return Difficulty; }
    bool IsTutorial() const override { return Tutorial; }
    bool IsPursuit() const override { return Pursuit; }
    bool HasTool(std::string_view id) const override
    {
        // Searches Tools on each call, so a test can hand out a tool long after the manager was
        // initialised.
        return std::find(Tools.begin(), Tools.end(), id) != Tools.end();
    }
    float EasierLockpickFraction() const override { return 0; }
    void FreezePlayer(Engine::Transform* cameraPoint) override
    {
        // The text records whether a camera point was passed, so the expected lists check that as
        // well as the moment of the freeze.
        Log->push_back(cameraPoint ? "freeze at camera point" : "freeze");
    }
    void ReleasePlayer() override { Log->push_back("release"); }

    std::vector<std::string>* Log;
    Game::GUI::Frontend* Hud = nullptr;
    // Mutable because the const getters hand out non-const pointers to the inventory and the
    // statistics.
    mutable Game::User::InventoryUserData Inventory_;
    mutable Game::Analytics::MissionStatistics Statistics_;
    std::vector<std::string> Tools;
    // Matches the preset with five open columns, which is what the development key launches.
    int Difficulty = 1;
    bool Tutorial = false;
    bool Pursuit = false;
};

/// Logs the messages of a game: the shade, start and end (with the result) and the lock's events.
class BusLog : public Engine::Object
{
public:
    std::vector<std::string>* Log = nullptr;
    void Shade(Engine::Object*, const std::any&) { Log->push_back("shade"); }
    void Started(Engine::Object*, const std::any&) { Log->push_back("started"); }
    void Ended(Engine::Object*, const std::any& p)
    {
        // The payload must hold a bool; any_cast throws std::bad_any_cast for any other type.
        Log->push_back(std::string("ended ") + (std::any_cast<bool>(p) ? "true" : "false"));
    }
    void Column(Engine::Object*, const std::any&) { Log->push_back("column"); }
    void Break(Engine::Object*, const std::any&) { Log->push_back("break"); }
    void Collision(Engine::Object*, const std::any&) { Log->push_back("collision"); }
};

/// The lock-picking view with the tutorial hints it asks for kept.
struct RecordingLockpickingView : Game::GUI::LockpickingView
{
    std::vector<int> Hints;
    // Takes the place of the base method, so a hint is noted and not displayed.
    void ShowTutorialHint(int hintType) override { Hints.push_back(hintType); }
};

// Gives the view the children it works with. The tests find them by the same names through Part(),
// so a renamed child has to be renamed there too.
inline RecordingLockpickingView* BuildLockpickingView(Engine::SceneObject* o)
{
    auto* view = o->AddComponent<RecordingLockpickingView>();
    for (const char* name : {"ButtonBack", "ButtonUnlock", "ButtonForceUnlock"})
        o->CreateChild(name)->AddComponent<Engine::UI::Button>();
    auto* image = o->CreateChild("ImageHealth")->AddComponent<Engine::UI::Image>();
    // Starts at half, so a test that later reads 1 knows that the view has written the value.
    image->SetFillAmount(0.5f);
    o->CreateChild("TextAmount")->AddComponent<Engine::UI::Text>();
    Engine::SceneObject* alarm = o->CreateChild("AlarmControl");
    alarm->AddComponent<Engine::UI::RectTransform>();
    alarm->SetActive(false);
    return view;
}

// Moves the advert service forward once per frame. It uses unscaled time because an open offer
// sets the time scale to 0, and an advert driven by scaled time would never end.
struct AdvertStepper : Engine::ISystem
{
    Engine::LocalAdvertService* Service = nullptr;
    void OnFrame(float) override { Service->Update(Engine::Time::UnscaledDeltaTime()); }
};

class LockpickManagerTest : public TestSupport::MissionTest
{
protected:
    LockpickManagerTest()
    {
        Engine::Time::SetTimeScale(1);
        Game::Messages::Initialize();
        // The columns and presets must be registered before the manager is initialised below,
        // because Initialize takes the settings; a test that adds a preset later has to call it
        // again.
        AddTestColumns(content);
        auto& game = content.GameAsset();
        // Shuffle and active delay are off for the playable locks, so each run goes the same way.
        // Difficulty 3 names no column that was registered, and a difficulty such as 9 has no
        // preset at all.
        game.Lockpicking.Presets = {{0, {Behaviour({"ColumnSetting.Blocked"}, false, true)}},
                                    {1, {Behaviour(Columns(5), false, true)}},
                                    {2, {Behaviour({"ColumnSetting.Blocked"}, false, true)}},
                                    {3, {Behaviour({"", "ColumnSetting.Nowhere"})}}};
        game.Tools.LockpickID = LOCKPICK;
        game.Tools.AutoLockpick = "Tool.AutoLockpick";
        game.Tools.SmartAutoLockpick = "Tool.SmartAutoLockpick";
        // The offer test reads this 2 back as the price in the dialog.
        game.PremiumCurrencysettings.AdToGemConversion = {"Resource.Gems", 2};
        game.Localizations = {{"en", "en", "English", ""}};
        // 8002 is the offer's title and 8003 its description, in which {0} becomes the number of
        // lockpicks.
        content.Texts["Texts/en"] = "8002 Free lockpicks\n8003 Watch and get {0} lockpicks";
        content.Add<Game::Settings::ToolSettings>("Tool", "Lockpick").m_Icon = "Sprites/Lockpick";
        content.Add<Game::Settings::ResourceSettings>("Resource", "Gems");

        Game::Marketing::ServiceSettings services;
        services.GameID = "1234567";
        Game::Marketing::ServiceSettings::Reset(&services);
        adverts.SetLatency(0);
        // A quarter of a second is about 15 frames, well within the 10 seconds that Until allows
        // by default.
        adverts.SetVideoLength(0.25f);
        stepper.Service = &adverts;
        Runtime.AddSystem(&stepper);
        Engine::ServiceRegistry::SetAdverts(&adverts);
        // Tests begin without an advert manager; the one that watches an advert initialises it
        // itself.
        Game::Marketing::AdsManager::Shutdown();

        bus.Log = &log;
        Game::Messages::Subscribe(MessageID::HUD::ScreenShade, &bus, &BusLog::Shade);
        Game::Messages::Subscribe(MessageID::Lock::LockpickingStarted, &bus, &BusLog::Started);
        Game::Messages::Subscribe(MessageID::Lock::LockpickingEnded, &bus, &BusLog::Ended);
        Game::Messages::Subscribe(MessageID::Lock::ColumnUnlocked, &bus, &BusLog::Column);
        Game::Messages::Subscribe(MessageID::Lock::Break, &bus, &BusLog::Break);
        Game::Messages::Subscribe(MessageID::Lock::Collision, &bus, &BusLog::Collision);

        Engine::SceneObject* ui = Scene->CreateObject("UI");
        offer = GUITest::BuildOfferView(ui->CreateChild("OfferView"));
        view = BuildLockpickingView(ui->CreateChild("LockpickingView"));
        frontend = ui->AddComponent<Game::GUI::Frontend>();
        // The interface is built and handed to the mission before the manager is initialised, so
        // the manager can reach the offer through the mission's Frontend().
        frontend->Initialize(&fakeScene);
        mission->Hud = frontend;

        manager = DirectorObject->CreateChild("LockpickManager")->AddComponent<LockpickManager>();
        manager->SetGameTemplate("Templates/Lockpicking/LockpickGame");
        manager->SetMission(mission);
        manager->Initialize(Director);
        Director->SetLockpickManager(manager);
        // The view and the manager need each other's side: the manager goes to the director first,
        // then to the view whose buttons call it.
        view->SetLockpickManager(manager);
    }
    ~LockpickManagerTest() override
    {
        // Undoes the static state the constructor and the tests set up. The stepper and the advert
        // service are members that the runtime and the registry hold by address, so both are taken
        // out here, before the members are destroyed.
        Game::Marketing::AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        Runtime.RemoveSystem(&stepper);
        Engine::ServiceRegistry::Clear();
        Game::Marketing::ServiceSettings::Reset();
        Engine::Input::Reset();
        Game::Messages::Deinitialize();
        Engine::Time::SetTimeScale(1);
    }

    // Ticks first and calls BeginFrame afterwards, so a key that a test sets between frames
    // reaches the next tick before the input moves on.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Runtime.Tick(1.0f / 60.0f);
            Engine::Input::BeginFrame();
        }
    }
    // Goes through Frames so that input advances with the game. A condition that never holds gives
    // false after 600 frames by default, and the caller's ASSERT_TRUE then ends the test instead
    // of letting it hang.
    bool Until(const std::function<bool()>& condition, float seconds = 10)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !condition(); ++i)
            Frames(1);
        return condition();
    }
    PickLock* Pick() const { return manager->Picklock(); }
    // The state in which the tests tap. They wait for it before each move, because the pick first
    // has to travel to its column or return from a hit.
    bool Resting() const
    {
        return Pick() && Pick()->IsActive() && Pick()->State() == MovingState::StayingOnStartLockingPosition;
    }
    // Compares whole entries, so "ended true" and "ended false" are counted apart.
    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    // What the inventory really holds, which can differ from the manager's GetLockpicksQuantity:
    // that stays at 1 for a lock of difficulty 0.
    int Lockpicks() const { return mission->Inventory_.GetAmount(LOCKPICK); }
    Game::Analytics::MissionStatistics& Statistics() { return mission->Statistics_; }
    // The returned function writes to this fixture's log, so it must not be called after the
    // fixture is gone.
    LockpickManager::FinishedCallback Callback()
    {
        return [this](bool success)
        { log.push_back(std::string("callback ") + (success ? "true" : "false")); };
    }
    /// Launches and taps through every column of the lock.
    void PlayThrough(int difficulty, std::shared_ptr<LockCaseCurrentState> state, int columns)
    {
        manager->LaunchGame(difficulty, Callback(), std::move(state));
        // Counts "column" entries from zero, so the log must hold none when this is called; clear
        // it before a second run. A failing ASSERT leaves only this helper, and the calling test
        // goes on.
        for (int c = 0; c < columns; ++c)
        {
            ASSERT_TRUE(Until([&] { return Resting(); })) << "column " << c;
            manager->MakeMove();
            ASSERT_TRUE(Until([&] { return Count("column") == c + 1; })) << "column " << c;
        }
    }
    /// Taps into the blocking rider until the given number of hits.
    void HitRider(int hits)
    {
        // Counts from the hits already logged, unlike PlayThrough, so it can be called again in
        // the same game: after 3 hits, HitRider(3) waits for the fourth to the sixth.
        const int before = Count("collision");
        for (int h = 1; h <= hits; ++h)
        {
            ASSERT_TRUE(Until([&] { return Resting(); })) << "hit " << h;
            manager->MakeMove();
            ASSERT_TRUE(Until([&] { return Count("collision") == before + h; })) << "hit " << h;
        }
    }

    TestSupport::MemoryContent content;
    Engine::LocalAdvertService adverts;
    AdvertStepper stepper;
    // Declared before the mission, whose initialiser takes its address, so it is built first and
    // destroyed last.
    std::vector<std::string> log;
    BusLog bus;
    GUITest::FakeScene fakeScene;
    std::shared_ptr<FakeMission> mission = std::make_shared<FakeMission>(&log);
    OfferView* offer = nullptr;
    RecordingLockpickingView* view = nullptr;
    Game::GUI::Frontend* frontend = nullptr;
    LockpickManager* manager = nullptr;
};

} // namespace

// The fixture's Initialize alone has made the minigame. At a height of -100000 neighbouring floats
// lie about 0.008 apart, so the tolerance of 0.001 accepts just the exact value.
TEST_F(LockpickManagerTest, TheMinigameIsMadeOnceFarBelowTheLevelAndSwitchedOff)
{
    ASSERT_NE(manager->Game(), nullptr);
    EXPECT_EQ(manager->Game()->GetSceneObject()->Parent(), manager->GetSceneObject());
    EXPECT_NEAR(manager->Game()->Position().y, -100000, 1e-3f);
    EXPECT_FALSE(manager->Game()->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(manager->Game()->LockCase()->ColumnCount(), 5);
    EXPECT_EQ(Director->GetLockpickManager(), manager);
}

// Fixes the order callers rely on: the player is released and the callback has run by the time the
// end message goes out.
TEST_F(LockpickManagerTest, AGameRunsFromShadeToEndWithTheCallbackBeforeTheEndMessage)
{
    mission->Inventory_.Add(LOCKPICK, 1);
    auto state = std::make_shared<LockCaseCurrentState>(true);
    PlayThrough(1, state, 5);
    ASSERT_TRUE(Until([&] { return Count("ended true") == 1; }));
    EXPECT_EQ(log, (std::vector<std::string>{"shade", "freeze at camera point", "started", "column", "column",
                                             "column", "column", "column", "shade", "release",
                                             "callback true", "ended true"}));
    EXPECT_FALSE(manager->IsGameRunning());
    EXPECT_FALSE(manager->Game()->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Statistics().LockpickSuccess, 1);
    EXPECT_EQ(Lockpicks(), 1) << "nothing broke";

    // The lock counts as open now: the next launch ends at once, without a game.
    log.clear();
    // The same state object remembers the opened columns. No frame is stepped before the log is
    // compared, so the whole answer has to come from inside LaunchGame.
    manager->LaunchGame(1, Callback(), state);
    EXPECT_EQ(log, (std::vector<std::string>{"shade", "release", "callback true", "ended true"}));
    EXPECT_FALSE(manager->IsStarting());
}

// Covers both busy phases: the second launch comes before "started", the third after it. Each
// refused caller gets false during its own call, and the first caller's callback must not be
// replaced.
TEST_F(LockpickManagerTest, ALaunchWhileAGameRunsIsRefusedAtOnceAndTheRunningGameAnswersItsCaller)
{
    mission->Inventory_.Add(LOCKPICK, 1);
    TestSupport::LogCapture capture;
    auto refused = [this](const char* who)
    {
        return [this, who](bool success) { log.push_back(std::string(who) + (success ? " true" : " false")); };
    };
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    manager->LaunchGame(1, refused("while starting"), nullptr);
    EXPECT_EQ(Count("while starting false"), 1);
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    manager->LaunchGame(0, refused("while running"), std::make_shared<LockCaseCurrentState>(true));
    EXPECT_EQ(Count("while running false"), 1) << "answered at once";
    EXPECT_TRUE(capture.Contains("LockpickManager: a lock-picking game is already running; the launch is refused"));
    EXPECT_EQ(Count("started"), 1) << "no second game";
    EXPECT_TRUE(manager->IsGameRunning());

    // Taps by hand because PlayThrough would launch again and be refused.
    for (int c = 0; c < 5; ++c)
    {
        ASSERT_TRUE(Until([&] { return Resting(); })) << "column " << c;
        manager->MakeMove();
        ASSERT_TRUE(Until([&] { return Count("column") == c + 1; })) << "column " << c;
    }
    ASSERT_TRUE(Until([&] { return Count("ended true") == 1; }));
    EXPECT_EQ(Count("callback true"), 1) << "the first caller gets the running game's result";
    EXPECT_EQ(Count("while starting false") + Count("while running false"), 2) << "each refusal answered once";
}

// The inventory is empty, yet no offer appears. Unlike a lock that is already open, this way sends
// no shade, release or end message, just the callback, and it counts a success.
TEST_F(LockpickManagerTest, TheSmartToolOpensAtOnceWithoutAGame)
{
    mission->Tools = {"Tool.SmartAutoLockpick"};
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    EXPECT_EQ(log, (std::vector<std::string>{"callback true"}));
    EXPECT_EQ(Statistics().LockpickSuccess, 1);
    EXPECT_FALSE(manager->IsStarting());
    // Also a lock whose difficulty has no behaviour.
    manager->LaunchGame(9, Callback(), nullptr);
    EXPECT_EQ(Count("callback true"), 2);
}

// An empty inventory leads to the offer one frame after the launch, with the game's time stopped.
// Declining drops the launch without calling its callback: the one "callback false" belongs to the
// second launch, refused while the offer waited.
TEST_F(LockpickManagerTest, WithoutLockpicksTheOfferOpensAndDecliningLeavesThePlayerFree)
{
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    Frames(1);
    ASSERT_TRUE(offer->IsOpened());
    EXPECT_EQ(offer->Result(), OfferView::EResultType::Active);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    auto* root = offer->GetSceneObject();
    EXPECT_EQ(root->FindChild("TextTitle")->GetComponent<Game::Localization::LocalizedText>()->TextID(),
              8002);
    EXPECT_EQ(root->FindChild("TextDescription")->GetComponent<Engine::UI::Text>()->String(),
              "Watch and get 3 lockpicks");
    EXPECT_EQ(root->FindChild("TextCurrencyAmount")->GetComponent<Engine::UI::Text>()->String(), "2");
    EXPECT_EQ(root->FindChild("ImageBoost")->GetComponent<Engine::UI::Image>()->Sprite(), "Sprites/Lockpick");

    manager->LaunchGame(1, Callback(), nullptr); // refused while the offer waits
    EXPECT_EQ(log, (std::vector<std::string>{"callback false"}));
    root->FindChild("ButtonCancel")->GetComponent<Engine::UI::Button>()->Press();
    // Gives the closed offer a few frames to end the waiting launch, which also brings the time
    // scale back to 1.
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"callback false"})) << "nothing shaded, frozen or called back";
    EXPECT_FALSE(manager->IsStarting());
    EXPECT_FALSE(manager->IsGameRunning());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Lockpicks(), 0);
}

TEST_F(LockpickManagerTest, AWatchedAdvertGivesThreeLockpicksAndTheGameStarts)
{
    // Initialised ahead of the launch, with frames to prepare an advert, so that the offer has one
    // to play when its button is pressed.
    Game::Marketing::AdsManager::Initialize(true);
    Frames(3);
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    Frames(1);
    offer->GetSceneObject()->FindChild("ButtonPlayAd")->GetComponent<Engine::UI::Button>()->Press();
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    // The same number the offer's description promised. None is used up by starting the game.
    EXPECT_EQ(Lockpicks(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"shade", "freeze at camera point", "started"}));
    EXPECT_TRUE(manager->IsGameRunning());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(LockpickManagerTest, ABoughtOfferAlsoGivesLockpicks)
{
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    Frames(1);
    // Stands for a completed purchase without going through a shop. The result has to be set
    // before Close, because closing is what lets the waiting launch go on.
    offer->SetResult(OfferView::EResultType::FinishedBought);
    offer->Close();
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    EXPECT_EQ(Lockpicks(), 3);
}

// Three hits use up one lockpick. With two owned, hits 1 to 3 leave one and send a break; hits 4
// to 6 leave none and end the game with false. Both are counted as consumed, but the last sends no
// break message.
TEST_F(LockpickManagerTest, BreaksConsumeLockpicksAndTheLastOneLosesTheGame)
{
    mission->Inventory_.Add(LOCKPICK, 2);
    manager->LaunchGame(2, Callback(), std::make_shared<LockCaseCurrentState>(true));
    HitRider(3);
    EXPECT_EQ(Lockpicks(), 1);
    EXPECT_EQ(Count("break"), 1);
    HitRider(3);
    ASSERT_TRUE(Until([&] { return Count("ended false") == 1; }));
    EXPECT_EQ(Lockpicks(), 0);
    EXPECT_EQ(Count("break"), 1) << "the last lockpick ends the game without a break";
    EXPECT_EQ(Statistics().LockpickConsumed, 2);
    EXPECT_EQ(Statistics().LockpickFailed, 1);
    EXPECT_EQ(Statistics().LockpickSuccess, 0);
    EXPECT_EQ(Count("callback false"), 1);
}

// Such a lock can be started with an empty inventory and reports one lockpick whatever is owned.
// Lockpicks that are owned still pay for breaks: two are added during the game, three hits take
// one, and the game goes on with the other.
TEST_F(LockpickManagerTest, ALockOfDifficultyZeroCountsOneAndABreakStillTakesAnOwnedLockpick)
{
    EXPECT_TRUE(manager->CanLockpick());
    manager->LaunchGame(0, Callback(), std::make_shared<LockCaseCurrentState>(true));
    ASSERT_TRUE(Until([&] { return Count("started") == 1; })) << "no offer: the lock needs no lockpick";
    EXPECT_EQ(manager->GetLockpicksQuantity(), 1);
    EXPECT_EQ(Pick()->Quantity(), 1);
    mission->Inventory_.Add(LOCKPICK, 2);
    EXPECT_EQ(manager->GetLockpicksQuantity(), 1);
    HitRider(3);
    EXPECT_EQ(Lockpicks(), 1);
    EXPECT_EQ(Count("break"), 1);
    EXPECT_TRUE(manager->IsGameRunning());
}

TEST_F(LockpickManagerTest, BackEndsTheGameWithSuccessOnlyWhenEveryFilledColumnIsOpen)
{
    mission->Inventory_.Add(LOCKPICK, 1);
    auto state = std::make_shared<LockCaseCurrentState>(true);
    PlayThrough(1, state, 2);
    log.clear();
    // Two of the five columns are open, so the stop reports false. The answer is complete when
    // StopGame returns, and the state object keeps the two columns.
    manager->StopGame();
    EXPECT_EQ(log, (std::vector<std::string>{"shade", "release", "callback false", "ended false"}));
    EXPECT_EQ(state->UnlockedColumnIDs.size(), 2u) << "kept for the next game";

    // Resumed: the two opened columns stay open; Back right after the last one counts as open.
    log.clear();
    manager->LaunchGame(1, Callback(), state);
    for (int c = 0; c < 3; ++c)
    {
        ASSERT_TRUE(Until([&] { return Resting(); }));
        manager->MakeMove();
        ASSERT_TRUE(Until([&] { return Count("column") == c + 1; }));
    }
    // Stops right after the last column, before the game has reported its own end, so the result
    // must come from the open columns and not from a finished game.
    manager->StopGame();
    EXPECT_EQ(Count("callback true"), 1);
    EXPECT_EQ(Count("ended true"), 1);
    EXPECT_EQ(Statistics().LockpickSuccess, 0) << "a stop counts nothing";
    // Two more seconds, in which an end still pending from the stopped game would show up as a
    // second message.
    Frames(120);
    EXPECT_EQ(Count("ended true"), 1) << "the stopped game reports nothing more";
}

// Two columns fill two of the five slots. Success must be judged by the filled ones, or a short
// lock stopped at this point would report false.
TEST_F(LockpickManagerTest, AFewerColumnLockStoppedAfterItsLastColumnCountsAsOpen)
{
    content.GameAsset().Lockpicking.Presets.push_back({4, {Behaviour(Columns(2), false, true)}});
    manager->Initialize(Director); // takes the settings again
    mission->Inventory_.Add(LOCKPICK, 1);
    PlayThrough(4, std::make_shared<LockCaseCurrentState>(true), 2);
    manager->StopGame();
    EXPECT_EQ(Count("callback true"), 1);
}

TEST_F(LockpickManagerTest, DeathDuringAGameStopsItAndTheCallbackStillRuns)
{
    mission->Inventory_.Add(LOCKPICK, 1);
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    // The message ends the game before Send returns, and the caller is told false. The second
    // message finds no game and must add nothing to the log.
    Game::Messages::Send(MessageID::Player::Died, nullptr);
    EXPECT_FALSE(manager->IsGameRunning());
    EXPECT_EQ(Count("callback false"), 1);
    EXPECT_EQ(Count("ended false"), 1);
    Game::Messages::Send(MessageID::Player::Died, nullptr);
    EXPECT_EQ(Count("ended false"), 1) << "no game, nothing to stop";
}

TEST_F(LockpickManagerTest, ForceUnlockOpensForOneLockpickWithoutCountingASuccess)
{
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    Frames(1);
    // Called while the offer is still waiting, with nothing to pay with, so it must leave the
    // launch alone.
    manager->ForceUnlock();
    EXPECT_TRUE(log.empty()) << "no lockpick, no forcing";
    // Ends the waiting launch; while it is pending, the launch below would be refused.
    offer->Close();
    Frames(2);

    mission->Inventory_.Add(LOCKPICK, 2);
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    // Takes one of the two lockpicks and ends with true. It counts as consumed, but not as a
    // success.
    manager->ForceUnlock();
    EXPECT_EQ(Count("callback true"), 1);
    EXPECT_EQ(Count("ended true"), 1);
    EXPECT_EQ(Lockpicks(), 1);
    EXPECT_EQ(Statistics().LockpickConsumed, 1);
    EXPECT_EQ(Statistics().LockpickSuccess, 0);
}

// The inventory is empty, yet no offer opens: the lock is checked before lockpicks are, so the
// player is not asked to pay for one that cannot start. The callback is not called here, in
// contrast to a launch refused because another is running.
TEST_F(LockpickManagerTest, ADifficultyWithoutABehaviourIsRefusedBeforeAnything)
{
    TestSupport::LogCapture capture;
    for (int difficulty : {3, 9})
    {
        manager->LaunchGame(difficulty, Callback(), std::make_shared<LockCaseCurrentState>(true));
        Frames(2);
        EXPECT_TRUE(capture.Contains("difficulty " + std::to_string(difficulty))) << difficulty;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(offer->IsOpened());
    EXPECT_FALSE(manager->IsStarting());
}

TEST_F(LockpickManagerTest, TheDevelopmentKeyLaunchesTheMissionDifficultyWithTheManagersOwnState)
{
    mission->Inventory_.Add(LOCKPICK, 1);
    // The key stays down for the rest of the test; the fixture's destructor resets the input.
    Engine::Input::SetKey(Engine::EKeyCode::L, true);
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }, 1));
    manager->StopGame();
    // No callback entry stands before the end message, since a launch by key has no caller to
    // answer.
    EXPECT_EQ(log, (std::vector<std::string>{"shade", "freeze at camera point", "started", "shade", "release",
                                             "ended false"}));
}

// Destroys the manager while its offer is still open. Closing the offer and the death message
// afterwards must not reach it. The fixture's manager pointer is dangling from here on, so the
// test does not use it again.
TEST_F(LockpickManagerTest, TheManagerGoingFirstLeavesNothingBehind)
{
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    Frames(1);
    Engine::Destroy(manager->GetSceneObject());
    Frames(2);
    offer->Close();
    Frames(2);
    Game::Messages::Send(MessageID::Player::Died, nullptr);
    EXPECT_TRUE(log.empty());
}

namespace
{
// Finds one of the children that BuildLockpickingView made; the two helpers below read the view's
// output from them.
Engine::SceneObject* Part(const Game::GUI::LockpickingView* v, const char* name)
{
    return v->GetSceneObject()->FindChild(name);
}
std::string AmountText(const Game::GUI::LockpickingView* v)
{
    return Part(v, "TextAmount")->GetComponent<Engine::UI::Text>()->String();
}
float Fill(const Game::GUI::LockpickingView* v)
{
    return Part(v, "ImageHealth")->GetComponent<Engine::UI::Image>()->FillAmount();
}
} // namespace

TEST_F(LockpickManagerTest, TheViewShowsTheLockpicksAndTheHealthAndForwardsTheButtons)
{
    mission->Inventory_.Add(LOCKPICK, 3);
    manager->LaunchGame(2, Callback(), std::make_shared<LockCaseCurrentState>(true));
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    view->Show();
    Frames(1);
    // The amount is padded to two digits, so 3 lockpicks read "03x".
    EXPECT_EQ(AmountText(view), "03x");
    EXPECT_FLOAT_EQ(Fill(view), 1);
    EXPECT_FALSE(Part(view, "ButtonForceUnlock")->ActiveSelf()) << "no automatic lockpick";

    ASSERT_TRUE(Until([&] { return Resting(); }));
    Part(view, "ButtonUnlock")->GetComponent<Engine::UI::Button>()->Press();
    ASSERT_TRUE(Until([&] { return Count("collision") == 1; }));
    Frames(1);
    // A pick takes three hits, so the first leaves two thirds. The two hits that follow break it:
    // the bar is full again and the amount drops from 3 to 2.
    EXPECT_NEAR(Fill(view), 2.0f / 3.0f, 1e-6f);
    HitRider(2);
    Frames(1);
    EXPECT_FLOAT_EQ(Fill(view), 1) << "a break refills the pick";
    EXPECT_EQ(AmountText(view), "02x");

    // The view follows the mission's pursuit flag while it is open: one frame after each change
    // the alarm has switched.
    mission->Pursuit = true;
    Frames(1);
    EXPECT_TRUE(Part(view, "AlarmControl")->ActiveSelf());
    mission->Pursuit = false;
    Frames(1);
    EXPECT_FALSE(Part(view, "AlarmControl")->ActiveSelf());

    Part(view, "ButtonBack")->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(Count("ended false"), 1);
}

// The view shows the manager's count and not the inventory's: five are owned, but a lock of
// difficulty 0 reports one.
TEST_F(LockpickManagerTest, ALockOfDifficultyZeroShowsOneLockpickWhateverTheInventory)
{
    mission->Inventory_.Add(LOCKPICK, 5);
    manager->LaunchGame(0, Callback(), std::make_shared<LockCaseCurrentState>(true));
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    view->Show();
    Frames(1);
    EXPECT_EQ(AmountText(view), "01x");
}

TEST_F(LockpickManagerTest, TheTutorialShowsTheHintAndHidesForceUnlockEvenWithTheTool)
{
    mission->Tools = {"Tool.AutoLockpick"};
    view->Show();
    EXPECT_TRUE(view->Hints.empty());
    EXPECT_TRUE(Part(view, "ButtonForceUnlock")->ActiveSelf());
    view->Close();

    mission->Tutorial = true;
    // Tutorial and tool are looked at when the view is shown, so it is closed and opened again
    // after the flag changes.
    view->Show();
    EXPECT_EQ(view->Hints, (std::vector<int>{11}));
    EXPECT_FALSE(Part(view, "ButtonForceUnlock")->ActiveSelf());

    mission->Inventory_.Add(LOCKPICK, 1);
    manager->LaunchGame(1, Callback(), std::make_shared<LockCaseCurrentState>(true));
    ASSERT_TRUE(Until([&] { return Count("started") == 1; }));
    // Switched on by hand, as the tutorial hides the button and this part checks just where a
    // press leads. The one lockpick added above pays for it.
    Part(view, "ButtonForceUnlock")->SetActive(true);
    Part(view, "ButtonForceUnlock")->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(Count("ended true"), 1) << "the button forwards to ForceUnlock";
}
