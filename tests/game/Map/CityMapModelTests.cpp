// The city map's model and camera on small fixtures: places and settings built in code and a profile
// filled by the test; mission states, when places become active, the kinds of place, and the camera's
// pan, sensitivity and post-processing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/ui/Camera.h"
#include "game/Input/InputController.h"
#include "game/Map/MapCameraController.h"
#include "game/Map/MapController.h"
#include "game/Map/MapItem.h"
#include "game/Map/SelectableArea.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/EQualityLevel.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/TestSupport.h"

namespace
{

using Game::Gameplay::MapItem;
using Game::Gameplay::MissionInfo;
using Game::Settings::MapItemSettings;
using Price = Game::Utils::Price;

// Shared ground for the model tests: content records, a data folder, a message system, a scene and
// a profile, all built fresh for each test. A test files its places first, then makes items for
// them, and initialises those either one by one or through the map controller. Wins and gems go
// straight into the profile, and the items are then asked what they made of them.
class CityMapModelTest : public ::testing::Test
{
protected:
    // The profile comes after the data path, the messages and the first records, because creating
    // it loads the catalogue. Whatever a test adds later reaches the catalogue only through the
    // reload in MakeItem.
    CityMapModelTest()
    {
        Engine::Device::SetDataPath(Data.Path.string());
        Game::Messages::Initialize();
        for (const char* id : {"Job1", "Job2", "Job3"})
            Content.Add<Game::Settings::MissionSettings>("Mission", id);
        Content.GameAsset().Social.LastMediaUpdate = "2024-01";
        Content.GameAsset().Player.LookTouch.Range = {1, 50};
        Content.GameAsset().Player.LookTouch.Default = 15;
        Profile = std::make_unique<Game::User::User>();
        Root = Scene->CreateObject("CityMap");
    }
    // The profile is destroyed by hand while the messages are still up. Left to the member's own
    // destructor, it would go only after this body, once they had been shut down.
    ~CityMapModelTest() override
    {
        Profile.reset();
        Game::Messages::Deinitialize();
    }

    // Files a place under its short id, while items ask for it with the "MapItem." prefix. Call it
    // before MakeItem, whose reload makes the record visible. The reference is to the stored
    // record, so a test can go on changing it.
    MapItemSettings& Place(const std::string& id, std::vector<MapItemSettings::MissionData> missions)
    {
        auto& settings = Content.Add<MapItemSettings>("MapItem", id);
        settings.m_MissionData = std::move(missions);
        return settings;
    }
    // Makes an item under the shared map object and gives it an id and a highlight, but does not
    // initialise it. The test does that itself or leaves it to the controller, so it can still
    // change the item or start capturing the log first.
    template <class T = MapItem> T* MakeItem(const std::string& name, const std::string& id)
    {
        // The profile loaded the catalogue: the records added since are filed again.
        Game::Settings::SettingsManager::Reload();
        Engine::SceneObject* o = Map()->CreateChild(name);
        T* item = o->AddComponent<T>();
        item->SetID(id);
        item->SetHighlight(o->CreateChild("Highlight"));
        return item;
    }
    // Created on first use and then kept, so the items and the controller share one object. The
    // controller gathers its places without being handed them, and a second map object would split
    // them up.
    Engine::SceneObject* Map()
    {
        if (!m_Map) m_Map = Root->CreateChild("Map");
        return m_Map;
    }
    // The default place is set only when the component is first added. Later calls return that
    // same controller, which lets a test initialise it twice and check that nothing is gathered
    // double.
    Game::Gameplay::MapController* Controller()
    {
        if (auto* c = Map()->GetComponent<Game::Gameplay::MapController>()) return c;
        auto* c = Map()->AddComponent<Game::Gameplay::MapController>();
        c->SetDefaultMapItem("MapItem.Home");
        return c;
    }
    // Takes the full id, such as "Mission.Job1", unlike the short ids the records are added with.
    void Win(const char* mission) { Profile->Missions().FinishMission(mission, true); }

