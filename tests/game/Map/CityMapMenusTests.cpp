// The city map's menus on the game's own map scene, entered through the scene manager with a profile
// that won the tutorial and the docks and holds 12 gems: the markers over their places, what a tap on
// each opens, the player panel, the mission list of the old town, the unlock and pay dialogs and the
// missions the downtown still requires.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Controls/MapItemControl.h"
#include "game/GUI/Controls/MissionListItem.h"
#include "game/GUI/Controls/ResourcesControl.h"
#include "game/GUI/HUDMapControl.h"
#include "game/GUI/MapHUDControls.h"
#include "game/GUI/Views/BlackMarketView.h"
#include "game/GUI/Views/MapViews.h"
#include "game/GUI/Views/MissionSelectionView.h"
#include "game/GUI/Views/PayView.h"
#include "game/GUI/Views/RequiredMissionsView.h"
#include "game/GUI/Views/SocialViews.h"
#include "game/GUI/Views/UnlockMissionView.h"
#include "game/GUI/Views/YesNoView.h"
#include "game/Localization/LocalizedText.h"
#include "game/Map/MapCameraController.h"
#include "game/Map/MapController.h"
#include "game/Map/MapItem.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/TestSupport.h"

namespace
{

using namespace Game::GUI;
using Game::Gameplay::MapItem;
using Game::Settings::MissionSettings;
using Game::Settings::SettingsManager;

/// Records the messages the menus send.
class BusLog : public Engine::Object
{
public:
    // The bus is initialized here before subscribing, because the log may be built before or after
    // the map. The paying test builds it on a loaded map and still expects the markers to refresh,
    // so this call must leave existing subscriptions in place.
    BusLog()
    {
        Game::Messages::Initialize();
        Game::Messages::Subscribe(Game::MessageID::User::MissionsUnlocked, this, &BusLog::OnUnlocked);
    }
    // The subscription holds a raw pointer to this log, so it has to be removed before the log
    // goes. A log local to a test dies before the fixture's destructor closes the bus; the check
    // covers a bus that was already closed.
    ~BusLog() override
    {
        if (Game::Messages::IsInitialized())
            Game::Messages::Unsubscribe(Game::MessageID::User::MissionsUnlocked, this, &BusLog::OnUnlocked);
    }
    // One entry goes into each list per message, so the same index in Senders and Payloads
    // describes the same send.
    void OnUnlocked(Engine::Object* sender, const std::any& param)
    {
        Senders.push_back(sender);
        Payloads.push_back(Game::Messages::ParamObject<Game::User::User>(param));
    }
    std::vector<Engine::Object*> Senders;
    std::vector<Game::User::User*> Payloads;
};

// Each test gets its own runtime, profile and temporary folder. Map, UI and Markers stay null
// until LoadMap succeeds, so a test asserts LoadMap before it uses Tap, Open, Marker or Row.
class CityMapMenusTest : public ::testing::Test
{
protected:
    // The order matters: the content root is set before the audio manifest and the settings are
    // loaded, and the settings are initialized before the profile is given missions and items by
    // their ids.
    CityMapMenusTest()
    {
        // The content root is shared by the whole process, so the old one is kept for the
        // destructor to put back.
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        // The clips the host loads at start-up (the buy sound among them).
        Engine::AudioClips::Clear();
        TestSupport::LoadAudioManifest();
        // Files stored under the data path land in this fixture's own temporary folder instead of
        // a place shared between runs.
        Engine::Device::SetDataPath(Data.Path.string());
        // A set time keeps results that depend on the date the same on whatever day the tests run.
        Engine::Clock::SetUtcNow(Engine::DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
        // Several tests edit settings objects in place, for example mission lists and gear icons.
        // Shutting down before initializing makes this test start from freshly loaded settings
        // even if something earlier in the process left its own behind.
        SettingsManager::Shutdown();
        SettingsManager::Initialize();
        Engine::SceneFiles::Install(Runtime.Scenes());
        // Gives the runtime an active scene before the map exists. LoadMap looks for the name
        // CityMap, so this one is never mistaken for the map.
        Runtime.Scenes().SetActiveScene(Runtime.Scenes().CreateScene("Boot"));
        Game::Marketing::RateUsManager::SetIsSafeToDisplayRateUs(false);
        Profile = std::make_unique<Game::User::User>();
        // These two wins leave the museum as the next playable mission of the old town, with the
        // gallery locked behind it and Downtown still waiting for the museum.
        Profile->Missions().FinishMission("Mission.Tutorial", true);
        Profile->Missions().FinishMission("Mission.Docks", true);
        // The gallery's unlock costs 10 gems, so 12 pays for it once and leaves 2, which the
        // paying test checks.
        Profile->Inventory().Add("Resource.Gems", 12);
        Manager = Game::SceneManager::GetOrCreateInstance();
    }
    // This body runs before the members are destroyed, so the bus and the settings close while
    // Runtime and its scenes still exist. Objects in those scenes that unsubscribe on destruction
    // do so after the bus is gone. The profile is released first, while the settings it was filled
    // from are still loaded.
    ~CityMapMenusTest() override
    {
        Profile.reset();
        Game::Messages::Deinitialize();
        SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    // Fills Map, UI and Markers and returns true once the map has started, or records a failure
    // and returns false. It may be called again in one test: the three pointers then refer to the
    // new scene, and markers, rows or views kept from the earlier load belong to the old one.
    bool LoadMap()
    {
        // The map is loaded like a mission, through a MissionSettings entry of its own and with
        // the test's profile, so changes to the profile or the settings should be made before this
        // call if the map has to start with them.
        Manager->LoadScene(SettingsManager::GetSettings<MissionSettings>(MissionSettings::CityMap), nullptr, false,
                           Profile.get(), nullptr, SettingsManager::GetSettings<MissionSettings>("Mission.Docks"),
                           true, false);
        // At 1/60 second a frame, 300 frames give the load at most 5 simulated seconds.
        for (int i = 0; i < 300; ++i)
        {
            Step();
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            // On a repeated call the old map carries the same name, so the name alone can't tell
            // the two apart. Waiting until the loading screen is done keeps the old scene from
            // being picked up.
            if (!active || active->Name() != "CityMap" || Manager->LoadingScreen()->IsLoading()) continue;
            Engine::SceneObject* root = active->FindRoot("CityMap");
            Map = root ? root->GetComponent<Game::MapScene>() : nullptr;
            // Finding the component isn't enough: its start has to have run before the frontend
            // and the markers are taken from it.
            if (Map && Map->IsStarted())
            {
                UI = root->GetComponentInChildren<Frontend>(true);
                Markers = Map->HUDMapControl();
                // Tests begin with no view open, so whatever Open finds later was opened by the
                // test's own taps.
                UI->CloseAllViews();
                return UI && Markers;
            }
        }
        // An ASSERT macro can't be used in a function that returns a value, so the failure is
        // recorded here and callers stop by asserting the result.
        ADD_FAILURE() << "the city map never started";
        return false;
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(1.0f / 60);
    }
    // Null means that the view is closed as well as that there is none. Tests that need the view
    // even when it may be closed, such as the list after Play, ask UI->GetView instead.
    template <class V> V* Open() const
    {
        V* view = UI->GetView<V>();
        return view && view->IsOpened() ? view : nullptr;
    }
    // Places are matched by the name of the marker's scene object. The current Markers layer is
    // searched on each call, so the answer follows a new LoadMap, but the call can't be made once
    // that layer is destroyed.
    MapItemControl* Marker(const std::string& place) const
    {
        for (const auto& control : Markers->Controls())
            if (control && control->GetSceneObject()->Name() == place) return control.Get();
        return nullptr;
    }
    // Presses the button directly, with no screen position involved, so a tap can be made while a
    // dialog is open. A failed assertion leaves only this helper; the test itself goes on.
    void Tap(const std::string& place)
    {
        MapItemControl* marker = Marker(place);
        ASSERT_NE(marker, nullptr) << place;
        marker->Button()->Press();
    }
    // A null parent fails in the same way as a missing child, so the result of Open can be passed
    // straight in and a view that didn't open is reported with the button's name.
    static void Press(Engine::Component* under, const char* name)
    {
        Engine::SceneObject* o = under ? under->GetSceneObject()->FindDescendant(name) : nullptr;
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<Engine::UI::Button>()->Press();
    }
    // Counts hidden rows too, since the list keeps spare rows and hides them. Past the end it
    // returns null, which Shown treats as hidden.
    MissionListItem* Row(size_t i) const
    {
        const auto& rows = UI->GetView<MissionSelectionView>()->Controls();
        return i < rows.size() ? rows[i].Get() : nullptr;
    }
    static float Alpha(const Engine::UI::Button* b) { return b->GetComponent<Engine::UI::CanvasGroup>()->Alpha(); }
    // Reads the canvas group on the button's object, which is where mission rows switch their
    // buttons off. The unlock dialog's button is checked through its own Interactable flag
    // instead.
    static bool Clickable(const Engine::UI::Button* b)
    {
        return b->GetComponent<Engine::UI::CanvasGroup>()->Interactable();
    }
    // Null counts as hidden, and only the object's own active flag is read, so this doesn't tell
    // whether the view around it is open.
    static bool Shown(const Engine::Component* c) { return c && c->GetSceneObject()->ActiveSelf(); }
    static bool Shown(const Engine::SceneObject* o) { return o && o->ActiveSelf(); }
    int Gems() const { return Profile->Inventory().GetAmount("Resource.Gems"); }
    /// The root of the loaded mission once it has started, or null after the frames.
    Game::IScene* WaitForMission(int frames)
    {
        // A budget of 900 frames, as the callers pass, is 15 simulated seconds.
        for (int i = 0; i < frames; ++i)
        {
            Step();
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            // Leaving the CityMap scene is the sign that a mission was loaded, so this helper
            // suits only tests that start from the map.
            if (!active || active->Name() == "CityMap" || Manager->LoadingScreen()->IsLoading()) continue;
            for (Engine::SceneObject* root : active->Roots())
                for (Engine::Component* c : root->GetComponents<Engine::Component>())
                    if (auto* scene = dynamic_cast<Game::IScene*>(c); scene && scene->IsReady()) return scene;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the runtime with its scenes goes before the
    // temporary folder and the device it ran on.
    TestSupport::DeviceFixture Device;
    TempFolder Data;
    Engine::Runtime Runtime;
    std::unique_ptr<Game::User::User> Profile;
    Game::SceneManager* Manager = nullptr;
    // Map, UI and Markers are borrowed from the loaded scene, which owns them. They are valid
    // until that scene, or the component itself, is destroyed.
    Game::MapScene* Map = nullptr;
    Frontend* UI = nullptr;
    HUDMapControl* Markers = nullptr;

private:
    std::string m_PreviousRoot;
};

TEST_F(CityMapMenusTest, EachPlaceHasAMarkerOverItsInfoPositionWithItsLook)
{
    ASSERT_TRUE(LoadMap());
    ASSERT_EQ(Markers->Controls().size(), 7u);
    const Engine::UI::Camera* camera = Engine::UI::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (const auto& control : Markers->Controls())
    {
        SCOPED_TRACE(control->GetSceneObject()->Name());
        ASSERT_NE(control->MapItem(), nullptr);
        // The expected position is worked out again from the place's info point and the main
        // camera, so the check holds for whatever screen size and camera start the scene uses.
        const Engine::Vector3 at = camera->WorldToScreenPoint(control->MapItem()->InfoPosition()->Position());
        EXPECT_NEAR(control->Position().x, at.x, 0.01f);
        EXPECT_NEAR(control->Position().y, at.y, 0.01f);
        // A marker could match its place and still be out of reach, so each one must also lie
        // within the display.
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, static_cast<float>(Engine::UI::Display::Width()));
        EXPECT_GT(at.y, 0);
        EXPECT_LT(at.y, static_cast<float>(Engine::UI::Display::Height()));
    }

    const struct
    {
        const char* Place;
        const char* Icon;
        Engine::Color Background;
        bool TagNew;
    } cases[] = {
        {"Warehouse", "UI/MapIcons/Default", {1, 1, 1, 1}, false},     // everything won
        {"Harbour", "UI/MapIcons/Default", {0.6f, 0.8f, 1, 1}, false}, // its override colour
        {"OldTown", "UI/MapIcons/Default", {1, 0.9f, 0.7f, 1}, true},  // the museum is new
        {"Downtown", "UI/Padlock", {1, 0, 0, 1}, false},               // nothing unlocked
        {"MoreGames", "UI/MapIcons/Default", {1, 1, 1, 1}, false},     // zero colour: the template's
        {"Social", "UI/MapIcons/Default", {0.3f, 0.7f, 0.95f, 1}, true}, // never visited
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Place);
        MapItemControl* marker = Marker(c.Place);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->Image()->Sprite(), c.Icon);
        EXPECT_EQ(marker->ImageBGColorable()->GetColor(), c.Background);
        EXPECT_EQ(marker->TagNew()->ActiveSelf(), c.TagNew);
    }
}

// The marker must be placed again from the camera each frame: moving the rig sends no message, and
// a single step is all the time it gets.
TEST_F(CityMapMenusTest, MarkersFollowThePannedCamera)
{
    ASSERT_TRUE(LoadMap());
    MapItemControl* marker = Marker("OldTown");
    // Held by value, so the later move can't change what the new position is compared with.
    const Engine::Vector3 before = marker->Position();
    Engine::Transform* rig = Map->CameraController()->CameraMover();
    rig->SetLocalPosition({3, 0, 2});
    Step();
    const Engine::Vector3 at =
        Engine::UI::Camera::Main()->WorldToScreenPoint(marker->MapItem()->InfoPosition()->Position());
    EXPECT_NEAR(marker->Position().x, at.x, 0.01f);
    EXPECT_LT(marker->Position().x, before.x) << "the camera moved right: the place moves left on screen";
    EXPECT_LT(marker->Position().y, before.y);
}

TEST_F(CityMapMenusTest, AMarkerOpensThePlacesViewAndIsTheOnlyOneSelected)
{
    ASSERT_TRUE(LoadMap());
    const struct
    {
        const char* Place;
        const char* View;
        // True when the view has to receive the tapped place as its context; the social view gets
        // none.
        bool PlaceAsContext;
    } cases[] = {
        {"BlackMarket", "black market", true}, {"Social", "social", false},     {"MoreGames", "more games", true},
        {"OldTown", "missions", true},         {"Downtown", "required", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Place);
        // The chain below reports the first open view it meets, so one left over from the previous
        // case would hide the one under test.
        UI->CloseAllViews();
        Tap(c.Place);
        View* open = nullptr;
        std::string name = "none";
        if ((open = Open<BlackMarketView>())) name = "black market";
        else if ((open = Open<SocialView>())) name = "social";
        else if ((open = Open<MoreGamesView>())) name = "more games";
        else if ((open = Open<MissionSelectionView>())) name = "missions";
        else if ((open = Open<RequiredMissionsView>())) name = "required";
        ASSERT_EQ(name, c.View);
        if (c.PlaceAsContext)
        {
            // The pointer form of any_cast gives null on a wrong type instead of throwing. The
            // stored type must be exactly MapItem*, so a context holding some other pointer type
            // fails the assertion.
            auto* const* place = std::any_cast<MapItem*>(&open->Context());
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(*place, Marker(c.Place)->MapItem());
        }
        else
            EXPECT_FALSE(open->Context().has_value());
        // Going through all the markers also proves that the one selected in the previous case was
        // released.
        for (const auto& marker : Markers->Controls())
            EXPECT_EQ(marker->IsSelected(), marker.Get() == Marker(c.Place)) << marker->GetSceneObject()->Name();
    }
    EXPECT_FALSE(Marker("Social")->TagNew()->ActiveSelf()) << "the visit is recorded at once";
    EXPECT_EQ(Game::UserSettings::GetVersionOfLastSocialMediaVisit(), "2024-01");
}

// Each pass uses a new profile that has won the docks only, so Downtown starts locked again and
// the second message can't profit from the first one's refresh.
TEST_F(CityMapMenusTest, MarkersRefreshWhenMissionsAreUnlockedOrTheProfileIsImported)
{
    for (const auto message : {Game::MessageID::User::MissionsUnlocked, Game::MessageID::User::DataImported})
    {
        SCOPED_TRACE(std::string(message));
        Profile = std::make_unique<Game::User::User>();
        Profile->Missions().FinishMission("Mission.Docks", true);
        ASSERT_TRUE(LoadMap());
        // Winning the museum meets Downtown's last requirement, but only in the data. The frame
        // that follows shows that the markers don't poll the profile.
        Profile->Missions().FinishMission("Mission.Museum", true);
        Step();
        EXPECT_EQ(Marker("Downtown")->Image()->Sprite(), "UI/Padlock") << "nothing told the markers yet";
        Game::Messages::Send(message, nullptr, Profile.get());
        // No frame runs between the send and this check, so the markers must refresh inside the
        // send itself.
        EXPECT_EQ(Marker("Downtown")->Image()->Sprite(), "UI/MapIcons/Default");
        EXPECT_TRUE(Marker("Downtown")->MapItem()->IsActive());
    }
}

TEST_F(CityMapMenusTest, ThePlayerPanelShowsTheWornHeadAndChestGear)
{
    auto* beanie = SettingsManager::GetSettings<Game::Settings::GearSettings>("Gear.Beanie");
    auto* hoodie = SettingsManager::GetSettings<Game::Settings::GearSettings>("Gear.Hoodie");
    ASSERT_TRUE(beanie && hoodie);
    // Head gear has a single icon while chest gear has a list. Both are set on the shared settings
    // objects, the same ones that are equipped below, and last until the settings are shut down.
    beanie->m_Icon = "UI/Gear/Beanie";
    hoodie->m_Icons = {"UI/Gear/Hoodie"};
    ASSERT_TRUE(LoadMap());
    auto* panel = UI->GetSceneObject()->GetComponentInChildren<HUDMapPlayerControl>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ImageHead()->Sprite(), "UI/Player/Head") << "nothing worn: the panel's own pictures";
    EXPECT_EQ(panel->ImageBody()->Sprite(), "UI/Player/Body");

