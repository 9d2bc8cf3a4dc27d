// The security devices' base and the security manager's two reuse timers, on a director with devices
// that log the hooks they reach.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/Security/SecurityLevel.h"

using namespace Game::Gameplay;
using TestSupport::LoggedDevice;

namespace
{

// An eighth of a second is exact in binary floating point, so frames add up without rounding: 8
// frames make 1 second and 960 make the 120 seconds of the shutdown timer.
constexpr float FRAME = 0.125f;

class SecurityManagerTest : public TestSupport::SecurityLevel
{
};

TEST_F(SecurityManagerTest, AShutdownReachesEveryDeviceInListOrderAndSendsNothing)
{
    Device("Camera", true);
    Device("Zone", false);
    Begin();
    ASSERT_EQ(Director->SecurityObjects().size(), 2u);
    EXPECT_EQ(&Security->SecurityObjects(), &Director->SecurityObjects())
        << "the director's list, not a copy";
    Calls.clear();
    EXPECT_TRUE(Security->DeactivateSecuritySystem());
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"Camera OnObjectDeactivated 120", "Zone OnObjectDeactivated 120"}))
        << "the device that cannot be spied through too";
    // The manager's own shutdown is silent; the security.deactivated message goes with the
    // director's DisableSecurity.
    EXPECT_TRUE(Sent.Lines.empty());
    EXPECT_EQ(Security->DeactivationReuseTime(), 120);
    EXPECT_EQ(Security->DeactivationTimeMax(), 120);

    Engine::DestroyImmediate(Director->SecurityObjects().front()->GetSceneObject());
    // 960 frames of 0.125 s run the 120 s timer down to nothing; any earlier the second shutdown
    // would be refused.
    Frames(960, FRAME);
    Calls.clear();
    EXPECT_TRUE(Security->DeactivateSecuritySystem());
    EXPECT_EQ(Calls, std::vector<std::string>{"Zone OnObjectDeactivated 120"})
        << "a destroyed device leaves the list";
}

// One action of the manager with its timer: the call, the number of frames after which it is still
// refused, and the one log line an accepted call leaves.
struct ReuseCase
{
    const char* Action;
    std::function<bool(SecurityManager*, SecurityObject*)> Use;
    int FramesRefused;
    const char* Hook;
};

TEST_F(SecurityManagerTest, EachActionIsRefusedUntilItsReuseTimerHasRunOut)
{
    LoggedDevice* camera = Device("Camera", true);
    Begin();
    // Both counts stop one frame short: 959 times 0.125 is 119.875 of 120 seconds, and 479 times
    // 0.125 is 59.875 of 60.
    const ReuseCase cases[] = {
        {"shutdown", [](SecurityManager* m, SecurityObject*) { return m->DeactivateSecuritySystem(); }, 959,
         "Camera OnObjectDeactivated 120"},
        {"exploit", [](SecurityManager* m, SecurityObject* o) { return m->ExploitSecuritSystem(o); }, 479,
         "Camera OnExploit"},
    };
    // The first case ends by using the shutdown again, so its timer stands at full length when the
    // second case begins; that the exploit is accepted at once shows that the shutdown's timer
    // does not block it.
    for (const ReuseCase& c : cases)
    {
        SCOPED_TRACE(c.Action);
        Calls.clear();
        ASSERT_TRUE(c.Use(Security, camera));
        EXPECT_EQ(Calls, std::vector<std::string>{c.Hook});
        Frames(c.FramesRefused, FRAME);
        Calls.clear();
        EXPECT_FALSE(c.Use(Security, camera)) << "one frame short of the reuse time";
        EXPECT_TRUE(Calls.empty());
        // One more frame is enough only because the refused call left the timer alone; had it
        // started the timer anew, the next use would be refused as well.
        Frames(1, FRAME);
        EXPECT_TRUE(c.Use(Security, camera));
        EXPECT_EQ(Calls, std::vector<std::string>{c.Hook});
    }
}

TEST_F(SecurityManagerTest, TheTimersStandStillWhilePausedAndRunOnThroughAReset)
{
    LoggedDevice* camera = Device("Camera", true);
    Begin();
    ASSERT_TRUE(Security->DeactivateSecuritySystem());
    ASSERT_TRUE(Security->ExploitSecuritSystem(camera));
    Engine::Time::SetTimeScale(0);
    // At scale 0 these 12.5 seconds count for nothing; on unscaled time the timers would fall to
    // 107.5 and 47.5.
    Frames(100, FRAME);
    EXPECT_EQ(Security->DeactivationReuseTime(), 120);
    EXPECT_EQ(Security->ExploitReuseTime(), 60);
    Engine::Time::SetTimeScale(1);
    // One second passes before the reset, so a shutdown timer that the reset refilled or cleared
    // would show as 120 or 0 and not as 119.
    Frames(8, FRAME);
    Security->ResetGameplay();
    for (IGameplayObject* o : Director->GameplayObjects())
        o->Reset();
    EXPECT_EQ(Security->DeactivationReuseTime(), 119);
    EXPECT_EQ(Security->ExploitReuseTime(), 59);
}

