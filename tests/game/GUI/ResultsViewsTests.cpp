// The views a mission ends on, opened the way the director opens them: the completed view's records,
// trophies, animation and bonus video; the game-over view's records and revives; the defeated view's
// timing with and without its text tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalAdvertService.h"
#include "engine/services/ServiceRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameShopView.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Input/InputController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/GameSettings.h"
#include "game/User/InventoryUserData.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::GUI;
using Game::Marketing::AdsManager;
using Game::Settings::SettingsManager;

namespace
{

// Moves the local advert service on with each frame of the runtime. It uses unscaled time, so a
// video runs to its end even while a view has stopped the game's time.
struct AdvertStepper : Engine::ISystem
{
    Engine::LocalAdvertService* Service = nullptr;
    void OnFrame(float) override { Service->Update(Engine::Time::UnscaledDeltaTime()); }
};

/// A level object the director counts as a secret.
class TestSecret : public Game::Gameplay::GameplayObject, public Game::Gameplay::ISecret
{
public:
    bool IsDiscovered() const override { return Discovered; }
    bool Discovered = false;
};

/// A record row as the HUD scene holds it: label, value, a fade-in tween and a group.
void AddRecord(Engine::SceneObject* parent, const std::string& name)
{
    Engine::SceneObject* row = parent->CreateChild(name);
    row->AddComponent<Engine::UI::CanvasGroup>();
    auto* tween = row->AddComponent<Engine::UI::AlphaTween>();
    // Longer than the 0.1 s between two rows, so neighbouring rows fade in at the same time. The
    // animation test therefore notes when each tween starts, not when it ends.
    tween->SetDuration(0.25f);
    row->AddComponent<RecordControl>();
    row->CreateChild("TextLabel")->AddComponent<Game::Localization::LocalizedText>();
    row->CreateChild("TextValue")->AddComponent<Game::Localization::LocalizedText>();
}

// The child text is there because views write their own labels on some of these buttons, the bonus
// button among them.
Engine::UI::Button* AddButton(Engine::SceneObject* parent, const std::string& name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    auto* button = o->AddComponent<Engine::UI::Button>();
    o->CreateChild("Text")->AddComponent<Engine::UI::Text>();
    return button;
}

// The order matters: the animation test takes a row's index here as its place in the sequence when
// it works out the expected start.
const char* const COMPLETED_ROWS[] = {"RecordDifficulty", "RecordChests",  "RecordSecrets",
                                      "RecordLoot",       "RecordBonuses", "RecordTotal"};
// Four rows, counting the secrets row that is often hidden; the game-over popup's time depends on
// this number.
const char* const GAME_OVER_ROWS[] = {"RecordDifficulty", "RecordLoot", "RecordChests", "RecordSecrets"};

// Puts the result views under a real director. A test calls BuildMission, then StartMission, then
// ReachExit or opens a view itself. The pointers to the views, the director and the secrets hold
// until the next BuildMission, which destroys the old mission and sets them anew.
class ResultsTest : public TestSupport::MissionSetup
{
protected:
    ResultsTest()
    {
        Game::Marketing::ServiceSettings settings;
        settings.GameID = "1234567";
        Game::Marketing::ServiceSettings::Reset(&settings);
        // With no latency an advert is ready within a frame or two, and a video lasts half a
        // second. The tests rely on both: running 0.1 s stays inside a video and running 0.6 s
        // goes past its end.
        Service.SetLatency(0);
        Service.SetVideoLength(0.5f);
        Stepper.Service = &Service;
        Runtime.AddSystem(&Stepper);
        Engine::ServiceRegistry::SetAdverts(&Service);
        // The manager is static and may still be up from an earlier test. Each test starts without
        // adverts until it calls AdvertReady.
        AdsManager::Shutdown();
    }
    // The stepper and the service are members of this class and go before the base's runtime does,
    // so the runtime and the registry have to let go of them here.
    ~ResultsTest() override
    {
        Game::StartScene::ReleaseProfile();
        AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        Runtime.RemoveSystem(&Stepper);
        Engine::ServiceRegistry::Clear();
        Game::Marketing::ServiceSettings::Reset();
    }

