/*
 * Plays a lockpicking minigame frame by frame and checks where the pick goes, when it breaks and
 * how a round ends. The fixture builds a minigame with three presets, begins rounds with Start and
 * advances simulated time with Frames or Until. Lock messages and the minigame's finish and
 * destroyed callbacks land in one shared log, so tests can compare their order as well as their
 * number. A tap counts once the pick rests in front of a column, which is why the play loops wait
 * on Resting before MakeMove.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/Gameplay/LockItems/LockTestSupport.h"

using namespace LockTest;
using Game::MessageID;

namespace
{

/// Writes the lock messages it hears into a shared log.
class LockListener : public Engine::Object
{
public:
    // Borrowed from the fixture and set before subscribing, because the handlers write through it
    // without a null check.
    std::vector<std::string>* Log = nullptr;
    void OnColumn(Engine::Object*, const std::any&) { Log->push_back("column"); }
    void OnBreak(Engine::Object*, const std::any&) { Log->push_back("break"); }
    void OnCollision(Engine::Object*, const std::any&) { Log->push_back("collision"); }
};

class PickTest : public ::testing::Test
{
protected:
    PickTest()
    {
        Engine::Time::SetTimeScale(1);
        Game::Messages::Initialize();
        AddTestColumns(content);
        auto& lockpicking = content.GameAsset().Lockpicking;
        lockpicking.Health = 3;
        lockpicking.PicklockSpeed = 2;
        // Difficulty 1 has five columns, 2 has a single blocked column whose riders stop the pick,
        // and 3 has three columns with ids 0 to 2.
        lockpicking.Presets.push_back({1, {Behaviour(Columns(5), false, true)}});
        lockpicking.Presets.push_back({2, {Behaviour({"ColumnSetting.Blocked"}, false, true)}});
        lockpicking.Presets.push_back({3, {Behaviour(Columns(3), false, true)}});

        listener.Log = &log;
        Game::Messages::Subscribe(MessageID::Lock::ColumnUnlocked, &listener, &LockListener::OnColumn);
        Game::Messages::Subscribe(MessageID::Lock::Break, &listener, &LockListener::OnBreak);
        Game::Messages::Subscribe(MessageID::Lock::Collision, &listener, &LockListener::OnCollision);

        minigame = BuildMinigame(scene->CreateObject("Root"));
        pick = minigame.Pick;
        // The destroyed callback lowers the same counter that the last callback reports, so the
        // game sees the stock shrink as picks break.
        minigame.Game->Initialize(
            nullptr, [this](bool success) { log.push_back(success ? "finished true" : "finished false"); },
            [this]
            {
                log.push_back("destroyed");
                --lockpicks;
            },
            [this] { return lockpicks; });
    }
    ~PickTest() override
    {
        // Runs before the members are destroyed, so the listener and its log are still alive while
        // messaging shuts down.
        Game::Messages::Deinitialize();
        Engine::Time::SetTimeScale(1);
    }

    void Start(int difficulty, std::shared_ptr<LockCaseCurrentState> state = nullptr)
    {
        // A fresh state has no open columns. Pass one in to begin with progress or to inspect it
        // afterwards.
        if (!state) state = std::make_shared<LockCaseCurrentState>(true);
        // Ends a round that may still be running. The log, the lockpick count and the pick's
        // health are not reset here, so a second Start in one test carries on from them.
        minigame.Game->StopGame();
        minigame.Root->SetActive(true);
        minigame.Game->StartGame(difficulty, state);
    }
    void Frames(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
            runtime.Tick(dt);
    }
    /// Frames until the condition holds; false after `seconds`.
    bool Until(const std::function<bool()>& condition, float seconds = 10)
    {
        // The condition is tested before each frame, so one that already holds costs no time. The
        // default 10 seconds allow at most 600 frames. It is called once more for the result and
        // should have no side effects.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !condition(); ++i)
            Frames(1);
        return condition();
    }
    bool Resting() const { return pick->State() == MovingState::StayingOnStartLockingPosition; }
    float X() const { return pick->Position().x; }
    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    TestSupport::MemoryContent content;
    // Has to be declared before scene, whose initializer already uses it.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Lock");
    LockListener listener;
    std::vector<std::string> log;
    int lockpicks = 3;
    Minigame minigame;
    PickLock* pick = nullptr;
};

} // namespace

TEST_F(PickTest, TheForwardTravelIsCappedAtTheMaximumFrameTime)
{
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 200.0f})
    {
        SCOPED_TRACE(dt);
        Start(1);
        Frames(2, dt); // leaves the start
        ASSERT_EQ(pick->State(), MovingState::MovingToStartLockingPosition);
        const float before = X();
        Frames(1, dt);
        // At speed 2 a 1/60 s frame is cut to 0.0075 s and moves the pick 0.015, while a 1/200 s
        // frame is under the cap and moves it the full 0.01. X falls as the pick goes forward.
        EXPECT_NEAR(before - X(), 2 * std::min(dt, 0.0075f), 1e-5f);
    }
}

TEST_F(PickTest, ATapCountsOnlyWhileThePickRestsInFrontOfAColumn)
{
    Start(1);
    Frames(2);
    pick->Move();
    EXPECT_EQ(pick->State(), MovingState::MovingToStartLockingPosition) << "travelling";
    ASSERT_TRUE(Until([&] { return Resting(); }));
    EXPECT_GT(X(), 12.45f) << "stopped by the start zone of slot 0";
    minigame.Game->MakeMove();
    EXPECT_EQ(pick->State(), MovingState::MovingToUnlockingPositon);
}

TEST_F(PickTest, TappingThroughEveryColumnOpensThemInOrderAndCompletesAQuarterAndASecondLater)
{
    auto state = std::make_shared<LockCaseCurrentState>(true);
    Start(1, state);
    double lastColumnAt = 0;
    for (int column = 0; column < 5; ++column)
    {
        SCOPED_TRACE(column);
        ASSERT_TRUE(Until([&] { return Resting(); }));
        minigame.Game->MakeMove();
        ASSERT_TRUE(Until([&] { return Count("column") == column + 1; }));
        // The game records progress in the state passed to Start, and the newest id is at the
        // back, so this proves the order 0 to 4.
        EXPECT_EQ(state->UnlockedColumnIDs.back(), column);
        lastColumnAt = Engine::Time::TimeSinceStartup();
    }
    EXPECT_TRUE(Until([&] { return Count("finished true") == 1; }));
    // Measured from the frame that reported the fifth column. The slack of 2.5 frames, about 0.04
    // s, absorbs rounding to whole frames.
    EXPECT_NEAR(Engine::Time::TimeSinceStartup() - lastColumnAt, 1.25, 2.5 / 60);
    EXPECT_TRUE(state->IsOpened());
    EXPECT_EQ(pick->Health(), 3);
    EXPECT_EQ(Count("collision"), 0);
    Frames(180);
    EXPECT_FALSE(pick->IsActive()) << "back at the start and switched off";
    EXPECT_NEAR(X(), PICK_START_X, 1e-4f);
}

TEST_F(PickTest, ThreeRiderHitsBreakThePickAndItComesBackFullAtTheSameColumn)
{
    Start(2);
    ASSERT_TRUE(Until([&] { return Resting(); }));
    const float waitingAt = X();
    for (int hit = 1; hit <= 3; ++hit)
    {
        SCOPED_TRACE(hit);
        // After a hit the pick has to settle again before the next tap can count.
        ASSERT_TRUE(Until([&] { return Resting(); }));
        minigame.Game->MakeMove();
        ASSERT_TRUE(Until([&] { return Count("collision") == hit; }));
        EXPECT_TRUE(pick->IsImortal());
    }
    // Comparing the whole log fixes the order: the third hit uses up the health of 3, and the
    // lockpick is taken from the stock before the break is announced.
    EXPECT_EQ(log, (std::vector<std::string>{"collision", "collision", "collision", "destroyed", "break"}));
    EXPECT_EQ(lockpicks, 2);
    EXPECT_EQ(pick->Health(), 3);
    EXPECT_NEAR(X(), PICK_START_X, 1e-4f) << "reappears at the start in the frame of the break";
    Frames(1);
    // Doubled speed over one frame gives 4 / 60, about 0.067. The 0.0075 s cap would allow just
    // 0.03, so this trip is not capped.
    EXPECT_NEAR(PICK_START_X - X(), 2 * 2 / 60.0f, 1e-4f) << "travels back at double speed";
    Frames(1);
    EXPECT_TRUE(Resting());
    EXPECT_NEAR(X(), waitingAt, 1e-4f);
}

TEST_F(PickTest, TheLastLockpickBreakingLosesTheGameWithoutABreak)
{
    // With a single lockpick the third hit empties the stock, so the round ends in failure with no
    // break message.
    lockpicks = 1;
    Start(2);
    for (int hit = 1; hit <= 3; ++hit)
    {
        ASSERT_TRUE(Until([&] { return Resting(); }));
        minigame.Game->MakeMove();
        ASSERT_TRUE(Until([&] { return Count("collision") == hit; }));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"collision", "collision", "collision", "destroyed",
                                             "finished false"}));
    EXPECT_FALSE(pick->IsActive());
    EXPECT_NEAR(X(), PICK_START_X, 1e-4f);
}

TEST_F(PickTest, HealthCarriesOverToTheNextGame)
{
    Start(2);
    ASSERT_TRUE(Until([&] { return Resting(); }));
    // One hit takes health from 3 to 2, and stopping the round must not restore it.
    minigame.Game->MakeMove();
    ASSERT_TRUE(Until([&] { return Count("collision") == 1; }));
    EXPECT_EQ(pick->Health(), 2);
    minigame.Game->StopGame();
    Start(1);
    EXPECT_EQ(pick->Health(), 2);
    pick->SetHealth(0);
    Start(1);
    EXPECT_EQ(pick->Health(), 3) << "refilled only from 0";
}

TEST_F(PickTest, ALockWithEveryFilledSlotOpenEndsAtOnceWithSuccess)
{
    auto state = std::make_shared<LockCaseCurrentState>(true);
    for (int id : {0, 1, 2})
        state->AddUnlockedColumn(id);
    // The ids opened above cover the three slots of this preset, so the round has to finish
    // without a tap.
    Start(3, state);
    Frames(2);
    EXPECT_EQ(Count("finished true"), 1);
}

TEST_F(PickTest, AFewerColumnLockCompletesAfterItsLastColumn)
{
    Start(3);
    for (int column = 0; column < 3; ++column)
    {
        ASSERT_TRUE(Until([&] { return Resting(); }));
        minigame.Game->MakeMove();
        ASSERT_TRUE(Until([&] { return Count("column") == column + 1; }));
    }
    EXPECT_TRUE(Until([&] { return Count("finished true") == 1; }, 3));
}

TEST_F(PickTest, TheMinigameGoingFirstEndsItsFinishQuietly)
{
    Start(3);
    for (int column = 0; column < 3; ++column)
    {
        ASSERT_TRUE(Until([&] { return Resting(); }));
        minigame.Game->MakeMove();
        ASSERT_TRUE(Until([&] { return Count("column") == column + 1; }));
    }
    // The third column has just opened, so the finish callback is still pending. The two seconds
    // played next exceed its 1.25 s delay and show that it no longer fires.
    Engine::Destroy(minigame.Root); // while the finish waits on the global runner
    Frames(120);
    EXPECT_EQ(Count("finished true"), 0);
}
