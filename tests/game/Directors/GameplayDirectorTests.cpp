// The mission director: its set-up order, the start a second after the scene starts, the pursuit poll,
// the reward of a won mission, lives, game over and revive, and which failure messages it ignores.
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Wiring.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/ADs/GameplayADsManager.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/Managers/EmotesManager.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Managers/WaypointsManager.h"
#include "game/Gameplay/Objects/IGameplayComponent.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/UserSettings.h"
#include "game/Tutorial/TutorialManager.h"
#include "game/User/InventoryUserData.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;
using Game::TutorialManager;
using Game::GUI::EMissionCompletedResult;

namespace
{

// One log for all the Logged kinds. It outlives a test, so the fixture's constructor empties it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

/// A manager of kind T that writes its initialisation and run to the log.
template <class T> class Logged : public T
{
protected:
    void OnInitialize(GameplayDirector* director) override
    {
        // Written before the base class does its work, so the log shows the order in which
        // managers are entered. T is the plain manager type, which lets the tests build the
        // expected names from typeid too, whatever form the compiler gives them.
        Log().push_back(std::string("init ") + typeid(T).name());
        T::OnInitialize(director);
    }
    void OnRun() override
    {
        Log().push_back(std::string("run ") + typeid(T).name());
        T::OnRun();
    }
};

/// An enemy whose pursuit the test sets; it counts how often it was asked.
class ChasingEnemy : public Enemy
{
public:
    // Counting happens inside a const query, hence the mutable counter. The pursuit test also uses
    // the count to notice that a check has taken place.
    bool IsPursuit() const override
    {
        ++Asked;
        return Chasing;
    }
    bool Chasing = false;
    mutable int Asked = 0;
};

/// A level object whose readiness the test sets.
class SlowObject : public GameplayObject
{
public:
    // Ready can only hold the object back; the base class must have been initialised as well.
    bool IsInitialized() const override { return Ready && GameplayObject::IsInitialized(); }
    bool Ready = true;
};

// Writes down the messages in the order they arrive, leaving out sender and parameters, so that a
// test can compare a whole sequence at once.
class Listener : public Engine::Component
{
public:
    std::vector<std::string> Heard;
    void Spawned(Engine::Object*, const std::any&) { Heard.push_back("player.spawned"); }
    void EnemySpawned(Engine::Object*, const std::any&) { Heard.push_back("enemy.spawned"); }
    void Respawned(Engine::Object*, const std::any&) { Heard.push_back("player.respawned"); }
    void Lives(Engine::Object*, const std::any&) { Heard.push_back("player.lives.changed"); }
};

// Base of the director tests. A test first calls BuildMission to place the parts and then either
// InitializeDirector alone, for set-up checks, or StartMission for a mission that plays. Time
// passes only while the test runs frames, so between two calls nothing moves on. Spawn and UI are
// null until built, and tests that repeat the mission in a loop set them back to null when they
// tear it down.
class DirectorTest : public TestSupport::MissionSetup
{
protected:
    DirectorTest()
    {
        Log().clear();
        // Subscribed before a director is set up, so the first spawn is heard too. Tests that care
        // only for later messages clear the list first.
        Heard = Scene->CreateObject("Listener")->AddComponent<Listener>();
        Game::Messages::Subscribe(Game::MessageID::Player::Spawned, Heard, &Listener::Spawned);
        Game::Messages::Subscribe(Game::MessageID::Enemy::Spawned, Heard, &Listener::EnemySpawned);
        Game::Messages::Subscribe(Game::MessageID::Player::Respawned, Heard, &Listener::Respawned);
        Game::Messages::Subscribe(Game::MessageID::Player::LivesChanged, Heard, &Listener::Lives);
    }