    /// A fresh mission root holding the director (with its spawn manager, start point and `chests` chest
    /// points), the frontend with the views and an input controller; `secrets` secrets under the director.
    void BuildMission(int chests = 0, int trophies = 3, int secrets = 0)
    {
        // The first mission replaces the fixture's own director; a later one the last mission, director and
        // all.
        Engine::DestroyImmediate(RootObject ? RootObject : DirectorObject);
        RootObject = Scene->CreateObject("Mission");
        // The scene root is kept so that StartMission can bring the mission up later; until then
        // the objects below are merely built.
        SceneRoot = RootObject->AddComponent<Game::GameScene>();
        DirectorObject = RootObject->CreateChild("Director");
        Director = DirectorObject->AddComponent<Game::Gameplay::GameplayDirector>();
        Spawn = AddSpawnManager();
        Point<Game::Gameplay::PlayerSpawnPoint>("Start", {1, 0, 1});
        // The mission settings belong to the fixture and survive a rebuild, so chests asked for by
        // an earlier mission have to be taken out.
        Mission.ChestSpawnData.clear();
        if (chests > 0)
        {
            Chest("LootChest.Small");
            // The points stand a metre apart along x from 3 on and accept just the one kind of
            // chest. As many chests are requested as there are points.
            for (int i = 0; i < chests; ++i)
                Point<Game::Gameplay::ChestSpawnPoint>("Chest" + std::to_string(i), {3.0f + i, 0, 3})
                    ->SetAllowedItems({"LootChest.Small"});
            Mission.ChestSpawnData = {{"LootChest.Small", chests, 0, false}};
        }
        // The old pointers led to objects destroyed with the last mission.
        Secrets.clear();
        for (int i = 0; i < secrets; ++i)
            Secrets.push_back(
                DirectorObject->CreateChild("Secret" + std::to_string(i))->AddComponent<TestSecret>());
        RootObject->CreateChild("Input")->AddComponent<Game::InputModule::InputController>();
        Engine::SceneObject* ui = RootObject->CreateChild("UI");
        UI = ui->AddComponent<Frontend>();
        ui->CreateChild("Start")->AddComponent<GameplayStartView>();

        Engine::SceneObject* completed = ui->CreateChild("Completed");
        // The children carry the names the view looks for and are made before StartMission
        // initialises it. The popup is the exception and is handed over directly.
        Completed = completed->AddComponent<MissionCompletedView>();
        Engine::SceneObject* row = completed->CreateChild("Trophies");
        // The number of trophies is a parameter because the test with five bonuses needs five of
        // them.
        for (int i = 0; i < trophies; ++i)
            row->CreateChild("Trophy" + std::to_string(i))->AddComponent<Engine::UI::Image>();
        for (const char* name : COMPLETED_ROWS)
            AddRecord(completed, name);
        for (const char* name : {"ButtonFinish", "ButtonReturn", "ButtonGetBonus"})
            AddButton(completed, name);
        completed->CreateChild("TextAdNotAvailable")->AddComponent<Game::Localization::LocalizedText>();
        completed->CreateChild("TextBonusApplied")->AddComponent<Engine::UI::Text>();
        Completed->SetPopup(completed->CreateChild("Popup"));

        Engine::SceneObject* over = ui->CreateChild("GameOver");
        Over = over->AddComponent<GameOverView>();
        for (const char* name : GAME_OVER_ROWS)
            AddRecord(over, name);
        for (const char* name : {"ButtonRevive", "ButtonExit", "ButtonExitBig"})
            AddButton(over, name);
        // The currency button needs an amount and an icon besides its label, so it is built apart
        // from the other three.
        Engine::UI::Button* currency = AddButton(over, "ButtonReviveCurrency");
        currency->GetSceneObject()->CreateChild("TextCurrencyAmount")->AddComponent<Engine::UI::Text>();
        currency->GetSceneObject()->CreateChild("ImageCurrency")->AddComponent<Engine::UI::Image>();
        over->CreateChild("TextAdNotAvailable")->AddComponent<Engine::UI::Text>();
        Over->SetPopup(over->CreateChild("Popup"));

        Engine::SceneObject* shop = ui->CreateChild("Shop");
        Shop = shop->AddComponent<InGameShopView>();
        AddButton(shop, "ButtonBack");
    }
    /// Brings the mission root up as the loading screen does and lets the mission start.
    void StartMission()
    {
        // Initialising spreads over frames, so the loop ticks until the root is ready, at most ten
        // times. An ASSERT that fails in this helper leaves just the helper; the test goes on and
        // fails at its own checks.
        SceneRoot->Initialize(&Root.Record);
        for (int i = 0; i < 10 && !SceneRoot->IsReady(); ++i)
            Runtime.Tick(1.0f / 60);
        ASSERT_TRUE(SceneRoot->IsReady());
        SceneRoot->Start();
        // The start view and the mission's opening take about a second before the game counts as
        // running.
        Run(1.1f);
        ASSERT_TRUE(Director->IsGameRunning());
    }
    /// A started mission with the loot carried and the attempt reached, at the exit.
    void ReachExit(int loot, int attempts)
    {
        Game::Settings::LootItem item;
        item.RealPrice = loot;
        // With a loot of 0 nothing is added and what the player already carries stays. Tests that
        // reach the exit twice in one mission pass 0 the second time for that reason.
        if (loot > 0) Director->GetPlayer()->Inventory()->CollectLoot(&item);
        ASSERT_TRUE(Director->IsGameRunning());
        // Written straight before finishing, because the bonus and the trophies are worked out
        // from the attempt when the completed view opens.
        Director->MissionStatistics().Attempts = attempts;
        Director->FinishGame();
        // The director opens the completed view in its own update, so one frame has to pass before
        // a test can look at it.
        Runtime.Tick(1.0f / 60);
    }
    /// A started mission whose UI holds the extra-life offer with its two buttons.
    OfferExtraLifeView* StartWithExtraLifeOffer()
    {
        // The offer is added between building and starting, so the frontend finds it when the
        // mission initialises its views.
        BuildMission();
        Engine::SceneObject* o = UI->GetSceneObject()->CreateChild("ExtraLife");
        auto* view = o->AddComponent<OfferExtraLifeView>();
        AddButton(o, "ButtonPlayAd");
        AddButton(o, "ButtonCancel");
        StartMission();
        return view;
    }
    void AdvertReady()
    {
        AdsManager::Initialize(true);
        // Enough for a request without latency to come back. As in StartMission, a failing ASSERT
        // ends just this helper.
        Run(0.05f);
        ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable());
    }

    // Searches at any depth. The helpers below use the result unchecked, so the names they are
    // given have to exist in the view.
    static Engine::SceneObject* Find(View* view, const std::string& name)
    {
        return view->GetSceneObject()->FindDescendant(name);
    }
    static Engine::UI::Button* ButtonOf(View* view, const std::string& name)
    {
        return Find(view, name)->GetComponent<Engine::UI::Button>();
    }
    static void Press(View* view, const std::string& name) { ButtonOf(view, name)->Press(); }
    static Game::Localization::LocalizedText* Value(View* view, const std::string& row)
    {
        return Find(view, row)->FindChild("TextValue")->GetComponent<Game::Localization::LocalizedText>();
    }
    static std::string ValueText(View* view, const std::string& row) { return Value(view, row)->String(); }
    // Counts the images left active, which is how the view shows trophies, whatever their number.
    int TrophiesShown() const
    {
        int shown = 0;
        Engine::SceneObject* row = Completed->GetSceneObject()->FindChild("Trophies");
        for (size_t i = 0; i < row->ChildCount(); ++i)
            shown += row->Child(i)->ActiveSelf() ? 1 : 0;
        return shown;
    }
    // Needs a profile, so the test must have called MakeProfile first.
    int Money() const { return Profile->Inventory().GetAmount("Resource.Money"); }
    int Gems() const { return Profile->Inventory().GetAmount("Resource.Gems"); }
    Game::Settings::GameSettings& Settings() const { return *SettingsManager::GameSettings(); }

    Engine::LocalAdvertService Service;
    AdvertStepper Stepper;
    Engine::SceneObject* RootObject = nullptr;
    Game::GameScene* SceneRoot = nullptr;
    std::vector<TestSecret*> Secrets;
    Game::Gameplay::SpawnManager* Spawn = nullptr;
    Frontend* UI = nullptr;
    MissionCompletedView* Completed = nullptr;
    GameOverView* Over = nullptr;
    InGameShopView* Shop = nullptr;
};

// The rows write thousands with a dot, and stoi would stop there: 2.253 would be read as 2. With
// the dots taken out it becomes 2253.
int Number(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    return std::stoi(text);
}

} // namespace

// --- Completed view ------------------------------------------------------------------------------