    Game::User::Equipment::EquipmentUserData& equipment = Profile->Equipment();
    ASSERT_FALSE(equipment.Head().Slots.empty());
    ASSERT_FALSE(equipment.Chest().Slots.empty());
    Profile->Inventory().Add("Gear.Beanie", 1);
    Profile->Inventory().Add("Gear.Hoodie", 1);
    ASSERT_TRUE(equipment.Equip(&equipment.Head().Slots[0], beanie));
    ASSERT_TRUE(equipment.Equip(&equipment.Chest().Slots[0], hoodie));
    Game::Messages::Send(Game::MessageID::User::EquipChanged, nullptr, Profile.get());
    // No frame has run since the gear was equipped, so the pictures must change during those calls
    // and not in a later update.
    EXPECT_EQ(panel->ImageHead()->Sprite(), "UI/Gear/Beanie");
    EXPECT_EQ(panel->ImageBody()->Sprite(), "UI/Gear/Hoodie") << "the first of the gear's pictures";
}

TEST_F(CityMapMenusTest, TheFirstTapOnThePlayerPanelEndsTheEquipmentTutorialForGood)
{
    ASSERT_TRUE(LoadMap());
    auto* panel = UI->GetSceneObject()->GetComponentInChildren<HUDMapPlayerControl>(true);
    ASSERT_NE(panel->Anim(), nullptr);
    EXPECT_TRUE(panel->Anim()->IsPlaying()) << "it pulses until tapped";
    // The panel gives up its tween on the first click and Anim then returns null, so the pointer
    // is taken beforehand to see what became of the tween.
    Engine::UI::AlphaTween* pulse = panel->Anim();
    // Twenty frames, a third of a second, move the pulse away from its start. Without them the
    // progress and colour checks below would pass even if the click reset nothing.
    Step(20);
    panel->Click();
    EXPECT_NE(Open<EquipmentView>(), nullptr);
    EXPECT_FALSE(pulse->IsPlaying());
    EXPECT_EQ(panel->Anim(), nullptr);
    EXPECT_NE(pulse->Progress(), 0) << "it had run";
    EXPECT_EQ(panel->ImageWhiteRect()->GetColor(), (Engine::Color{1, 1, 1, 0.8f})) << "the frame's colour at the start";
    EXPECT_EQ(Engine::Preferences::GetInt("IsEquipmentTutorialFinished", 0), 1);
    // Loading the map again shows that the stored preference, and not just the old panel's state,
    // keeps the pulse off. The panel has to be fetched anew because the first belonged to the
    // previous scene.
    ASSERT_TRUE(LoadMap());
    panel = UI->GetSceneObject()->GetComponentInChildren<HUDMapPlayerControl>(true);
    EXPECT_EQ(panel->Anim(), nullptr) << "no later scene load pulses";
}

TEST_F(CityMapMenusTest, TheOldTownListsThePlayableMuseumAndOffersTheGallerysUnlock)
{
    ASSERT_TRUE(LoadMap());
    Tap("OldTown");
    auto* list = Open<MissionSelectionView>();
    ASSERT_NE(list, nullptr);
    // The old town has two missions but the list holds three rows made in advance; the third is
    // there and hidden.
    ASSERT_EQ(list->Controls().size(), 3u);
    MissionListItem* museum = Row(0);
    MissionListItem* gallery = Row(1);
    EXPECT_FALSE(Shown(Row(2)));
    ASSERT_EQ(museum->Settings()->GetFullID(), "Mission.Museum");
    ASSERT_EQ(gallery->Settings()->GetFullID(), "Mission.Gallery");

    // The museum is open and the gallery is the first one locked behind it. That is why the
    // gallery shows the arrow and the unlock button rather than the padlock, which is left for
    // missions further back.
    const struct
    {
        MissionListItem* Row;
        const char* Name;
        float PlayAlpha;
        bool Playable;
        float PracticeAlpha;
        bool Arrow;
        bool Padlock;
        bool Unlock;
        const char* Reward;
    } cases[] = {
        {museum, "museum", 1, true, 1, false, false, false, "900+  (x2)"},
        {gallery, "gallery", 0.5f, false, 0.5f, true, false, true, "1.200+  (x2)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A locked row keeps its play button in view at half alpha and switches it off, rather
        // than hiding it.
        EXPECT_FLOAT_EQ(Alpha(c.Row->ButtonPlay()), c.PlayAlpha);
        EXPECT_EQ(Clickable(c.Row->ButtonPlay()), c.Playable);
        EXPECT_TRUE(Shown(c.Row->ButtonPractice())) << "both have practice mode";
        EXPECT_FLOAT_EQ(Alpha(c.Row->ButtonPractice()), c.PracticeAlpha);
        EXPECT_EQ(Shown(c.Row->ImageArrow()), c.Arrow);
        EXPECT_EQ(Shown(c.Row->ImageLocked()), c.Padlock);
        EXPECT_EQ(Shown(c.Row->ButtonUnlock()), c.Unlock);
        EXPECT_EQ(Shown(c.Row->LockedLayer()), !c.Playable);
        EXPECT_EQ(c.Row->TextRewardAmount()->String(), c.Reward);
        EXPECT_EQ(c.Row->Image()->Sprite(), "UI/Missions/Normal") << "no picture of its own: by difficulty";
        EXPECT_EQ(c.Row->ButtonImage()->GetColor(), c.Playable ? c.Row->UnlockedColor() : c.Row->LockedColor());
        // Compares two truths: the museum's text must not have the locked colour (false and false)
        // and the gallery's must (true and true).
        EXPECT_EQ(c.Row->TextRewardAmount()->GetColor() == c.Row->LockedColor(), !c.Playable);
        EXPECT_EQ(Shown(c.Row->ImageUnfinished()), c.Playable) << "neither finished nor locked";
    }
    // The profile holds no money, and its counter still has to appear with a 0 instead of staying
    // hidden.
    for (const auto& [name, amount] : {std::pair{"CounterMoney", "0"}, std::pair{"CounterGems", "12"}})
    {
        auto* counter = list->GetSceneObject()->FindDescendant(name)->GetComponent<HUDUserItemCounter>();
        EXPECT_TRUE(Shown(counter)) << name;
        EXPECT_EQ(counter->Text()->String(), amount) << name;
    }
    // The title is compared by text id, so the check doesn't depend on the language in use.
    EXPECT_EQ(list->GetSceneObject()->FindDescendant("TextTitle")->GetComponent<Game::Localization::LocalizedText>()->TextID(),
              2204);
}

TEST_F(CityMapMenusTest, RowsGrowPastThoseMadeInAdvanceAndAMissionWithoutPracticeHidesIt)
{
    // The harbour lists the bank (no practice mode) behind four locked copies of the museum.
    auto* harbour = SettingsManager::GetSettings<Game::Settings::MapItemSettings>("MapItem.Harbour");
    ASSERT_NE(harbour, nullptr);
    Game::Settings::MapItemSettings::MissionData locked{"Mission.Museum", {"Mission.Bank"}, {"Resource.Gems", 5}};
    harbour->m_MissionData.push_back({"Mission.Bank", {}, {}});
    // This entry names a mission without settings and sits between the bank and the locked copies.
    // It must neither get a row nor come between the bank and the first copy.
    harbour->m_MissionData.push_back({"Mission.Nowhere", {}, {}});
    for (int i = 0; i < 3; ++i)
        harbour->m_MissionData.push_back(locked);
    ASSERT_TRUE(LoadMap());
    Tap("Harbour");
    auto* list = Open<MissionSelectionView>();
    ASSERT_NE(list, nullptr);
    // The docks already there, the bank and three copies make 5 rows, two more than the list makes
    // in advance, so it has to add rows.
    ASSERT_EQ(list->Controls().size(), 5u) << "a mission without settings gets no row";
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(Shown(Row(i))) << i;
    EXPECT_EQ(Row(0)->TextRewardAmount()->String(), "400+  (x2)");
    EXPECT_EQ(Row(0)->Image()->Sprite(), "UI/Missions/Easy") << "the docks are easy";
    EXPECT_EQ(Row(1)->Image()->Sprite(), "UI/Missions/Hard") << "the bank is hard";
    EXPECT_FALSE(Shown(Row(1)->ButtonPractice())) << "the bank has no practice mode";
    EXPECT_TRUE(Shown(Row(2)->ButtonUnlock())) << "behind the unlocked bank";
    // The three copies carry identical data, so only their place in the list can tell rows 2 and 3
    // apart. Row 2 follows the playable bank and can be bought; row 3 follows the locked row 2 and
    // can't yet.
    EXPECT_FALSE(Shown(Row(3)->ButtonUnlock())) << "behind a locked mission: the padlock";
    EXPECT_TRUE(Shown(Row(3)->ImageLocked()));
    EXPECT_EQ(Row(3)->ImageLocked()->GetColor(), Row(3)->LockedColor());
    EXPECT_EQ(Row(2)->ImageArrow()->GetColor(), Engine::Color::White());
    UI->CloseAllViews();
    Tap("OldTown");
    // The same view now serves two missions with the five rows it grew to, so the ones from index
    // 2 on must be hidden again.
    EXPECT_FALSE(Shown(Row(2))) << "fewer missions hide the rows left over";
}

TEST_F(CityMapMenusTest, PlayStartsTheMissionAndPracticeAsksFirst)
{
    const struct
    {
        const char* Name;
        const char* Button;
        // Null when the button starts the mission without asking, in which case no dialog is
        // expected.
        const char* Answer;
        bool Starts;
        bool Practice;
    } cases[] = {
        {"play", "ButtonPlay", nullptr, true, false},
        {"practice rejected", "ButtonPractice", "ButtonReject", false, false},
        {"practice accepted", "ButtonPractice", "ButtonAccept", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A case that starts the mission leaves the map, so each one loads it afresh. None of them
        // finishes the museum, which therefore stays playable in row 0.
        ASSERT_TRUE(LoadMap());
        Tap("OldTown");
        Press(Row(0), c.Button);
        auto* list = UI->GetView<MissionSelectionView>();
        if (c.Answer)
        {
            auto* dialog = Open<YesNoView>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Title(), "Practice run");
            EXPECT_EQ(dialog->Description(), "Play this job as a practice run?");
            EXPECT_TRUE(list->IsPracticeRoutineRunning());
            Press(dialog, c.Answer);
            // The confirmation runs as a routine across frames, so it gets two of them to notice
            // the answer and finish.
            Step(2);
        }
        EXPECT_EQ(list->IsOpened(), !c.Starts);
        EXPECT_FALSE(list->IsPracticeRoutineRunning());
        if (!c.Starts)
        {
            // After a rejection nothing may be loading, and there is no mission to wait for.
            EXPECT_FALSE(Manager->LoadingScreen()->IsLoading());
            continue;
        }
        Game::IScene* mission = WaitForMission(900);
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(mission->Data()->Settings()->GetFullID(), "Mission.Museum");
        EXPECT_EQ(mission->Data()->IsPracticeMode(), c.Practice);
    }
}

TEST_F(CityMapMenusTest, ReopeningTheListStopsARunningPracticeConfirmation)
{
    ASSERT_TRUE(LoadMap());
    Tap("OldTown");
    Press(Row(0), "ButtonPractice");
    auto* list = UI->GetView<MissionSelectionView>();
    ASSERT_TRUE(list->IsPracticeRoutineRunning());
    // A second press while the question is open must neither start another routine nor end the
    // first.
    Press(Row(0), "ButtonPractice");
    EXPECT_TRUE(list->IsPracticeRoutineRunning()) << "one confirmation at a time";
    // Tapping the place shows the list again while it is still open. That drops the pending
    // confirmation but leaves the list on screen.
    Tap("OldTown");
    EXPECT_FALSE(list->IsPracticeRoutineRunning());
    EXPECT_TRUE(list->IsOpened());
}

TEST_F(CityMapMenusTest, TheUnlockDialogOffersTheRequiredMissionOrThePrice)
{
    const struct
    {
        const char* Name;
        int Gems;
        bool CanPay;
    } cases[] = {{"12 gems", 12, true}, {"9 gems", 9, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // All the gems are removed first so that the amount is exact: on the second pass 12 goes
        // to 0 and then to 9, not to 21.
        Profile->Inventory().Remove("Resource.Gems", Gems());
        Profile->Inventory().Add("Resource.Gems", c.Gems);
        ASSERT_TRUE(LoadMap());
        Tap("OldTown");
        Press(Row(1), "ButtonUnlock");
        auto* dialog = Open<UnlockMissionView>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ImagePlay()->Sprite(), "UI/Missions/Normal") << "the museum's difficulty";
        EXPECT_EQ(dialog->TextPlay()->TextID(), 1042) << "its label";
        EXPECT_EQ(dialog->GemsResourcesControl()->Text()->String(), std::to_string(c.Gems));
        EXPECT_EQ(dialog->UnlockResourcesControl()->Text()->String(), "10");
        // The price is 10, so 12 gems enable the button and its animations while 9 disable both
        // and turn the price red.
        EXPECT_EQ(dialog->ButtonUnlock()->Interactable(), c.CanPay);
        for (const auto& tween : dialog->ButtonAnims())
            EXPECT_EQ(tween->IsPlaying(), c.CanPay);
        EXPECT_EQ(dialog->UnlockResourcesControl()->Text()->GetColor() == Engine::Color::Red(), !c.CanPay);
        // With 9 gems the dialog's own button is off, so the pay dialog is opened by calling the
        // list directly. This checks that payment itself refuses too, and not only the button in
        // front of it.
        if (!c.CanPay)
        {
            // The pay dialog shows the amount in red; paying fails and changes nothing.
            UI->GetView<MissionSelectionView>()->BuyMissionUnlock(nullptr);
            auto* pay = Open<PayView>();
            ASSERT_NE(pay, nullptr);
            EXPECT_EQ(pay->TextDescription()->TextID(), 1020);
            EXPECT_EQ(pay->TextAmount()->String(), "10");
            EXPECT_EQ(pay->TextAmount()->GetColor(), Engine::Color::Red());
            // The capture has to exist before the press, because the message is logged while the
            // payment fails.
            TestSupport::LogCapture log;
            Press(pay, "ButtonPay");
            EXPECT_TRUE(log.Contains("Unable to Unlock mission Mission.Gallery"));
            EXPECT_EQ(Gems(), 9);
            EXPECT_FALSE(Profile->Missions().IsMissionFinished("Mission.Museum"));
            EXPECT_TRUE(Shown(Row(1)->ButtonUnlock()));
        }
    }
}

TEST_F(CityMapMenusTest, PayingUnlocksTheGalleryAndCancelReturnsToTheDialog)
{
    ASSERT_TRUE(LoadMap());
    // Created after the map has loaded, so messages sent during loading aren't counted.
    BusLog bus;
    Tap("OldTown");
    Press(Row(1), "ButtonUnlock");
    Press(Open<UnlockMissionView>(), "ButtonUnlock");
    auto* pay = Open<PayView>();
    ASSERT_NE(pay, nullptr);
    // The pay dialog takes the place of the unlock dialog; the two aren't open together.
    EXPECT_EQ(Open<UnlockMissionView>(), nullptr);
    EXPECT_EQ(pay->TextAmount()->GetColor(), pay->PriceColor());
    Press(pay, "ButtonCancel");
    EXPECT_NE(Open<UnlockMissionView>(), nullptr) << "cancel goes back to the unlock dialog";
    EXPECT_EQ(Open<PayView>(), nullptr);
    Press(Open<UnlockMissionView>(), "ButtonUnlock");
    // Taken just before paying, so sounds from the earlier presses don't count as the buy sound.
    const size_t oneShots = UI->AudioSource()->OneShotCount();
    Press(Open<PayView>(), "ButtonPay");
    EXPECT_EQ(Gems(), 2);
    EXPECT_GT(UI->AudioSource()->OneShotCount(), oneShots) << "the buy sound";
    // Buying the gallery's unlock marks the mission it requires, the museum, as finished. This is
    // also what meets Downtown's requirement and changes its marker below.
    EXPECT_TRUE(Profile->Missions().IsMissionFinished("Mission.Museum"));
    auto* list = Open<MissionSelectionView>();
    ASSERT_NE(list, nullptr);
    // Exactly one message is expected, sent by the list with the profile as payload; the cancelled
    // attempt must send none.
    ASSERT_EQ(bus.Senders.size(), 1u);
    EXPECT_EQ(bus.Senders[0], list);
    EXPECT_EQ(bus.Payloads[0], Profile.get());
    EXPECT_TRUE(Clickable(Row(1)->ButtonPlay())) << "playable at once";
    EXPECT_FALSE(Shown(Row(1)->LockedLayer()));
    EXPECT_EQ(Marker("Downtown")->Image()->Sprite(), "UI/MapIcons/Default") << "the markers refreshed";
}

TEST_F(CityMapMenusTest, TheUnlockDialogsPlaySideStartsTheRequiredMission)
{
    ASSERT_TRUE(LoadMap());
    Tap("OldTown");
    Press(Row(1), "ButtonUnlock");
    Press(Open<UnlockMissionView>(), "ButtonPlay");
    EXPECT_EQ(Open<UnlockMissionView>(), nullptr);
    EXPECT_EQ(Open<MissionSelectionView>(), nullptr);
    Game::IScene* mission = WaitForMission(900);
    ASSERT_NE(mission, nullptr);
    // The dialog was opened from the gallery's row, but its play side starts the mission that the
    // gallery requires.
    EXPECT_EQ(mission->Data()->Settings()->GetFullID(), "Mission.Museum");
    EXPECT_FALSE(mission->Data()->IsPracticeMode());
}

TEST_F(CityMapMenusTest, AFreeUnlockIsGrantedWithoutPaying)
{
    auto* oldTown = SettingsManager::GetSettings<Game::Settings::MapItemSettings>("MapItem.OldTown");
    // Two forms of a free unlock: a price that was never filled in, and a gem price with the
    // amount 0.
    for (const Game::Utils::Price& price : {Game::Utils::Price{}, Game::Utils::Price{"Resource.Gems", 0}})
    {
        SCOPED_TRACE(price.ResourceID.empty() ? "no resource" : "amount 0");
        oldTown->m_MissionData[1].UnlockPrice = price;
        // The new profile is given no gems, so the unlock must work with an empty balance. It also
        // takes back the museum's finish from the previous pass, without which the gallery would
        // already be open.
        Profile = std::make_unique<Game::User::User>();
        Profile->Missions().FinishMission("Mission.Docks", true);
        ASSERT_TRUE(LoadMap());
        Tap("OldTown");
        Press(Row(1), "ButtonUnlock");
        auto* dialog = Open<UnlockMissionView>();
        EXPECT_TRUE(dialog->ButtonUnlock()->Interactable());
        for (const auto& tween : dialog->ButtonAnims())
            EXPECT_TRUE(tween->IsPlaying());
        // Both forms read as 0 rather than blank, and not in red, since 0 gems cover a price of 0.
        EXPECT_EQ(dialog->UnlockResourcesControl()->Text()->String(), "0");
        EXPECT_NE(dialog->UnlockResourcesControl()->Text()->GetColor(), Engine::Color::Red());
        Press(dialog, "ButtonUnlock");
        auto* pay = Open<PayView>();
        EXPECT_EQ(pay->TextAmount()->String(), "0");
        EXPECT_EQ(pay->TextAmount()->GetColor(), pay->PriceColor());
        Press(pay, "ButtonPay");
        EXPECT_TRUE(Profile->Missions().IsMissionFinished("Mission.Museum"));
        EXPECT_TRUE(Clickable(Row(1)->ButtonPlay()));
    }
}

TEST_F(CityMapMenusTest, TheRequiredMissionsAreTheFirstMissionsUnfinishedRequirements)
{
    ASSERT_TRUE(LoadMap());
    Tap("Downtown");
    auto* view = Open<RequiredMissionsView>();
    ASSERT_NE(view, nullptr);
    // As in the mission list, three rows are made in advance and just those needed are shown.
    ASSERT_EQ(view->Controls().size(), 3u);
    ASSERT_TRUE(Shown(view->Controls()[0].Get()));
    EXPECT_EQ(view->Controls()[0]->Settings()->GetFullID(), "Mission.Museum") << "the docks are won";
    EXPECT_EQ(view->Controls()[0]->TextMissionName()->TextID(), 2108);
    EXPECT_FALSE(Shown(view->Controls()[1].Get()));
    for (const auto& tween : view->Controls()[0]->Effects())
        EXPECT_TRUE(tween->IsPlaying());
    // Half a second moves the effects away from zero, so the later check for zero progress proves
    // a restart and not effects that never ran.
    Step(30);
    Press(view, "ButtonBack");
    EXPECT_FALSE(view->IsOpened());
    Tap("Downtown");
    // The view is shown again with no frame in between, so the restart must happen as it opens.
    for (const auto& tween : view->Controls()[0]->Effects())
        EXPECT_FLOAT_EQ(tween->Progress(), 0) << "restarted on each show";

    // With the docks unwon both requirements are listed, in the settings' order.
    Profile->Missions().Clear();
    // The view stays open until it is closed here. Showing it again with the same kind of context
    // a marker passes makes it read the profile anew.
    UI->CloseAllViews();
    UI->Show<RequiredMissionsView>(std::any(Marker("Downtown")->MapItem()));
    ASSERT_TRUE(Shown(view->Controls()[1].Get()));
    EXPECT_EQ(view->Controls()[0]->Settings()->GetFullID(), "Mission.Docks");
    EXPECT_EQ(view->Controls()[1]->Settings()->GetFullID(), "Mission.Museum");
    // Restores the first requirement, so that the museum's win below leaves none unfinished.
    Profile->Missions().FinishMission("Mission.Docks", true);

    // Won behind the place's back: the stale place shows nothing left to do.
    Profile->Missions().FinishMission("Mission.Museum", true);
    UI->CloseAllViews();
    UI->Show<RequiredMissionsView>(std::any(Marker("Downtown")->MapItem()));
    // No requirement is left, so even the first row must be hidden instead of keeping the mission
    // it showed before.
    EXPECT_FALSE(Shown(view->Controls()[0].Get()));
}

TEST_F(CityMapMenusTest, CallbacksOutliveNeitherTheLayerNorThePlace)
{
    ASSERT_TRUE(LoadMap());
    // The marker layer goes first: it takes its markers' listeners along, so a tap does nothing.
    MapItemControl* social = Marker("Social");
    // The social marker was fetched beforehand because Marker searches this layer. The frame after
    // the call gives the destruction time to complete before the press.
    Engine::Destroy(static_cast<Engine::Component*>(Markers));
    Step();
    social->Button()->Press();
    EXPECT_EQ(Open<SocialView>(), nullptr);
    // The missing visit proves more than the closed view does: the tap's listener didn't run even
    // in part.
    EXPECT_EQ(Game::UserSettings::GetVersionOfLastSocialMediaVisit(), "");

    // The old town goes while its list is open: its rows ask nothing of it.
    auto* list = UI->Show<MissionSelectionView>(std::any(Map->MapController()->Items()[2].Get()));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Shown(Row(1)->ButtonUnlock()));
    // The list still has this place as its context and its rows on screen, so both the row's
    // button and Buy must notice that the place is gone.
    Engine::Destroy(static_cast<Engine::Component*>(Map->MapController()->Items()[2].Get()));
    Step();
    Press(Row(1), "ButtonUnlock");
    EXPECT_EQ(Open<UnlockMissionView>(), nullptr);
    // Called directly because no dialog opened to lead here. With the place gone it must spend
    // nothing, so the 12 gems remain.
    list->Buy();
    EXPECT_EQ(Gems(), 12);
}

} // namespace
