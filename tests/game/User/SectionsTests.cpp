// The profile sections on their own: missions, tutorial, history and inventory, with their change reports.
#include <gtest/gtest.h>

#include "engine/serialization/Json.h"
#include "game/Messages/MessageID.h"
#include "tests/game/User/ProfileFixture.h"

using namespace ProfileTest;
using namespace Game::User;

namespace
{
// The callback keeps a pointer to this counter, so the counter must outlive the section that holds
// the callback. Each test declares it before the section, and reverse destruction order does the
// rest.
struct ChangeCount
{
    int Count = 0;
    UserData::ChangedCallback Callback()
    {
        return [this](UserData*) { ++Count; };
    }
};
} // namespace

class SectionsTest : public ProfileFixture
{
};

// A loss is recorded too: afterwards the mission is no longer new, yet it does not count as
// finished. A later win upgrades that same entry, and a loss after the win cannot take it back.
TEST_F(SectionsTest, MissionsKeepAWonMissionWon)
{
    ChangeCount changes;
    MissionsUserData missions(changes.Callback());
    missions.FinishMission("Mission.A", false);
    EXPECT_FALSE(missions.IsNewMission("Mission.A"));
    EXPECT_FALSE(missions.IsMissionFinished("Mission.A"));
    missions.FinishMission("Mission.A", true);
    missions.FinishMission("Mission.A", false);
    missions.FinishMission("Mission.B", true);
    ASSERT_EQ(missions.Missions().size(), 2u);
    EXPECT_TRUE(missions.IsMissionFinished("Mission.A"));
    EXPECT_TRUE(missions.IsNewMission("Mission.C"));
    // All four FinishMission calls report, even the loss that leaves the earlier win in place.
    // Clear then empties the list without raising the count.
    EXPECT_EQ(changes.Count, 4);
    missions.Clear();
    EXPECT_TRUE(missions.Missions().empty());
    EXPECT_EQ(changes.Count, 4);
}

TEST_F(SectionsTest, TutorialFlagsReportEveryWrite)
{
    ChangeCount changes;
    TutorialUserData tutorial(changes.Callback());
    tutorial.SetLookTutorial(true);
    tutorial.SetLookTutorial(true);
    tutorial.SetIsMoveTutorialCompleted(false);
    EXPECT_TRUE(tutorial.IsLookTutorialCompleted());
    // Writes are counted, not differences: the repeated true and the false written to an untouched
    // flag each report.
    EXPECT_EQ(changes.Count, 3);
    tutorial.Clear();
    EXPECT_FALSE(tutorial.IsLookTutorialCompleted());
}

TEST_F(SectionsTest, HistoryRecordsAndRewards)
{
    ChangeCount changes;
    HistoryUserData history(changes.Callback());
    const auto first = Engine::DateTime::FromUtc(2024, 3, 1);
    history.AddDailyMissionRecord("DailyMission.One", first);
    // The second record has the same ID and a date one day later. It is dropped, so the first date
    // stays and no change is reported.
    history.AddDailyMissionRecord("DailyMission.One", first.AddDays(1));
    ASSERT_EQ(history.DailyMissions().size(), 1u);
    EXPECT_EQ(history.GetDailyMission("DailyMission.One")->DateTime, first);
    history.FinishDailyMission("DailyMission.One");
    EXPECT_TRUE(history.GetDailyMission("DailyMission.One")->IsFinished);
    EXPECT_EQ(changes.Count, 1) << "finishing a daily mission reports nothing";

    history.ClaimOneTimeReward("TutorialReward_01");
    history.ClaimOneTimeReward("TutorialReward_01");
    EXPECT_EQ(changes.Count, 2) << "a second claim saves nothing";
    history.Fixes().push_back("Fix");
    history.Clear();
    EXPECT_TRUE(history.DailyMissions().empty());
    EXPECT_TRUE(history.Fixes().empty());
    // Clear drops daily missions and fixes but keeps claimed rewards, so clearing the history
    // cannot make a one-time reward claimable again.
    EXPECT_TRUE(history.IsOneTimeRewardClaimed("TutorialReward_01"));
    history.ClearDailyMissions();
    // The two clearing calls add one report between them, taking the count from 2 to 3.
    EXPECT_EQ(changes.Count, 3);
}