TEST_F(ResultsTest, TheRecordsShowTheBonusAndTheTotalThatFinishingPays)
{
    // The bonuses are used from the back: with 5, 10 and 20 a first attempt gets 20 on top of 100,
    // and a fourth finds none left and gets the plain 100. The total is the loot plus that
    // percentage of it, rounded up: 1001 + 1251.25 becomes 2253. The trophies count the bonuses
    // still left, which is why a list of one shows one.
    const struct
    {
        const char* Name;
        std::vector<float> Bonuses;
        int Loot;
        int Attempt;
        const char* Loot_;
        const char* Bonus;
        const char* Total;
        int Trophies;
    } cases[] = {
        // 400 + ceil(1.2 * 400) is 881 in single precision (1.2f * 400 is a hair above 480).
        {"first attempt", {5, 10, 20}, 400, 1, "400", "+120%", "881", 3},
        {"thousands", {25}, 1001, 1, "1.001", "+125%", "2.253", 1},
        {"no trophy left", {5, 10, 20}, 400, 4, "400", "+100%", "800", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The settings are changed before the mission is built, so the new list is in place when
        // the views are set up and when the exit is reached.
        Settings().Bonuses.VictoryBonuses = c.Bonuses;
        MakeProfile();
        BuildMission();
        StartMission();
        // Read once the mission runs, so the difference at the end is what finishing pays and
        // nothing the start might have given.
        const int before = Money();
        ReachExit(c.Loot, c.Attempt);
        ASSERT_TRUE(Completed->IsOpened());
        EXPECT_EQ(ValueText(Completed, "RecordLoot"), c.Loot_);
        EXPECT_EQ(ValueText(Completed, "RecordBonuses"), c.Bonus);
        EXPECT_EQ(ValueText(Completed, "RecordTotal"), c.Total);
        EXPECT_EQ(Value(Completed, "RecordDifficulty")->TextID(),
                  Settings().GetDificultySettings(Mission.Difficulty)->LabelID);
        EXPECT_EQ(TrophiesShown(), c.Trophies);
        Press(Completed, "ButtonFinish");
        EXPECT_EQ(Completed->Result(), EMissionCompletedResult::FinishGame);
        EXPECT_FALSE(Completed->IsOpened());
        // The button just sets the view's answer and closes it; the director reads it and pays in
        // the frames after.
        Run(0.1f);
        EXPECT_EQ(Money() - before, Number(c.Total)) << "the director pays what the total row shows";
    }
}

TEST_F(ResultsTest, FiveBonusesByAttempt)
{
    // Five different values make it visible which one was taken: the first attempt uses the last
    // entry, 5, the fifth uses the first entry, 1, and from the sixth on there is none.
    Settings().Bonuses.VictoryBonuses = {1, 2, 3, 4, 5};
    BuildMission(0, 5);
    StartMission();
    const struct
    {
        int Attempt;
        const char* Bonus;
        int Trophies;
    } cases[] = {{1, "+105%", 5}, {5, "+101%", 1}, {6, "+100%", 0}, {9, "+100%", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Attempt);
        // The four cases share one mission, so loot is picked up in the first round and carried
        // through the others.
        ReachExit(c.Attempt == 1 ? 100 : 0, c.Attempt);
        ASSERT_TRUE(Completed->IsOpened());
        EXPECT_EQ(ValueText(Completed, "RecordBonuses"), c.Bonus);
        EXPECT_EQ(TrophiesShown(), c.Trophies);
        // Returning puts the mission back into its running state, which ReachExit asserts at the
        // start of the next round.
        Press(Completed, "ButtonReturn");
        EXPECT_EQ(Completed->Result(), EMissionCompletedResult::ReturnToGame);
        Run(0.1f);
        EXPECT_TRUE(Director->IsGameRunning());
    }
}

TEST_F(ResultsTest, PracticeShowsNoRewardAndChecksNoAdverts)
{
    // Has to be set before the mission starts, as the director takes it from the scene record.
    Root.Record.SetIsPracticeMode(true);
    MakeProfile();
    BuildMission();
    StartMission();
    ReachExit(500, 1);
    ASSERT_TRUE(Completed->IsOpened());
    // In practice the difficulty and total rows show the same fixed text instead of a label and a
    // sum.
    EXPECT_EQ(Value(Completed, "RecordDifficulty")->TextID(), 1005);
    EXPECT_EQ(Value(Completed, "RecordTotal")->TextID(), 1005);
    EXPECT_EQ(TrophiesShown(), 0);
    // The advert becomes ready after the view opened, so the check made at the opening has already
    // found none.
    AdvertReady();
    // Two seconds cover both the popup, due at 0.8 s in an ordinary mission, and a repeated advert
    // check, due at 1 s.
    Run(2);
    EXPECT_FALSE(Completed->Popup()->ActiveSelf()) << "no popup in practice, though loot was carried";
    EXPECT_FALSE(ButtonOf(Completed, "ButtonGetBonus")->IsInteractable())
        << "only the opening's check ran; none found the advert that came later";
}

TEST_F(ResultsTest, ChestsAndSecretsRows)
{
    // Without secrets in the level the row is hidden rather than showing a count of zero; the
    // second pass has two and discovers one.
    for (const int secrets : {0, 2})
    {
        SCOPED_TRACE(secrets);
        MakeProfile();
        BuildMission(2, 3, secrets);
        StartMission();
        // Makes sure that both points got a chest, since the 2 in the expected text comes from
        // what was spawned.
        ASSERT_EQ(Spawn->SpawnedChests().size(), 2u);
        Director->GetPlayer()->Inventory()->CollectChest(
            SettingsManager::GetSettings<Game::Settings::LootChestSettings>("LootChest.Small"), 1);
        if (secrets > 0) Secrets[0]->Discovered = true;
        ReachExit(100, 1);
        EXPECT_EQ(ValueText(Completed, "RecordChests"), "1 / 2");
        EXPECT_EQ(Find(Completed, "RecordSecrets")->ActiveSelf(), secrets > 0);
        if (secrets > 0)
        {
            EXPECT_EQ(ValueText(Completed, "RecordSecrets"), "1 / 2");
        }
    }
}

TEST_F(ResultsTest, TheBonusLabelsNameTheAdvertBonus)
{
    BuildMission();
    StartMission();
    // ReachExit is never called: the labels are written when the view is initialised, so they can
    // be read before the first opening.
    const std::string label = Game::Localization::LocalizationManager::GetText(6004) + " +0.25%";
    EXPECT_EQ(
        Find(Completed, "ButtonGetBonus")->FindChild("Text")->GetComponent<Engine::UI::Text>()->String(),
        label);
    EXPECT_EQ(Find(Completed, "TextBonusApplied")->GetComponent<Engine::UI::Text>()->String(),
              label + " " + Game::Localization::LocalizationManager::GetText(6036));
    // The text is filled in from the start but stays hidden until the bonus has been granted.
    EXPECT_FALSE(Find(Completed, "TextBonusApplied")->ActiveSelf());
}

TEST_F(ResultsTest, RowsAnimateInOneAfterAnotherThenThePopup)
{
    BuildMission();
    StartMission();
    ReachExit(100, 1);
    ASSERT_TRUE(Completed->IsOpened());
    // Minus one stands for not seen yet, so a row that never starts fails the comparison at the
    // end.
    std::vector<float> began(6, -1);
    float popupAt = -1;
    for (const char* name : COMPLETED_ROWS)
        EXPECT_EQ(Find(Completed, name)->GetComponent<Engine::UI::CanvasGroup>()->Alpha(), 0.0f) << name;
    // 120 steps of 0.01 s cover 1.2 s, past the last row at 0.7 s and the popup at 0.8 s. The
    // tolerance of 0.015 s is a frame and a half.
    const float dt = 0.01f;
    for (int frame = 1; frame <= 120; ++frame)
    {
        Runtime.Tick(dt);
        for (size_t i = 0; i < began.size(); ++i)
        {
            const Engine::UI::Tween* tween =
                Find(Completed, COMPLETED_ROWS[i])->GetComponent<Engine::UI::Tween>();
            // Keeps just the first frame in which the tween was started. Done counts as well, so a
            // tween that has finished is still seen as begun.
            if (began[i] < 0 && (tween->IsPlaying() || tween->IsDone())) began[i] = frame * dt;
        }
        if (popupAt < 0 && Completed->Popup()->ActiveSelf()) popupAt = frame * dt;
    }
    // The first row starts after 0.2 s and each one 0.1 s later, so the sixth starts at 0.7 s. The
    // popup follows one more step after it.
    for (size_t i = 0; i < began.size(); ++i)
        EXPECT_NEAR(began[i], 0.2f + 0.1f * static_cast<float>(i), 0.015f) << COMPLETED_ROWS[i];
    EXPECT_NEAR(popupAt, 0.8f, 0.015f);
}

TEST_F(ResultsTest, AdvertAvailabilityIsCheckedEverySecond)
{
    BuildMission();
    StartMission();
    ReachExit(100, 1);
    // The opening's own check has run by now with the adverts shut down, so the button is off and
    // the hint is shown.
    Runtime.Tick(1.0f / 60);
    EXPECT_FALSE(ButtonOf(Completed, "ButtonGetBonus")->IsInteractable());
    EXPECT_TRUE(Find(Completed, "TextAdNotAvailable")->ActiveSelf());
    AdsManager::Initialize(true);
    // The advert is ready early in this stretch, but the view is still short of its first second.
    // The next 0.3 s take it past that, and the repeated check finds the advert.
    Run(0.8f);
    ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable());
    EXPECT_FALSE(ButtonOf(Completed, "ButtonGetBonus")->IsInteractable()) << "the next check is due at 1 s";
    Run(0.3f);
    EXPECT_TRUE(ButtonOf(Completed, "ButtonGetBonus")->IsInteractable());
    EXPECT_FALSE(Find(Completed, "TextAdNotAvailable")->ActiveSelf());
}