    /// Spawn manager, a start point, and a frontend with the mission's views.
    void BuildMission(bool withViews = true)
    {
        Spawn = AddSpawnManager();
        Point<PlayerSpawnPoint>("Start", {1, 0, 1});
        // Leaves UI null: StartMission then starts without a frontend, and View must not be used.
        if (!withViews) return;
        Engine::SceneObject* ui = Scene->CreateObject("UI");
        UI = ui->AddComponent<Game::GUI::Frontend>();
        ui->CreateChild("Start")->AddComponent<Game::GUI::GameplayStartView>();
        ui->CreateChild("Defeated")->AddComponent<Game::GUI::DefeatedView>();
        ui->CreateChild("Completed")->AddComponent<Game::GUI::MissionCompletedView>();
        ui->CreateChild("TutorialCompleted")->AddComponent<Game::GUI::TutorialCompletedView>();
        ui->CreateChild("GameOver")->AddComponent<Game::GUI::GameOverView>();
        ui->CreateChild("Fade")->AddComponent<Game::GUI::FadingView>();
    }
    void StartMission()
    {
        // The director is set up first, then the frontend is initialised and handed over, and only
        // then comes the start, because the start opens a view.
        InitializeDirector();
        if (UI)
        {
            UI->Initialize(&Root);
            Director->SetFrontend(UI);
        }
        Director->Start(&Root);
    }
    template <class V> V* View() const { return UI->GetView<V>(); }
    Player* ThePlayer() const { return Director->GetPlayer(); }

