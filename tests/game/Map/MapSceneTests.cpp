/*
 * Runs the city map's root through scene loads and checks what it hands on and settles: the record
 * a mission receives, the daily reward on the way back, and the restocking and wiring done before
 * the HUD shows. Scenes are built in code: the map scene gets its map, camera and input
 * components, while a mission scene gets only a root that keeps its record. A load is requested
 * from the scene manager or from the map itself, and the runtime is then ticked until loading
 * ends. Profile, settings and scene manager last for a whole test, so a reward claimed in one load
 * still counts in the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/GUI/HUDMapControl.h"
#include "game/Input/InputController.h"
#include "game/Map/MapCameraController.h"
#include "game/Map/MapController.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/GameSettings.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/HistoryUserData.h"
#include "game/User/InventoryUserData.h"
#include "tests/game/User/ProfileFixture.h"

using Game::MapScene;
using Game::Settings::DailyMissionSettings;
using Game::Settings::EDifficulty;
using Game::Settings::MissionSettings;

namespace
{

/// A mission's root that only keeps the record it was loaded with.
class RecordingRoot : public Game::BaseBehaviour, public Game::IScene
{
public:
    bool IsReady() const override { return m_IsInitialized; }
    const Game::SceneData* Data() const override { return &Record; }
    Game::InputModule::InputController* InputController() const override { return nullptr; }
    void Initialize(const Game::SceneData* data) override
    {
        // Copied by value, so the test can read the record without depending on how long the
        // caller's data lives. Without data the root still becomes ready, with an empty record.
        if (data) Record = *data;
        m_IsInitialized = true;
    }
    void Deinitialize() override {}
    void Start() override { IsStarted = true; }

    Game::SceneData Record;
    bool IsStarted = false;

private:
    bool m_IsInitialized = false;
};

/// The map HUD, noting whether the consumables were restocked when it was shown.
class RecordingHUD : public Game::GUI::HUDMapControl
{
public:
    // Looks at the first gadget slot at the moment of showing, right after the base class has run.
    // A restock that came later would leave the flag false, which is how the test checks the
    // order.
    void OnShow() override
    {
        HUDMapControl::OnShow();
        ++Shown;
        auto* profile = Profile();
        RestockedWhenShown = profile && !profile->Equipment().Gadgets().Slots[0].IsEmpty();
    }
    // Must be set before the HUD is shown, since calling an empty std::function throws. Build sets
    // it while the HUD is still inactive.
    std::function<Game::User::User*()> Profile;
    int Shown = 0;
    bool RestockedWhenShown = false;
};

// Sets up two missions, the map and one daily mission for Docks, and registers a scene source that
// builds their scenes on demand.
class MapSceneTest : public ProfileTest::ProfileFixture
{
protected:
    MapSceneTest()
    {
        for (auto [id, difficulty] :
             {std::pair{"Docks", EDifficulty::Hard}, std::pair{"Bank", EDifficulty::Normal}})
        {
            auto& mission = Content.Add<MissionSettings>("Mission", id);
            // Scene and id are the same word for each mission, and StartFromMap relies on that
            // when it waits for a scene by the mission's id.
            mission.Scene = id;
            mission.Difficulty = difficulty;
        }
        Content.Add<MissionSettings>("Mission", "CityMap").Scene = "CityMap";
        auto& daily = Content.Add<DailyMissionSettings>("DailyMission", "NightDocks");
        daily.m_MissionID = "Mission.Docks";
        daily.m_Rewards.push_back({"Resource.Gems", 5});
        // Each difficulty the missions use needs an entry here, or looking up its settings for the
        // record would find nothing.
        for (EDifficulty d : {EDifficulty::Practice, EDifficulty::Normal, EDifficulty::Hard})
        {
            Game::Settings::DifficultySettings settings;
            settings.Type = d;
            Content.GameAsset().Dificulties.push_back(settings);
        }
        // The first function says which scene names this source answers for, the second fills the
        // new scene. Both have to be in place before the first load.
        Runtime.Scenes().AddSource(
            {[](std::string_view name) { return name == "CityMap" || name == "Docks" || name == "Bank"; },
             [this](std::string_view name, Engine::Scene& scene) { return Build(name, scene); }});
        Runtime.Scenes().SetActiveScene(Runtime.Scenes().CreateScene("Boot"));
        // Created after the records are filed, because creating a profile loads the catalogue.
        Profile = std::make_unique<Game::User::User>();
        Manager = Game::SceneManager::GetOrCreateInstance();
    }
    ~MapSceneTest() override { Game::Settings::SettingsManager::Shutdown(); }

    // Names the root object after the scene, because the loading helpers look the root up by that
    // name.
    bool Build(std::string_view name, Engine::Scene& scene)
    {
        Engine::SceneObject* root = scene.CreateObject(std::string(name));
        if (name != "CityMap")
        {
            root->AddComponent<RecordingRoot>();
            return true;
        }
        root->AddComponent<MapScene>();
        root->CreateChild("Map")->AddComponent<Game::Gameplay::MapController>();
        root->CreateChild("MapCamera")->AddComponent<Game::Gameplay::MapCameraController>();
        root->CreateChild("Input")->AddComponent<Game::InputModule::InputController>();
        Engine::SceneObject* hud = root->CreateChild("HUDMap");
        // Switched off before the component is added, so the HUD starts out hidden and the map has
        // to find it while inactive.
        hud->SetActive(false);
        auto* recording = hud->AddComponent<RecordingHUD>();
        // Asks for the profile at each call and so does not hold on to a pointer taken when the
        // scene was built.
        recording->Profile = [this] { return Profile.get(); };
        return true;
    }
    static MissionSettings* Mission(const std::string& id)
    {
        return Game::Settings::SettingsManager::GetSettings<MissionSettings>("Mission." + id);
    }
    /// Loads a scene through the scene manager and runs until its root has started.
    template <class Root>
    Root* Load(MissionSettings* mission, DailyMissionSettings* daily = nullptr,
               MissionSettings* previous = nullptr, bool success = false)
    {
        Manager->LoadScene(mission, nullptr, false, Profile.get(), daily, previous, success, false);
        // Gives up after 300 frames, which is 5 seconds of game time.
        for (int i = 0; i < 300; ++i)
        {
            Runtime.Tick(1.0f / 60);
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            // The previous scene can stay active for some frames, and the new one can be active
            // while the loading screen is still working. Both have to be over before the root is
            // looked at.
            if (!active || active->Name() != mission->Scene || Manager->LoadingScreen()->IsLoading())
                continue;
            auto* root = active->FindRoot(mission->Scene)->GetComponent<Root>();
            // Started is a method on the map's root and a field on the recording one, so only the
            // matching branch may be compiled. The root is checked once, in the first frame after
            // loading: one that has not started by then gives null.
            if constexpr (std::is_same_v<Root, MapScene>)
                return root->IsStarted() ? root : nullptr;
            else
                return root->IsStarted ? root : nullptr;
        }
        ADD_FAILURE() << "scene " << mission->Scene << " never started";
        return nullptr;
    }
    // Starts the mission through the map and not through the scene manager, so the record found in
    // the new scene is the one the map put together.
    RecordingRoot* StartFromMap(MapScene* map, const std::string& id, bool practice)
    {
        map->StartMission(Mission(id), practice);
        for (int i = 0; i < 300; ++i)
        {
            Runtime.Tick(1.0f / 60);
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            if (active && active->Name() == id && !Manager->LoadingScreen()->IsLoading())
                return active->FindRoot(id)->GetComponent<RecordingRoot>();
        }
        ADD_FAILURE() << "mission " << id << " never loaded";
        return nullptr;
    }

    // The bare scene manager of this content says it has no template.
    TestSupport::LogCapture Log;
    std::unique_ptr<Game::User::User> Profile;
    Game::SceneManager* Manager = nullptr;
};

// Checks each field of the record for three starts. The daily mission goes along only when the
// chosen mission is today's and practice is off; the first row fails on practice, the third on the
// mission.
TEST_F(MapSceneTest, StartMissionPassesDifficultyPracticeAndTheDailyMission)
{
    struct Case
    {
        const char* name;
        const char* mission;
        bool practice;
        bool daily;
    };
    const Case cases[] = {
        {"today's daily mission in practice", "Docks", true, false},
        {"today's daily mission", "Docks", false, true},
        {"another mission", "Bank", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row comes back to a newly loaded map. No win is reported on the way, so the daily
        // mission is still open for the next row.
        MapScene* map = Load<MapScene>(Mission("CityMap"));
        ASSERT_NE(map, nullptr);
        DailyMissionSettings* today = map->DailyMission();
        ASSERT_NE(today, nullptr);
        ASSERT_EQ(today->MissionID(), "Mission.Docks");
        RecordingRoot* mission = StartFromMap(map, c.mission, c.practice);
        ASSERT_NE(mission, nullptr);
        const Game::SceneData& record = mission->Record;
        EXPECT_EQ(record.Settings(), Mission(c.mission));
        EXPECT_EQ(record.Difficulty(), Game::Settings::SettingsManager::GameSettings()->GetDificultySettings(
                                           Mission(c.mission)->Difficulty));
        ASSERT_NE(record.Difficulty(), nullptr);
        EXPECT_EQ(record.IsPracticeMode(), c.practice);
        EXPECT_EQ(record.DailyMissionSettings(), c.daily ? today : nullptr);
        // The map is itself a mission record, and it is the one named as previous.
        EXPECT_EQ(record.PreviousMissionSettings(), Mission("CityMap"));
        EXPECT_FALSE(record.PreviousMissionSuccess());
        EXPECT_FALSE(record.ShowTransitionAd());
        EXPECT_EQ(record.User(), Profile.get());
    }
}

TEST_F(MapSceneTest, AWonDailyMissionIsPaidOnceOnTheWayBack)
{
    MapScene* map = Load<MapScene>(Mission("CityMap"));
    ASSERT_NE(map, nullptr);
    RecordingRoot* mission = StartFromMap(map, "Docks", false);
    ASSERT_NE(mission, nullptr);
    DailyMissionSettings* daily = mission->Record.DailyMissionSettings();
    ASSERT_NE(daily, nullptr);

    // The mission root's finish hands the map this record after a win.
    map = Load<MapScene>(Mission("CityMap"), daily, Mission("Docks"), true);
    ASSERT_NE(map, nullptr);
    // The 5 gems are the daily mission's only reward in this content, and nothing else in the test
    // adds any.
    EXPECT_EQ(Profile->Inventory().GetAmount("Resource.Gems"), 5);
    EXPECT_EQ(map->DailyMissionManager().ClaimedDailyMission(), daily);
    // Once claimed, the daily mission is no longer offered, so the next start of Docks carries
    // none.
    EXPECT_EQ(map->DailyMission(), nullptr);

    mission = StartFromMap(map, "Docks", false);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->Record.DailyMissionSettings(), nullptr) << "the day has no daily mission left";
    // Another win of Docks, now without a daily mission as in the record above. A second payment
    // would bring the gems to 10.
    map = Load<MapScene>(Mission("CityMap"), nullptr, Mission("Docks"), true);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Profile->Inventory().GetAmount("Resource.Gems"), 5) << "paid once";
}

TEST_F(MapSceneTest, SetUpAndStartWireTheMapAndRestockBeforeTheHUDShows)
{
    // A gadget slot used up in the last mission, with more decoys in the inventory.
    Profile->Inventory().Add("Gadget.Decoy", 2);
    auto& slot = Profile->Equipment().Gadgets().Slots[0];
    // The slot is empty but remembers its last item, which tells the restock what to take from the
    // inventory.
    slot.LastItemID = "Gadget.Decoy";
    ASSERT_TRUE(slot.IsEmpty());

    MapScene* map = Load<MapScene>(Mission("CityMap"));
    ASSERT_NE(map, nullptr);
    auto* hud = dynamic_cast<RecordingHUD*>(map->HUDMapControl());
    ASSERT_NE(hud, nullptr) << "found although inactive";
    // Shown once, and RestockedWhenShown then proves that the slot was filled before that and not
    // after.
    EXPECT_EQ(hud->Shown, 1);
    EXPECT_TRUE(hud->RestockedWhenShown);
    ASSERT_NE(map->MapController(), nullptr);
    EXPECT_EQ(map->MapController()->Profile(), Profile.get());
    ASSERT_NE(map->CameraController(), nullptr);
    EXPECT_EQ(map->CameraController()->Map(), map->MapController());
    ASSERT_NE(map->InputController(), nullptr);
    EXPECT_EQ(map->CameraController()->Input(), map->InputController());
    EXPECT_EQ(map->AudioManager(), nullptr) << "a missing audio manager is skipped";

    Game::SceneData other;
    // This record has no user, so if the second call were applied the profile would disappear from
    // the map's data.
    map->Initialize(&other);
    EXPECT_EQ(map->Data()->User(), Profile.get()) << "a second Initialize does nothing";
    // One entry in the history: the repeated Initialize did not note the day's mission again.
    EXPECT_EQ(Profile->History().DailyMissions().size(), 1u);
}

// Drives a lone root by hand, without the scene manager, through Initialize, Start and
// Deinitialize in that order. None of the three may rely on a map, camera or HUD being there.
TEST_F(MapSceneTest, ARootWithoutMapCameraOrHUDStillComesUpAndGoesDown)
{
    Engine::Scene* scene = Runtime.Scenes().CreateScene("Bare");
    auto* map = scene->CreateObject("Bare")->AddComponent<MapScene>();
    Game::SceneData data;
    // The user is the only thing filled in; the record names neither a mission nor a previous one.
    data.SetUser(Profile.get());
    map->Initialize(&data);
    EXPECT_TRUE(map->IsReady());
    map->Start();
    map->Deinitialize();
    // The daily mission is chosen without any map object and can still be read after Deinitialize.
    EXPECT_NE(map->DailyMission(), nullptr);
}

} // namespace