// Stackable kinds add up, such as 3 + 2 = 5 decoys. The other kinds, and an ID that is not known,
// end at one unit after a repeated add: Gear.Vest goes from 3 to 1, not to 4.
TEST_F(SectionsTest, InventoryAddFollowsTheItemKind)
{
    struct Case
    {
        const char* ID;
        int First, Second, Expected;
    };
    const Case cases[] = {
        {"Resource.Money", 500, 500, 1000},  {"Gadget.Decoy", 3, 2, 5},    {"Consumable.Energy", 1, 4, 5},
        {"Gear.Cap", 1, 1, 1},               {"Gear.Vest", 3, 1, 1},       {"Weapon.Bat", 1, 2, 1},
        {"InventoryItem.Watch", 2, 2, 1},    {"Unknown.Thing", 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        // A fresh inventory for each case makes the first Add create the entry, which is the path
        // that takes the amount unchanged. An empty callback is accepted.
        InventoryUserData inventory({});
        inventory.Add(c.ID, c.First);
        EXPECT_EQ(inventory.GetAmount(c.ID), c.First) << c.ID << ": a new entry takes the whole amount";
        inventory.Add(c.ID, c.Second);
        EXPECT_EQ(inventory.GetAmount(c.ID), c.Expected) << c.ID;
    }
}

TEST_F(SectionsTest, InventoryRemovePayAndMoneyTotal)
{
    ChangeCount changes;
    InventoryUserData inventory(changes.Callback());
    Listener listener;
    listener.Listen(Game::MessageID::User::InventoryChanged);

    inventory.Add("Resource.Money", 500);
    // Passing false silences both the change callback and the message, but the units still arrive:
    // 500 + 500 - 300 leaves 700 below.
    inventory.Add("Resource.Money", 500, false);
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(listener.Count, 1);
    EXPECT_EQ(listener.LastSender, &inventory);
    EXPECT_TRUE(inventory.Pay(Money(300)));
    EXPECT_EQ(inventory.GetAmount("Resource.Money"), 700);
    // The total counts what came in, so paying 300 does not lower it.
    EXPECT_EQ(inventory.MoneyTotalEarned(), 1000);

    // A price of zero is refused rather than treated as free, and 701 fails against the 700 in
    // stock.
    EXPECT_FALSE(inventory.Pay(Money(0)));
    EXPECT_FALSE(inventory.CanPay({"Resource.Gems", 0}));
    EXPECT_FALSE(inventory.Pay(Money(701)));
    EXPECT_EQ(inventory.Remove("Resource.Money", 0), 0);

    inventory.Add("Gadget.Decoy", 4);
    // Remove takes at most what is there and returns the amount really taken, here 4 of the 10
    // asked for. An entry that reaches zero disappears, so GetItem returns null.
    EXPECT_EQ(inventory.Remove("Gadget.Decoy", 10), 4);
    EXPECT_EQ(inventory.GetItem("Gadget.Decoy"), nullptr);
    EXPECT_FALSE(inventory.HasItem("Gadget.Decoy", 1));

    inventory.Add("Tool.Crowbar", 1);
    inventory.Add("Gear.Cap", 1);
    std::vector<std::string> tools;
    inventory.GetTools(tools);
    EXPECT_EQ(tools, std::vector<std::string>{"Tool.Crowbar"});
}

TEST_F(SectionsTest, BuyingAnOwnedSingleItemIsRefusedBeforePaying)
{
    InventoryUserData inventory({});
    inventory.Add("Resource.Money", 100);
    EXPECT_TRUE(inventory.BuyItem("Gear.Cap", Money(60)));
    EXPECT_EQ(inventory.GetAmount("Resource.Money"), 40);
    // Topping up to 140 makes the price affordable, so the refusal that follows can only come from
    // already owning the cap. The unchanged 140 shows that nothing was charged.
    inventory.Add("Resource.Money", 100);
    EXPECT_FALSE(inventory.BuyItem("Gear.Cap", Money(60)));
    EXPECT_EQ(inventory.GetAmount("Resource.Money"), 140);
    EXPECT_TRUE(inventory.BuyItem("Gadget.Decoy", Money(60)));
    EXPECT_TRUE(inventory.BuyItem("Gadget.Decoy", Money(60)));
    EXPECT_EQ(inventory.GetAmount("Gadget.Decoy"), 2);
    EXPECT_FALSE(inventory.BuyItem("Gadget.Decoy", Money(60))) << "20 left";
}

TEST_F(SectionsTest, MoneyTotalSaturatesAtItsMaximum)
{
    InventoryUserData inventory({});
    // The stored total starts 7 below INT64_MAX, so adding 100 would overflow a plain sum. It has
    // to stop at the maximum and stay there on later adds.
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Items":[],"m_MoneyTotalEarned":9223372036854775800})", inventory));
    inventory.Add("Resource.Money", 100);
    EXPECT_EQ(inventory.MoneyTotalEarned(), INT64_MAX);
    inventory.Add("Resource.Money", INT32_MAX);
    EXPECT_EQ(inventory.MoneyTotalEarned(), INT64_MAX);
    EXPECT_EQ(inventory.GetAmount("Resource.Money"), INT32_MAX) << "the entry saturates as before";
}