    Listener* Heard = nullptr;
    SpawnManager* Spawn = nullptr;
    Game::GUI::Frontend* UI = nullptr;
};

// The managers are placed in exactly the reverse of the expected set-up order, so that order
// cannot come from the way they are found. The run order, in contrast, is the order of placing.
TEST_F(DirectorTest, ManagersInitialiseInTheFixedOrderAndRunInTheOrderFound)
{
    // Placed in an order of their own; the level-only managers are never initialised here.
    Manager<Logged<PlayerMapManager>>("PlayerMap");
    Manager<Logged<TrapsManager>>("Traps");
    Manager<Logged<GameplayADsManager>>("Ads");
    Manager<Logged<TutorialManager>>("Tutorial");
    Manager<Logged<HintManager>>("Hints");
    Manager<Logged<NavigationManager>>("Navigation");
    Manager<Logged<SurfaceManager>>("Surfaces");
    Manager<Logged<AttractiveObjectManager>>("Attractive");
    Manager<Logged<SecurityManager>>("Security");
    Manager<Logged<TeleportManager>>("Teleport");
    Manager<Logged<FragmentableObjectManager>>("Fragments");
    Manager<Logged<LockpickManager>>("Lockpick");
    Manager<Logged<ObjectivesManager>>("Objectives");
    Manager<Logged<EmotesManager>>("Emotes");
    Manager<Logged<MoneyManager>>("Money");
    Manager<Logged<AudioManager>>("Audio");
    Manager<Logged<WaypointsManager>>("Waypoints");
    Manager<Logged<SpawnManager>>("Spawn");
    Manager<Logged<EffectManager>>("Effects");
    Point<PlayerSpawnPoint>("Start");
    InitializeDirector();

    auto name = [](const std::type_info& t) { return std::string("init ") + t.name(); };
    const std::vector<std::string> order = {name(typeid(EffectManager)),
                                            name(typeid(SpawnManager)),
                                            name(typeid(WaypointsManager)),
                                            name(typeid(AudioManager)),
                                            name(typeid(MoneyManager)),
                                            name(typeid(EmotesManager)),
                                            name(typeid(ObjectivesManager)),
                                            name(typeid(LockpickManager)),
                                            name(typeid(FragmentableObjectManager)),
                                            name(typeid(TeleportManager)),
                                            name(typeid(SecurityManager)),
                                            name(typeid(AttractiveObjectManager)),
                                            name(typeid(SurfaceManager)),
                                            name(typeid(NavigationManager)),
                                            name(typeid(HintManager)),
                                            name(typeid(TutorialManager)),
                                            name(typeid(GameplayADsManager)),
                                            name(typeid(PlayerMapManager))};
    // Eighteen entries for nineteen managers placed: the traps manager is missing here.
    EXPECT_EQ(Log(), order);
    EXPECT_NE(Director->GetPlayer(), nullptr) << "taken from the spawn manager right after the managers";
    // This test placed neither a projectile nor an explosion manager, yet the director has both
    // after set-up.
    EXPECT_NE(Director->GetProjectileManager(), nullptr);
    EXPECT_NE(Director->GetExplosionManager(), nullptr);

    // Empties the set-up entries so that only runs are counted. The 1.1 s below get past the one
    // second between start and run.
    Log().clear();
    Director->Start(&Root);
    Run(1.1f);
    ASSERT_EQ(Log().size(), 19u) << "every manager found runs, the traps too";
    EXPECT_EQ(Log().front(), std::string("run ") + typeid(PlayerMapManager).name());
    EXPECT_EQ(Log().back(), std::string("run ") + typeid(EffectManager).name());
}

TEST_F(DirectorTest, AMissingManagerIsSkipped)
{
    // A start point alone brings no player, as the spawn manager is what supplies it.
    Point<PlayerSpawnPoint>("Start");
    Manager<Logged<HintManager>>("Hints");
    InitializeDirector();
    EXPECT_TRUE(Director->IsInitialized());
    EXPECT_EQ(Director->GetPlayer(), nullptr) << "no spawn manager, no player";
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(DirectorTest, SetUpReadsLivesPricesAndCountsTheAttempt)
{
    BuildMission(false);
    Mission.LootPrice = {150, 900};
    Game::UserSettings::SetAttempts(1);
    // Two counts are kept apart: the mission's own statistics begin at 1, while the stored number
    // goes up by one from whatever it was.
    const int before = Game::UserSettings::GetAttempts();
    InitializeDirector();
    EXPECT_EQ(Director->Lives(), 3);
    EXPECT_EQ(Director->MaxLives(), 4);
    EXPECT_EQ(Director->MinLootPrice(), 150);
    EXPECT_FALSE(Director->IsTutorial());
    EXPECT_EQ(Director->MissionStatistics().Attempts, 1);
    EXPECT_EQ(Game::UserSettings::GetAttempts(), before + 1);
}

TEST_F(DirectorTest, ReadyOnceEveryGameplayObjectIsInitialised)
{
    BuildMission(false);
    auto* slow = Point<SlowObject>("Slow");
    auto* interactive = Point<InteractiveObject>("Door");
    // Set before the director's set-up, so the object is initialised and still reports that it is
    // not. Readiness is asked anew at each call: flipping the flag is enough, with no second
    // set-up.
    slow->Ready = false;
    InitializeDirector();
    EXPECT_TRUE(interactive->IsInitialized());
    EXPECT_FALSE(Director->IsReadyForActivation());
    slow->Ready = true;
    EXPECT_TRUE(Director->IsReadyForActivation());
    // The slow object is a gameplay object but not an interactive one, so only the door is listed.
    ASSERT_EQ(Director->InteractiveObjects().size(), 1u);
    Director->RegisterGameplayObject(interactive);
    EXPECT_EQ(Director->InteractiveObjects().size(), 1u) << "listed once";
}

TEST_F(DirectorTest, DirectorsServeTheirOwnMissionOrEveryMission)
{
    const struct
    {
        const char* DirectorMission;
        bool Available;
    } cases[] = {{"", true}, {"Mission.Test", true}, {"Mission.Docks", false}};
    for (const auto& c : cases)
    {
        Director->SetMissionID(c.DirectorMission);
        // The mission at hand is Mission.Test, so a director set for Mission.Docks must turn it
        // down.
        EXPECT_EQ(Director->IsAvailable(&Root), c.Available) << c.DirectorMission;
    }
}

TEST_F(DirectorTest, TheStartSpawnsThePlayerOneSecondLaterThenRuns)
{
    BuildMission();
    auto* guard = Point<EnemySpawnPoint>("Guard", {4, 0, 4});
    guard->SetAgentID("Agent.Guard");
    StartMission();
    EXPECT_FALSE(Director->IsGameRunning());
    EXPECT_TRUE(View<Game::GUI::GameplayStartView>()->IsOpened());
    // The checks fall on both sides of the one second mark, at 0.9 s and 1.1 s. The start view is
    // looked at again at 2.6 s, when the mission has been running for about 1.6 s.
    Run(0.9f);
    EXPECT_TRUE(Heard->Heard.empty()) << "nothing spawns within the first second";
    Run(0.2f);
    EXPECT_EQ(Heard->Heard, (std::vector<std::string>{"player.spawned", "enemy.spawned"}));
    EXPECT_TRUE(Director->IsGameRunning());
    EXPECT_TRUE(ThePlayer()->IsSpawned());
    Run(1.5f);
    EXPECT_FALSE(View<Game::GUI::GameplayStartView>()->IsOpened()) << "faded out and closed";
    EXPECT_GT(Director->MissionStatistics().MissionDuration, 1.0f);
}

TEST_F(DirectorTest, PursuitIsPolledEveryQuarterSecondAndEveryThreeSecondsDuringOne)
{
    const struct
    {
        bool Chasing;
        int Frames;
        // A frame of 0.125 s is exact in binary, so the counts are exact too. The timer needs 0.25
        // / 0.125 = 2 frames to reach 0, one more to fall below it, and acts in the next: 4. For 3
        // s that is 24 + 2 = 26.
        int Asked;
    } cases[] = {
        // At 0.125 s a frame the timer acts once below 0: asked again 4 frames after a check, or 26
        // frames after one that found a pursuit.
        {false, 3, 0}, {false, 4, 1}, {false, 8, 2}, {true, 25, 0}, {true, 26, 1}, {true, 52, 2},
    };
    BuildMission(false);
    InitializeDirector();
    for (const auto& c : cases)
    {
        auto* enemy = Scene->CreateObject("Chaser")->AddComponent<ChasingEnemy>();
        enemy->Chasing = c.Chasing;
        Director->SetIsPursuit(false);
        // Put straight into the spawned list, so the director polls it without a spawn.
        Spawn->SpawnedEnemies() = {enemy};
        // Let a pending check happen, then start counting from a fresh check.
        while (enemy->Asked == 0)
            Runtime.Tick(0.125f);
        // The wait above stops in the very frame of a check, so the frames below are counted from
        // a freshly set timer.
        enemy->Asked = 0;
        Director->SetIsPursuit(c.Chasing);
        for (int i = 0; i < c.Frames; ++i)
            Runtime.Tick(0.125f);
        EXPECT_EQ(enemy->Asked, c.Asked) << (c.Chasing ? "chasing " : "quiet ") << c.Frames;
        EXPECT_EQ(Director->IsPursuit(), c.Chasing);
        // The list holds plain pointers and must let go of the enemy before it is destroyed.
        Spawn->SpawnedEnemies().clear();
        Engine::DestroyImmediate(enemy->GetSceneObject());
    }
}

TEST_F(DirectorTest, AWonMissionPaysLootAndTrophyBonusInSinglePrecision)
{
    const struct
    {
        int Attempt;
        bool Practice;
        // 500 is the loot of 200 plus 200 × 1.5, which fits the bonus of 50 for a first attempt.
        // 441 is 200 + 241: in single precision 200 × 1.2 lies a hair above 240, and 241 is that
        // rounded up. Double precision or another order of operations could give 440.
        int Paid;
    } cases[] = {{1, false, 500}, {2, false, 441}, {1, true, 0}};
    for (const auto& c : cases)
    {
        Game::Settings::SettingsManager::GameSettings()->Bonuses.VictoryBonuses = {10, 20, 50};
        Game::User::User* user = MakeProfile();
        const int before = user->Inventory().GetAmount("Resource.Money");
        Root.Record.SetIsPracticeMode(c.Practice);
        // Spawn is null in the first pass and again after each teardown, so every pass plays a
        // newly built mission.
        if (!Spawn) BuildMission();
        StartMission();
        Run(1.1f);
        Game::Settings::LootItem loot;
        loot.RealPrice = 200;
        ThePlayer()->Inventory()->CollectLoot(&loot);
        // Overwritten after the start, which has set its own count, so a second attempt can be
        // tested without failing a first.
        Director->MissionStatistics().Attempts = c.Attempt;
        EXPECT_TRUE(Director->CanFinishGame());
        Director->FinishGame();
        Run(0.1f);
        auto* completed = View<Game::GUI::MissionCompletedView>();
        ASSERT_TRUE(completed->IsOpened());
        EXPECT_FALSE(Director->IsGameRunning());
        // The player backs out of the first exit. That must resume the game and leave the money
        // alone, and the exit can then be asked for again.
        completed->ReturnToGame();
        Run(0.1f);
        EXPECT_TRUE(Director->IsGameRunning()) << "back to the game; nothing paid";
        EXPECT_EQ(user->Inventory().GetAmount("Resource.Money"), before);
        Director->FinishGame();
        Run(0.1f);
        completed->Finish();
        Run(0.1f);
        EXPECT_EQ(user->Inventory().GetAmount("Resource.Money") - before, c.Paid) << "attempt " << c.Attempt;
        // The director is shut down while its object still exists, and then replaced for the next
        // pass. Spawn and UI are set to null with it, because they point into what has been torn
        // down.
        Director->Deinitialize();
        Engine::DestroyImmediate(DirectorObject);
        DirectorObject = Scene->CreateObject("Director");
        Director = DirectorObject->AddComponent<GameplayDirector>();
        Spawn = nullptr;
        Engine::DestroyImmediate(UI->GetSceneObject());
        UI = nullptr;
    }
}

TEST_F(DirectorTest, LivesGrowToTheMaximumOnly)
{
    BuildMission(false);
    InitializeDirector();
    Director->AddLife();
    EXPECT_EQ(Director->Lives(), 4);
    // From 3 to 4 is the one step possible; at the maximum the call changes nothing and sends no
    // message.
    Director->AddLife();
    EXPECT_EQ(Director->Lives(), 4);
    EXPECT_EQ(Heard->Heard, (std::vector<std::string>{"player.lives.changed"}))
        << "one message, for the one life";
}

TEST_F(DirectorTest, BeingCaughtCostsALifeAndRespawnsEverything)
{
    BuildMission();
    StartMission();
    Run(1.1f);
    // Drops the messages of the first spawn.
    Heard->Heard.clear();
    int resets = 0;
    const int listener = Director->AddGameplayResetListener([&resets] { ++resets; });
    // Seconds after the catch: 0.5 the text is open and the lives untouched, 1.1 one life gone,
    // 4.2 still no respawn, 4.6 respawned, 5.1 running again, 6.2 the view closed. The steps are
    // tight, so a change to any wait in the sequence shows up here.
    Game::Messages::Send(Game::MessageID::Player::Catched, ThePlayer());
    Run(0.5f);
    auto* defeated = View<Game::GUI::DefeatedView>();
    EXPECT_TRUE(defeated->IsOpened());
    EXPECT_EQ(Director->Lives(), 3) << "not before the text faded in";
    Game::Messages::Send(Game::MessageID::Player::Died, ThePlayer());
    Run(0.6f);
    EXPECT_EQ(Director->Lives(), 2) << "a second failure message during the sequence is ignored";
    EXPECT_FALSE(Director->IsGameRunning());
    // A failure begins the next attempt, which lowers a later trophy bonus.
    EXPECT_EQ(Director->MissionStatistics().Attempts, 2);
    Run(3.1f);
    EXPECT_TRUE(Heard->Heard.empty()) << "half a second after the text has gone";
    Run(0.4f);
    EXPECT_EQ(Heard->Heard, (std::vector<std::string>{"player.respawned"}));
    EXPECT_FALSE(Director->IsGameRunning());
    Run(0.5f);
    EXPECT_TRUE(Director->IsGameRunning());
    EXPECT_FALSE(Director->IsFailing());
    EXPECT_EQ(resets, 1) << "the gameplay reset announced its end once";
    // The listener refers to a local variable, so it is taken off before the test ends.
    Director->RemoveGameplayResetListener(listener);
    Run(1.1f);
    EXPECT_FALSE(defeated->IsOpened());
}

TEST_F(DirectorTest, WithoutLivesTheGameOverViewRevivesOrEnds)
{
    for (const bool revive : {true, false})
    {
        SCOPED_TRACE(revive ? "revive" : "exit");
        if (!Spawn) BuildMission();
        StartMission();
        Run(1.1f);
        Director->AddLife(); // 4
        // Four lives less three catches leave one. Six seconds let each sequence finish, at about
        // 5 s, so that the next catch is not ignored as part of it.
        for (int i = 0; i < 3; ++i)
        {
            Game::Messages::Send(Game::MessageID::Player::Catched, ThePlayer());
            Run(6);
        }
        ASSERT_EQ(Director->Lives(), 1);
        Heard->Heard.clear();
        // This catch takes the last life, and the game over view comes in place of a respawn.
        Game::Messages::Send(Game::MessageID::Player::Catched, ThePlayer());
        Run(4.5f);
        auto* over = View<Game::GUI::GameOverView>();
        ASSERT_TRUE(over->IsOpened());
        EXPECT_EQ(Director->Lives(), 0);
        // Either call ends the director's wait on the view. The revive is reported directly, with
        // no advert played.
        if (revive)
            over->OnReviveAdvertFinished();
        else
            over->Exit();
        Run(1.5f);
        EXPECT_FALSE(over->IsOpened());
        if (revive)
        {
            // A revive gives back one life, not the full number, and goes on with the usual
            // respawn.
            EXPECT_EQ(Director->Lives(), 1);
            EXPECT_EQ(Heard->Heard, (std::vector<std::string>{"player.respawned"}));
            EXPECT_TRUE(Director->IsGameRunning());
        }
        else
        {
            EXPECT_EQ(Director->Lives(), 0);
            EXPECT_TRUE(Heard->Heard.empty()) << "no respawn after exit";
            // Giving up still ends the failure sequence, so the director does not stay in the
            // failing state.
            EXPECT_FALSE(Director->IsFailing());
        }
        Director->Deinitialize();
        Engine::DestroyImmediate(DirectorObject);
        DirectorObject = Scene->CreateObject("Director");
        Director = DirectorObject->AddComponent<GameplayDirector>();
        Spawn = nullptr;
        Engine::DestroyImmediate(UI->GetSceneObject());
        UI = nullptr;
    }
}

TEST_F(DirectorTest, AFailureEndsASuccessWaitingForThePlayersChoice)
{
    Game::User::User* user = MakeProfile();
    Game::Settings::SettingsManager::GameSettings()->Bonuses.VictoryBonuses = {10, 20, 50};
    BuildMission();
    StartMission();
    Run(1.1f);
    Game::Settings::LootItem loot;
    loot.RealPrice = 200;
    ThePlayer()->Inventory()->CollectLoot(&loot);
    const int before = user->Inventory().GetAmount("Resource.Money");
    // The exit now waits for the player's choice in the completed view, and the catch arrives
    // during that wait.
    Director->FinishGame();
    Run(0.1f);
    Game::Messages::Send(Game::MessageID::Player::Catched, ThePlayer());
    Run(6);
    EXPECT_FALSE(View<Game::GUI::MissionCompletedView>()->IsOpened()) << "the failure closed every view";
    // Finish is called on a view that is already closed. The routine that waited for it was
    // stopped by the failure, so nobody is left to pay.
    View<Game::GUI::MissionCompletedView>()->Finish();
    Run(0.5f);
    EXPECT_EQ(user->Inventory().GetAmount("Resource.Money"), before) << "the stopped routine pays nothing";
    Director->FinishGame();
    Run(0.1f);
    View<Game::GUI::MissionCompletedView>()->Finish();
    Run(0.1f);
    // 441 is the amount for loot of 200 at a second attempt, so the loot collected before the
    // catch has survived the respawn.
    EXPECT_EQ(user->Inventory().GetAmount("Resource.Money") - before, 441)
        << "the next exit pays once, at attempt 2";
}

TEST_F(DirectorTest, FailuresAreIgnoredWhileATutorialPhaseRestarts)
{
    BuildMission();
    StartMission();
    Run(1.1f);
    Director->RestartTutorialPhase(50);
    EXPECT_TRUE(Director->IsRestartingTutorialPhase());
    // The death arrives while the restart is under way. The lives stay at 3, so the message was
    // dropped and not put off, yet the restart itself counts as an attempt and makes it 2.
    Game::Messages::Send(Game::MessageID::Player::Died, ThePlayer());
    Run(0.5f);
    EXPECT_FALSE(Director->IsFailing());
    Run(3);
    EXPECT_FALSE(Director->IsRestartingTutorialPhase());
    EXPECT_TRUE(Director->IsGameRunning());
    EXPECT_EQ(Director->Lives(), 3);
    EXPECT_EQ(Director->MissionStatistics().Attempts, 2);
}

TEST_F(DirectorTest, WithoutViewsTheWaitsEndAtOnce)
{
    Game::User::User* user = MakeProfile();
    Game::Settings::SettingsManager::GameSettings()->Bonuses.VictoryBonuses = {10, 20, 50};
    BuildMission(false);
    StartMission();
    Run(1.1f);
    Game::Settings::LootItem loot;
    loot.RealPrice = 200;
    ThePlayer()->Inventory()->CollectLoot(&loot);
    const int before = user->Inventory().GetAmount("Resource.Money");
    // With no frontend there is no view to wait for: the payment comes within 0.1 s and equals
    // that of a first attempt finished through the view.
    Director->FinishGame();
    Run(0.1f);
    EXPECT_EQ(user->Inventory().GetAmount("Resource.Money") - before, 500) << "no completed view: finished";
}

/// A part of a pickup's object that the pickup brings up.
class Glint : public Engine::Component, public IGameplayComponent
{
public:
    // Keeps the director only to show that the call arrived.
    void Initialize(GameplayDirector* director) override { Director = director; }
    GameplayDirector* Director = nullptr;
};

TEST_F(DirectorTest, APickupInitialisesTheGameplayComponentsOfItsObject)
{
    Engine::SceneObject* object = Scene->CreateObject("Pickup");
    auto* pickup = object->AddComponent<Pickup>();
    Engine::SceneObject* sparkle = object->CreateChild("Sparkle");
    auto* glint = sparkle->AddComponent<Glint>();
    // Switched off before the pickup is initialised, so a search that skips inactive children
    // would miss it.
    sparkle->SetActive(false);
    pickup->Initialize(nullptr, Director);
    EXPECT_EQ(glint->Director, Director) << "inactive parts too";
    EXPECT_EQ(pickup->Director(), Director);
}

} // namespace

namespace
{

// Takes the three numbers out of a show message. They start at -1, which also stands in for a
// missing value, so a lost number cannot pass for a sent one.
class Messages3 : public Engine::Component
{
public:
    int Title = -1, Content = -1, Param = -1;
    void OnShow(Engine::Object*, const std::any& p)
    {
        const auto* payload = Game::Messages::ParamObject<Game::Messages::DataContainer>(p);
        // A message with another kind of parameter leaves the numbers as they are.
        if (!payload) return;
        Title = payload->GetValue(Game::Messages::DataContainer::Title, -1);
        Content = payload->GetValue(Game::Messages::DataContainer::Conent, -1);
        Param = payload->GetValue(Game::Messages::DataContainer::Param, -1);
    }
};

TEST_F(DirectorTest, ScenesWireTheDirectorsServicesWithSeveralArgumentsAndObjectReferences)
{
    BuildMission(false);
    Point<PlayerSpawnPoint>("Hideout", {7, 0, 7});
    InitializeDirector();
    // Two bindings hang on the same event. The array is spread over the operation's three
    // parameters, and the object reference is a path to a scene object, from which the director
    // gets the spawn point.
    const std::string text = R"({"objects": [{"name": "Switch", "bindings": [
        {"event": "Use", "target": "Director", "component": "Game.Gameplay.GameplayDirector",
         "operation": "ShowMessage", "argument": [12, 34, 5]},
        {"event": "Use", "target": "Director", "component": "Game.Gameplay.GameplayDirector",
         "operation": "CustomPlayerSpawnPoint", "argument": {"object": "Director/Hideout"}}]}]})";
    std::vector<std::string> problems;
    // Built into the scene that already holds the director, since the bindings find their target
    // there by name.
    ASSERT_TRUE(Engine::SceneFiles::BuildFromText(text, "Wired.json", *Scene, &problems));
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    auto* heard = Scene->CreateObject("Heard")->AddComponent<Messages3>();
    Game::Messages::Subscribe(Game::MessageID::Game::ShowMessage, heard, &Messages3::OnShow);
    // The result is the number of bindings carried out, one for the message and one for the spawn
    // point.
    EXPECT_EQ(Engine::Wiring::Raise(Scene->FindRoot("Switch"), "Use"), 2u);
    EXPECT_EQ(heard->Title, 12);
    EXPECT_EQ(heard->Content, 34);
    EXPECT_EQ(heard->Param, 5);
    ASSERT_NE(Spawn->CustomPlayerSpawnPoint(), nullptr);
    EXPECT_EQ(Spawn->CustomPlayerSpawnPoint()->GetSceneObject()->Name(), "Hideout");
}

} // namespace

