/*
 * Plays one round on the game's own lockpick template and settings, so that a change to that
 * content which spoils the timing or the layout shows up here. The fixture starts settings and
 * messages, then gives a LockpickManager an almost empty mission. The test launches a game and
 * steps the runtime in sixtieths of a second until a condition holds. Rider heights decide the
 * moment of each tap, and the two message counters tell whether the tap hit a rider or opened the
 * column.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/Gameplay/LockItems/LockTestSupport.h"

using namespace LockTest;
using Game::MessageID;

namespace
{

/// A mission with nothing around the manager but the player's hold, which does nothing.
class BareMission : public Game::Gameplay::ILockpickMission
{
public:
    Game::GUI::Frontend* Frontend() const override { return nullptr; }
    // With no inventory there is no lockpick to count or consume; the test launches difficulty 0,
    // which starts without one.
    Game::User::InventoryUserData* Inventory() const override { return nullptr; }
    Game::Analytics::MissionStatistics* Statistics() const override { return nullptr; }
    Game::Gameplay::LightsController* LightController() const override { return nullptr; }
    int MissionDifficulty() const override { return 0; }
    bool IsTutorial() const override { return false; }
    bool IsPursuit() const override { return false; }
    bool HasTool(std::string_view) const override { return false; }
    float EasierLockpickFraction() const override { return 0; }
    void FreezePlayer(Engine::Transform*) override {}
    void ReleasePlayer() override {}
};

// Counts two lock messages, which lets a test tell a tap that ran into a rider from one that got
// through.
class Events : public Engine::Object
{
public:
    int Collisions = 0;
    int Columns = 0;
    void OnCollision(Engine::Object*, const std::any&) { ++Collisions; }
    void OnColumn(Engine::Object*, const std::any&) { ++Columns; }
};

/// The game's own minigame template with the game's own settings.
class LockContentTest : public TestSupport::MissionTest
{
protected:
    LockContentTest()
    {
        // The managers are static, so whatever an earlier test left in them is dropped before the
        // settings are loaded again.
        Game::Settings::SettingsManager::Shutdown();
        Game::Localization::LocalizationManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
        Engine::Time::SetTimeScale(1);
        Game::Messages::Subscribe(MessageID::Lock::Collision, &events, &Events::OnCollision);
        Game::Messages::Subscribe(MessageID::Lock::ColumnUnlocked, &events, &Events::OnColumn);
        manager =
            DirectorObject->CreateChild("LockpickManager")->AddComponent<Game::Gameplay::LockpickManager>();
        // Template and mission go in before Initialize; the test expects Game() to exist as soon
        // as this constructor is done.
        manager->SetGameTemplate("Templates/Lockpicking/LockpickGame");
        manager->SetMission(std::make_shared<BareMission>());
        manager->Initialize(Director);
    }
    ~LockContentTest() override
    {
        // Members are destroyed after this body, so the bus goes down while the subscribed events
        // object still exists.
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
    bool Until(const std::function<bool()>& condition, float seconds = 10)
    {
        // Checks before each tick, so a condition that already holds costs no time. 10 seconds
        // allow 600 ticks, 2 seconds 120. The return evaluates the condition once more, so it must
        // have no side effects.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !condition(); ++i)
            Runtime.Tick(1.0f / 60.0f);
        return condition();
    }
    bool Resting() const
    {
        // A null or inactive pick counts as not resting, which lets a test poll this from the
        // launch onwards.
        const PickLock* pick = manager->Picklock();
        return pick && pick->IsActive() && pick->State() == MovingState::StayingOnStartLockingPosition;
    }
    float RiderHeight(int slot, int rider) const
    {
        // The height is relative to the column. Rider 0 is the one above the path and rider 1 the
        // one below it; slot and rider must exist, as nothing is checked here.
        return manager->Game()
            ->LockCase()
            ->Column(slot)
            ->Riders()[static_cast<size_t>(rider)]
            ->LocalPosition()
            .y;
    }

    Events events;
    Game::Gameplay::LockpickManager* manager = nullptr;
};

} // namespace

TEST_F(LockContentTest, TheTemplatesRidersBlockThePathAtRestAndLetThePickThroughWhenOut)
{
    ASSERT_NE(manager->Game(), nullptr);
    int results = 0;
    bool result = false;
    manager->LaunchGame(
        0,
        [&](bool success)
        {
            ++results;
            result = success;
        },
        std::make_shared<LockCaseCurrentState>(true));
    ASSERT_TRUE(Until([&] { return Resting(); }));
    // The pick travels towards -x, so an x above 12.449 means that it has not yet gone past the
    // first slot.
    EXPECT_GT(manager->Picklock()->Position().x, 12.45f - 1e-3f) << "in front of slot 0";

    // Both riders of the easy column meet in the middle: a tap then runs into them.
    ASSERT_TRUE(Until([&] { return RiderHeight(0, 0) < 0.05f && RiderHeight(0, 1) > -0.05f; }));
    manager->MakeMove();
    ASSERT_TRUE(Until([&] { return events.Collisions == 1; }, 2));

    // At their far targets they pause half a second: a tap then goes through and opens the lock.
    ASSERT_TRUE(Until([&] { return Resting(); }));
    ASSERT_TRUE(Until([&] { return RiderHeight(0, 0) > 0.59f && RiderHeight(0, 1) < -0.59f; }));
    manager->MakeMove();
    ASSERT_TRUE(Until([&] { return events.Columns == 1; }, 2));
    // Still the one hit from the first tap: the second passed both riders without touching them.
    EXPECT_EQ(events.Collisions, 1);
    ASSERT_TRUE(Until([&] { return results == 1; }, 3));
    EXPECT_TRUE(result);
}
