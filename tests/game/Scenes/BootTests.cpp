/*
 * Boots the whole game from its start scene as a device would and follows it through the dialogs
 * into the tutorial, the city map or a daily mission. The fixture owns a temporary data folder, a
 * runtime and local services, and clears the game's process-wide state around each boot. A test
 * first prepares the device facts, settings or saved profile, then calls Boot, and from there
 * advances the game by ticking until a condition holds. Loading and service answers take several
 * frames, so results are polled and not expected at once. The checks read the stored settings, the
 * services, the running scene and the profile.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/AnalyticsConsentView.h"
#include "game/GUI/Views/LegalView.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Saves/LocalSaveManager.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/PlaceholderScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/TestSupport.h"

using Game::UserSettings;

namespace
{

/// A fresh process booting from the content's start scene, with the local services and a data folder.
class BootTest : public ::testing::Test
{
protected:
    BootTest()
    {
        // Seeded as the host seeds a run: today's daily mission is drawn from the generator, which the
        // tests run before would otherwise have moved on.
        Engine::Random::InitState(1);
        // The content root is shared by the process, so the previous one is kept and restored for
        // the tests that run later.
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Device::SetDataPath(Data.Path.string());
        // Earlier tests in the same process may have left managers or a profile behind, and a boot
        // has to begin without them.
        ResetProcess();
    }
    ~BootTest() override
    {
        // The services were built on the runtime and go first. The shared managers are released
        // after both, when no scene is running that could still use them.
        Services.reset();
        Runtime.reset();
        ResetProcess();
        // The start scene switches the game's lines off for the process.
        Game::GameLog::SetEnabled(true);
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }
    // Clears the state that lives outside the runtime and so survives its destruction. Besides the
    // constructor and destructor, a test that boots several times calls it between two launches.
    static void ResetProcess()
    {
        Game::StartScene::ReleaseProfile();
        Game::Marketing::AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        Game::Marketing::ServiceSettings::Reset();
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
        Game::Localization::LocalizationManager::Shutdown();
        Game::AndroidUtils::ResetCache();
        // Drops a loader that a test has installed, so the next boot reads its settings in the
        // normal way.
        Game::Settings::SettingsManager::SetAssetLoader({});
        Game::FatalFault::Clear();
    }
    // Has to be called before Boot, because start-up decides from these facts whether Low is
    // stored at once or the device is measured.
    void SetDevice(int api, int memory)
    {
        Engine::DeviceFacts facts;
        facts.ApiLevel = api;
        facts.SystemMemoryMB = memory;
        Engine::Device::SetFacts(facts);
    }
    // The runtime comes first since the services take a reference to it, and the scene files are
    // installed before the first scene is requested. The load is asynchronous, so after Boot the
    // start scene still needs ticks to appear.
    void Boot()
    {
        Runtime = std::make_unique<Engine::Runtime>();
        Services = std::make_unique<Engine::LocalServices>(*Runtime, Data.Path, Data.Path / "cloud");
        // 0.05 seconds is about three frames at 60 a second, so the game has to cope with answers
        // that come later than the request.
        Services->SetLatency(0.05f);
        Engine::SceneFiles::Install(Runtime->Scenes());
        Runtime->Scenes().LoadSceneAsync("Start");
    }
    // Tests the condition before each tick and once more after the last, so a condition met by the
    // final frame still counts. The default of 600 frames is ten seconds of game time. With a
    // condition that is always false it simply runs the given number of frames, and the tests use
    // it that way to let time pass.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (done()) return true;
            Runtime->Tick(1.0f / 60.0f);
        }
        return done();
    }
    // Gives null as long as the start scene or its canvas does not exist, so it can be polled from
    // the first frame on.
    Game::GUI::Frontend* Frontend() const
    {
        Engine::Scene* start = Runtime->Scenes().GetSceneByName("Start");
        Engine::SceneObject* canvas = start ? start->FindByPath("StartScene/Canvas") : nullptr;
        return canvas ? canvas->GetComponent<Game::GUI::Frontend>() : nullptr;
    }
    // A view that cannot be found counts as closed, which lets a test wait for a dialog before the
    // scene is loaded.
    template <class V> bool IsOpen() const
    {
        Game::GUI::Frontend* frontend = Frontend();
        V* view = frontend ? frontend->GetView<V>() : nullptr;
        return view && view->IsOpened();
    }
    // Needs the start scene to be loaded, so the callers wait for the dialog first. The assertion
    // leaves this helper and not the test that called it.
    void Press(const std::string& path)
    {
        Engine::SceneObject* o = Runtime->Scenes().GetSceneByName("Start")->FindByPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Engine::UI::Button>()->Press();
    }
    /// The scene's root once started: a stand-in root, the map root, or a mission root whose mission runs.
    Game::IScene* Started(const std::string& scene) const
    {
        // The name is compared first because the previous scene stays active during a load. The
        // root object is expected to carry the same name as its scene.
        Engine::Scene* active = Runtime->Scenes().ActiveScene();
        if (!active || active->Name() != scene) return nullptr;
        Engine::SceneObject* root = active->FindRoot(scene);
        if (!root) return nullptr;
        if (auto* map = root->GetComponent<Game::MapScene>()) return map->IsStarted() ? map : nullptr;
        if (auto* placeholder = root->GetComponent<Game::PlaceholderScene>())
            return placeholder->IsStarted() ? placeholder : nullptr;
        // A loaded mission root is not enough: null is returned until its mission runs, so a test
        // that waits for this can use the director at once.
        auto* mission = root->GetComponent<Game::GameScene>();
        return mission && mission->IsMissionRunning() ? mission : nullptr;
    }
    /// Accepts the terms and answers the consent dialog.
    void AnswerDialogs(bool allowAnalytics)
    {
        // The dialogs come one after the other. The consent dialog must stay closed while the
        // terms are open, and ten idle frames show that the terms do not go away without an
        // answer.
        ASSERT_TRUE(RunUntil([this] { return IsOpen<Game::GUI::LegalView>(); }));
        EXPECT_FALSE(IsOpen<Game::GUI::AnalyticsConsentView>());
        RunUntil([] { return false; }, 10);
        EXPECT_TRUE(IsOpen<Game::GUI::LegalView>()) << "start-up waits for the terms";
        Press("StartScene/Canvas/LegalView/ButtonAccept");
        ASSERT_TRUE(RunUntil([this] { return IsOpen<Game::GUI::AnalyticsConsentView>(); }));
        Press(allowAnalytics ? "StartScene/Canvas/AnalyticsConsentView/ButtonAccept"
                             : "StartScene/Canvas/AnalyticsConsentView/ButtonReject");
    }

    // The order of these members matters, since they are destroyed in reverse: the services go
    // before the runtime they refer to, and the data folder outlives both.
    TestSupport::DeviceFixture Device;
    TempFolder Data;
    std::unique_ptr<Engine::Runtime> Runtime;
    std::unique_ptr<Engine::LocalServices> Services;
    std::string m_PreviousRoot;
};

TEST_F(BootTest, FirstLaunchAsksBothQuestionsThenLoadsTheTutorial)
{
    // Both values are above the limits for old and small devices, so this launch takes the path on
    // which the quality is measured.
    SetDevice(33, 4000);
    Boot();
    AnswerDialogs(false);
    ASSERT_TRUE(RunUntil([this] { return Started("Tutorial") != nullptr; }));
    EXPECT_EQ(Engine::Preferences::GetInt("IsLegalAccepted"), 1);
    EXPECT_TRUE(UserSettings::GetWasAnalyticsOffered());
    EXPECT_FALSE(UserSettings::IsAnalyticsEnabled());
    // The refusal has to reach the analytics service itself and not just the stored setting.
    EXPECT_FALSE(Services->Analytics().IsEventSubmissionEnabled());
    EXPECT_TRUE(Services->Online().IsStarted());
    EXPECT_EQ(Services->Adverts().GameId(), "5184327");
    EXPECT_EQ(Engine::Screen::TargetFrameRate(), 60);
    EXPECT_EQ(Engine::Screen::SleepTimeout(), Engine::Screen::NEVER_SLEEP);
    EXPECT_EQ(UserSettings::GetQualityLevel(), 2)
        << "a new device with enough memory is measured while the tutorial waits to start";
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);

    Game::IScene* tutorial = Started("Tutorial");
    ASSERT_NE(tutorial->Data(), nullptr);
    // The mission works on the same profile object that the start scene loaded, not on a copy, so
    // progress made in it reaches the profile that is saved.
    EXPECT_EQ(tutorial->Data()->User(), Game::StartScene::Profile());
    EXPECT_EQ(tutorial->Data()->PreviousMissionSettings(), nullptr);
    EXPECT_TRUE(Game::Messages::IsInitialized());
}

TEST_F(BootTest, OldOrLowMemoryDevicesStoreLowQuality)
{
    // The pairs sit on both sides of each limit while the other value is high enough. API level 24
    // stores Low and 25 is measured; 1999 MB stores Low and 2000 is measured.
    const struct
    {
        int Api;
        int Memory;
        int Stored;
    } cases[] = {{24, 4000, 0}, {25, 4000, 2}, {33, 1999, 0}, {33, 2000, 2}};
    // Old or small devices store Low at once; the others are measured by the tutorial, at 60 frames a
    // second here.
    for (const auto& c : cases)
    {
        // Ends the previous launch in the same order as the destructor does. The preferences are
        // closed before the settings for the next launch are written.
        Services.reset();
        Runtime.reset();
        ResetProcess();
        Engine::Preferences::Close();
        // With both questions already answered no dialog opens, so the boot reaches the tutorial
        // without a button press.
        UserSettings::SetIsLegalAccepted();
        UserSettings::SetAnalyticsOffered();
        SetDevice(c.Api, c.Memory);
        Boot();
        ASSERT_TRUE(RunUntil([this] { return Started("Tutorial") != nullptr; })) << c.Api;
        EXPECT_EQ(UserSettings::GetQualityLevel(), c.Stored) << c.Api << " " << c.Memory;
    }
}

TEST_F(BootTest, LaterLaunchShowsNoDialogAndAWonTutorialGoesToTheMap)
{
    UserSettings::SetIsLegalAccepted();
    UserSettings::SetAnalyticsOffered();
    UserSettings::EnableAnalytics(true);
    UserSettings::SetQualityLevel(2);
    {
        // The profile is written under a runtime of its own, and the block ends both before Boot
        // creates the real one. The boot then finds a finished tutorial in the saved file, as
        // after an earlier session.
        Engine::Runtime writer;
        Game::User::User profile;
        profile.Missions().FinishMission("Mission.Tutorial", true);
        profile.Save(true);
    }
    Boot();
    bool dialog = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // The result is collected over all frames, because a dialog that opened briefly and
            // closed again would be missed by a check at the end.
            dialog = dialog || IsOpen<Game::GUI::LegalView>() || IsOpen<Game::GUI::AnalyticsConsentView>();
            return Started("CityMap") != nullptr;
        }));
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(Services->Analytics().IsEventSubmissionEnabled());
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2)
        << "a stored level is applied, not measured again";
    EXPECT_EQ(UserSettings::GetQualityLevel(), 2);

    // The map picked today's daily mission and the profile file holds its record.
    const auto* map = dynamic_cast<const Game::MapScene*>(Started("CityMap"));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->DailyMission(), nullptr);
    // Half a second of frames gives the game time to write the profile before the file is read.
    RunUntil([] { return false; }, 30);
    std::string json = Game::LocalSaveManager().LoadData((Data.Path / "user.dat").string());
    // The id is searched together with its quotes, so a longer id that merely contains it does not
    // match.
    EXPECT_NE(json.find("\"" + map->DailyMission()->ID() + "\""), std::string::npos) << json;
}

TEST_F(BootTest, MissingMissionSettingsAreAFatalFaultAfterTheDialogs)
{
    using Game::Settings::SettingsManager;
    // Hides the mission category alone and loads the rest as usual, so the fault can be traced to
    // the missing missions. It is installed after the constructor's reset, which would have
    // removed it, and before Boot.
    SettingsManager::SetAssetLoader(
        [](const std::string& path) -> std::shared_ptr<Game::Settings::SettingsAsset>
        {
            if (path == SettingsManager::GetCategoryPath("Mission")) return nullptr;
            return Engine::LoadAsset<Game::Settings::SettingsAsset>(path);
        });
    TestSupport::LogCapture log;
    Boot();
    AnswerDialogs(true);
    ASSERT_TRUE(RunUntil([] { return Game::FatalFault::Raised(); }));
    EXPECT_EQ(Game::FatalFault::Message(), "StartScene: no mission settings 'Mission.Tutorial'");
    // A scene load that was still started after the fault would show within these frames as a
    // change of the active scene.
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(Runtime->Scenes().ActiveScene()->Name(), "Start") << "no scene is loaded after the fault";
}

// Follows one daily mission through its whole course: picked by the map, played, finished, and
// paid on the return to the map. The balance is compared before the mission, after the return and
// a second later.
TEST_F(BootTest, TodaysDailyMissionIsPlayedFromTheMapAndPaidOnce)
{
    UserSettings::SetIsLegalAccepted();
    UserSettings::SetAnalyticsOffered();
    UserSettings::SetQualityLevel(2);
    {
        Engine::Runtime writer;
        Game::User::User profile;
        profile.Missions().FinishMission("Mission.Tutorial", true);
        profile.Save(true);
    }
    Boot();
    ASSERT_TRUE(RunUntil([this] { return Started("CityMap") != nullptr; }));
    auto* map = dynamic_cast<Game::MapScene*>(Started("CityMap"));
    ASSERT_NE(map, nullptr);
    Game::Settings::DailyMissionSettings* daily = map->DailyMission();
    ASSERT_NE(daily, nullptr);
    auto* mission = Game::Settings::SettingsManager::GetSettings<Game::Settings::MissionSettings>(daily->MissionID());
    ASSERT_NE(mission, nullptr) << daily->MissionID();
    // The profile belongs to the start scene's static state and not to a scene that is unloaded,
    // so this pointer stays usable across the mission and the second map.
    Game::User::User* user = Game::StartScene::Profile();
    ASSERT_NE(user, nullptr);
    // Reads the balances in the order of the day's rewards, so an index means the same resource in
    // both snapshots and in the reward list.
    const auto amounts = [&]
    {
        std::vector<int> out;
        for (const auto& reward : daily->Rewards())
            out.push_back(user->Inventory().GetAmount(reward.ID()));
        return out;
    };
    const std::vector<int> before = amounts();

    // Every daily mission has a level to play.
    map->StartMission(mission, false);
    Game::Gameplay::GameplayDirector* director = nullptr;
    // The director exists before its game runs, so both are awaited. The limit is raised to 900
    // frames to leave more time for loading a full level.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            auto* scene = dynamic_cast<Game::GameScene*>(Started(mission->Scene));
            director = scene ? scene->GameplayDirector() : nullptr;
            return director && director->IsGameRunning();
        },
        900));
    Game::Gameplay::Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);
    Game::Settings::LootItem loot;
    // The highest price in the mission's loot range is used, so that one pickup can meet the
    // objective.
    loot.RealPrice = mission->LootPrice.Max;
    // The level's objective sequence starts its first step; then loot is taken as a pickup does it:
    // into the inventory, then the message.
    RunUntil([] { return false; }, 10);
    player->Inventory()->CollectLoot(&loot);
    Game::Messages::Send(Game::MessageID::Loot::Collected, player, &loot);
    EXPECT_GE(director->MissionStatistics().Progress, 1.0f)
        << "the level's earn-money objective reports the loot to the mission's analytics";
    ASSERT_TRUE(director->CanFinishGame());
    // The mission pays its loot as any mission does, on top of the day's rewards.
    const auto& bonuses = Game::Settings::SettingsManager::GameSettings()->Bonuses;
    // Calculated before the game is finished, while the player's inventory and the mission's
    // statistics are still there to be read.
    const int lootPay = Game::Utils::NumericUtils::CalculateLoot(
        player->Inventory()->LootValue(), bonuses.GetTrophyBonus(director->MissionStatistics().Attempts) + 100);
    director->FinishGame();
    auto* scene = dynamic_cast<Game::GameScene*>(Started(mission->Scene));
    ASSERT_NE(scene, nullptr);
    auto* completed = scene->Frontend()->GetView<Game::GUI::MissionCompletedView>();
    ASSERT_NE(completed, nullptr);
    // The completed view opens some frames after FinishGame, and the mission is left through the
    // view's own Finish, as a player would leave it.
    ASSERT_TRUE(RunUntil([&] { return completed->IsOpened(); }, 30));
    completed->Finish();

    ASSERT_TRUE(RunUntil([this] { return Started("CityMap") != nullptr; }, 900));
    // The first map was unloaded for the mission, so its pointer is stale and the new root has to
    // be fetched.
    map = dynamic_cast<Game::MapScene*>(Started("CityMap"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->DailyMissionManager().ClaimedDailyMission(), daily);
    EXPECT_EQ(map->DailyMission(), nullptr) << "the day has no second daily mission";
    const std::vector<int> after = amounts();
    // Money is the one resource that also receives the loot pay. If the day gave 500 money and the
    // loot paid 300, the balance would have to rise by 800, while another resource rises by
    // exactly its reward.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i] - before[i],
                  daily->Rewards()[i].Amount() +
                      (daily->Rewards()[i].ID() == Game::Settings::ResourceSettings::MoneyID ? lootPay : 0))
            << daily->Rewards()[i].ID();
    // A payment repeated by a later frame of the map would show up within this second.
    RunUntil([] { return false; }, 60);
    EXPECT_EQ(amounts(), after) << "paid once";
}

} // namespace