namespace
{

TEST_F(DirectorTest, ADirectorDestroyedDuringAFailureTakesItsRoutineWithIt)
{
    BuildMission();
    StartMission();
    Run(1.1f);
    Heard->Heard.clear();
    Game::Messages::Send(Game::MessageID::Player::Catched, ThePlayer());
    // Half a second in, the failure sequence is still waiting on its text and the respawn lies
    // ahead.
    Run(0.5f);
    Director->Deinitialize();
    Engine::DestroyImmediate(DirectorObject);
    // Well past the 4.6 s at which a living director would have respawned the player.
    Run(6);
    EXPECT_TRUE(Heard->Heard.empty()) << "nothing respawns once the director is gone";
}

TEST_F(DirectorTest, AViewDestroyedWhileTheDirectorWaitsEndsTheWait)
{
    BuildMission();
    StartMission();
    Run(1.1f);
    Director->FinishGame();
    Run(0.1f);
    // The view goes away without an answer. The director must neither wait forever nor touch the
    // destroyed view.
    Engine::DestroyImmediate(View<Game::GUI::MissionCompletedView>()->GetSceneObject());
    Run(0.1f);
    EXPECT_FALSE(Director->IsGameRunning()) << "the wait ended as finished: the mission leaves";
    // A catch is still taken up although the game is no longer running.
    Game::Messages::Send(Game::MessageID::Player::Catched, ThePlayer());
    Run(0.5f);
    Engine::DestroyImmediate(View<Game::GUI::DefeatedView>()->GetSceneObject());
    // The life is still taken, and the sequence is over within 2.5 s instead of about 5, because
    // the waits on the lost view fall away.
    Run(2);
    EXPECT_FALSE(Director->IsFailing()) << "the sequence goes on without its view";
    EXPECT_EQ(Director->Lives(), 2);
}

} // namespace

