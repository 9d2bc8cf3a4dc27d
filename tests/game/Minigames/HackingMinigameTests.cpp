// The hacking puzzle on its own, with a seeded generator and the runtime's frame clock; the owner whose
// hacking time lengthens the clock is the mission's player.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/Minigames/HackingMinigame.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/AttributeManager.h"
#include "game/RPG/IAttributeModifier.h"
#include "tests/game/Security/SecurityLevel.h"

using Game::Minigames::Config;
using Game::Minigames::HackingConfig;
using Game::Minigames::HackingMinigame;
using Game::Minigames::MinigameResult;

namespace
{

// Leaving out the penalty gives 0, so a wrong pick in such a game takes nothing off the clock.
HackingConfig Sizes(float time, int puzzle, int solutions, float penalty = 0)
{
    HackingConfig c;
    c.TimeLimit = time;
    c.MaxPuzzleLength = puzzle;
    c.MaxSolutionsLegth = solutions;
    c.TimePenalty = penalty;
    return c;
}

// Stands in for a source of extra hacking time. Data is public so that a test can set its value,
// and GetModifiers hands out a pointer to it, so the object has to stay alive while it is
// registered.
class HackingBonus : public Game::RPG::IAttributeModifier
{
public:
    Game::RPG::AttributeData Data{"Attribute.HackingTime", 0, 0};
    const Game::Settings::SpriteRef& Icon() const override { return m_Icon; }
    void GetModifiers(std::vector<Game::RPG::AttributeData*>& out) override { out.push_back(&Data); }

private:
    Game::Settings::SpriteRef m_Icon;
};

/// Collects the warnings and errors logged while it lives.
struct Complaints
{
    Complaints()
    {
        // The sink holds this object's address, so the destructor has to take it away again. It
        // leaves an empty sink rather than the previous one, so two of these must not overlap. The
        // text arrives as a view and is copied into Lines.
        Engine::Log::SetSink(
            [this](Engine::ELogLevel level, std::string_view m)
            {
                if (level >= Engine::ELogLevel::Warning) Lines.emplace_back(m);
            });
    }
    ~Complaints() { Engine::Log::SetSink({}); }
    std::vector<std::string> Lines;
};

class HackingMinigameTest : public TestSupport::SecurityLevel
{
protected:
    // Runs after the base class and Hack are built, so the first Start of a test draws from the
    // beginning of the sequence for seed 7.
    HackingMinigameTest() { Engine::Random::InitState(7); }

    /// One frame of `dt` seconds of real time, then the game's step.
    void Step(float dt)
    {
        // The tick comes first because it sets the frame time that Update then takes off the
        // puzzle's clock.
        Runtime.Tick(dt);
        Hack.Update();
    }
    HackingMinigame Hack;
};

TEST_F(HackingMinigameTest, TheHackingTimeAttributeLengthensTheClock)
{
    Begin();
    const HackingConfig config = Sizes(30, 4, 9);
    Hack.Start(&config, nullptr);
    EXPECT_EQ(Hack.TimeLimit(), 30) << "no owner, nothing added";
    Hack.Start(&config, ThePlayer);
    EXPECT_EQ(Hack.TimeLimit(), 30) << "a hacking time of 0 adds nothing";
    HackingBonus bonus;
    // The value works as a percentage: 30 seconds plus 20% of 30 gives 36.
    bonus.Data.Value = 20;
    ThePlayer->Attributes()->Register(&bonus);
    Hack.Start(&config, ThePlayer);
    EXPECT_FLOAT_EQ(Hack.TimeLimit(), 36);
    EXPECT_FLOAT_EQ(Hack.MaxTimeLimit(), 36);
    EXPECT_EQ(Hack.Result(), MinigameResult::None);
    // The bonus is a local registered by address, so it has to leave the player's attributes
    // before the test returns.
    ThePlayer->Attributes()->Unregister(&bonus);
}

TEST_F(HackingMinigameTest, ThePuzzleIsDrawnFromTheOfferedNumbersAndAgainOnEachStart)
{
    const HackingConfig config = Sizes(30, 4, 9);
    Hack.Start(&config, nullptr);
    // Sorting a copy makes the check independent of the order in which the numbers are offered.
    std::vector<int> offered = Hack.Solutions();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Kept as a copy, because the next Start replaces the puzzle inside Hack.
    const std::vector<int> first = Hack.Puzzle();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 4u) << "distinct";
    for (int v : first)
        EXPECT_NE(std::find(offered.begin(), offered.end(), v), offered.end()) << v;

