/*
 * Checks the player's inventory component over the three things it answers for: items picked up in
 * a mission, loot from chests, and items kept in the user's profile. The fixture spawns a player,
 * takes the component from it and hands it a profile the fixture owns, so the profile test reads
 * and changes that object directly. The mission items are bare settings with just an ID set, and
 * the component is expected to give the same pointers back. Bus logs opened just before a step
 * show which messages that step sends.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/Components/ComponentInventory.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"
#include "tests/game/Player/PlayerTestSupport.h"

using Game::MessageID;
using Game::Settings::InventoryItemSettings;

namespace
{

class MissionInventory : public TestSupport::PlayerTest
{
protected:
    MissionInventory()
    {
        SpawnPlayer();
        Inventory = Player->Inventory();
        Inventory->SetUser(&Profile);
        Key.m_FullID = "InventoryItem.Key";
        Coin.m_FullID = "InventoryItem.Coin";
    }
    Game::Gameplay::ComponentInventory* Inventory = nullptr;
    Game::User::User Profile;
    InventoryItemSettings Key, Coin;
};

} // namespace

TEST_F(MissionInventory, RemovingTakesTheNewestMatchesAndSaysWhetherThereWereEnough)
{
    // The inventory holds Key, Coin, Key at the start of each case. Asking for 3 keys takes the 2
    // there are and still reports false; 0 and -4 act like 1 and take a single key.
    struct Case
    {
        int amount;
        bool result;
        int keysLeft;
        int removals;
    } cases[] = {{2, true, 0, 2}, {3, false, 0, 2}, {0, true, 1, 1}, {-4, true, 1, 1}, {1, true, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        Inventory->GameplayInventory().clear();
        Inventory->AddGameplayItem(&Key);
        Inventory->AddGameplayItem(&Coin);
        Inventory->AddGameplayItem(&Key);
        TestSupport::BusLog removed({std::string(MessageID::Player::InventoryItemRemoved)});
        EXPECT_EQ(Inventory->RemoveGameplayItem("InventoryItem.Key", c.amount), c.result);
        EXPECT_EQ(Inventory->GetGameplayInventoryItemsCount("InventoryItem.Key"), c.keysLeft);
        EXPECT_EQ(static_cast<int>(removed.Params.size()), c.removals);
        EXPECT_TRUE(Inventory->HasGameplayInventoryItem("InventoryItem.Coin"));
        if (c.keysLeft == 1)
        {
            EXPECT_EQ(Inventory->GameplayInventory().front(), &Key); // the oldest stays
        }
    }
    EXPECT_FALSE(Inventory->RemoveGameplayItem("InventoryItem.Nothing", 1));
}

TEST_F(MissionInventory, AChestAddsItsRewardAtTheRanksRateRoundedUp)
{
    Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings();
    ASSERT_NE(game, nullptr);
    // 7 * 1.5 = 10.5 becomes 11, so the loot goes from 5 to 16, while the message carries the gain
    // of 11 and not the total.
    game->Money.RankToMoneyConversionRate = {{3, 1.5f}};
    Game::Settings::LootChestSettings chest;
    chest.m_Reward.Amount = 7;
    Inventory->SetLootValue(5);
    TestSupport::BusLog collected({std::string(MessageID::Chest::Collected)});
    Inventory->CollectChest(&chest, 3);
    EXPECT_EQ(Inventory->LootValue(), 16);
    ASSERT_EQ(collected.Params.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(collected.Params[0]), 11);
    Inventory->CollectChest(&chest, 1); // no rate for the rank: 1
    EXPECT_EQ(Inventory->LootValue(), 23);
    // The same chest settings count twice: 16 + 7 = 23, with an entry for each collection.
    EXPECT_EQ(Inventory->CollectedChests().size(), 2u);
}

TEST_F(MissionInventory, ProfileItemsAndAConsumptionThatWaitsForTheNextReport)
{
    Game::Settings::SettingsManager::GameSettings()->Tools.ScannerID = "Tool.Scanner";
    EXPECT_FALSE(Inventory->HasScanner());
    Profile.Inventory().Add("Tool.Scanner", 1, false);
    EXPECT_TRUE(Inventory->HasScanner());

    Profile.Inventory().Add("Tool.Lockpick", 2, false);
    TestSupport::BusLog changes({std::string(MessageID::User::InventoryChanged)});
    EXPECT_TRUE(Inventory->ConsumeUserItem("Tool.Lockpick"));
    EXPECT_EQ(Inventory->GetUserItemAmount("Tool.Lockpick"), 1);
    // Consuming sends no message, so the log's single entry further down comes from AddUserItem.
    EXPECT_TRUE(changes.Params.empty());
    EXPECT_FALSE(Inventory->ConsumeUserItem("Tool.Rake"));
    EXPECT_EQ(Inventory->GetUserItemAmount("Tool.Rake"), 0);

    Inventory->AddUserItem("Tool.Rake", 1);
    EXPECT_EQ(changes.Params.size(), 1u);
    EXPECT_TRUE(Inventory->HasUserItem("Tool.Rake"));
    EXPECT_EQ(Inventory->GetUserItemAmount("Tool.Lockpick"), 1);
}