TEST_F(SecurityManagerTest, ThePanelsShutdownLeavesTheTimersAndSaysHowLong)
{
    Device("Camera", true);
    Device("Zone");
    Begin();
    ASSERT_TRUE(Security->DeactivateSecuritySystem());
    Frames(8, FRAME);
    Calls.clear();
    // With 119 seconds left the manager would refuse a shutdown. DisableSecurity does not ask that
    // timer, and its message carries the 120 seconds for which the devices are told to stay off.
    Director->DisableSecurity();
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"Camera OnObjectDeactivated 120", "Zone OnObjectDeactivated 120"}));
    EXPECT_EQ(Sent.Lines, std::vector<std::string>{"security.deactivated Director 120"});
    EXPECT_EQ(Security->DeactivationReuseTime(), 119);
    EXPECT_EQ(Security->ExploitReuseTime(), 0);
}

TEST_F(SecurityManagerTest, TheSettingsComeFromTheGameSettingsAtInitialisation)
{
    // The durations have to be in place before Begin, because the manager takes them over when it
    // is initialised.
    Game::Settings::SettingsManager::GameSettings()->Security.DeactivationReuseDuration = 30;
    Game::Settings::SettingsManager::GameSettings()->Security.ExploitReuseDuration = 5;
    Begin();
    EXPECT_TRUE(Security->DeactivateSecuritySystem());
    EXPECT_EQ(Security->DeactivationReuseDuration(), 30);
    EXPECT_EQ(Security->DeactivationReuseTime(), 30);
    EXPECT_TRUE(Security->ExploitSecuritSystem(nullptr)) << "no device: the timer still starts";
    EXPECT_EQ(Security->ExploitReuseTime(), 5);
}

using SecurityObjectTest = TestSupport::SecurityLevel;

TEST_F(SecurityObjectTest, EachOperationReachesItsHook)
{
    LoggedDevice* camera = Device("Camera", true);
    LoggedDevice* zone = Device("Zone", false);
    EXPECT_FALSE(camera->IsInitialized());
    Begin();
    EXPECT_TRUE(camera->IsInitialized());
    EXPECT_EQ(camera->Director(), Director);
    EXPECT_EQ(Calls, (std::vector<std::string>{"Camera OnInitialized", "Zone OnInitialized"}));

    // Spyable is the hook expected from the camera and Other the one from the zone, both without
    // the device's name; an empty Other means that the zone must log nothing.
    struct Case
    {
        std::function<void(SecurityObject*)> Call;
        std::string Spyable, Other;
    };
    Player* player = ThePlayer;
    // The cases run in turn on the same two devices, which is why StopSpy follows StartSpy and
    // Deinitialize comes last.
    const Case cases[] = {
        {[](SecurityObject* o) { o->DeactivateObject(7.5f); }, "OnObjectDeactivated 7.5",
         "OnObjectDeactivated 7.5"},
        {[](SecurityObject* o) { o->DisableObject(); }, "OnObjectDisabled", "OnObjectDisabled"},
        {[](SecurityObject* o) { o->Exploit(); }, "OnExploit", "OnExploit"},
        {[player](SecurityObject* o) { o->StartSpy(player); }, "OnStartSpy player", ""},
        {[player](SecurityObject* o) { o->StopSpy(player); }, "OnStopSpy player", ""},
        {[](SecurityObject* o) { o->Reset(); }, "OnReset", "OnReset"},
        {[](SecurityObject* o) { o->Deinitialize(); }, "OnDeinitialized", "OnDeinitialized"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Spyable);
        Calls.clear();
        c.Call(camera);
        c.Call(zone);
        std::vector<std::string> expected{"Camera " + c.Spyable};
        if (!c.Other.empty()) expected.push_back("Zone " + c.Other);
        EXPECT_EQ(Calls, expected) << "a device that cannot be spied through is not spied through";
    }
}

TEST_F(SecurityObjectTest, TheFrameHookRunsOnScaledTime)
{
    LoggedDevice* camera = Device("Camera", true);
    Begin();
    camera->LogUpdates = true;
    Calls.clear();
    Frames(1, FRAME);
    // At half speed the same frame hands 0.125 times 0.5, or 0.0625, to the hook.
    Engine::Time::SetTimeScale(0.5f);
    Frames(1, FRAME);
    EXPECT_EQ(Calls, (std::vector<std::string>{"Camera OnUpdate 0.125", "Camera OnUpdate 0.0625"}));
}

} // namespace