TEST_F(ResultsTest, TheBonusVideoRaisesTheTotalOnceWhenWatched)
{
    const struct
    {
        Engine::EAdShowOutcome Outcome;
        bool Applied;
    } cases[] = {{Engine::EAdShowOutcome::Completed, true},
                 {Engine::EAdShowOutcome::Skipped, false},
                 {Engine::EAdShowOutcome::Failed, false}};
    // Set once for the three cases. The bonus of 25 for a video is added to the 20 of a first
    // attempt.
    Settings().Bonuses.VictoryBonuses = {5, 10, 20};
    Settings().Bonuses.MissionAdsBonus = 25;
    AdvertReady();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Outcome));
        Service.SetShowOutcome(c.Outcome);
        MakeProfile();
        BuildMission();
        StartMission();
        ReachExit(400, 1);
        // The last row starts at 0.7 s and fades for 0.25 s, so after one second the rows stand
        // still. The alpha of 0 checked further down then proves a fresh start of the animation.
        Run(1);
        ASSERT_EQ(ValueText(Completed, "RecordTotal"), "881");
        Press(Completed, "ButtonGetBonus");
        // Longer than the half second of the video, so its outcome has reached the view.
        Run(0.6f);
        EXPECT_EQ(Director->IsFinalAdBonusApplied(), c.Applied);
        // 100 + 20 + 25 gives 145, and the total becomes 400 + 580. A video skipped or failed
        // changes neither row and leaves the button for another try.
        EXPECT_EQ(ValueText(Completed, "RecordBonuses"), c.Applied ? "+145%" : "+120%");
        // 1.45f * 400 rounds to exactly 580 in single precision: no extra unit.
        EXPECT_EQ(ValueText(Completed, "RecordTotal"), c.Applied ? "980" : "881");
        EXPECT_EQ(Find(Completed, "ButtonGetBonus")->ActiveSelf(), !c.Applied);
        EXPECT_EQ(Find(Completed, "TextBonusApplied")->ActiveSelf(), c.Applied);
        if (c.Applied)
        {
            EXPECT_EQ(Find(Completed, "RecordTotal")->GetComponent<Engine::UI::CanvasGroup>()->Alpha(), 0.0f)
                << "the records animate again";
            EXPECT_TRUE(Completed->IsAnimating());
            // The number of shows is compared because a second video could run without changing
            // the total. Without latency, 0.05 s would be enough for one to start.
            const int shows = Service.ShowsStarted();
            Press(Completed, "ButtonGetBonus");
            Run(0.05f);
            EXPECT_EQ(Service.ShowsStarted(), shows) << "an applied bonus asks for no second video";
            Press(Completed, "ButtonReturn");
            Run(0.1f);
            // The bonus is remembered by the director and not by the view, so it has to outlast
            // going back into the mission and reaching the exit again.
            Director->FinishGame();
            Runtime.Tick(1.0f / 60);
            EXPECT_FALSE(Find(Completed, "ButtonGetBonus")->ActiveSelf()) << "reopened: shown as applied";
            EXPECT_TRUE(Find(Completed, "TextBonusApplied")->ActiveSelf());
            EXPECT_EQ(ValueText(Completed, "RecordTotal"), "980");
            // Watching and reopening have not paid anything by themselves; the whole 980 comes
            // with the finish button.
            const int before = Money();
            Press(Completed, "ButtonFinish");
            Run(0.1f);
            EXPECT_EQ(Money() - before, 980);
        }
    }
}

