// The loot list a mission draws from its loot table under its price budget.
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "game/Gameplay/Items/ItemsGenerator.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

using Game::Gameplay::ItemsGenerator;
using Game::Settings::LootItem;
using Game::Settings::SettingsManager;

namespace
{

// Loads the real content folder and then overrides the prices the tests rely on, so the expected
// lists don't depend on the amounts in the content. Each test fills Mission and calls Draw, which
// runs a new generator over it.
class LootList : public ::testing::Test
{
protected:
    LootList()
    {
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        // The catalogue may still hold records from another root, so it is dropped before
        // Initialize reads the new one.
        SettingsManager::Shutdown();
        SettingsManager::Initialize();
        // A rate of 1 for rank 1, the rank set below, makes the drawn price equal to the base
        // amount.
        SettingsManager::GameSettings()->Money.RankToMoneyConversionRate = {{1, 1.0f}};
        Price("Item.GoldWatch", 100);
        Price("Item.Jewels", 300);
        Price("Item.Cash", 50);
        Mission.Rank = 1;
    }
    ~LootList() override
    {
        SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    // ASSERT_NE needs a function returning void, and on failure it leaves just this helper. The
    // conflict named by the content is cleared too, so that items exclude each other only where a
    // test says so.
    static void Price(const char* id, int amount)
    {
        auto* item = SettingsManager::GetSettings<Game::Settings::ItemSettings>(id);
        ASSERT_NE(item, nullptr) << id;
        item->BasePrice.Amount = amount;
        item->ConflictingItem.clear();
    }
    static LootItem Entry(const char* id, int amount, bool always = false, bool ignoreLimits = false,
                          int priceOverride = 0)
    {
        LootItem e;
        e.ItemID = id;
        e.Amount = amount;
        e.AlwaysSpawn = always;
        e.IgnoreLimits = ignoreLimits;
        e.PriceOverride = priceOverride;
        return e;
    }
    // Turns the drawn entries into "identifier:price" strings in drawing order, so one comparison
    // covers the choice, the order and the price.
    std::vector<std::string> Draw()
    {
        std::vector<LootItem*> results;
        ItemsGenerator generator;
        generator.GenerateItems(Mission, results);
        std::vector<std::string> ids;
        for (const LootItem* e : results)
            ids.push_back(e->ItemID + ":" + std::to_string(e->RealPrice));
        return ids;
    }

    Game::Settings::MissionSettings Mission;
    std::string m_PreviousRoot;
};

TEST_F(LootList, DrawsAlwaysSpawnFirstThenWhatTheBudgetAllows)
{
    struct Case
    {
        const char* Name;
        std::vector<LootItem> Table;
        int Budget;
        std::vector<std::string> Expected;
    };
    // In the case where always-spawn exceeds the budget, the jewels cost 300 against 100 and come
    // regardless. Nothing is left for the cash at 50, but the watch ignores the limits and is
    // still drawn.
    const Case cases[] = {
        {"three always-spawn copies at the head",
         {Entry("Item.Cash", 1), Entry("Item.GoldWatch", 3, true)},
         1000,
         {"Item.GoldWatch:100", "Item.GoldWatch:100", "Item.GoldWatch:100", "Item.Cash:50"}},
        {"a price exactly filling the budget is taken", {Entry("Item.Jewels", 1)}, 300, {"Item.Jewels:300"}},
        {"one above the budget is refused", {Entry("Item.Jewels", 1)}, 299, {}},
        {"always-spawn may exceed the budget alone; limits-free entries still come",
         {Entry("Item.Jewels", 1, true), Entry("Item.Cash", 1), Entry("Item.GoldWatch", 1, false, true)},
         100,
         {"Item.Jewels:300", "Item.GoldWatch:100"}},
        {"an override above 0 is the price",
         {Entry("Item.Jewels", 1, false, false, 7)},
         10,
         {"Item.Jewels:7"}},
        {"an override of 0 falls back to the base price", {Entry("Item.Jewels", 1, false, false, 0)}, 10, {}},
        {"an unknown item is skipped",
         {Entry("Item.Nothing", 2, true), Entry("Item.Cash", 1)},
         100,
         {"Item.Cash:50"}},
    };
    for (const Case& c : cases)
    {
        Mission.Items = c.Table;
        // The second number is the upper limit the draw is held to; the first stays 0 in all tests
        // here.
        Mission.LootPrice = {0, c.Budget};
        EXPECT_EQ(Draw(), c.Expected) << c.Name;
    }
}

TEST_F(LootList, LeavesOutAnItemWhoseConflictingItemIsDrawn)
{
    SettingsManager::GetSettings<Game::Settings::ItemSettings>("Item.Cash")->ConflictingItem =
        "Item.GoldWatch";
    // The budget of 1000 would cover the watch and both copies of the cash, so the conflict alone
    // can keep the cash out, and it removes both copies.
    Mission.Items = {Entry("Item.GoldWatch", 1, true), Entry("Item.Cash", 2)};
    Mission.LootPrice = {0, 1000};
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Item.GoldWatch:100"}));
}

TEST_F(LootList, AlwaysSpawnEntriesComeReversedAndAConflictBindsOnlyTheLaterEntry)
{
    Mission.LootPrice = {0, 1000};
    // Copies of one entry are the same object; distinct always-spawn entries come last first.
    Mission.Items = {Entry("Item.Cash", 1, true), Entry("Item.GoldWatch", 3, true)};
    std::vector<LootItem*> results;
    ItemsGenerator generator;
    generator.GenerateItems(Mission, results);
    ASSERT_EQ(results.size(), 4u);
    // Compares pointers, not contents: the first and third results are copies of the watch entry
    // and must be one and the same object.
    EXPECT_EQ(results[0], results[2]);
    EXPECT_EQ(results[0]->ItemID, "Item.GoldWatch");
    EXPECT_EQ(results[3]->ItemID, "Item.Cash");

    // The conflict is tested one way only: Cash names the watch, the watch names nothing, so a watch
    // drawn after the cash stands beside it.
    SettingsManager::GetSettings<Game::Settings::ItemSettings>("Item.Cash")->ConflictingItem =
        "Item.GoldWatch";
    Mission.Items = {Entry("Item.Cash", 1, true), Entry("Item.GoldWatch", 1)};
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Item.Cash:50", "Item.GoldWatch:100"}));

    // A record that does not exist is skipped in the drawn part too.
    Mission.Items = {Entry("Item.Nothing", 2), Entry("Item.GoldWatch", 1)};
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Item.GoldWatch:100"}));
}

TEST_F(LootList, PricesFollowTheRanksMoneyRateRoundedUp)
{
    // Two rates, so the result shows which one was used: rank 1 would leave the price at 49.
    SettingsManager::GameSettings()->Money.RankToMoneyConversionRate = {{1, 1.0f}, {3, 1.25f}};
    Mission.Rank = 3;
    // 49 is chosen because it gives a fraction below one half; rounding to the nearest number
    // would yield 61, so the expected 62 proves rounding up.
    Price("Item.Cash", 49);
    Mission.Items = {Entry("Item.Cash", 1)};
    Mission.LootPrice = {0, 1000};
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Item.Cash:62"})) << "49 x 1.25 = 61.25, up to 62";
}

} // namespace
