// The tutorial played as a first-time player plays it: the boot on a fresh data folder reaches the
// level, keys and mouse walk and look through every lesson, the HUD's buttons are pressed through their
// operations (crouch, take, use the exit, the completed view's choice), the reward is paid and the city
// map comes up; a second boot goes straight to the map. Walking into a guard's view on the go-to fails
// the lesson and starts its phase again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/GUI/MapHUDControls.h"
#include "game/GUI/Views/MapViews.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Gameplay/Objectives/ObjectiveSequence.h"
#include "game/Gameplay/Objects/ExitInteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Input/InputController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/Spawn/SpawnPoints.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"
#include "tests/game/Tutorial/TutorialPlay.h"

namespace
{

using Game::Gameplay::GameplayDirector;
using Game::Gameplay::Player;
using Game::Gameplay::Objectives::GameplayObjective;
using Game::Gameplay::Objectives::ObjectiveSequence;

// The host's default seed; the watchful crossing passes whatever the seed (the guard hall's tests sweep
// them), so this one only fixes the run.
constexpr uint64_t SEED = 1;

class TutorialPlaythrough : public TestSupport::TutorialPlay
{
protected:
    TutorialPlaythrough() : TutorialPlay(SEED) {}
};

} // namespace

TEST_F(TutorialPlaythrough, FromTheFirstLessonToTheExitPaidRecordedAndTheNextBootGoesToTheMap)
{
    ASSERT_FALSE(std::filesystem::exists(Data.Path / "user.dat")) << "a fresh data folder";
    ASSERT_NO_FATAL_FAILURE(StartTutorial());
    Game::User::User* user = Game::StartScene::Profile();
    ASSERT_NE(user, nullptr);
    const int moneyBefore = user->Inventory().GetAmount("Resource.Money");
    ASSERT_NO_FATAL_FAILURE(PlayFirstLessons());

    // Through the tunnel crouched, along the row and across the guards' hall to the loot room, watching
    // the guards: unseen, so no attempt is lost.
    ASSERT_TRUE(WalkRoute(RowToTheHall()));
    GameplayObjective* avoid = Step("AvoidGuards");
    ASSERT_TRUE(CrossWatchfully(HallCrossing()))
        << "at " << ThePlayer->Position().x << " " << ThePlayer->Position().z;
    ASSERT_TRUE(avoid->IsCompleted());
    EXPECT_EQ(Director->MissionStatistics().Attempts, 1);
    const int attempts = Director->MissionStatistics().Attempts;

    // The loot that always spawns is worth the minimum on its own: the player takes only that.
    ASSERT_TRUE(Current("EarnMoney"));
    std::vector<Game::Gameplay::Pickup*> always;
    for (Game::Gameplay::Pickup* pickup : Director->Pickups())
        for (const Game::Settings::LootItem* item : Director->LootItems())
            if (pickup && item->AlwaysSpawn && pickup->Settings() == item->Settings &&
                std::find(always.begin(), always.end(), pickup) == always.end())
                always.push_back(pickup);
    ASSERT_FALSE(always.empty()) << "the level places its always-spawned loot";
    for (Game::Gameplay::Pickup* pickup : always)
    {
        if (ThePlayer->Inventory()->LootValue() >= Director->MinLootPrice()) break;
        const Engine::Vector3 at = pickup->GetSceneObject()->GetTransform().Position();
        WalkTo(at.x - 0.8f, at.z);
        ASSERT_TRUE(ThePlayer->TakeItem(pickup, false)); // the HUD's take button
    }
    ASSERT_GE(ThePlayer->Inventory()->LootValue(), Director->MinLootPrice());
    ASSERT_TRUE(RunUntil([&] { return Step("EarnMoney")->IsCompleted(); }, 60));
    const int loot = ThePlayer->Inventory()->LootValue();

    // Into the exit's volume; the HUD offers the exit and its button uses it.
    ASSERT_TRUE(Current("LeaveLevel"));
    Game::GUI::Frontend* frontend = Mission()->Frontend();
    auto* screen = dynamic_cast<Game::GUI::InGameScreen*>(frontend->ScreenController());
    ASSERT_NE(screen, nullptr);
    auto* interaction = screen->GetHUDControl<Game::GUI::HUDInteractionControl>();
    ASSERT_NE(interaction, nullptr);
    const auto exitOffered = [&]
    { return dynamic_cast<Game::Gameplay::ExitInteractiveObject*>(interaction->Interaction()) != nullptr; };
    ASSERT_TRUE(WalkTo(52.5f, 4));
    ASSERT_TRUE(WalkTo(55, 4, exitOffered) || exitOffered());
    ASSERT_TRUE(RunUntil(exitOffered, 30))
        << "at " << ThePlayer->Position().x << " " << ThePlayer->Position().z;
    Frames(1);
    EXPECT_FALSE(Step("LeaveLevel")->IsCompleted()) << "standing at the exit is not leaving";
    interaction->ProcessInteraction(); // the HUD's interact button
    EXPECT_TRUE(Step("LeaveLevel")->IsCompleted()) << "the last lesson is won by using the exit";

    auto* completed = frontend->GetView<Game::GUI::TutorialCompletedView>();
    ASSERT_NE(completed, nullptr);
    ASSERT_TRUE(RunUntil([&] { return completed->IsOpened(); }, 30))
        << "the first completion of the tutorial";
    EXPECT_FALSE(Director->IsGameRunning());
    ASSERT_EQ(completed->Tiles().size(), 1u) << "the tutorial's reward";
    EXPECT_EQ(completed->Tiles().front()->TextAmount()->String(), "100");
    EXPECT_TRUE(completed->Tiles().front()->ImageShine()->GetSceneObject()->ActiveSelf());
    completed->GetSceneObject()->FindChild("ButtonFinish")->GetComponent<Engine::UI::Button>()->Press();
    ASSERT_TRUE(RunUntil([&] { return CityMap() != nullptr; }));

    // Paid once: the loot with the attempts' trophy bonus and the base hundred; the map adds the
    // tutorial's one-time reward of 100 and records it.
    const auto& bonuses = Game::Settings::SettingsManager::GameSettings()->Bonuses;
    EXPECT_EQ(user->Inventory().GetAmount("Resource.Money") - moneyBefore,
              Game::Utils::NumericUtils::CalculateLoot(loot, bonuses.GetTrophyBonus(attempts) + 100) + 100);
    EXPECT_TRUE(user->Missions().IsMissionFinished("Mission.Tutorial"));
    EXPECT_TRUE(user->History().IsOneTimeRewardClaimed("TutorialReward_01"));
    const int moneyOnTheMap = user->Inventory().GetAmount("Resource.Money");

    // The menu tutorial opens first; paging through it with its next button brings the movement hint.
    Engine::SceneObject* mapRoot = CityMap()->GetSceneObject();
    auto* mapFrontend = mapRoot->GetComponentInChildren<Game::GUI::Frontend>(true);
    ASSERT_NE(mapFrontend, nullptr);
    auto* menuTutorial = mapFrontend->GetView<Game::GUI::MainMenuTutorialView>();
    ASSERT_NE(menuTutorial, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menuTutorial->IsOpened(); }, 2));
    auto* hint = mapRoot->GetComponentInChildren<Game::GUI::HUDHintMovement>(true);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->GetSceneObject()->ActiveSelf());
    Engine::UI::Button* next =
        menuTutorial->GetSceneObject()->FindChild("ButtonNext")->GetComponent<Engine::UI::Button>();
    for (int page = 0; page < 10 && menuTutorial->IsOpened(); ++page)
        next->Press();
    EXPECT_FALSE(menuTutorial->IsOpened());
    EXPECT_TRUE(Game::UserSettings::GetIsMainMenuTutorialCompleted());
    ASSERT_TRUE(RunUntil([&] { return hint->GetSceneObject()->ActiveSelf(); }, 1)) << "the movement hint";
    RunUntil([] { return false; }, 30);
    EXPECT_TRUE(std::filesystem::exists(Data.Path / "user.dat"));

    // A new process: the profile is read from the file and the boot goes to the map.
    Services.reset();
    Runtime.reset();
    ResetProcess();
    Engine::AudioClips::Clear();
    Boot();
    bool tutorial = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            tutorial = tutorial || Mission() != nullptr;
            return CityMap() != nullptr;
        }));
    EXPECT_FALSE(tutorial);
    ASSERT_NE(Game::StartScene::Profile(), nullptr);
    EXPECT_TRUE(Game::StartScene::Profile()->Missions().IsMissionFinished("Mission.Tutorial"));
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(Game::StartScene::Profile()->Inventory().GetAmount("Resource.Money"), moneyOnTheMap)
        << "the second return grants nothing";
}

