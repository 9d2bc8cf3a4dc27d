/*
 * Checks when a mission's billboards become visible and what hides them again. The fixture hangs
 * banners under the director object and registers a local placement service; StartMission then
 * creates a manager, initialises it, ticks one frame and runs it, and the tests read the result by
 * counting active placements. RunAt feeds steady frame times to the runtime, which is how a
 * mission is made slow or fast for the manager's frame rate monitor. The service registry, the
 * ad-free flag and the platform cache are global state, so the fixture sets them up and clears
 * them around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/services/AdPlacement.h"
#include "engine/services/LocalAdPlacementService.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Gameplay/ADs/ADsBanner.h"
#include "game/Gameplay/ADs/GameplayADsManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Performance/Monitor.h"
#include "game/Performance/PerformanceMonitor.h"
#include "tests/game/MissionContext/MissionContext.h"

using Game::Gameplay::ADsBanner;
using Game::Gameplay::GameplayADsManager;

namespace
{

class GameplayADsTest : public TestSupport::MissionContextTest
{
protected:
    GameplayADsTest()
    {
        // The registry holds the address of a fixture member. The destructor body clears the
        // registry before members are destroyed, so the address does not outlive the service.
        Engine::ServiceRegistry::SetAdPlacements(&Placements);
        Game::Marketing::AdsManager::SetAdsRemoved(false);
        Game::AndroidUtils::ResetCache();
        // Has to be in place before a manager runs, because the service is expected to receive
        // exactly this camera.
        Camera = Scene->CreateObject("PlayerCamera");
        Director->SetPlayerCameraObject(Camera);
        Shown = AddBanner("Billboard", {});
        Unsupported = AddBanner("HarbourBillboard", {"Mission.Docks"});
    }
    ~GameplayADsTest() override
    {
        Engine::ServiceRegistry::Clear();
        Game::Marketing::AdsManager::Shutdown();
        Game::AndroidUtils::ResetCache();
    }

    // Gives each banner two placements, so a banner that is fully shown counts as 2 in Visible.
    ADsBanner* AddBanner(const char* name, std::vector<std::string> unsupported)
    {
        Engine::SceneObject* o = DirectorObject->CreateChild(name);
        o->CreateChild("Face")->AddComponent<Engine::AdPlacement>();
        o->CreateChild("Back")->AddComponent<Engine::AdPlacement>();
        auto* banner = o->AddComponent<ADsBanner>();
        banner->SetUnsupportedMissions(std::move(unsupported));
        return banner;
    }
    static int Visible(const ADsBanner* banner)
    {
        int n = 0;
        // Reads the state in the hierarchy, so a placement under an inactive parent counts as
        // hidden too.
        for (Engine::AdPlacement* p : banner->Banners())
            n += p->GetSceneObject()->ActiveInHierarchy() ? 1 : 0;
        return n;
    }
    // Banners a test wants shown must be added before this call. The scene owns the returned
    // manager.
    GameplayADsManager* StartMission()
    {
        auto* manager = DirectorObject->CreateChild("ADs")->AddComponent<GameplayADsManager>();
        manager->Initialize(Director);
        // The mission runs its managers a second after set-up; the meter's first window is long closed.
        Runtime.Tick(1.0f / 60);
        manager->Run();
        return manager;
    }
    /// Runs whole seconds at a steady frame rate.
    void RunAt(float fps, float seconds)
    {
        // The product is cut to whole frames: 14 fps for 4.5 s gives 63 ticks of 1/14 s.
        for (int i = 0; i < static_cast<int>(fps * seconds); ++i)
            Runtime.Tick(1 / fps);
    }

    Engine::LocalAdPlacementService Placements;
    Engine::SceneObject* Camera = nullptr;
    ADsBanner* Shown = nullptr;
    ADsBanner* Unsupported = nullptr;
};

TEST_F(GameplayADsTest, BillboardsAreHiddenUntilTheManagerShowsThem)
{
    EXPECT_EQ(Visible(Shown), 0);
    GameplayADsManager* manager = StartMission();
    EXPECT_EQ(Visible(Shown), 2);
    EXPECT_EQ(Visible(Unsupported), 0) << "not meant for this mission";
    // Two banners exist, yet the service is asked to initialise just once.
    EXPECT_EQ(Placements.InitializeRequests(), 1);
    EXPECT_EQ(Placements.Camera(), Camera);
    ASSERT_NE(manager->MinFPSMonitor(), nullptr);
    // The later tests run at 14 and 16 fps to sit on either side of this limit.
    EXPECT_EQ(manager->MinFPSMonitor()->MinFPSThreshold, 15);
}

// Each row changes one condition against the default device, and the API level and OpenGL ES rows
// come in pairs around the limit.
TEST_F(GameplayADsTest, DevicesAndFlagsThatKeepEveryBillboardHidden)
{
    struct Case
    {
        const char* name;
        std::function<void(Engine::DeviceFacts&)> device;
        bool adFree;
        bool shown;
    };
    const Case cases[] = {
        {"ad-free", [](Engine::DeviceFacts&) {}, true, false},
        {"low memory", [](Engine::DeviceFacts& f) { f.SystemMemoryMB = 1900; }, false, false},
        {"API level 20", [](Engine::DeviceFacts& f) { f.ApiLevel = 20; }, false, false},
        {"API level 21", [](Engine::DeviceFacts& f) { f.ApiLevel = 21; }, false, true},
        {"OpenGL ES 2.0",
         [](Engine::DeviceFacts& f) { f.GraphicsDeviceType = Engine::EGraphicsDeviceType::OpenGLES2; }, false,
         false},
        {"OpenGL ES 3.0",
         [](Engine::DeviceFacts& f) { f.GraphicsDeviceType = Engine::EGraphicsDeviceType::OpenGLES3; }, false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts from the default facts again, so that a row does not inherit the change made by
        // the row before it.
        Engine::Device::Reset();
        Engine::DeviceFacts facts = Engine::Device::Facts();
        c.device(facts);
        Engine::Device::SetFacts(facts);
        // Must follow SetFacts, or answers cached for the previous row's device could decide this
        // one.
        Game::AndroidUtils::ResetCache();
        Game::Marketing::AdsManager::SetAdsRemoved(c.adFree);
        // A fresh service per row starts its request count at zero, which makes the comparison
        // with 1 meaningful.
        Engine::LocalAdPlacementService placements;
        Engine::ServiceRegistry::SetAdPlacements(&placements);
        ADsBanner* banner = AddBanner("Billboard", {});
        GameplayADsManager* manager = StartMission();
        EXPECT_EQ(Visible(banner), c.shown ? 2 : 0);
        EXPECT_EQ(placements.InitializeRequests() == 1, c.shown);
        EXPECT_EQ(manager->MinFPSMonitor() != nullptr, c.shown) << "no monitor is taken";
        manager->Deinitialize();
        // The row's service dies at the end of this iteration, so the registry goes back to the
        // fixture's one first.
        Engine::ServiceRegistry::SetAdPlacements(&Placements);
    }
}

TEST_F(GameplayADsTest, ASlowMissionHidesTheBillboardsForGood)
{
    GameplayADsManager* manager = StartMission();
    // 63 frames, still short of the point where the billboards go. The next 21 bring the total to
    // 6 s.
    RunAt(14, 4.5f);
    EXPECT_EQ(Visible(Shown), 2);
    RunAt(14, 1.5f);
    EXPECT_EQ(Visible(Shown), 0) << "hidden about five seconds after the mission runs";
    EXPECT_EQ(manager->MinFPSMonitor(), nullptr) << "released and forgotten";
    // A recovered frame rate does not bring them back.
    RunAt(60, 3);
    EXPECT_EQ(Visible(Shown), 0);
    // The monitor was already released when the billboards were hidden, so this call must not
    // return it a second time.
    manager->Deinitialize();
    EXPECT_EQ(Game::Performance::PerformanceMonitor::Instance()->CachedMonitors(), 1u) << "in the cache once";
}

TEST_F(GameplayADsTest, AMissionAtSixteenFramesKeepsThem)
{
    GameplayADsManager* manager = StartMission();
    // One frame per second above the limit is enough, even over 160 frames.
    RunAt(16, 10);
    EXPECT_EQ(Visible(Shown), 2);
    ASSERT_NE(manager->MinFPSMonitor(), nullptr);
    manager->Deinitialize();
    EXPECT_EQ(manager->MinFPSMonitor(), nullptr);
    EXPECT_EQ(Game::Performance::PerformanceMonitor::Instance()->CachedMonitors(), 1u);
}

TEST_F(GameplayADsTest, TheManagerDestroyedBeforeTheMeterLeavesNoHandler)
{
    GameplayADsManager* manager = StartMission();
    Engine::Destroy(manager->GetSceneObject());
    // 10 fps for 8 s would hide the billboards if the manager were still there, so their staying
    // visible shows that nothing acted for it.
    RunAt(10, 8);
    EXPECT_EQ(Visible(Shown), 2) << "the monitor's handler found its manager gone";
    Game::Performance::PerformanceMonitor* meter = Game::Performance::PerformanceMonitor::Instance();
    EXPECT_TRUE(meter->RunningMonitors().empty()) << "the monitor stopped with its manager";
    EXPECT_EQ(meter->CachedMonitors(), 1u) << "and went back to the meter";
}

} // namespace