TEST_F(ResultsTest, ABonusVideoEndingAfterTheViewClosedIsDropped)
{
    AdvertReady();
    BuildMission();
    StartMission();
    // Both passes leave the view 0.1 s into the video. The second opens it again before the video
    // ends, so the late outcome meets an open view that didn't ask for it.
    for (const bool reopen : {false, true})
    {
        SCOPED_TRACE(reopen ? "reopened" : "closed");
        // The loot of the first pass is still carried in the second, as both run in one mission.
        ReachExit(reopen ? 0 : 400, 1);
        Run(1);
        Press(Completed, "ButtonGetBonus");
        // A video being shown is no longer available, which is how the test knows that the press
        // did ask for one.
        ASSERT_FALSE(AdsManager::IsRewardedVideoAvailable()) << "the video was asked for";
        Press(Completed, "ButtonReturn");
        Run(0.1f);
        if (reopen)
        {
            Director->FinishGame();
            Runtime.Tick(1.0f / 60);
            ASSERT_TRUE(Completed->IsOpened());
        }
        // Goes past the video's end in both passes, so its outcome has been delivered before the
        // check.
        Run(0.6f);
        EXPECT_FALSE(Director->IsFinalAdBonusApplied());
        // In the first pass the view is closed already; in the second it has to be left so the
        // mission runs on.
        if (Completed->IsOpened()) Press(Completed, "ButtonReturn");
        Run(0.1f);
    }
}

TEST_F(ResultsTest, TheViewDestroyedWhileTheVideoPlaysIsNotTouched)
{
    AdvertReady();
    BuildMission();
    StartMission();
    ReachExit(400, 1);
    Run(1);
    Press(Completed, "ButtonGetBonus");
    ASSERT_FALSE(AdsManager::IsRewardedVideoAvailable()) << "the video was asked for";
    // The view is gone while its request is still open. Completed points to nothing usable from
    // here on, so the last check asks the director.
    Engine::DestroyImmediate(Completed->GetSceneObject());
    Run(0.6f);
    EXPECT_FALSE(Director->IsFinalAdBonusApplied());
}

// --- Tutorial completed and extra-life views ------------------------------------------------------

namespace
{
/// A reward tile template as the HUD scene holds it.
RewardItemControl* AddRewardTemplate(Engine::SceneObject* parent)
{
    Engine::SceneObject* o = parent->CreateChild("RewardTemplate");
    for (const char* name : {"ImageIcon", "ImageShine", "ImageRarityGlow", "ImageShadow"})
        o->CreateChild(name)->AddComponent<Engine::UI::Image>();
    o->CreateChild("TextAmount")->AddComponent<Engine::UI::Text>();
    // The template itself stays hidden. The tile the view makes from it has to be switched on,
    // which the test checks.
    o->SetActive(false);
    return o->AddComponent<RewardItemControl>();
}
} // namespace

