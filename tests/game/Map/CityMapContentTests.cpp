/*
 * Loads the shipped city map through the scene manager and checks that its parts work together.
 * The fixture points the engine at the game's content and a temporary data folder, then ticks the
 * runtime until the map has started. What is passed to the load, namely the last mission, its
 * result and the daily mission, travels to the map screen and to the daily mission manager, which
 * pays the reward into the shared profile. The second half presses the buttons of the yes/no
 * dialog and reads the decision.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUDMapControl.h"
#include "game/GUI/MapScreen.h"
#include "game/GUI/Views/YesNoView.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/EQualityLevel.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"

namespace
{

using Game::Settings::DailyMissionSettings;
using Game::Settings::MissionSettings;
using Game::Settings::SettingsManager;

/// The game's own content: the city map's scene file, reached through the scene manager.
class CityMapContentTest : public ::testing::Test
{
protected:
    CityMapContentTest()
    {
        // The content root is global to the process, so the former value is kept for the
        // destructor to restore.
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Device::SetDataPath(Data.Path.string());
        Engine::Clock::SetUtcNow(Engine::DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
        // The settings are shut down after the root has changed, so that those fetched from here
        // on come from the game's content.
        SettingsManager::Shutdown();
        Engine::SceneFiles::Install(Runtime.Scenes());
        // A separate active scene gives LoadMap() a name to tell apart from "CityMap" while the
        // load is under way.
        Runtime.Scenes().SetActiveScene(Runtime.Scenes().CreateScene("Boot"));
        Profile = std::make_unique<Game::User::User>();
        Manager = Game::SceneManager::GetOrCreateInstance();
    }
    ~CityMapContentTest() override
    {
        // The profile is released first, while messages, settings and the runtime still exist. The
        // runtime is a member and is destroyed after this body has run.
        Profile.reset();
        Game::Messages::Deinitialize();
        SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    // Starts the load and then drives the frames itself. The limit is 300 ticks of 1/60 s, or 5 s
    // of simulated time; after that it records a failure and returns null, so callers must check
    // the pointer before using it.
    Game::MapScene* LoadMap(DailyMissionSettings* daily, MissionSettings* previous, bool success,
                            bool transitionAd)
    {
        Manager->LoadScene(SettingsManager::GetSettings<MissionSettings>(MissionSettings::CityMap), nullptr,
                           false, Profile.get(), daily, previous, success, transitionAd);
        for (int i = 0; i < 300; ++i)
        {
            Runtime.Tick(1.0f / 60);
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            // The scene may be active before loading has ended, so the name alone is not enough
            // and the loading screen has to be done too.
            if (!active || active->Name() != "CityMap" || Manager->LoadingScreen()->IsLoading()) continue;
            Engine::SceneObject* root = active->FindRoot("CityMap");
            auto* map = root ? root->GetComponent<Game::MapScene>() : nullptr;
            // The component can exist before its start has run. Waiting for IsStarted() keeps
            // callers from seeing half-initialised controllers.
            if (map && map->IsStarted()) return map;
        }
        ADD_FAILURE() << "the city map never started";
        return nullptr;
    }

    TestSupport::DeviceFixture Device;
    TempFolder Data;
    Engine::Runtime Runtime;
    std::unique_ptr<Game::User::User> Profile;
    Game::SceneManager* Manager = nullptr;

private:
    std::string m_PreviousRoot;
};

TEST_F(CityMapContentTest, TheMapSceneComesUpWithEveryPieceAndTheScreenReadsTheReturn)
{
    // The level is set before loading, because the map's props are shown or hidden according to it
    // when the scene comes up.
    Engine::QualitySettings::SetQualityLevel(1, true);
    auto* daily = SettingsManager::GetSettings<DailyMissionSettings>("DailyMission.NightDocks");
    ASSERT_NE(daily, nullptr);
    auto* docks = SettingsManager::GetSettings<MissionSettings>(daily->MissionID());
    ASSERT_NE(docks, nullptr);

    // A won mission together with its daily mission is the combination that leads to a payment on
    // entry.
    Game::MapScene* map = LoadMap(daily, docks, true, true);
    ASSERT_NE(map, nullptr);
    Engine::SceneObject* root = map->GetSceneObject();
    EXPECT_NE(map->MapController(), nullptr);
    EXPECT_NE(map->CameraController(), nullptr);
    EXPECT_NE(map->InputController(), nullptr);
    ASSERT_NE(map->AudioManager(), nullptr);
    EXPECT_TRUE(map->AudioManager()->IsInitialized());
    ASSERT_NE(map->HUDMapControl(), nullptr);
    EXPECT_TRUE(map->HUDMapControl()->GetSceneObject()->ActiveSelf()) << "shown at start";

    auto* screen = root->GetComponentInChildren<Game::GUI::MapScreen>(true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->PreviousMissionSettings(), docks);
    EXPECT_TRUE(screen->PreviousMissionSuccess());
    EXPECT_TRUE(screen->ShowTransitionAd());
    EXPECT_EQ(screen->DailyMissionSettings(), daily);
    EXPECT_EQ(map->DailyMissionManager().ClaimedDailyMission(), daily) << "the won daily mission is paid";
    // Counts the rewards the profile now holds some of. Matching the full number means none was
    // skipped; the amounts themselves are not compared.
    int rewarded = 0;
    for (const auto& reward : daily->Rewards())
        rewarded += Profile->Inventory().GetAmount(reward.ID()) > 0 ? 1 : 0;
    EXPECT_EQ(rewarded, static_cast<int>(daily->Rewards().size()));

    Engine::SceneObject* skyline = root->FindChild("Skyline");
    ASSERT_NE(skyline, nullptr);
    EXPECT_FALSE(skyline->ActiveSelf()) << "a High prop is hidden at Medium";
    // The quality setting itself is left alone: the prop follows the level carried by the message,
    // and does so within the call, without another tick.
    Game::Messages::Send(Game::MessageID::Options::QualityChanged, nullptr, Game::EQualityLevel::High);
    EXPECT_TRUE(skyline->ActiveSelf());
}

TEST_F(CityMapContentTest, TheMapAsksYesOrNoThroughItsDialog)
{
    // Entering without a mission, a daily mission or a success is valid too and still brings up
    // the complete map.
    Game::MapScene* map = LoadMap(nullptr, nullptr, false, false);
    ASSERT_NE(map, nullptr);
    auto* frontend = map->GetSceneObject()->GetComponentInChildren<Game::GUI::Frontend>(true);
    ASSERT_NE(frontend, nullptr);
    using Decision = Game::GUI::YesNoView::EDecision;
    // Cancel counts as Reject, so calling code has two answers to handle once the dialog has
    // closed.
    for (const auto& [button, expected] : {std::pair{"ButtonAccept", Decision::Accept},
                                           std::pair{"ButtonReject", Decision::Reject},
                                           std::pair{"ButtonCancel", Decision::Reject}})
    {
        SCOPED_TRACE(button);
        auto* view = frontend->ShowDialog<Game::GUI::YesNoView>();
        ASSERT_NE(view, nullptr) << "the city map holds the dialog";
        // The literal \n in the title is turned into a line feed and a carriage return, as label
        // texts are.
        view->Configure("Practice\\nmode?", "No rewards");
        EXPECT_EQ(view->Title(), "Practice\n\rmode?");
        // The decision must be None on each opening, so that an answer from the previous round is
        // not taken for a new one.
        EXPECT_EQ(view->Decision(), Decision::None);
        Engine::SceneObject* child = view->GetSceneObject()->FindChild(button);
        ASSERT_NE(child, nullptr);
        // Pressing settles the decision and closes the dialog at once; no frame has to pass in
        // between.
        child->GetComponent<Engine::UI::Button>()->Press();
        EXPECT_EQ(view->Decision(), expected);
        EXPECT_FALSE(view->IsOpened());
    }
}

} // namespace
