/*
 * Builds the world that the shop and equipment tests play in and takes it down again. The
 * constructor renews the process-wide state, such as settings, adverts and content root, and fills
 * the profile; LoadMap then runs frames until the map has started and sets UI and Markers, which
 * the view and marker helpers need. Tests act by pressing markers and named buttons, and let time
 * pass with Step, which also moves the advert service through its stepper. The destructor resets
 * the shared state before the members it refers to are destroyed.
 */
#pragma once
// The game's own city map entered through the scene manager, for the shop and equipment tests: a
// profile that won the tutorial and the docks and holds 2,000 money and no gems, and a local advert
// service whose videos are ready at once and end as told.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalAdvertService.h"
#include "engine/services/ServiceRegistry.h"
#include "engine/ui/Selectable.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/MapItemControl.h"
#include "game/GUI/HUDMapControl.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/MapScene.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

namespace ShopTest
{

/// Steps the advert service inside the frame, as the host's services do.
struct AdvertStepper : Engine::ISystem
{
    // Borrowed, and used without a check, so it has to be set before the first frame runs.
    Engine::LocalAdvertService* Service = nullptr;
    void OnFrame(float dt) override { Service->Update(dt); }
};

class CityMapFixture : public ::testing::Test
{
protected:
    CityMapFixture()
    {
        // The content root is shared by the whole process. The old one is kept so that the
        // destructor can put it back for other tests.
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::AudioClips::Clear();
        TestSupport::LoadAudioManifest();
        Engine::Device::SetDataPath(Data.Path.string());
        // A fixed time, so that nothing depends on the day or hour of the run.
        Engine::Clock::SetUtcNow(Engine::DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
        // Starts from freshly loaded records, because tests edit them, for example their icons.
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        Engine::SceneFiles::Install(Runtime.Scenes());
        // LoadMap waits for an active scene named CityMap, so the start is made from a scene with
        // another name.
        Runtime.Scenes().SetActiveScene(Runtime.Scenes().CreateScene("Boot"));
        Game::Marketing::RateUsManager::SetIsSafeToDisplayRateUs(false);

        m_AdSettings.GameID = "1234567";
        Game::Marketing::ServiceSettings::Reset(&m_AdSettings);
        Adverts.SetLatency(0);
        Adverts.SetVideoLength(0);
        m_Stepper.Service = &Adverts;
        Runtime.AddSystem(&m_Stepper);
        Engine::ServiceRegistry::SetAdverts(&Adverts);
        // Drops what an earlier test may have left in the two managers. The advert manager is
        // started again only in LoadMap, once the map is running.
        Game::Marketing::AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();

        Profile = std::make_unique<Game::User::User>();
        Profile->Missions().FinishMission("Mission.Tutorial", true);
        Profile->Missions().FinishMission("Mission.Docks", true);
        Profile->Inventory().Add("Resource.Money", 2000);
        Manager = Game::SceneManager::GetOrCreateInstance();
    }
    ~CityMapFixture() override
    {
        // Goes first, while the messages and settings still exist.
        Profile.reset();
        Game::Marketing::AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        // The stepper is declared after Runtime and so destroyed before it, which would leave the
        // runtime holding a dead system.
        Runtime.RemoveSystem(&m_Stepper);
        Engine::ServiceRegistry::Clear();
        // The settings given to it are a member of this fixture and end with it.
        Game::Marketing::ServiceSettings::Reset();
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    /// Loads the map and makes the first rewarded video ready.
    bool LoadMap()
    {
        using Game::Settings::MissionSettings;
        using Game::Settings::SettingsManager;
        Manager->LoadScene(SettingsManager::GetSettings<MissionSettings>(MissionSettings::CityMap), nullptr,
                           false, Profile.get(), nullptr,
                           SettingsManager::GetSettings<MissionSettings>("Mission.Docks"), true, false);
        // Loading is spread over frames. 300 of them are five seconds of game time, after which
        // the test fails instead of waiting for ever.
        for (int i = 0; i < 300; ++i)
        {
            Step();
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            // The scene becomes active before loading is over, so its name alone is not enough.
            // The map's own start is checked below as well, since its controls are read right
            // after it.
            if (!active || active->Name() != "CityMap" || Manager->LoadingScreen()->IsLoading()) continue;
            Engine::SceneObject* root = active->FindRoot("CityMap");
            auto* map = root ? root->GetComponent<Game::MapScene>() : nullptr;
            if (map && map->IsStarted())
            {
                UI = root->GetComponentInChildren<Game::GUI::Frontend>(true);
                Markers = map->HUDMapControl();
                // Closes whatever the map opened while starting, so that a test meets only the
                // views it opens itself.
                UI->CloseAllViews();
                Game::Marketing::AdsManager::Initialize(true);
                // Two frames let the service, with a latency of 0, deliver the first video. The
                // return value confirms that it has.
                Step(2);
                return UI && Markers && Game::Marketing::AdsManager::IsRewardedVideoAvailable();
            }
        }
        ADD_FAILURE() << "the city map never started";
        return false;
    }
    void Step(int frames = 1)
    {
        // 60 frames are one second.
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(1.0f / 60);
    }
    // Treats a closed view like a missing one, so null means "not open".
    template <class V> V* Open() const
    {
        V* view = UI->GetView<V>();
        return view && view->IsOpened() ? view : nullptr;
    }
    void TapPlace(const std::string& place)
    {
        // A place is found by the name of its marker's scene object. An unknown name fails the
        // test without stopping it, so callers still check what was opened.
        for (const auto& control : Markers->Controls())
            if (control && control->GetSceneObject()->Name() == place)
            {
                control->Button()->Press();
                return;
            }
        ADD_FAILURE() << "no marker " << place;
    }
    static void Press(Engine::Component* under, const char* name)
    {
        Engine::SceneObject* o = under ? under->GetSceneObject()->FindDescendant(name) : nullptr;
        // Ends this helper only. The calling test goes on after a missing button.
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<Engine::UI::Button>()->Press();
    }
    int Money() const { return Profile->Inventory().GetAmount("Resource.Money"); }

    TestSupport::DeviceFixture Device;
    // Holds the device's data. Declared before Runtime, so the folder is destroyed after it.
    TempFolder Data;
    Engine::Runtime Runtime;
    Engine::LocalAdvertService Adverts;
    std::unique_ptr<Game::User::User> Profile;
    Game::SceneManager* Manager = nullptr;
    // Null until LoadMap has found it, as is Markers. Both belong to the loaded scene.
    Game::GUI::Frontend* UI = nullptr;
    Game::GUI::HUDMapControl* Markers = nullptr;

private:
    std::string m_PreviousRoot;
    Game::Marketing::ServiceSettings m_AdSettings;
    AdvertStepper m_Stepper;
};

} // namespace ShopTest