    const std::vector<int> buttons = Hack.Solutions();
    Hack.Start(&config, nullptr);
    // One of the two lists could come out the same by chance, so a change in either is enough.
    EXPECT_TRUE(Hack.Puzzle() != first || Hack.Solutions() != buttons) << "a restart draws anew";
    // Goes back to the state the fixture's constructor left, which is where the first Start began
    // drawing.
    Engine::Random::InitState(7);
    Hack.Start(&config, nullptr);
    EXPECT_EQ(Hack.Puzzle(), first) << "the same seed, the same puzzle";
    EXPECT_EQ(Hack.Solutions(), buttons);
}

TEST_F(HackingMinigameTest, ThePuzzleEnteredInOrderCompletesOnItsLastEntry)
{
    // With a length of 1 the first entry is also the last, so a single right pick has to complete
    // the game.
    for (int length : {4, 1})
    {
        SCOPED_TRACE(length);
        const HackingConfig config = Sizes(30, length, 9, 3);
        Hack.Start(&config, nullptr);
        // Picks overwrite the entries in Hack with EMPTY_ITEM, so the values to enter are read
        // from this copy.
        const std::vector<int> row = Hack.Puzzle();
        int wrong = 1;
        // Ends at 1, or at 2 when the puzzle starts with 1. The value may still occur later in the
        // puzzle; it is wrong because it is not the next one due.
        while (wrong == row[0])
            ++wrong;
        EXPECT_FALSE(Hack.PickItem(wrong));
        EXPECT_EQ(Hack.Puzzle(), row) << "a wrong value zeroes nothing";
        // 30 seconds less the penalty of 3.
        EXPECT_EQ(Hack.TimeLimit(), 27);
        for (size_t i = 0; i < row.size(); ++i)
        {
            EXPECT_EQ(Hack.Result(), MinigameResult::None);
            EXPECT_TRUE(Hack.PickItem(row[i]));
            EXPECT_EQ(Hack.Puzzle()[i], HackingMinigame::EMPTY_ITEM);
        }
        EXPECT_EQ(Hack.Result(), MinigameResult::Completed);
        EXPECT_FALSE(Hack.PickItem(row[0])) << "picks after the result are ignored";
    }
}

TEST_F(HackingMinigameTest, APenaltyBeyondTheTimeLeftFailsTheGameAtTheNextStep)
{
    // The penalty of 6 is more than the whole limit of 5. One second of play leaves 4, and the
    // wrong pick takes that to -2.
    const HackingConfig config = Sizes(5, 4, 9, 6);
    Hack.Start(&config, nullptr);
    Step(1);
    ASSERT_EQ(Hack.TimeLimit(), 4);
    const std::vector<int> row = Hack.Puzzle();
    // Takes the next number up, or 1 after 9, so the pick is wrong but still one of the offered
    // numbers.
    EXPECT_FALSE(Hack.PickItem(row[0] == 9 ? 1 : row[0] + 1));
    EXPECT_EQ(Hack.TimeLimit(), -2);
    EXPECT_EQ(Hack.Result(), MinigameResult::None) << "the result waits for the step";
    EXPECT_TRUE(Hack.PickItem(row[0])) << "a right pick still counts until the step";
    EXPECT_EQ(Hack.Puzzle()[0], HackingMinigame::EMPTY_ITEM);
    Step(1.0f / 60);
    EXPECT_EQ(Hack.Result(), MinigameResult::Failed);
    // Read back after the failing step, so the checks below don't depend on what that step did to
    // the clock. Neither a wrong pick, a right pick nor another second may change it.
    const float left = Hack.TimeLimit();
    EXPECT_FALSE(Hack.PickItem(row[1] == 9 ? 1 : row[1] + 1));
    EXPECT_FALSE(Hack.PickItem(row[1]));
    EXPECT_EQ(Hack.TimeLimit(), left) << "later picks cost nothing";
    Step(1);
    EXPECT_EQ(Hack.TimeLimit(), left) << "no step after the result";
}