    TestSupport::DeviceFixture Device;
    TempFolder Data;
    TestSupport::MemoryContent Content;
    Engine::Runtime Runtime;
    // Initialised from Runtime, so it has to stay declared below it: members are built in the
    // order of their declaration.
    Engine::Scene* Scene = Runtime.Scenes().CreateScene("CityMap");
    std::unique_ptr<Game::User::User> Profile;
    Engine::SceneObject* Root = nullptr;

private:
    Engine::SceneObject* m_Map = nullptr;
};

// Each row gets a place of its own with the same two missions: Job1, free and open, and Job3,
// which needs Job1 and Job2 and carries the row's price. Only the second mission's state is
// compared with the row.
TEST_F(CityMapModelTest, MissionStatesFollowTheProfile)
{
    const struct
    {
        const char* Name;
        const char* PriceResource;
        int PriceAmount;
        int GemsHeld; // -1: no entry of gems at all
        std::vector<std::string> Won;
        // Goes by the price and not by the requirements: with 4 gems held against a price of 5 it
        // is false, with 5 held it is true. A price of 0 gems still needs an entry of gems in the
        // inventory, while a price naming no resource needs none.
        bool CanUnlock;
        // Goes by the requirements and not by the price: one win out of two keeps the mission
        // locked, and both open it. A mission can therefore be affordable and locked at once, as
        // in the first row.
        bool Locked;
        // Stays true for a locked mission and ends only with a win of the mission itself. Hiding
        // locked ones is left to the item's HasNewMissions.
        bool New;
        bool Finished;
    } cases[] = {
        {"empty price", "", 0, -1, {}, true, true, true, false},
        {"amount 0 without an entry", "Resource.Gems", 0, -1, {}, false, true, true, false},
        {"amount 0 with an entry", "Resource.Gems", 0, 3, {}, true, true, true, false},
        {"5 gems, 4 held", "Resource.Gems", 5, 4, {}, false, true, true, false},
        {"5 gems, 5 held", "Resource.Gems", 5, 5, {}, true, true, true, false},
        {"one of two requirements won", "", 0, -1, {"Mission.Job1"}, true, true, true, false},
        {"both requirements won", "", 0, -1, {"Mission.Job1", "Mission.Job2"}, true, false, true, false},
        {"won itself", "", 0, -1, {"Mission.Job1", "Mission.Job2", "Mission.Job3"}, true, false, false, true},
    };
    // The catalogue loads on first use: every case's place is filed first.
    for (const auto& c : cases)
        Place("Case" + std::to_string(&c - cases),
              {{"Mission.Job1", {}, {}}, {"Mission.Job3", {"Mission.Job1", "Mission.Job2"}, Price{c.PriceResource, c.PriceAmount}}});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new profile for each row keeps the gems and wins of one row from counting in the next.
        Profile = std::make_unique<Game::User::User>();
        // The -1 rows skip the call altogether, since adding even an amount of 0 could leave an
        // entry behind and blur the difference under test.
        if (c.GemsHeld >= 0) Profile->Inventory().Add("Resource.Gems", c.GemsHeld);
        for (const std::string& won : c.Won)
            Win(won.c_str());
        // The distance from the start of the array is the row's index, so the fourth row gives
        // "Case3". This works only because c is a reference to the element; a copy would have an
        // unrelated address.
        const std::string id = "Case" + std::to_string(&c - cases);
        MapItem* item = MakeItem(id, "MapItem." + id);
        item->Initialize(Profile.get(), false);
        ASSERT_EQ(item->Missions().size(), 2u);
        const MissionInfo& info = item->Missions()[1];
        EXPECT_EQ(info.Index, 1);
        EXPECT_EQ(item->Missions()[0].Index, 0);
        EXPECT_EQ(info.Settings->GetFullID(), "Mission.Job3");
        EXPECT_EQ(info.CanUnlock, c.CanUnlock);
        EXPECT_EQ(info.IsLocked, c.Locked);
        EXPECT_EQ(info.IsNew, c.New);
        EXPECT_EQ(info.IsFinished, c.Finished);
    }
}

