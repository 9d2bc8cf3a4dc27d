// Each game test starts with the random generator as a new process has it, whatever the tests run before
// it in the same process drew: guards' pauses, loot and the day's mission are drawn from it, so a test
// would otherwise pass or fail with its neighbours.
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace
{

class FreshRandom : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { Engine::Random::Reset(); }
};

const bool Registered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRandom);
    return true;
}();

} // namespace
