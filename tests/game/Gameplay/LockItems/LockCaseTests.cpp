/*
 * Plays a lock case of five column slots through its games: filling slots from a behaviour,
 * restoring slots opened earlier, bringing columns alive over time, shuffling and stopping. A test
 * passes a behaviour and a shared state to Activate, ticks frames so that the case's start routine
 * advances, then reads the columns and the state. The test keeps its own pointer to that state,
 * which is how it sees what the case records. The time scale is global, so the fixture sets it to
 * 1 both before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/game/Gameplay/LockItems/LockTestSupport.h"

using namespace LockTest;

namespace
{

// Builds the five slots but starts no game: every slot stays inactive until a test calls Activate.
class LockCaseTest : public ::testing::Test
{
protected:
    LockCaseTest()
    {
        Engine::Time::SetTimeScale(1);
        AddTestColumns(content);
        // One pattern for each rider, by position. The second identifier finds nothing, which lets
        // a test show that the lower rider is then left without a pattern.
        content.Add<Game::Settings::ColumnSettings>("ColumnSetting", "Marked").m_MovePatternIDs = {
            "MovePattern.InThePath", "MovePattern.Missing"};
        minigame = BuildMinigame(scene->CreateObject("Root"));
        lockCase = minigame.Case;
        lockCase->InitializeColumns(5, [] { return 0.0f; });
    }
    ~LockCaseTest() override { Engine::Time::SetTimeScale(1); }

    void Frames(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
            runtime.Tick(dt);
    }
    /// Starts a game as the minigame does: a saving state first takes the behaviour.
    void Activate(const Game::Settings::LockpickBehaviour& behaviour,
                  std::shared_ptr<LockCaseCurrentState> state)
    {
        if (state->CanSaveState) state->InitializeBehaviour(behaviour);
        // The move comes last because the line above still needs the pointer. Only this parameter
        // is given away; the caller's copy keeps pointing at the same state.
        lockCase->Activate(behaviour, std::move(state));
    }
    LockColumn* Column(int i) const { return lockCase->Column(i); }
    bool Active(int i) const { return Column(i)->GetSceneObject()->ActiveSelf(); }
    std::vector<LockState> States() const
    {
        std::vector<LockState> s;
        for (int i = 0; i < lockCase->ColumnCount(); ++i)
            s.push_back(Column(i)->LockState());
        return s;
    }
    // Counts columns in play, which differs from Active(): a filled slot's object is switched on
    // by Activate itself, while its state becomes LockState::Active only when the start routine
    // reaches it.
    int AliveColumns() const
    {
        int n = 0;
        for (int i = 0; i < lockCase->ColumnCount(); ++i)
            n += Column(i)->LockState() == LockState::Active ? 1 : 0;
        return n;
    }

    TestSupport::MemoryContent content;
    Engine::Runtime runtime;
    // Must stay declared after runtime, because members are initialised in declaration order and
    // this one calls into it.
    Engine::Scene* scene = runtime.Scenes().CreateScene("Lock");
    Minigame minigame;
    LockCase* lockCase = nullptr;
};

} // namespace

TEST_F(LockCaseTest, FiveSlotsAreBuiltATenthApartFromPointTwo)
{
    ASSERT_EQ(lockCase->ColumnCount(), 5);
    const float xs[] = {0.2f, 0.1f, 0, -0.1f, -0.2f};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Column(i)->ID(), i);
        EXPECT_NEAR(Column(i)->GetSceneObject()->GetTransform().LocalPosition().x, xs[i], 1e-6f);
        // Slot 0 is at 12.45 and slot 4 at 8.45: a local step of 0.1 is a whole unit in the world,
        // so the parents scale by ten.
        EXPECT_NEAR(Column(i)->GetSceneObject()->GetTransform().Position().x, 12.45f - static_cast<float>(i),
                    1e-4f);
        EXPECT_FALSE(Active(i));
        // Riders and zones exist even in slots that are still inactive; they come with the slot,
        // not with its setting.
        EXPECT_EQ(Column(i)->Riders().size(), 2u);
        EXPECT_EQ(Column(i)->Zones().size(), 2u);
        EXPECT_NE(Column(i)->StartZone(), nullptr);
    }
    // A later call with zero columns and an empty callable leaves the built slots in place.
    lockCase->InitializeColumns(0, {});
    EXPECT_EQ(lockCase->ColumnCount(), 5);
}

TEST_F(LockCaseTest, AThreeColumnBehaviourLeavesTheLastTwoSlotsEmptyAndEndsOnTheThird)
{
    auto state = std::make_shared<LockCaseCurrentState>(true);
    // Settings keep their position and aren't packed together: slots 0 and 2 are filled, 1 and 3
    // stay empty, and slot 4 has no identifier at all. The last column is thus slot 2, the highest
    // filled one.
    Activate(Behaviour({"ColumnSetting.Open", "", "ColumnSetting.Marked", "ColumnSetting.Nowhere"}), state);
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(Active(1)) << "an empty identifier";
    EXPECT_TRUE(Active(2));
    EXPECT_FALSE(Active(3)) << "an identifier naming nothing";
    EXPECT_FALSE(Active(4));
    EXPECT_TRUE(Column(0)->IsFirst());
    EXPECT_FALSE(Column(2)->IsFirst());
    EXPECT_TRUE(Column(2)->IsLast());
    EXPECT_EQ(lockCase->FindFirstColumnForUnlocking(), Column(0));
    EXPECT_EQ(state->FilledColumnIDs(), (std::vector<int>{0, 2}));
    // The pattern that names nothing is skipped: the upper rider moves, the bottom one has none.
    ASSERT_NE(Column(2)->Riders()[0]->MovePattern(), nullptr);
    EXPECT_EQ(Column(2)->Riders()[0]->MovePattern()->GetFullID(), "MovePattern.InThePath");
    EXPECT_EQ(Column(2)->Riders()[1]->MovePattern(), nullptr);
}

TEST_F(LockCaseTest, AResumedGameShowsTheRecordedSlotsOpenAndStartsAtTheNext)
{
    auto state = std::make_shared<LockCaseCurrentState>(true);
    state->AddUnlockedColumn(0);
    state->AddUnlockedColumn(1);
    Activate(Behaviour(Columns(5)), state);
    EXPECT_EQ(Column(0)->LockState(), LockState::StartAsUnlock);
    EXPECT_EQ(Column(1)->LockState(), LockState::StartAsUnlock);
    // The riders part in opposite directions, the upper one to 0.6 and the lower one to -0.6.
    EXPECT_NEAR(Column(0)->Riders()[0]->LocalPosition().y, 0.6f, 1e-6f) << "at the unlocked height";
    EXPECT_NEAR(Column(1)->Riders()[1]->LocalPosition().y, -0.6f, 1e-6f);
    EXPECT_FALSE(Column(0)->Zones()[0]->BoxCollider()->Enabled());
    EXPECT_EQ(lockCase->FindFirstColumnForUnlocking(), Column(2));
    EXPECT_TRUE(Column(4)->IsLast());
    EXPECT_EQ(state->UnlockedColumnIDs, (std::vector<int>{0, 1})) << "not recorded again";

    // About 1.17 s, long enough for the start routine to finish; by then the restored slots have
    // gone from StartAsUnlock to Unlock.
    Frames(70);
    EXPECT_EQ(States(), (std::vector<LockState>{LockState::Unlock, LockState::Unlock, LockState::Active,
                                                LockState::Active, LockState::Active}));
    Column(2)->Unlock();
    EXPECT_EQ(state->UnlockedColumnIDs, (std::vector<int>{0, 1, 2}));
}

TEST_F(LockCaseTest, WithTheTopSlotOpenedEarlierTheHighestClosedSlotIsLast)
{
    auto state = std::make_shared<LockCaseCurrentState>(true);
    // Being last depends on what is still closed, not on the highest filled slot: with 4 already
    // open, 3 takes the role.
    state->AddUnlockedColumn(4);
    Activate(Behaviour(Columns(5)), state);
    EXPECT_FALSE(Column(4)->IsLast());
    EXPECT_TRUE(Column(3)->IsLast());
}

TEST_F(LockCaseTest, AStateWithoutSavingRecordsNothingAndAlwaysStartsClosed)
{
    auto state = std::make_shared<LockCaseCurrentState>(false);
    Activate(Behaviour(Columns(5)), state);
    Column(0)->Unlock();
    EXPECT_TRUE(state->UnlockedColumnIDs.empty());
    // The same state is used again on purpose: had it recorded slot 0, the first column to unlock
    // would now be slot 1.
    Activate(Behaviour(Columns(5)), state);
    EXPECT_EQ(lockCase->FindFirstColumnForUnlocking(), Column(0));
}

TEST_F(LockCaseTest, ColumnsComeAliveAFifthOfASecondApartInRealTimeEvenWhenPaused)
{
    for (float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        // Brings the previous round's columns to rest, with a frame at normal speed, before the
        // scale changes.
        lockCase->Stop();
        Frames(1);
        Engine::Time::SetTimeScale(scale);
        Activate(Behaviour(Columns(5)), std::make_shared<LockCaseCurrentState>(true));
        // Frames of 0.05 s: the routine starts on the first frame and switches slot 0 on at the next.
        std::vector<int> alive;
        for (int i = 0; i < 24; ++i)
        {
            Frames(1, 0.05f);
            alive.push_back(AliveColumns());
        }
        // Slot k comes alive on frame 2 + 4k, so on frames 2, 6, 10, 14 and 18; four frames of
        // 0.05 s make the 0.2 s gap. The same list must hold at scale 0, so the wait can't use
        // scaled time.
        EXPECT_EQ(alive,
                  (std::vector<int>{0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5}));
        EXPECT_EQ(lockCase->Action(), LockCase::CaseAction::Default);
        EXPECT_FALSE(lockCase->IsRoutineRunning());
        Engine::Time::SetTimeScale(1);
    }
}

TEST_F(LockCaseTest, WithoutTheActiveDelayAllColumnsComeAliveTogetherAfterTheStartDelay)
{
    lockCase->SetStartActiveDelay(0.1f);
    Activate(Behaviour(Columns(5), false, true), std::make_shared<LockCaseCurrentState>(true));
    // The routine starts on the first frame and the 0.1 s delay takes two more, so nothing is
    // alive after two frames and everything is after the third.
    Frames(2, 0.05f);
    EXPECT_EQ(AliveColumns(), 0);
    Frames(1, 0.05f);
    EXPECT_EQ(AliveColumns(), 5);
}

TEST_F(LockCaseTest, ShuffledSettingsMoveBetweenSlotsWhileRecordedSlotsStayOpen)
{
    // A fixed seed keeps the twelve shuffles the same on every run.
    Engine::Random::InitState(11);
    auto state = std::make_shared<LockCaseCurrentState>(true);
    state->AddUnlockedColumn(1);
    std::set<int> blockedSlots;
    for (int game = 0; game < 12; ++game)
    {
        Activate(Behaviour({"ColumnSetting.Blocked", "ColumnSetting.Open", "ColumnSetting.Open",
                            "ColumnSetting.Open", "ColumnSetting.Open"},
                           true),
                 state);
        EXPECT_EQ(Column(1)->LockState(), LockState::StartAsUnlock);
        // The blocked setting is recognised by its upper rider's pattern. Without shuffling it
        // would sit in slot 0 each game and the set would hold one entry; more than one proves
        // that it moved. Slot 1 is left out because it was opened earlier.
        for (int i = 0; i < 5; ++i)
            if (i != 1 && Column(i)->Riders()[0]->MovePattern()->GetFullID() == "MovePattern.InThePath")
                blockedSlots.insert(i);
    }
    EXPECT_GT(blockedSlots.size(), 1u);
}

TEST_F(LockCaseTest, StopKeepsEveryColumnAtRestUntilTheNextGame)
{
    Activate(Behaviour(Columns(5), false, true), std::make_shared<LockCaseCurrentState>(true));
    // With neither delay, the second frame already has all five alive.
    Frames(2);
    ASSERT_EQ(AliveColumns(), 5);
    lockCase->Stop();
    Frames(1);
    EXPECT_EQ(AliveColumns(), 0);
    // A stopped case stays in RestartAction, whereas a start that ran to its end leaves Default.
    EXPECT_EQ(lockCase->Action(), LockCase::CaseAction::RestartAction);
}