TEST_F(HackingMinigameTest, TheClockRunsOnRealTimeWhileTheMissionIsPaused)
{
    const HackingConfig config = Sizes(1, 2, 4);
    Hack.Start(&config, nullptr);
    // At scale 0 scaled time stands still, so only a clock fed by unscaled time can still run
    // down.
    Engine::Time::SetTimeScale(0);
    // Halves are exact in binary, so 1 - 0.5 compares equal to 0.5 and the second step lands on
    // exactly 0.
    Step(0.5f);
    EXPECT_EQ(Hack.TimeLimit(), 0.5f);
    Step(0.5f);
    EXPECT_EQ(Hack.Result(), MinigameResult::Failed) << "0 left is a failure";
}

TEST_F(HackingMinigameTest, SizesThatCannotBePlayedAreMendedAndOtherConfigurationsRefused)
{
    // Puzzle and Solutions are the sizes asked for, the other two the sizes expected after
    // mending. Both are raised to at least 1, and the puzzle is then cut to the number of
    // solutions: "3 of 0" becomes one solution and so a puzzle of one.
    struct Case
    {
        const char* Name;
        int Puzzle, Solutions;
        size_t PuzzleSize, SolutionsSize;
        bool Warned;
    } cases[] = {
        {"9 of 9", 9, 9, 9, 9, false}, {"0 of 9", 0, 9, 1, 9, true},     {"10 of 9", 10, 9, 9, 9, true},
        {"3 of 0", 3, 0, 1, 1, true},  {"-2 of -5", -2, -5, 1, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const HackingConfig config = Sizes(30, c.Puzzle, c.Solutions);
        // Has to exist before Start to catch its warning, and is made anew for each case so that
        // the counts don't add up.
        Complaints log;
        Hack.Start(&config, nullptr);
        EXPECT_EQ(Hack.Puzzle().size(), c.PuzzleSize);
        EXPECT_EQ(Hack.Solutions().size(), c.SolutionsSize);
        EXPECT_EQ(Hack.Result(), MinigameResult::None);
        // Two bad sizes, as in "-2 of -5", still give a single warning. The assertion also guards
        // the index into Lines below.
        ASSERT_EQ(log.Lines.size(), c.Warned ? 1u : 0u);
        if (c.Warned)
        {
            // The warning quotes the sizes as configured, not as mended, for example "3 from 0".
            EXPECT_NE(log.Lines[0].find(std::to_string(c.Puzzle) + " from " + std::to_string(c.Solutions)),
                      std::string::npos)
                << log.Lines[0];
        }
        // Entries empty from the front, so the first one not yet empty is the value due. The
        // assertions stop the test on a refused pick, which would otherwise leave the result at
        // None and the loop without an end.
        while (Hack.Result() == MinigameResult::None)
        {
            const auto next = std::find_if(Hack.Puzzle().begin(), Hack.Puzzle().end(),
                                           [](int v) { return v != HackingMinigame::EMPTY_ITEM; });
            ASSERT_NE(next, Hack.Puzzle().end());
            ASSERT_TRUE(Hack.PickItem(*next));
        }
        EXPECT_EQ(Hack.Result(), MinigameResult::Completed) << "every mended puzzle can be completed";
    }

    // A base Config has a time limit but no puzzle sizes. It is refused just as a null one is: the
    // game fails at once, with an empty puzzle.
    Config plain;
    plain.TimeLimit = 30;
    for (const Config* config : std::vector<const Config*>{&plain, nullptr})
    {
        Complaints log;
        Hack.Start(config, nullptr);
        EXPECT_EQ(Hack.Result(), MinigameResult::Failed);
        EXPECT_TRUE(Hack.Puzzle().empty());
        EXPECT_FALSE(Hack.PickItem(1));
        EXPECT_EQ(log.Lines.size(), 1u) << "an error is logged";
    }
}

} // namespace