// Both places hold the same locked mission, so being the default place is all that sets Home
// apart. The test then follows Far from dark to lit, and on to a profile that would no longer
// light it.
TEST_F(CityMapModelTest, APlaceTurnsActiveOnceAMissionUnlocksAndNeverBack)
{
    Place("Home", {{"Mission.Job2", {"Mission.Job1"}, {}}});
    Place("Far", {{"Mission.Job2", {"Mission.Job1"}, {}}});
    MapItem* home = MakeItem("Home", "MapItem.Home");
    MapItem* far = MakeItem("Far", "MapItem.Far");
    Controller()->Initialize(Profile.get());
    EXPECT_TRUE(home->IsActive()) << "the default place";
    EXPECT_TRUE(home->Highlight()->ActiveSelf());
    EXPECT_FALSE(far->IsActive()) << "all its missions locked";
    EXPECT_FALSE(far->Highlight()->ActiveSelf());
    EXPECT_FALSE(far->HasNewMissions()) << "a locked mission is not offered as new";

    Win("Mission.Job1");
    // The win changes the profile alone. An item keeps the states it worked out at its last
    // refresh until something asks it to work them out again.
    EXPECT_FALSE(far->IsActive()) << "until the next refresh";
    // No call is made on the place itself: the message alone has to bring about the refresh.
    Game::Messages::Send(Game::MessageID::User::DataImported, nullptr, Profile.get());
    EXPECT_TRUE(far->IsActive());
    EXPECT_TRUE(far->Highlight()->ActiveSelf());
    EXPECT_FALSE(far->Missions()[0].IsLocked);
    EXPECT_TRUE(far->HasNewMissions());

    // A profile that has won nothing (a cloud copy, say) leaves the place lit.
    Profile->Missions().Clear();
    // The refresh locks the mission again but leaves the place active. The two are kept apart:
    // mission states follow the profile both ways, while activity only ever switches on.
    far->Refresh();
    EXPECT_TRUE(far->Missions()[0].IsLocked);
    EXPECT_TRUE(far->IsActive());
    Controller()->Initialize(Profile.get());
    EXPECT_EQ(Controller()->Items().size(), 2u) << "gathered once";
}