TEST_F(ResultsTest, TheTutorialCompletedViewShowsShiningRewardsAndOnlyFinishes)
{
    BuildMission();
    // The rewards are set before the view opens, since it makes one tile for each when it is
    // shown.
    Mission.m_Rewards = {{"Resource.Money", 100}};
    Engine::SceneObject* o = UI->GetSceneObject()->CreateChild("TutorialCompleted");
    auto* view = o->AddComponent<TutorialCompletedView>();
    AddButton(o, "ButtonFinish");
    // The template and the list are handed over directly. A tile is expected under the list, not
    // next to the template.
    view->SetRewardTemplate(AddRewardTemplate(o));
    view->SetRewardList(o->CreateChild("Rewards"));
    StartMission();
    UI->Show<TutorialCompletedView>();
    ASSERT_TRUE(view->IsOpened());
    ASSERT_EQ(view->Tiles().size(), 1u);
    RewardItemControl* tile = view->Tiles().front().Get();
    EXPECT_TRUE(tile->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(tile->GetSceneObject()->Parent(), o->FindChild("Rewards"));
    EXPECT_TRUE(tile->ImageShine()->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(tile->TextAmount()->String(), "100");
    // A second passes without a press to show that the view doesn't answer by itself after a
    // while.
    Run(1);
    EXPECT_EQ(view->Result(), EMissionCompletedResult::None) << "nothing but the finish button answers";
    Press(view, "ButtonFinish");
    EXPECT_EQ(view->Result(), EMissionCompletedResult::FinishGame);
    EXPECT_FALSE(view->IsOpened());
}

TEST_F(ResultsTest, TheExtraLifeOfferAnswersOnlyAWatchedVideoWithTrue)
{
    OfferExtraLifeView* view = StartWithExtraLifeOffer();
    // A watched video is the one way to a true answer. The cancel case is given a completed
    // outcome on purpose, to show that the outcome counts for nothing when no video was asked for.
    const struct
    {
        const char* Button;
        Engine::EAdShowOutcome Outcome;
        bool Expected;
    } cases[] = {
        {"ButtonPlayAd", Engine::EAdShowOutcome::Completed, true},
        {"ButtonPlayAd", Engine::EAdShowOutcome::Skipped, false},
        {"ButtonPlayAd", Engine::EAdShowOutcome::Failed, false},
        {"ButtonCancel", Engine::EAdShowOutcome::Completed, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.Button) + " " + std::to_string(static_cast<int>(c.Outcome)));
        // Restarting the manager gives each case a fresh advert, whatever became of the last one.
        AdsManager::Shutdown();
        AdvertReady();
        Service.SetShowOutcome(c.Outcome);
        UI->ShowDialog<OfferExtraLifeView>();
        EXPECT_TRUE(view->IsRunning());
        // The result is false both before an answer and after a refusal, so IsRunning is needed to
        // tell an undecided offer from a declined one.
        EXPECT_FALSE(view->Result());
        Press(view, c.Button);
        Press(view, c.Button); // a second press while the video runs asks for none
        // Longer than a video. This offer closes after any outcome, whereas the game-over view
        // stays open when a video was not watched.
        Run(0.8f);
        EXPECT_EQ(view->Result(), c.Expected);
        EXPECT_FALSE(view->IsRunning());
        EXPECT_FALSE(view->IsOpened());
    }

    // A video that ends after the offer was closed belongs to no opening.
    AdsManager::Shutdown();
    AdvertReady();
    UI->ShowDialog<OfferExtraLifeView>();
    Press(view, "ButtonPlayAd");
    // The offer is closed and opened again while the video still runs, so its end falls into the
    // second opening.
    view->Close();
    UI->ShowDialog<OfferExtraLifeView>();
    Run(0.8f);
    EXPECT_TRUE(view->IsRunning()) << "the new opening is still undecided";
    EXPECT_TRUE(view->IsOpened());
    view->Close();
}

TEST_F(ResultsTest, TheExtraLifeOfferDestroyedWhileItsVideoPlaysIsNotTouched)
{
    OfferExtraLifeView* view = StartWithExtraLifeOffer();
    // Taken while the view exists, since the object is destroyed further down and the view with
    // it.
    Engine::SceneObject* o = view->GetSceneObject();
    AdvertReady();
    UI->ShowDialog<OfferExtraLifeView>();
    Press(view, "ButtonPlayAd");
    ASSERT_FALSE(AdsManager::IsRewardedVideoAvailable()) << "the video was asked for";
    Engine::DestroyImmediate(o);
    // Nothing is left to ask afterwards: the test passes if the video's end goes by without
    // reaching the destroyed view.
    Run(0.8f);
}

// --- Game-over view ------------------------------------------------------------------------------

TEST_F(ResultsTest, GameOverRecordsShowTheLootAgainstTheMinimum)
{
    // The completed view hides the rewards in practice, but this one shows the same rows either
    // way, so both modes share one set of checks.
    for (const bool practice : {false, true})
    {
        SCOPED_TRACE(practice ? "practice" : "ordinary");
        Root.Record.SetIsPracticeMode(practice);
        Mission.Difficulty = Game::Settings::EDifficulty::Easy;
        MakeProfile();
        BuildMission();
        StartMission();
        // Set by hand so the second number is fixed and doesn't depend on what the mission would
        // demand.
        Director->SetMinLootPrice(2000);
        Game::Settings::LootItem item;
        item.RealPrice = 1500;
        Director->GetPlayer()->Inventory()->CollectLoot(&item);
        // Pushed straight onto the frontend instead of losing the mission; the way through the
        // director is covered by the scenario at the end.
        UI->Push<GameOverView>();
        EXPECT_EQ(ValueText(Over, "RecordLoot"), "1.500 / 2.000");
        EXPECT_EQ(Value(Over, "RecordDifficulty")->TextID(), 1041) << "the real label, practice or not";
        EXPECT_FALSE(Find(Over, "RecordSecrets")->ActiveSelf());
        EXPECT_FALSE(Over->Popup()->ActiveSelf());
        float popupAt = -1;
        // Stops at the popup or after one second. If it never came, popupAt keeps its -1 and the
        // comparison fails.
        for (int frame = 1; frame <= 100 && popupAt < 0; ++frame)
        {
            Runtime.Tick(0.01f);
            if (Over->Popup()->ActiveSelf()) popupAt = frame * 0.01f;
        }
        // The secrets row is hidden here but still takes its 0.1 s; with three rows the popup
        // would come at 0.5 s.
        EXPECT_NEAR(popupAt, 0.6f, 0.015f) << "after the last of four rows: 0.2 s + 4 x 0.1 s";
    }
}

TEST_F(ResultsTest, GameOverButtonsAndTheAdvertRevive)
{
    // Either exit button answers at once. The revive button answers only after a video watched to
    // its end; otherwise the result stays open and the player can choose again.
    const struct
    {
        const char* Button;
        Engine::EAdShowOutcome Outcome;
        GameOverView::EResult Expected;
    } cases[] = {
        {"ButtonExit", Engine::EAdShowOutcome::Completed, GameOverView::EResult::Exit},
        {"ButtonExitBig", Engine::EAdShowOutcome::Completed, GameOverView::EResult::Exit},
        {"ButtonRevive", Engine::EAdShowOutcome::Completed, GameOverView::EResult::Revive},
        {"ButtonRevive", Engine::EAdShowOutcome::Skipped, GameOverView::EResult::None},
        {"ButtonRevive", Engine::EAdShowOutcome::Failed, GameOverView::EResult::None},
    };
    MakeProfile();
    BuildMission();
    StartMission();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.Button) + " " + std::to_string(static_cast<int>(c.Outcome)));
        // A video that was not watched to its end is not loaded again: each case starts the adverts anew.
        AdsManager::Shutdown();
        AdvertReady();
        Service.SetShowOutcome(c.Outcome);
        UI->Push<GameOverView>();
        // Gives the view time to see the advert that AdvertReady loaded before it was opened.
        Run(0.1f);
        ASSERT_TRUE(ButtonOf(Over, "ButtonRevive")->IsInteractable());
        Press(Over, c.Button);
        Run(0.6f);
        EXPECT_EQ(Over->Result(), c.Expected);
        EXPECT_TRUE(Over->IsOpened()) << "the view never closes itself";
        // The view leaves closing to whoever reads its result, so the test does it to make room
        // for the next opening.
        Over->Close();
    }
}

TEST_F(ResultsTest, TheCurrencyRevivePaysOrOpensTheGemShop)
{
    MakeProfile();
    BuildMission();
    StartMission();
    // The price is on the button before the view was ever opened; the two rounds below have
    // exactly that much and one too little.
    EXPECT_EQ(Find(Over, "TextCurrencyAmount")->GetComponent<Engine::UI::Text>()->String(), "2");
    for (const int gems : {2, 1})
    {
        SCOPED_TRACE(gems);
        // Adding the difference sets the balance: in the second round none are left, so 1 is
        // added.
        Profile->Inventory().Add("Resource.Gems", gems - Gems());
        UI->Push<GameOverView>();
        Press(Over, "ButtonReviveCurrency");
        if (gems == 2)
        {
            EXPECT_EQ(Over->Result(), GameOverView::EResult::Revive);
            EXPECT_EQ(Gems(), 0);
            EXPECT_FALSE(Shop->IsOpened());
        }
        else
        {
            // Being short of gems is no answer. The result stays open, nothing is taken, and the
            // shop comes up instead.
            EXPECT_EQ(Over->Result(), GameOverView::EResult::None);
            EXPECT_EQ(Gems(), 1);
            ASSERT_TRUE(Shop->IsOpened());
            // The list runs from the lowest view to the topmost, so the last entry is the one the
            // player sees.
            const std::vector<View*> open = UI->OpenedViews();
            EXPECT_EQ(open.back(), Shop) << "on top of the game-over view";
            EXPECT_TRUE(Over->IsOpened());
            // The context tells the shop which vendor to show. The pointer form of any_cast
            // returns null for another type instead of throwing, so a wrong context fails the
            // check below.
            const auto* vendor = std::any_cast<std::string>(&Shop->Context());
            ASSERT_NE(vendor, nullptr);
            EXPECT_EQ(*vendor, "Vendor.GemDealer");
            Press(Shop, "ButtonBack");
            EXPECT_FALSE(Shop->IsOpened());
            EXPECT_TRUE(Over->IsOpened()) << "back to the game-over view, to buy and tap again";
        }
        // Leaves no view open, so the next round starts with a single game-over view.
        UI->CloseAllViews();
    }
}