TEST_F(TutorialPlaythrough, SeenOnTheGoToTheLessonFailsAndItsPhaseStartsAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartTutorial());
    ASSERT_NO_FATAL_FAILURE(PlayFirstLessons());
    GameplayObjective* avoid = Step("AvoidGuards");
    const int attempts = Director->MissionStatistics().Attempts;
    // The point the phase's restart puts the player on, chosen by the attempt it restarts from.
    Game::Gameplay::SpawnPoint* point = Director->GetSpawnManager()->GetPlayerSpawnPoint();
    ASSERT_NE(point, nullptr);

    // Crouched through the tunnel, then standing up in the hall and walking at the guards.
    const auto failed = [&] { return Director->IsRestartingTutorialPhase(); };
    std::vector<Engine::Vector3> route = RowToTheHall();
    route.push_back({30.5f, 0, 6});
    route.push_back({33, 0, 6});
    ASSERT_TRUE(WalkRoute(route, failed));
    if (!failed()) ThePlayer->PlayerController()->StandUp();
    for (int lap = 0; lap < 4 && !failed(); ++lap)
        for (Game::Gameplay::Enemy* guard : Director->GetSpawnManager()->SpawnedEnemies())
            if (!failed()) WalkTo(guard->Position().x, guard->Position().z, failed, 3);
    ASSERT_TRUE(failed()) << "seen, at " << ThePlayer->Position().x << " " << ThePlayer->Position().z;
    EXPECT_FALSE(avoid->IsCompleted());
    ASSERT_TRUE(RunUntil([&] { return !Director->IsRestartingTutorialPhase(); }, 600));
    Frames(2);
    EXPECT_EQ(Director->MissionStatistics().Attempts, attempts + 1);
    const Engine::Vector3 at = point->GetSceneObject()->GetTransform().Position();
    EXPECT_LT(Engine::Vector3::Distance(ThePlayer->Position(), at), 0.2f) << "back at his point";
    EXPECT_EQ(Sequence->CurrentObjective(), avoid);
    EXPECT_EQ(avoid->State(), GameplayObjective::EState::Active) << "the step is active again";
    EXPECT_TRUE(Director->IsGameRunning());
}