// Covers places without usable settings and the three special kinds, which become active with no
// mission at all. Home has a record here but no item, so the controller also has to cope with a
// default place that is not on the map.
TEST_F(CityMapModelTest, UnusedPlacesAreHiddenAndTheKindsOfPlaceAreActiveAtOnce)
{
    Place("Home", {});
    // Filed as Guns, then Hats, and asked for below in the opposite order, so the result shows
    // which of the two orders is kept.
    Content.Add<Game::Settings::VendorSettings>("Vendor", "Guns");
    Content.Add<Game::Settings::VendorSettings>("Vendor", "Hats");
    Content.Add<MapItemSettings>("MapItem", "Market");
    Content.Add<MapItemSettings>("MapItem", "Games");
    Content.Add<MapItemSettings>("MapItem", "News");
    MapItem* unused = MakeItem("Unused", "");
    // The id is well formed but no record was added for it, which is the case that gets logged.
    MapItem* stale = MakeItem("Stale", "MapItem.Gone");
    auto* market = MakeItem<Game::Gameplay::BlackMarketMapItem>("Market", "MapItem.Market");
    market->SetVendorsIds({"Vendor.Hats", "Vendor.Nowhere", "Vendor.Guns"});
    auto* games = MakeItem<Game::Gameplay::MoreGamesMapItem>("Games", "MapItem.Games");
    auto* news = MakeItem<Game::Gameplay::SocialMapItem>("News", "MapItem.News");
    // Has to exist before Initialize, because the missing settings are reported during that call.
    TestSupport::LogCapture log;
    Controller()->Initialize(Profile.get());
    EXPECT_FALSE(unused->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(unused->IsInitialized());
    EXPECT_FALSE(stale->GetSceneObject()->ActiveSelf()) << "no settings: treated as unused";
    EXPECT_TRUE(log.Contains("no map item settings 'MapItem.Gone'"));
    // The casts give the three pointers one common type, without which the braced list could not
    // be deduced for the loop.
    for (MapItem* item : {static_cast<MapItem*>(market), static_cast<MapItem*>(games), static_cast<MapItem*>(news)})
    {
        EXPECT_TRUE(item->IsActive()) << item->GetSceneObject()->Name();
        EXPECT_TRUE(item->Missions().empty());
    }
    // Three ids go in and two vendors come out: the unknown one is dropped without leaving a null,
    // and the others keep the order they were set in.
    ASSERT_EQ(market->Vendors().size(), 2u);
    EXPECT_EQ(market->Vendors()[0]->GetFullID(), "Vendor.Hats");
    EXPECT_EQ(market->Vendors()[1]->GetFullID(), "Vendor.Guns");
}

// The place has no missions, so its "new" state comes from comparing the stored version of the
// last visit with the settings' latest update, which the fixture sets to "2024-01".
TEST_F(CityMapModelTest, TheSocialPlaceIsNewUntilVisitedSinceTheLatestNews)
{
    Content.Add<MapItemSettings>("MapItem", "News");
    auto* news = MakeItem<Game::Gameplay::SocialMapItem>("News", "MapItem.News");
    news->Initialize(Profile.get(), false);
    for (const char* stored : {"", "2023-12"})
    {
        SCOPED_TRACE(stored);
        Game::UserSettings::SetVersionOfLastSocialMediaVisit(stored);
        EXPECT_TRUE(news->HasNewMissions());
    }
    news->Visit();
    // Read from the preferences by key, to show that the visit is stored there and not just
    // remembered by the item.
    EXPECT_EQ(Engine::Preferences::GetString("LastSocialMediaVisitVersion", ""), "2024-01");
    EXPECT_FALSE(news->HasNewMissions());
    // Changed in place, with neither a reload nor a refresh. The answer still turns, so
    // HasNewMissions reads the settings at each call and keeps no result from before.
    Content.GameAsset().Social.LastMediaUpdate = "2024-02";
    EXPECT_TRUE(news->HasNewMissions()) << "newer news";
}

// A mission id without a record must not flood the log, since a place is refreshed again and
// again. Initialize and Refresh both pass over the entry here and may report it once between them.
TEST_F(CityMapModelTest, AMissionWithoutSettingsIsReportedOnce)
{
    Place("Home", {{"Mission.Job1", {}, {}}, {"Mission.Missing", {}, {}}});
    MapItem* home = MakeItem("Home", "MapItem.Home");
    TestSupport::LogCapture log;
    home->Initialize(Profile.get(), false);
    home->Refresh();
    size_t reports = 0;
    // Counts lines that mention the id, so the wording of the message may change without breaking
    // the test.
    for (const std::string& line : log.Lines)
        if (line.find("Mission.Missing") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1u);
    // The entry stays in the list with null settings, so the positions still match the place's own
    // list. Code that walks the missions has to check Settings before using it.
    ASSERT_EQ(home->Missions().size(), 2u);
    EXPECT_EQ(home->Missions()[1].Settings, nullptr);
}

// Selecting the same area twice counts twice: repeats are not filtered out.
TEST_F(CityMapModelTest, ASelectableAreaReportsEachSelection)
{
    auto* area = Root->CreateChild("Area")->AddComponent<Game::Gameplay::SelectableArea>();
    int selected = 0;
    area->Selected = [&selected] { ++selected; };
    Engine::UI::BaseEventData e;
    area->OnSelect(e);
    area->OnSelect(e);
    EXPECT_EQ(selected, 2);
    area->Selected = nullptr;
    area->OnSelect(e);
    EXPECT_EQ(selected, 2) << "none set: nothing runs";
    // The area still remembers that it was selected after the callback has been removed.
    EXPECT_TRUE(area->HasSelection());
}

// Adds a camera rig, its lens with a post-processing layer, and an input controller to the model
// fixture. The camera is left uninitialised, because the stored sensitivity and the quality level
// are read in Initialize and each test sets them beforehand.
class MapCameraTest : public CityMapModelTest
{
protected:
    MapCameraTest()
    {
        Engine::SceneObject* rigObject = Root->CreateChild("MapCamera");
        Camera = rigObject->AddComponent<Game::Gameplay::MapCameraController>();
        Engine::SceneObject* lens = rigObject->CreateChild("Camera");
        lens->AddComponent<Engine::UI::Camera>();
        Layer = lens->AddComponent<Engine::PostProcessLayer>();
        Input = Root->CreateChild("Input")->AddComponent<Game::InputModule::InputController>();
    }
    // Runs n frames of 1/60 s each, the step on which the expected distances below are based.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(1.0f / 60);
    }
    Engine::Vector3 Rig() const { return Camera->CameraMover()->LocalPosition(); }

    Game::Gameplay::MapCameraController* Camera = nullptr;
    Engine::PostProcessLayer* Layer = nullptr;
    Game::InputModule::InputController* Input = nullptr;
};

