/*
 * Checks when RateUsManager allows the rating prompt: a static flag must mark the moment as safe,
 * and the answer stored in UserSettings must not be the completed one. The flag outlives a test,
 * so the fixture lowers it before and after each.
 */
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/DeviceFixture.h"

using Game::Marketing::RateUsManager;

namespace
{

class RateUsTest : public ::testing::Test
{
protected:
    RateUsTest() { RateUsManager::SetIsSafeToDisplayRateUs(false); }
    ~RateUsTest() override { RateUsManager::SetIsSafeToDisplayRateUs(false); }
    TestSupport::DeviceFixture Device;
};

TEST_F(RateUsTest, ShownOnlyOnceAMissionMadeItSafe)
{
    EXPECT_FALSE(RateUsManager::CanShowRateUs());
    RateUsManager::SetIsSafeToDisplayRateUs(true);
    EXPECT_TRUE(RateUsManager::CanShowRateUs());
    RateUsManager::SetIsSafeToDisplayRateUs(false);
    EXPECT_FALSE(RateUsManager::CanShowRateUs());
}

// Postpone leaves the stored state at 0, so the prompt may return. Never counts as already rated,
// yet opens no store page.
TEST_F(RateUsTest, PostponeKeepsAskingWhileNeverAndRateUsEndIt)
{
    RateUsManager::SetIsSafeToDisplayRateUs(true);
    RateUsManager::Postpone();
    EXPECT_TRUE(RateUsManager::CanShowRateUs());
    EXPECT_EQ(Game::UserSettings::GetRateUsState(), 0);

    RateUsManager::Never();
    EXPECT_TRUE(RateUsManager::IsAlreadyRated());
    EXPECT_FALSE(RateUsManager::CanShowRateUs());
    EXPECT_TRUE(Engine::Device::OpenedUrls().empty());
}

TEST_F(RateUsTest, RateUsStoresTheAnswerAndOpensThisAppsStorePage)
{
    // The facts are read, changed in one field and set again; the store link must end in that
    // identifier.
    Engine::DeviceFacts facts = Engine::Device::Facts();
    facts.AppIdentifier = "com.example.app";
    Engine::Device::SetFacts(facts);
    RateUsManager::SetIsSafeToDisplayRateUs(true);
    RateUsManager::RateUs();
    EXPECT_TRUE(RateUsManager::GetIsRated());
    EXPECT_FALSE(RateUsManager::CanShowRateUs());
    ASSERT_EQ(Engine::Device::OpenedUrls().size(), 1u);
    EXPECT_EQ(Engine::Device::OpenedUrls()[0], "market://details?id=com.example.app");
}

TEST_F(RateUsTest, AnyStoredStateButCompletedStillAllowsThePrompt)
{
    RateUsManager::SetIsSafeToDisplayRateUs(true);
    // Even a number like 7 counts as unanswered.
    for (int state : {1, 2, 7})
    {
        Game::UserSettings::SetRateUsState(state);
        EXPECT_TRUE(RateUsManager::CanShowRateUs()) << state;
    }
}

} // namespace