TEST_F(ResultsTest, OnceAnsweredTheGameOverButtonsWaitForTheNextOpening)
{
    MakeProfile();
    BuildMission();
    StartMission();
    AdvertReady();
    // Four gems would pay for two revives, so the two left over show that the second press was
    // ignored and not just refused for lack of money.
    Profile->Inventory().Add("Resource.Gems", 4);
    UI->Push<GameOverView>();
    ASSERT_TRUE(ButtonOf(Over, "ButtonRevive")->IsInteractable());
    Press(Over, "ButtonReviveCurrency");
    Press(Over, "ButtonReviveCurrency");
    EXPECT_EQ(Gems(), 2) << "paid once";
    const int shows = Service.ShowsStarted();
    // After the answer neither exit nor a video may replace it, so the result must still be the
    // revive and no show may start.
    Press(Over, "ButtonExit");
    Press(Over, "ButtonRevive");
    Run(0.6f);
    EXPECT_EQ(Over->Result(), GameOverView::EResult::Revive);
    EXPECT_EQ(Service.ShowsStarted(), shows);
    Over->Close();
    // Opening again clears the answer, and with it the lock on the buttons.
    UI->Push<GameOverView>();
    EXPECT_EQ(Over->Result(), GameOverView::EResult::None);
    Press(Over, "ButtonExit");
    EXPECT_EQ(Over->Result(), GameOverView::EResult::Exit);
}

TEST_F(ResultsTest, AReviveVideoEndingAfterTheOpeningIsDropped)
{
    MakeProfile();
    BuildMission();
    StartMission();
    AdvertReady();
    UI->Push<GameOverView>();
    Run(0.1f);
    Press(Over, "ButtonRevive");
    ASSERT_FALSE(AdsManager::IsRewardedVideoAvailable()) << "the video was asked for";
    Over->Close();
    // The same view object is opened again within the video's half second. The old outcome must
    // not count as a revive here, although the player did watch the video.
    UI->Push<GameOverView>();
    Run(0.6f);
    // This and the next check show that the video was really shown and came to its end; otherwise
    // a result of None would prove nothing.
    EXPECT_EQ(Service.ShowsStarted(), 1);
    EXPECT_FALSE(Service.IsShowing()) << "the video ended";
    EXPECT_EQ(Over->Result(), GameOverView::EResult::None);
}

TEST_F(ResultsTest, ACurrencyWithoutARecordHidesTheCurrencyRevive)
{
    // Changed before the mission is built, because the button is hidden while the view is set up
    // and not at an opening.
    Settings().PremiumCurrencysettings.AdToGemConversion.ResourceID = "Resource.Nothing";
    MakeProfile();
    BuildMission();
    StartMission();
    EXPECT_FALSE(Find(Over, "ButtonReviveCurrency")->ActiveSelf());
    // The settings are reached through a static manager and not owned by this test, so the changed
    // value is put back by hand.
    Settings().PremiumCurrencysettings.AdToGemConversion.ResourceID = "Resource.Gems";
}

// --- Defeated view -------------------------------------------------------------------------------