// Initialises the camera with different stored values, then changes the sensitivity by message.
// The normalised value is the sensitivity divided by the range's upper end: 15 / 50 = 0.3. The
// lower end of 1 plays no part, as (15 - 1) / (50 - 1) would give about 0.286.
TEST_F(MapCameraTest, TheSensitivityComesFromThePreferencesOrTheSettings)
{
    const struct
    {
        const char* Name;
        // A stored 0 counts as nothing stored and falls back to the settings' default of 15.
        float Stored;
        float RangeMax;
        float Sensitivity;
        // With an upper end of 0 the result is 0 instead of a division by zero, while the
        // sensitivity itself stays as stored.
        float Normalized;
    } cases[] = {
        {"nothing stored", 0, 50, 15, 0.3f},
        {"stored 25", 25, 50, 25, 0.5f},
        {"no upper end", 10, 0, 10, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Camera->Deinitialize();
        // No row expects -1, so a matching value cannot be left over from the row before. The
        // preference is written after this reset, so the reset cannot disturb it.
        Camera->SetLookSensitivity(-1);
        Content.GameAsset().Player.LookTouch.Range.Max = c.RangeMax;
        Engine::Preferences::SetFloat("mapTouchLookSensitivity", c.Stored);
        Camera->Initialize(nullptr, Input);
        EXPECT_FLOAT_EQ(Camera->LookSensitivity(), c.Sensitivity);
        EXPECT_FLOAT_EQ(Camera->SensitivityNormalized(), c.Normalized);
        // Initialize also writes the chosen value back: after the first row the default of 15
        // stands in the preferences.
        EXPECT_FLOAT_EQ(Engine::Preferences::GetFloat("mapTouchLookSensitivity", -1), c.Sensitivity);
    }
    Content.GameAsset().Player.LookTouch.Range.Max = 50;
    Camera->Deinitialize();
    Camera->Initialize(nullptr, Input);
    // The f suffix matters, as std::any keeps the exact type and a plain 25.0 would travel as a
    // double.
    Game::Messages::Send(Game::MessageID::Options::LookSensitivityChanged, nullptr, std::any(25.0f));
    EXPECT_FLOAT_EQ(Camera->SensitivityNormalized(), 0.5f);
    EXPECT_FLOAT_EQ(Engine::Preferences::GetFloat("mapTouchLookSensitivity", -1), 25);
    Camera->Deinitialize();
    Game::Messages::Send(Game::MessageID::Options::LookSensitivityChanged, nullptr, std::any(40.0f));
    // The 40 sent after Deinitialize is ignored, so the 25 from the earlier message stands.
    EXPECT_FLOAT_EQ(Camera->LookSensitivity(), 25) << "no longer listening";
}

// Measures a single frame's step for three inputs, then runs the rig into its limits and finally
// pauses the game.
TEST_F(MapCameraTest, ThePadPansTheRigAgainstTheFingerWithinItsLimits)
{
    const struct
    {
        const char* Name;
        float Stored;
        Engine::Vector2 Move;
        // The step is minus the axis, times the frame time, times the normalised sensitivity: -100
        // / 60 * 0.3 = -0.5. A stored 1 would give 1 / 50 = 0.02, which is raised to the floor of
        // 0.2, for a step of about -0.333.
        float StepX;
        float StepZ;
    } cases[] = {
        {"to the right at 0.3", 0, {100, 0}, -0.5f, 0},
        {"up at 0.3", 0, {0, 60}, 0, -0.3f},
        {"at the 0.2 floor", 1, {100, 0}, -100.0f / 60 * 0.2f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Camera->Deinitialize();
        Camera->SetLookSensitivity(-1);
        Engine::Preferences::SetFloat("mapTouchLookSensitivity", c.Stored);
        Camera->CameraMover()->SetLocalPosition({0, 7, 0});
        Camera->Initialize(nullptr, Input);
        Engine::Input::SetAxis("Mouse X", c.Move.x);
        Engine::Input::SetAxis("Mouse Y", c.Move.y);
        Frames(3); // the smoothed frame time settles at 1/60 s
        // The settling frames have already moved the rig, so it is put back and exactly one step
        // is measured. The height of 7 shows that panning leaves y alone.
        Camera->CameraMover()->SetLocalPosition({0, 7, 0});
        Frames(1);
        EXPECT_NEAR(Rig().x, c.StepX, 1e-4f);
        EXPECT_NEAR(Rig().z, c.StepZ, 1e-4f);
        EXPECT_FLOAT_EQ(Rig().y, 7);
    }
    Engine::Input::SetAxis("Mouse X", 100);
    Engine::Input::SetAxis("Mouse Y", 0);
    Camera->Deinitialize();
    Camera->SetLookSensitivity(-1);
    Engine::Preferences::SetFloat("mapTouchLookSensitivity", 15);
    Camera->Initialize(nullptr, Input);
    Camera->CameraMover()->SetLocalPosition({0, 7, 0});
    // At 0.5 a frame, nine frames give -4.5 and the tenth reaches -5, where the rig stops.
    Frames(9);
    EXPECT_NEAR(Rig().x, -4.5f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(Rig().x, -5, 1e-3f) << "at the limit after 10 frames";
    Frames(5);
    EXPECT_FLOAT_EQ(Rig().x, -5);
    Engine::Input::SetAxis("Mouse X", -100);
    Engine::Input::SetAxis("Mouse Y", -1000);
    // More than enough for both limits: x needs 20 frames to cross from -5 to 5, and z gains 1000
    // / 60 * 0.3 = 5 a frame, past its limit of 3 at once.
    Frames(60);
    EXPECT_FLOAT_EQ(Rig().x, 5);
    EXPECT_FLOAT_EQ(Rig().z, 3);

    Engine::Time::SetTimeScale(0);
    Frames(2);
    const Engine::Vector3 paused = Rig();
    // The rig rests at x = 5 and this input pushes it the other way, so any movement during the
    // pause would show.
    Engine::Input::SetAxis("Mouse X", 100);
    Frames(10);
    EXPECT_EQ(Rig(), paused) << "nothing moves while paused";
    // The time scale and the axes are set through static calls and not on this fixture's objects,
    // so they are put back before the test ends.
    Engine::Time::SetTimeScale(1);
    Engine::Input::ClearAxis("Mouse X");
    Engine::Input::ClearAxis("Mouse Y");
}

TEST_F(MapCameraTest, PostProcessingRunsOnlyAtUltra)
{
    // Set before Initialize, so the first check covers the level found at start-up and the loop
    // covers changes sent by message.
    Engine::QualitySettings::SetQualityLevel(static_cast<int>(Game::EQualityLevel::Ultra));
    Camera->Initialize(nullptr, Input);
    EXPECT_TRUE(Layer->IsOn());
    const struct
    {
        Game::EQualityLevel Level;
        bool On;
    } cases[] = {{Game::EQualityLevel::High, false}, {Game::EQualityLevel::Ultra, true}, {Game::EQualityLevel::Low, false}};
    for (const auto& c : cases)
    {
        // The loop never sets the engine's own level; the new one travels in the message. The
        // order off, on, off makes every row a real change.
        Game::Messages::Send(Game::MessageID::Options::QualityChanged, nullptr, std::any(c.Level));
        EXPECT_EQ(Layer->IsOn(), c.On) << static_cast<int>(c.Level);
    }
}

} // namespace
