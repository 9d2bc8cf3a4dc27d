// A first launch played through: the boot reaches the tutorial, the player is caught twice, then
// leaves by the exit and finishes; the money is paid, the tutorial recorded and the city map loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/TestSupport.h"
#include "tests/game/TutorialBoot.h"

namespace
{

// Boots the game as a first launch does and plays the tutorial from outside: the tests send
// messages, call the director, press view buttons and poll with RunUntil until the state they wait
// for appears. The runtime has to exist before the services that take it, and the scene files are
// installed before a scene is loaded. The director, player and frontend belong to the running
// mission, while the user profile and the settings are still read after the city map has replaced
// it.
class TutorialScenario : public TestSupport::TutorialBoot
{
};

TEST_F(TutorialScenario, StartUpReadsTheAudioManifestOnce)
{
    // Created before the runtime, so that lines logged while the runtime is constructed are caught
    // too.
    TestSupport::LogCapture log;
    Runtime = std::make_unique<Engine::Runtime>();
    // Without this check a manifest that was not read at all would pass as well, since it would
    // log nothing.
    EXPECT_NE(Engine::AudioClips::Find("Audio/Music/MissionLoop"), nullptr);
    for (const std::string& line : log.Lines)
        ADD_FAILURE() << line;
}

TEST_F(TutorialScenario, CaughtTwiceThenWonTheTutorialPaysRecordsAndGoesToTheMap)
{
    StartAtStartScene();
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Game::Gameplay::Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        // The message alone makes the director fail the run. The second wait needs both
        // conditions, so that the next catch meets a running mission and not one still restarting.
        Game::Messages::Send(Game::MessageID::Player::Catched, player);
        ASSERT_TRUE(RunUntil([&] { return director->IsFailing(); }, 2));
        ASSERT_TRUE(RunUntil([&] { return !director->IsFailing() && director->IsGameRunning(); }));
    }
    EXPECT_EQ(director->Lives(), 1);
    // The first run counts as an attempt and each catch adds one: 1 + 2 = 3.
    EXPECT_EQ(director->MissionStatistics().Attempts, 3);

    Game::Settings::LootItem loot;
    loot.RealPrice = 200;
    player->Inventory()->CollectLoot(&loot);
    Game::User::User* user = Game::StartScene::Profile();
    ASSERT_NE(user, nullptr);
    // Read before the mission is finished, so the check at the end measures the gain and does not
    // depend on the starting balance.
    const int before = user->Inventory().GetAmount("Resource.Money");
    ASSERT_TRUE(director->CanFinishGame());
    director->FinishGame();
    Game::GUI::Frontend* frontend = Mission()->Frontend();
    ASSERT_NE(frontend, nullptr);
    auto* completed = frontend->GetView<Game::GUI::TutorialCompletedView>();
    ASSERT_TRUE(RunUntil([&] { return completed->IsOpened(); }, 5)) << "the first completion of the tutorial";
    // Closing the mission starts the move to the map. From here on the test reads the profile and
    // the settings and no longer touches the director, player or frontend.
    completed->Finish();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // Looked up afresh in each poll, because the active scene changes while the wait runs.
            Engine::Scene* active = Runtime->Scenes().ActiveScene();
            Engine::SceneObject* root =
                active && active->Name() == "CityMap" ? active->FindRoot("CityMap") : nullptr;
            auto* map = root ? root->GetComponent<Game::MapScene>() : nullptr;
            return map && map->IsStarted();
        }));
    // The bonus of the third attempt: the first of the default three trophies; the map adds the
    // tutorial's one-time reward of 100.
    const auto* bonuses = &Game::Settings::SettingsManager::GameSettings()->Bonuses;
    const float bonus = bonuses->GetTrophyBonus(3) + 100;
    // The two hundreds differ: the one inside the bonus is a percentage of the loot's 200, the
    // last one is money. If the trophy bonus were 50, the bonus would be 150, the middle term 300
    // and the gain 200 + 300 + 100 = 600. A fraction is rounded up.
    EXPECT_EQ(user->Inventory().GetAmount("Resource.Money") - before,
              200 + static_cast<int>(std::ceil(bonus / 100.0f * 200.0f)) + 100);
    EXPECT_TRUE(user->Missions().IsMissionFinished("Mission.Tutorial"));
}

TEST_F(TutorialScenario, TheHUDOffersLockpicksWhilePausedAndTeachesLockPicking)
{
    // Booted by hand in the order the parts depend on each other. Nothing ticks the load until
    // RunningDirector is called.
    Runtime = std::make_unique<Engine::Runtime>();
    Services = std::make_unique<Engine::LocalServices>(*Runtime, Data.Path, Data.Path / "cloud");
    Engine::SceneFiles::Install(Runtime->Scenes());
    Runtime->Scenes().LoadSceneAsync("Start");
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Game::GUI::Frontend* frontend = Mission()->Frontend();
    ASSERT_NE(frontend, nullptr);

    // No lockpick yet: the offer opens from the HUD and the mission stands still until it is declined.
    Game::Gameplay::LockpickManager* manager = director->GetLockpickManager();
    ASSERT_NE(manager, nullptr);
    int finished = 0;
    manager->LaunchGame(
        1, [&](bool) { ++finished; },
        std::make_shared<Game::Gameplay::LockItems::LockCaseCurrentState>(false));
    auto* offer = frontend->GetView<Game::GUI::OfferView>();
    ASSERT_NE(offer, nullptr) << "the HUD holds the offer";
    ASSERT_TRUE(RunUntil([&] { return offer->IsOpened(); }, 30));
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    Engine::SceneObject* cancel = offer->GetSceneObject()->FindChild("ButtonCancel");
    ASSERT_NE(cancel, nullptr);
    // Pressed while the time scale is 0: declining has to work although game time stands still.
    cancel->GetComponent<Engine::UI::Button>()->Press();
    ASSERT_TRUE(RunUntil([&] { return !offer->IsOpened(); }, 30));
    // Back to 1 before the hint opens, so the 0 checked next is the hint's own pause and not one
    // left over from the offer.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    // Unlike the offer, the hint opens inside this call; no frame runs before the checks.
    director->ShowTutorialHint(static_cast<int>(Game::GUI::EGameplayHintType::Lockpick));
    auto* hint = frontend->GetView<Game::GUI::TutorialHintView>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsOpened()) << "the HUD has a lock-picking page";
    EXPECT_EQ(hint->HintType(), Game::GUI::EGameplayHintType::Lockpick);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    ASSERT_NE(hint->CurrentPage(), nullptr);
    ASSERT_NE(hint->CurrentPage()->ButtonContinue(), nullptr);
    hint->CurrentPage()->ButtonContinue()->Press();
    EXPECT_FALSE(hint->IsOpened()) << "the page's continue button is wired to the view";
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

} // namespace
