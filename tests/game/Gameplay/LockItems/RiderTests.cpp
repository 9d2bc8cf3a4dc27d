/*
 * Checks the lock's data rules and the motion of a single rider without playing a whole lock. The
 * first tests cover the choice of a preset's behaviour and the bookkeeping of opened columns. The
 * others give a rider moves of target, speed and delay through Start, tick at 60 frames a second
 * and look at its height or at how long it stands still. Start can be called again within a test
 * to put the same rider on a new pattern.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/game/Gameplay/LockItems/LockTestSupport.h"

using namespace LockTest;

TEST(LockData, APresetDrawsItsOnlyBehaviourOrEachOfSeveral)
{
    Game::Settings::LockpickSettings settings;
    settings.Presets.push_back({1, {Behaviour({"ColumnSetting.A"})}});
    settings.Presets.push_back({2, {Behaviour({"ColumnSetting.A"}), Behaviour({"ColumnSetting.B"})}});
    settings.Presets.push_back({3, {}});
    // A fixed seed makes the 40 draws repeatable. Both entries of preset 2 must turn up among
    // them.
    Engine::Random::InitState(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_NE(settings.GetBehaviour(1), nullptr);
        EXPECT_EQ(settings.GetBehaviour(1)->ColumnIDs.front(), "ColumnSetting.A");
        drawn.insert(settings.GetBehaviour(2)->ColumnIDs.front());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"ColumnSetting.A", "ColumnSetting.B"}));
    // A preset without behaviours and a difficulty without a preset both give null, so callers
    // have to check.
    EXPECT_EQ(settings.GetBehaviour(3), nullptr);
    EXPECT_EQ(settings.GetBehaviour(4), nullptr);
}

TEST(LockData, TheSavedStateKeepsEachColumnOnceAndCountsTheLockOpenWhenEveryFilledSlotIs)
{
    LockCaseCurrentState state(true);
    EXPECT_FALSE(state.IsOpened()) << "no game has filled a slot yet";
    state.SetFilledColumns({0, 1, 2});
    state.AddUnlockedColumn(1);
    // If the repeat were stored, ids 1, 1 and 0 would look like three opened columns while slot 2
    // is still closed.
    state.AddUnlockedColumn(1);
    EXPECT_EQ(state.UnlockedColumnIDs, (std::vector<int>{1}));
    EXPECT_TRUE(state.IsAnyUnlockedColumns);
    state.AddUnlockedColumn(0);
    EXPECT_FALSE(state.IsOpened());
    state.AddUnlockedColumn(2);
    EXPECT_TRUE(state.IsOpened()) << "three of three filled slots open";

    LockCaseCurrentState unsaved(false);
    unsaved.SetFilledColumns({0});
    unsaved.AddUnlockedColumn(0);
    EXPECT_FALSE(unsaved.IsOpened()) << "progress is not kept";

    state.Reset();
    EXPECT_TRUE(state.UnlockedColumnIDs.empty());
    EXPECT_FALSE(state.IsAnyUnlockedColumns);
    EXPECT_FALSE(state.IsOpened());
}

namespace
{

class RiderTest : public ::testing::Test
{
protected:
    RiderTest()
    {
        Engine::Time::SetTimeScale(1);
        Engine::SceneObject* column = scene->CreateObject("Column");
        rider = AddRider(column, "Upper", LockRiderType::Upper, 0.6f);
    }
    ~RiderTest() override { Engine::Time::SetTimeScale(1); }

    void Start(std::vector<MoveBase> moves, float start = 0, float delayAfterMoves = 0, float easier = 0)
    {
        pattern.m_StartPosition = start;
        pattern.m_Moves = std::move(moves);
        pattern.m_DelayAfterMoves = delayAfterMoves;
        pattern.m_UnlockSpeed = 0.5f;
        fraction = easier;
        // The pattern and the value behind the callback are fixture members, so both outlive the
        // frames a test plays.
        rider->Initialize(0, &pattern, [this] { return fraction; });
        rider->Activate();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            runtime.Tick(1.0f / 60.0f);
    }
    float Y() const { return rider->LocalPosition().y; }
    /// Frames until the rider leaves its height; how long it stood still.
    float StillFor(int limit = 600)
    {
        const float y = Y();
        int frames = 0;
        while (frames < limit && Y() == y)
        {
            Frames(1);
            ++frames;
        }
        // The last frame counted is the one that moved the rider, so it is taken off: 31 frames
        // give 30 / 60 = 0.5 s. A rider that stays put up to the limit yields (limit - 1) / 60.
        return static_cast<float>(frames - 1) / 60.0f;
    }

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Lock");
    MovePatternSettings pattern;
    RiderMoveController* rider = nullptr;
    float fraction = 0;
};

} // namespace

TEST_F(RiderTest, EasierLockpickingSlowsTheMovesButNotTheSlideOut)
{
    // A fraction f leaves 1 - f of the speed: at speed 1 for half a second, 0.25 gives 0.5 * 0.75
    // = 0.375. At 1.5 the rider stands still and does not run backwards.
    const struct
    {
        float easier;
        float expectedAfterHalfASecond;
    } cases[] = {{0, 0.5f}, {0.25f, 0.375f}, {1.0f, 0}, {1.5f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.easier);
        Start({{1, 1, 0}}, 0, 0, c.easier);
        Frames(30);
        EXPECT_NEAR(Y(), c.expectedAfterHalfASecond, 1e-4f);
    }
    Start({{1, 1, 0}}, 0, 0, 0.25f);
    rider->Unlock();
    Frames(30);
    EXPECT_NEAR(Y(), 0.25f, 1e-4f) << "unlock speed 0.5, unreduced";
    // The slide ends at 0.6, the height given to AddRider. At 0.5 per second that takes 1.2 s, and
    // 90 frames make 1.5 s.
    Frames(60);
    EXPECT_EQ(rider->LockState(), LockState::Unlock);
    EXPECT_NEAR(Y(), 0.6f, 1e-5f);
}

TEST_F(RiderTest, ARiderOnItsTargetAtActivationCountsTheGoalAndPausesFirst)
{
    // Start and first target are both 0.5, so there is no distance to cover and the 0.5 s delay
    // begins at once.
    Start({{0.5f, 1, 0.5f}, {0, 1, 0}}, 0.5f);
    EXPECT_NEAR(StillFor(), 0.5f, 1.5f / 60.0f);
    EXPECT_LT(Y(), 0.5f) << "then heads for the second target";
}

TEST_F(RiderTest, EachGoalWaitsTheDelayOfTheMoveWhoseTargetWasReached)
{
    // A reaches its target fast and waits 0.5 s; B's own delay (0) does not replace it; at the end of
    // the pattern B's delay is followed by the pattern's pause.
    Start({{0.1f, 10, 0.5f}, {0, 10, 0.1f}}, 0, 0.3f);
    // At speed 10 one frame covers about 0.167, more than the 0.1 to the target, so two frames are
    // enough to arrive.
    Frames(2);
    ASSERT_NEAR(Y(), 0.1f, 1e-6f);
    EXPECT_NEAR(StillFor(), 0.5f, 1.5f / 60.0f);
    Frames(2);
    ASSERT_NEAR(Y(), 0, 1e-6f);
    EXPECT_NEAR(StillFor(), 0.1f + 0.3f, 2.5f / 60.0f);
}

TEST_F(RiderTest, AOneMovePatternTravelsOnceAndStays)
{
    Start({{0.2f, 1, 0.1f}}, 0);
    Frames(60);
    EXPECT_NEAR(Y(), 0.2f, 1e-6f);
    // The move's 0.1 s delay runs out well within this time, yet no second trip begins.
    Frames(120);
    EXPECT_NEAR(Y(), 0.2f, 1e-6f);
}

TEST_F(RiderTest, AColumnOpenedDuringAPauseSlidesOutAtOnce)
{
    // The rider starts on its first target and is three frames into a 5 s pause when unlocked, so
    // movement in the next frame proves the pause was cut short.
    Start({{0, 1, 5}, {1, 1, 0}}, 0);
    Frames(3);
    rider->Unlock();
    Frames(1);
    EXPECT_GT(Y(), 0);
}

TEST_F(RiderTest, WithoutAPatternARiderNeverMoves)
{
    // A null pattern leaves the rider uninitialized, and Activate must then do no harm. The empty
    // callback would throw if it were called.
    rider->Initialize(0, nullptr, {});
    rider->Activate();
    const float y = Y();
    Frames(30);
    EXPECT_FALSE(rider->IsInitialized());
    EXPECT_EQ(Y(), y);
}