namespace
{

// A security device that keeps the duration it was shut down for; 0 means it has not been reached.
class Camera : public SecurityObject
{
public:
    float DeactivatedFor() const { return m_DeactivatedFor; }

protected:
    void OnObjectDeactivated(float duration) override { m_DeactivatedFor = duration; }

private:
    float m_DeactivatedFor = 0;
};

// A secret whose discovery the test sets by hand.
class SecretRoom : public GameplayObject, public ISecret
{
public:
    bool IsDiscovered() const override { return Discovered; }
    bool Discovered = false;
};

TEST_F(DirectorTest, SecurityShutsDownEveryDeviceAndSecretsAreCounted)
{
    BuildMission(false);
    auto* a = Point<Camera>("CameraA");
    auto* b = Point<Camera>("CameraB");
    auto* found = Point<SecretRoom>("Found");
    Point<SecretRoom>("Hidden");
    found->Discovered = true;
    InitializeDirector();
    EXPECT_TRUE(Director->InteractiveObjects().empty()) << "a secret is not an interactive object";
    Director->DisableSecurity();
    // Both cameras must get the duration from the settings, so the test holds whatever value is
    // set there.
    const float duration = Game::Settings::SettingsManager::GameSettings()->Security.DeactivationDuration;
    EXPECT_EQ(a->DeactivatedFor(), duration);
    EXPECT_EQ(b->DeactivatedFor(), duration);
    // Two secrets are placed and one is discovered; the hidden one must not be counted.
    EXPECT_EQ(Director->GetNumberOfDiscoveredSecrets(), 1);
}

} // namespace
