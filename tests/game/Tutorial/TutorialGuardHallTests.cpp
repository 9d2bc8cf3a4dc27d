// The guards' hall is crossed by skill, whatever the seed: a player who watches the guards and moves
// only when none of them can see the way ahead passes; one who walks across without looking may be seen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/device/Device.h"
#include "tests/game/Tutorial/TutorialPlay.h"

namespace
{

constexpr uint64_t FIRST_SEED = 1, SEEDS = 40;

class GuardHall : public TestSupport::TutorialPlay
{
protected:
    /// A fresh process on a fresh data folder of its own, seeded, up to the crossing: the first lessons
    /// and the row of rooms walked to the pocket by the hall's door.
    void ReachTheHall(uint64_t seed)
    {
        Services.reset();
        Runtime.reset();
        ResetProcess();
        Engine::AudioClips::Clear();
        Engine::Device::SetDataPath((Data.Path / std::to_string(seed)).string());
        Game::UserSettings::SetIsLegalAccepted();
        Game::UserSettings::SetAnalyticsOffered();
        Game::UserSettings::SetQualityLevel(2);
        Engine::Random::InitState(seed);
        ASSERT_NO_FATAL_FAILURE(StartTutorial());
        ASSERT_NO_FATAL_FAILURE(PlayFirstLessons());
        ASSERT_TRUE(WalkRoute(RowToTheHall()));
    }
    std::string Where() const
    {
        return std::to_string(ThePlayer->Position().x) + " " + std::to_string(ThePlayer->Position().z);
    }
};

TEST_F(GuardHall, AWatchfulPlayerCrossesWhateverTheSeed)
{
    std::vector<std::string> seen;
    for (uint64_t seed = FIRST_SEED; seed < FIRST_SEED + SEEDS; ++seed)
    {
        ASSERT_NO_FATAL_FAILURE(ReachTheHall(seed));
        if (!CrossWatchfully(HallCrossing()))
            seen.push_back("seed " + std::to_string(seed) +
                           (Director->IsRestartingTutorialPhase() ? ": seen at " : ": stuck at ") + Where());
    }
    std::string list;
    for (const std::string& s : seen)
        list += s + "\n";
    EXPECT_LE(seen.size(), 1u) << list;
}

TEST_F(GuardHall, ACarelessWalkAcrossIsSeenOnSomeSeeds)
{
    int seenCount = 0;
    for (uint64_t seed = FIRST_SEED; seed < FIRST_SEED + SEEDS; ++seed)
    {
        ASSERT_NO_FATAL_FAILURE(ReachTheHall(seed));
        // The same way, walked on without a look at the guards.
        const auto seen = [&] { return Director->IsRestartingTutorialPhase(); };
        std::vector<Engine::Vector3> way;
        for (const Stop& stop : HallCrossing())
            way.push_back(stop.At);
        ASSERT_TRUE(WalkRoute(way, seen));
        RunUntil([&] { return seen() || Step("AvoidGuards")->IsCompleted(); }, 60);
        seenCount += seen() ? 1 : 0;
    }
    EXPECT_GE(seenCount, static_cast<int>(SEEDS / 4)) << "the hall stays a lesson in stealth";
}

} // namespace
