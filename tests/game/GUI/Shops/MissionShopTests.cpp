// The mission's gems shop and inventory view on the real tutorial: the shop lists its vendor into six
// cells, pays advert products by video and keeps a bought piece listed until it opens again; the
// inventory view pauses the mission, counts the lockpicks and lists what was picked up, once per item.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/BuyItemPanel.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Controls/InventoryControl.h"
#include "game/GUI/Controls/VendorControls.h"
#include "game/GUI/Views/InGameShopView.h"
#include "game/GUI/Views/InventoryView.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"
#include "tests/game/TutorialBoot.h"

namespace
{

using namespace Game::GUI;
using Game::Settings::SettingsManager;

// Boot has to succeed before anything else in a test, because Director and UI stay null until it
// has run and Amount dereferences UI without a check.
class MissionShopTest : public TestSupport::TutorialBoot
{
protected:
    // Returns a bool instead of asserting, so each test can stop itself with ASSERT_TRUE. Without
    // a mission UI stays null, and the short-circuit keeps User() from being called on it.
    bool Boot()
    {
        StartAtStartScene();
        Director = RunningDirector();
        Game::GameScene* mission = Mission();
        UI = mission ? mission->Frontend() : nullptr;
        return Director && UI && UI->User();
    }
    // Looks only at the object's own active flag, not at its parents, and counts a null component
    // as hidden.
    static bool Shown(const Engine::Component* c) { return c && c->GetSceneObject()->ActiveSelf(); }
    // A missing button fails the test with its name, but the assertion returns only from this
    // helper and the test body goes on.
    static void Press(Engine::Component* under, const char* name)
    {
        Engine::SceneObject* o = under ? under->GetSceneObject()->FindDescendant(name) : nullptr;
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<Engine::UI::Button>()->Press();
    }
    // Reads the user's profile, which is separate from the mission inventory that the inventory
    // view test fills.
    int Amount(const char* id) const { return UI->User()->Inventory().GetAmount(id); }