TEST_F(ResultsTest, TheDefeatedViewWaitsForItsTextTweens)
{
    // Without tweens the text is in after 1 s and out after 4 s. The tweens add their own lengths:
    // 1 + 0.3 makes 1.3, and 3 s later the fade out adds 0.4, which makes 4.7.
    const struct
    {
        const char* Name;
        bool Tweens;
        float FadedIn;
        float FadedOut;
    } cases[] = {{"tweens of 0.3 and 0.4 s", true, 1.3f, 4.7f}, {"no tweens", false, 1.0f, 4.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Engine::SceneObject* ui = Scene->CreateObject("UI");
        auto* frontend = ui->AddComponent<Frontend>();
        Engine::SceneObject* o = ui->CreateChild("Defeated");
        auto* view = o->AddComponent<DefeatedView>();
        auto* text = o->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        // A colour with unequal channels, so the test can see that hiding the text changes the
        // alpha and leaves the rest.
        text->SetColor({1, 0.5f, 0.25f, 1});
        view->SetText(text);
        if (c.Tweens)
        {
            auto* in = text->GetSceneObject()->AddComponent<Engine::UI::AlphaTween>();
            in->SetDuration(0.3f);
            // The fade out sits on an object of its own with a canvas group, so it doesn't share a
            // target with the tween on the text.
            Engine::SceneObject* outer = o->CreateChild("Fade");
            outer->AddComponent<Engine::UI::CanvasGroup>();
            auto* out = outer->AddComponent<Engine::UI::AlphaTween>();
            // It has to run from visible to hidden, so both ends are set; the tween on the text
            // keeps its defaults for fading in.
            out->SetFrom(1);
            out->SetTo(0);
            out->SetDuration(0.4f);
            view->SetTextFades(in, out);
        }
        frontend->Initialize(&Root);
        // The second opening has to start hidden and take the same time again, which fails if the
        // flags or tweens keep their state from the first.
        for (int opening = 0; opening < 2; ++opening)
        {
            frontend->Push<DefeatedView>();
            EXPECT_FALSE(view->IsFadedIn());
            EXPECT_FALSE(view->IsFadedOut());
            EXPECT_EQ(text->GetColor().a, 0.0f) << "hidden, its colour kept";
            EXPECT_EQ(text->GetColor().r, 1.0f);
            float fadedIn = -1, fadedOut = -1;
            const float dt = 0.01f;
            // 520 frames are 5.2 s, enough for the longer case at 4.7 s, and the loop ends as soon
            // as the fade out is seen.
            for (int frame = 1; frame <= 520 && fadedOut < 0; ++frame)
            {
                Runtime.Tick(dt);
                if (fadedIn < 0 && view->IsFadedIn()) fadedIn = frame * dt;
                if (fadedOut < 0 && view->IsFadedOut())
                {
                    fadedOut = frame * dt;
                    // The two flags name phases and are not both set: once the text has faded out
                    // it no longer counts as faded in.
                    EXPECT_FALSE(view->IsFadedIn());
                }
            }
            EXPECT_NEAR(fadedIn, c.FadedIn, 0.015f) << "opening " << opening;
            EXPECT_NEAR(fadedOut, c.FadedOut, 0.015f) << "opening " << opening;
            view->Close();
        }
        // The next case builds its own root of the same name, so this one is removed first.
        Engine::DestroyImmediate(ui);
    }
}

// --- The failure routine on a level ----------------------------------------------------------------

namespace
{

/// The catcher's fixture level with the mission's views under its root: one life, a profile with the
/// price of a currency revive.
class GameOverScenario : public TestSupport::MissionSetup
{
protected:
    GameOverScenario()
    {
        std::ifstream file(std::string(NIGHTJAR_FIXTURES) + "/ai/CatcherMission.json");
        std::stringstream text;
        text << file.rdbuf();
        // The level file brings a director of its own. The base fixture's one is renamed so a
        // search by name can't hit it, and is destroyed once the level has been built.
        DirectorObject->SetName("UnusedDirector");
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(text.str(), "CatcherMission.json", *Scene, &problems));
        Engine::DestroyImmediate(DirectorObject);
        // The test has to take the director from the mission before it uses any, as the base
        // fixture's is gone.
        DirectorObject = nullptr;
        Engine::SceneObject* root = Scene->FindRoot("Mission");
        MissionRoot = root->GetComponent<Game::GameScene>();
        // The views are added under the level's own root before the mission is initialised, so its
        // director finds them there.
        Engine::SceneObject* ui = root->CreateChild("UI");
        UI = ui->AddComponent<Frontend>();
        ui->CreateChild("Start")->AddComponent<GameplayStartView>();
        ui->CreateChild("Defeated")->AddComponent<DefeatedView>();
        Engine::SceneObject* over = ui->CreateChild("GameOver");
        Over = over->AddComponent<GameOverView>();
        for (const char* name : GAME_OVER_ROWS)
            AddRecord(over, name);
        for (const char* name : {"ButtonRevive", "ButtonExit", "ButtonExitBig", "ButtonReviveCurrency"})
            AddButton(over, name);
        ui->CreateChild("Shop")->AddComponent<InGameShopView>();
    }
    ~GameOverScenario() override { Game::StartScene::ReleaseProfile(); }

    // Runs frames of 1/60 s until the condition holds. It is asked before each frame and once more
    // after the last, so one that already holds costs no time. Keep, when set, runs ahead of each
    // frame, so its changes are in place when the agents update.
    bool RunUntil(const std::function<bool()>& condition, float seconds)
    {
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i)
        {
            if (condition()) return true;
            if (Keep) Keep();
            Runtime.Tick(1.0f / 60);
        }
        return condition();
    }
    /// Keeps the player standing two metres in front of the catcher until he is caught.
    void StandBeforeTheCatcher()
    {
        // The function is called for each frame and looks up the catcher and the player anew, so
        // it follows a catcher that walks or turns. The level has to have spawned an enemy by
        // then.
        Keep = [this]
        {
            Game::Gameplay::Enemy* catcher = Director->GetSpawnManager()->SpawnedEnemies().front();
            Engine::Vector3 forward = catcher->Forward();
            // The height is taken out and the direction brought back to length 1; otherwise a
            // catcher looking up or down would bring the player nearer than two metres.
            forward.y = 0;
            forward = forward.Normalized();
            Engine::Transform& t = Director->GetPlayer()->GetTransform();
            t.SetPosition(catcher->Position() + forward * 2 + Engine::Vector3{0, t.Position().y, 0});
            // Turned to face the catcher.
            t.SetForward(forward * -1.0f);
        };
    }
    // Reads the saved file and not the profile in memory, so a test can tell that a payment was
    // really written.
    std::string ProfileFile() const
    {
        std::ifstream in(Folder / "user.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Game::GameScene* MissionRoot = nullptr;
    Frontend* UI = nullptr;
    GameOverView* Over = nullptr;
    std::function<void()> Keep;
};

} // namespace

TEST_F(GameOverScenario, TheCurrencyReviveGivesTheLifeBackAndTheExitEndsTheMissionLost)
{
    // With a single life the first catch leads straight to the game-over view instead of an
    // ordinary respawn.
    SettingsManager::GameSettings()->BasicStartLives = 1;
    Game::User::User* user = MakeProfile();
    // Exactly the price of one revive, so the second time round there is none to pay with.
    user->Inventory().Add("Resource.Gems", 2);
    MissionRoot->Initialize(&Root.Record);
    ASSERT_TRUE(RunUntil([&] { return MissionRoot->IsReady(); }, 1));
    MissionRoot->Start();
    // Taken after the mission is ready; StandBeforeTheCatcher and the conditions below go through
    // this pointer.
    Director = MissionRoot->GameplayDirector();
    ASSERT_NE(Director, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Director->IsGameRunning(); }, 3));
    ASSERT_EQ(Director->Lives(), 1);
    // The gems are in the file before the revive, so their absence later means that the payment
    // was saved and not that they were never written.
    ASSERT_NE(ProfileFile().find("{\"ItemID\":\"Resource.Gems\",\"Amount\":2}"), std::string::npos);

    // The order is needed: the revive brings the mission back, so the player can be caught again
    // and leave by the exit.
    for (const char* button : {"ButtonReviveCurrency", "ButtonExit"})
    {
        SCOPED_TRACE(button);
        StandBeforeTheCatcher();
        ASSERT_TRUE(RunUntil([&] { return !Director->IsGameRunning(); }, 15)) << "caught";
        // Stops moving the player once he is caught, or the respawn would be overruled and he
        // would be put before the catcher again.
        Keep = nullptr;
        ASSERT_TRUE(RunUntil([&] { return Over->IsOpened(); }, 6)) << "no life left";
        EXPECT_EQ(Director->Lives(), 0);
        Engine::SceneObject* o = Over->GetSceneObject()->FindDescendant(button);
        o->GetComponent<Engine::UI::Button>()->Press();
        // The view doesn't close itself, so finding it closed shows that the director has read the
        // answer.
        ASSERT_TRUE(RunUntil([&] { return !Over->IsOpened(); }, 1)) << "the director acted on the answer";
        if (std::string(button) == "ButtonReviveCurrency")
        {
            EXPECT_EQ(Director->Lives(), 1);
            EXPECT_EQ(user->Inventory().GetAmount("Resource.Gems"), 0);
            ASSERT_TRUE(RunUntil([&] { return Director->IsGameRunning(); }, 3)) << "respawned";
            // An item spent down to zero has no entry left in the file, so the test looks for its
            // name and not for an amount of 0.
            EXPECT_EQ(ProfileFile().find("Resource.Gems"), std::string::npos)
                << "the payment is saved: no gems left in the file";
        }
    }
    // The condition never holds, so this just lets half a second pass for the director to end the
    // mission.
    RunUntil([] { return false; }, 0.5f);
    EXPECT_FALSE(Director->IsGameRunning());
    // A lost mission is no longer new and yet not finished, so both flags are needed to tell it
    // from one never played and one won.
    EXPECT_FALSE(user->Missions().IsNewMission(Mission.ID())) << "the mission ended";
    EXPECT_FALSE(user->Missions().IsMissionFinished(Mission.ID())) << "lost";
}