    Game::Gameplay::GameplayDirector* Director = nullptr;
    Frontend* UI = nullptr;
};

TEST_F(MissionShopTest, TheGemsShopPaysItsAdvertProductsByVideo)
{
    ASSERT_TRUE(Boot());
    // Past the tutorial's first steps, whose views replace whatever is open.
    Frames(480);
    // Taken before the shop opens, so the later comparison counts just what opening adds, whoever
    // else is subscribed already.
    const size_t subscribers = Game::Messages::SubscriberCount(Game::MessageID::User::InventoryChanged);
    InGameShopView* shop = UI->ShowDialog<InGameShopView>(std::string("Vendor.GemDealer"));
    ASSERT_NE(shop, nullptr);
    // The counter was initialised by the frontend and by the shop: it follows the profile once.
    EXPECT_EQ(Game::Messages::SubscriberCount(Game::MessageID::User::InventoryChanged), subscribers + 1);
    EXPECT_EQ(shop->TextHeader()->TextID(), SettingsManager::GetSettings("Vendor.GemDealer")->NameID());
    ASSERT_EQ(shop->ItemControls().size(), InGameShopView::CELL_COUNT);
    EXPECT_TRUE(Shown(shop->ItemControls()[0].Get()));
    EXPECT_TRUE(Shown(shop->ItemControls()[1].Get()));
    // This vendor fills two cells; the rest exist all the same and must be hidden.
    for (size_t i = 2; i < InGameShopView::CELL_COUNT; ++i)
        EXPECT_FALSE(Shown(shop->ItemControls()[i].Get())) << i;
    EXPECT_EQ(shop->ItemCounter()->Text()->String(), "0");

    shop->ItemControls()[0]->Button()->Press(); // free gems

    BuyItemPanel* panel = shop->ItemDetailPanel();
    // On a timeout the message tells a video that never became available from a button that did
    // not follow it.
    ASSERT_TRUE(RunUntil([&] { return panel->ButtonBuy()->Interactable(); }, 600))
        << "a video is ready: " << Game::Marketing::AdsManager::IsRewardedVideoAvailable();
    panel->ButtonBuy()->Press();
    // The reward arrives some time after the press. Once the first gems are in, 30 more frames
    // run, so a second payment would show as more than 5.
    ASSERT_TRUE(RunUntil([&] { return Amount("Resource.Gems") > 0; }, 300));
    Frames(30);
    EXPECT_EQ(Amount("Resource.Gems"), 5);
    EXPECT_EQ(shop->ItemCounter()->Text()->String(), "5");
    // Checked while the shop is still open, so the empty list cannot come from events having been
    // sent at closing.
    EXPECT_TRUE(Game::Analytics::AnalyticsManager::Instance().RecordedVendorEvents().empty());
    EXPECT_TRUE(Shown(shop->ItemControls()[0].Get()));

    // An unknown vendor lists nothing.
    UI->Close<InGameShopView>();
    // The loop below reads the cells through the old pointer, which relies on the closed view
    // being kept and opened again.
    UI->ShowDialog<InGameShopView>(std::string("Vendor.Nowhere"));
    for (const auto& cell : shop->ItemControls())
        EXPECT_FALSE(Shown(cell.Get()));
}

TEST_F(MissionShopTest, APieceBoughtStaysListedUntilTheShopOpensAgain)
{
    ASSERT_TRUE(Boot());
    // One piece costs 300, so 1000 becomes 700. That still covers a second one, and the refusal
    // below cannot be for lack of money; a wrongly accepted purchase would leave 400.
    UI->User()->Inventory().Add("Resource.Money", 1000);
    InGameShopView* shop = UI->ShowDialog<InGameShopView>(std::string("Vendor.Tailor"));
    ASSERT_NE(shop, nullptr);
    // The cell is kept over closing and reopening, so the last check looks at the very cell that
    // listed the piece.
    VendorItemControl* beanie = shop->ItemControls()[0].Get();
    beanie->Button()->Press();
    shop->ItemDetailPanel()->ButtonBuy()->Press();
    EXPECT_EQ(Amount("Gear.Beanie"), 1);
    EXPECT_EQ(Amount("Resource.Money"), 700);
    EXPECT_TRUE(Shown(beanie));
    EXPECT_TRUE(Shown(shop->ItemDetailPanel()));
    // Payable, so the button is on; a second piece is refused all the same.
    ASSERT_TRUE(shop->ItemDetailPanel()->ButtonBuy()->Interactable());
    shop->ItemDetailPanel()->ButtonBuy()->Press();
    EXPECT_EQ(Amount("Resource.Money"), 700);
    EXPECT_EQ(Amount("Gear.Beanie"), 1);
    Press(shop, "ButtonBack");
    EXPECT_FALSE(shop->IsOpened());
    EXPECT_TRUE(Game::Analytics::AnalyticsManager::Instance().RecordedVendorEvents().empty())
        << "sent at closing";
    UI->ShowDialog<InGameShopView>(std::string("Vendor.Tailor"));
    // The owned piece is left out of the new list, and no other piece has moved into its cell.
    EXPECT_FALSE(Shown(beanie));
}

TEST_F(MissionShopTest, TheInventoryViewPausesCountsLockpicksAndListsEachItemOnce)
{
    ASSERT_TRUE(Boot());
    InventoryView* view = UI->Show<InventoryView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(view->TextLockpickCounter()->String(),
              std::to_string(Director->GetLockpickManager()->GetLockpicksQuantity()));
    InventoryControl* list = view->Inventory();
    EXPECT_TRUE(Shown(list->TextEmpty()));
    EXPECT_TRUE(list->Items().empty());
    Press(view, "ButtonCancel");
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    const auto* keycard =
        SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>("InventoryItem.Keycard");
    ASSERT_NE(keycard, nullptr);
    // A reference to the mission's own list. Pushing into it skips the pickup itself, and the view
    // takes the items over when it is next shown.
    auto& picked = Director->GetPlayer()->Inventory()->GameplayInventory();
    picked.push_back(keycard);
    // The same settings pointer twice: two entries picked up must give one listed item.
    picked.push_back(keycard);
    UI->Show<InventoryView>();
    ASSERT_EQ(list->Items().size(), 1u);
    EXPECT_TRUE(Shown(list->Items()[0].Get()));
    EXPECT_EQ(list->Items()[0]->Settings(), keycard);
    EXPECT_EQ(list->Items()[0]->ItemImage()->Sprite(), keycard->Icon().Path());
    EXPECT_FALSE(Shown(list->TextEmpty()));
    // The items stay listed once gone from the mission inventory.
    Press(view, "ButtonCancel");
    // Emptied while the view is closed. A list rebuilt from the inventory would now have 0 items;
    // it keeps its 1, so showing the view does not remove entries.
    picked.clear();
    UI->Show<InventoryView>();
    EXPECT_EQ(list->Items().size(), 1u);
}

} // namespace
