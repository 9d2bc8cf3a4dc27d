// The city map's black market on the game's own scene: what its vendors list, the cells' prices and
// glows, the detail panel's price, button and advert state, buying for money and by video, and the
// purchases counted for analytics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/Controls/BuyItemPanel.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Controls/ResourcesControl.h"
#include "game/GUI/Controls/VendorControls.h"
#include "game/GUI/Views/BlackMarketView.h"
#include "game/GUI/Views/ShopDialogs.h"
#include "game/GUI/Views/ShopView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/Utils/Format.h"
#include "tests/game/GUI/Shops/CityMapShopSupport.h"

namespace
{

using namespace Game::GUI;
using Game::Localization::LocalizationManager;
using Game::Settings::SettingsManager;
using Game::Settings::VendorSettings;

/// Counts "user.inventory.changed".
class InventoryChanges : public Engine::Object
{
public:
    // Subscribes for the object's lifetime, so a test creates it just before the step it measures:
    // inventory changes made while preparing the profile came earlier and are not counted.
    InventoryChanges()
    {
        Game::Messages::Subscribe(Game::MessageID::User::InventoryChanged, this, &InventoryChanges::On);
    }
    ~InventoryChanges() override
    {
        // A counter that outlives the message system must not call into it. A local one in a test
        // body is destroyed before the fixture's destructor deinitialises the messages, so there
        // the handler is taken off normally.
        if (Game::Messages::IsInitialized())
            Game::Messages::Unsubscribe(Game::MessageID::User::InventoryChanged, this, &InventoryChanges::On);
    }
    // Sender and payload are ignored: one message is one count, whatever was changed and by how
    // much.
    void On(Engine::Object*, const std::any&) { ++Count; }
    int Count = 0;
};

// Adds the way from the loaded map into the market. The helpers turn a missing object into null or
// "not shown", so a failed lookup ends in a failed expectation where the result is only asked for
// its visibility.
class BlackMarketTest : public ShopTest::CityMapFixture
{
protected:
    // Enters as a player does, by the place's marker, which is how the view learns which vendors
    // the place has. Returns null when the map did not start or the tap opened nothing, so each
    // test asserts the result before using it.
    BlackMarketView* OpenMarket()
    {
        if (!LoadMap()) return nullptr;
        TapPlace("BlackMarket");
        return Open<BlackMarketView>();
    }
    // Gives null for an index past the grid. Shown() takes that as hidden, but pressing such a
    // cell needs the index to exist.
    VendorItemControl* Cell(BlackMarketView* view, size_t i) const
    {
        return i < view->ItemControls().size() ? view->ItemControls()[i].Get() : nullptr;
    }
    // Returns the shared catalogue record, so the tests compare vendors by pointer and not by
    // content.
    static VendorSettings* Vendor(const char* id) { return SettingsManager::GetSettings<VendorSettings>(id); }
    // Looks at the object's own flag and not at its parents, so a cell is judged by what the
    // listing did to it. Null counts as hidden.
    static bool Shown(const Engine::Component* c) { return c && c->GetSceneObject()->ActiveSelf(); }
    static bool Shown(const Engine::SceneObject* o) { return o && o->ActiveSelf(); }
};

// Follows one view through three states: just opened, switched to another tab, and closed and
// opened again. The cells are one fixed grid that each vendor fills from the start, so a shorter
// list must also hide what the longer one had shown.
TEST_F(BlackMarketTest, OpensOnThePlacesFirstVendorWithOneTabPerVendorOfThePlace)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    // One tab per vendor of the catalogue, shown for the place's two.
    ASSERT_EQ(view->VendorControls().size(), 3u);
    // Tab order is part of the contract: the place's first vendor gets tab 0 and is the one
    // selected without a press.
    EXPECT_EQ(view->VendorControls()[0]->Settings(), Vendor("Vendor.BlackMarket"));
    EXPECT_TRUE(view->VendorControls()[0]->IsSelected());
    EXPECT_EQ(view->VendorControls()[1]->Settings(), Vendor("Vendor.Tailor"));
    EXPECT_FALSE(view->VendorControls()[1]->IsSelected());
    EXPECT_FALSE(Shown(view->VendorControls()[2].Get()));
    EXPECT_EQ(view->VendorControls()[0]->ImageIcon()->Sprite(), "Sprites/Vendors/BlackMarket.png");
    // As many cells as the longest vendor has entries; every one listed for this profile.
    const size_t count = Vendor("Vendor.BlackMarket")->Items().size();
    ASSERT_EQ(view->ItemControls().size(), count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(Shown(Cell(view, i))) << i;
    EXPECT_FALSE(Shown(view->ItemDetailPanel()));

    // The tailor's eight pieces fill the first cells; the rest are hidden.
    view->VendorControls()[1]->Button()->Press();
    EXPECT_EQ(view->CurrentVendor(), Vendor("Vendor.Tailor"));
    EXPECT_TRUE(view->VendorControls()[1]->IsSelected());
    EXPECT_FALSE(view->VendorControls()[0]->IsSelected());
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(Shown(Cell(view, i)), i < 8) << i;

    // Closed and opened again, it starts on the first vendor afresh.
    Press(view, "ButtonBack");
    // The view object survives its closing, which is why the same pointer is read here and again
    // after the second tap. Closing drops the current vendor; otherwise the tailor chosen above
    // would still be selected at the reopening.
    EXPECT_EQ(view->CurrentVendor(), nullptr);
    TapPlace("BlackMarket");
    EXPECT_EQ(view->CurrentVendor(), Vendor("Vendor.BlackMarket"));
}

TEST_F(BlackMarketTest, CellsShowPriceCurrencyColourAndRarityGlow)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    const auto* money = SettingsManager::GetSettings<Game::Settings::ResourceSettings>("Resource.Money");
    const auto* gems = SettingsManager::GetSettings<Game::Settings::ResourceSettings>("Resource.Gems");
    const Game::Settings::GameSettings* settings = SettingsManager::GameSettings();
    // Rows address cells by position in the vendor's list, so a change of order in the catalogue
    // needs these indexes changed too. Price is the text as displayed: 1200 reads "1.200", with a
    // dot between the thousands.
    const struct
    {
        size_t Index;
        const char* Price;
        const Game::Settings::ResourceSettings* Currency;
        int Rarity; // -1: no glow
    } cases[] = {
        {0, "150", money, 1},  // Medkit, uncommon
        {1, "60", money, -1},  // Bandage, common
        {8, "20", gems, 3},    // Night vision, epic
        {9, "1.200", money, 1} // Pistol: the price text's separator
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Index);
        VendorItemControl* cell = Cell(view, c.Index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->TextPrice()->String(), c.Price);
        // The price takes the colour of its currency's record, so money and gems differ without
        // the cell knowing either of them by name.
        EXPECT_EQ(cell->TextPrice()->GetColor(), c.Currency->Color());
        EXPECT_EQ(cell->ImageCurrency()->Sprite(), c.Currency->Icon().Path());
        EXPECT_TRUE(Shown(cell->ImageCurrency()));
        EXPECT_EQ(Shown(cell->ImageShine()), c.Rarity >= 0);
        // The colour is compared only where a glow is expected, since -1 is this table's own mark
        // and not a rarity to look up.
        if (c.Rarity >= 0)
        {
            EXPECT_EQ(cell->ImageShine()->GetColor(), settings->Rarity.GetColor(c.Rarity));
        }
    }

    // A free entry reads text 1122 without a currency; a currency of transparent black keeps the
    // price text's own colour.
    VendorItemControl* cell = Cell(view, 0);
    Game::Settings::VendorItem free{"Consumable.Medkit", {"Resource.Money", 0}};
    // Passes the cell's own product back in, so that only the price differs from the medkit offer
    // it held. The cell is given the address of a local, which lives until the end of the test.
    cell->SetItem(&free, cell->ProductSettings());
    EXPECT_EQ(cell->TextPrice()->String(), LocalizationManager::GetText(1122));
    EXPECT_FALSE(Shown(cell->ImageCurrency()));
    // The same record as money above, fetched without const so that its colour can be changed.
    // Records are shared by whoever looks them up, hence the old colour is kept and put back at
    // the end.
    auto* editable = SettingsManager::GetSettings<Game::Settings::ResourceSettings>("Resource.Money");
    const Engine::Color kept = editable->m_Color;
    editable->m_Color = Engine::Color(0, 0, 0, 0);
    Game::Settings::VendorItem priced{"Consumable.Medkit", {"Resource.Money", 5}};
    cell->SetItem(&priced, cell->ProductSettings());
    // The cell was coloured for money before, so the text must return to the colour of its
    // template and not merely be left alone, which would keep the old currency's colour.
    EXPECT_EQ(cell->TextPrice()->GetColor(), Engine::Color(0.93f, 0.94f, 0.96f, 1))
        << "the template's colour";
    editable->m_Color = kept;
}

// Checks the rule alone first, entry by entry, and then its effect on cells through List, because
// a correct rule could still be laid out over the wrong cells.
TEST_F(BlackMarketTest, TheListingRuleOffersWhatTheProfileDoesNotOwnYet)
{
    ASSERT_TRUE(LoadMap());
    Game::User::User& user = *Profile;
    user.Inventory().Add("Gear.Hoodie", 1);
    user.Inventory().Add("Gear.Beanie", 1);
    // The beanie is put on while the hoodie stays in the inventory, so the two ways of owning a
    // piece are tested apart.
    user.Equipment().Equip(&user.Equipment().Head().Slots[0],
                           SettingsManager::GetSettings<Game::Settings::IEquipmentItem>("Gear.Beanie"));
    user.Inventory().Add("Consumable.Medkit", 5);
    user.Inventory().Add("Ads.FreeCash", 1);
    const struct
    {
        const char* ID;
        bool Listed;
    } cases[] = {
        {"Gear.Beanie", false},      // worn
        {"Gear.Hoodie", false},      // held
        {"Gear.Gloves", true},       // neither
        {"Consumable.Medkit", true}, // stacks, however many are held
        {"Ads.FreeCash", false},     // an advert product held
        {"Ads.FreeGems", true},      // not held
        {"Gear.NoSuchThing", false}, // no record
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ID);
        // One price for each row, far below the 2,000 money held, so that ownership and the
        // existence of a record are what make the rows differ.
        Game::Settings::VendorItem entry{c.ID, {"Resource.Money", 10}};
        EXPECT_EQ(VendorListing::IsListed(entry, SettingsManager::GetSettings(c.ID), user), c.Listed);
    }

    // Entries past the cells are not shown; cells past the entries are hidden; an unlisted entry keeps
    // its place.
    TapPlace("BlackMarket");
    BlackMarketView* view = Open<BlackMarketView>();
    ASSERT_NE(view, nullptr);
    view->VendorControls()[1]->Button()->Press();
    // A grid cut to three cells: the tailor's later entries have no cell to go to. The first two
    // entries are owned, so their cells are hidden and the cargo pants stay in the third cell
    // instead of moving up to the first.
    const std::vector<Engine::Ref<VendorItemControl>> three(view->ItemControls().begin(),
                                                            view->ItemControls().begin() + 3);
    VendorListing::List(Vendor("Vendor.Tailor"), three, Profile.get());
    EXPECT_FALSE(Shown(three[0].Get())) << "the worn beanie";
    EXPECT_FALSE(Shown(three[1].Get())) << "the held hoodie";
    // Checked before the next line reads its ID, as a cell may hold no item.
    ASSERT_TRUE(three[2]->Item());
    EXPECT_EQ(three[2]->Item()->ID, "Gear.CargoPants");
    // Relists the whole grid over what the tailor left in it. The gem dealer has two entries: the
    // first is shown, the second is the held advert product, and the cells from index 2 on must be
    // cleared of the tailor's pieces.
    VendorListing::List(Vendor("Vendor.GemDealer"), view->ItemControls(), Profile.get());
    EXPECT_TRUE(Shown(Cell(view, 0)));
    EXPECT_FALSE(Shown(Cell(view, 1))) << "the held advert product";
    for (size_t i = 2; i < view->ItemControls().size(); ++i)
        EXPECT_FALSE(Shown(Cell(view, i))) << i;
}

// Selects one product after another in the same panel, so each step also shows that nothing of the
// previous product stays behind, such as the rarity line or the owned amount.
TEST_F(BlackMarketTest, ThePanelShowsTheGearSetTheOwnedAmountAndWhetherThePlayerCanPay)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    // Added before the cell is pressed, because pressing it is what fills the panel.
    Profile->Inventory().Add("Consumable.Medkit", 2);
    Cell(view, 0)->Button()->Press();
    BuyItemPanel* panel = view->ItemDetailPanel();
    ASSERT_TRUE(Shown(panel));
    EXPECT_TRUE(Cell(view, 0)->IsSelected());
    EXPECT_EQ(panel->TextOwned()->String(), "2");
    EXPECT_TRUE(Shown(panel->RectAmount()));
    EXPECT_EQ(panel->PriceControl()->Text()->String(), "150");
    EXPECT_TRUE(panel->ButtonBuy()->Interactable());
    EXPECT_TRUE(Shown(panel->TextRarity())) << "uncommon";

    // Another cell deselects the first.
    Cell(view, 1)->Button()->Press();
    EXPECT_FALSE(Cell(view, 0)->IsSelected());
    EXPECT_FALSE(Shown(panel->TextRarity())) << "common";
    EXPECT_EQ(panel->TextName()->GetColor(), Engine::Color::White());
    // The amount is hidden at zero and not shown as "0".
    EXPECT_FALSE(Shown(panel->RectAmount())) << "none owned";

    // A piece of a set is named after the set and describes it too.
    view->VendorControls()[1]->Button()->Press();
    // The same cell as at the start of the test, but it now offers the tailor's first entry, the
    // beanie.
    Cell(view, 0)->Button()->Press();
    const auto* beanie = SettingsManager::GetSettings<Game::Settings::GearSettings>("Gear.Beanie");
    const auto* set = SettingsManager::GetSettings<Game::Settings::GearSetSettings>("GearSet.Shadow");
    ASSERT_NE(set, nullptr);
    // The set's name comes first, joined to the piece's by a space. The two descriptions are
    // joined with nothing between them and in the opposite order, piece before set, so any
    // separator has to come from the texts.
    EXPECT_EQ(panel->TextName()->String(), set->GetLocalizedName() + " " + beanie->GetLocalizedName());
    EXPECT_EQ(panel->TextDescription()->String(),
              beanie->GetLocalizedDescription() + set->GetLocalizedDescription());

    // Too little money: red price, no button until the product is chosen again after earning.
    Profile->Inventory().Remove("Resource.Money", 1900);
    // 2,000 less 1,900 leaves 100 against a price of 600.
    Cell(view, 5)->Button()->Press(); // the hard hat, 600
    EXPECT_EQ(panel->PriceControl()->Text()->GetColor(), Engine::Color::Red());
    EXPECT_FALSE(panel->ButtonBuy()->Interactable());
    Profile->Inventory().Add("Resource.Money", 1000);
    // A full second of frames with 1,100 money in hand changes nothing: the panel judges
    // affordability when a product is chosen and does not follow the inventory by itself.
    Step(60);
    EXPECT_FALSE(panel->ButtonBuy()->Interactable());
    Cell(view, 5)->Button()->Press();
    EXPECT_TRUE(panel->ButtonBuy()->Interactable());
    EXPECT_NE(panel->PriceControl()->Text()->GetColor(), Engine::Color::Red());
}

// The cell is pressed once and the buy button three times, so the panel has to bring its price
// colour, owned amount and button up to date after each purchase without help from the test.
TEST_F(BlackMarketTest, BuyingForMoneyRefreshesThePanelAndCountsThePurchases)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    BuyItemPanel* panel = view->ItemDetailPanel();
    Profile->Inventory().Remove("Resource.Money", 1550); // 450 left: three medkits
    Cell(view, 0)->Button()->Press();
    for (int bought = 1; bought <= 3; ++bought)
    {
        SCOPED_TRACE(bought);
        ASSERT_TRUE(panel->ButtonBuy()->Interactable()) << "enabled at once when shown again payable";
        panel->ButtonBuy()->Press();
        // Runs through 300, 150 and 0 while the owned amount runs through 1, 2 and 3.
        EXPECT_EQ(Money(), 450 - 150 * bought);
        EXPECT_EQ(panel->TextOwned()->String(), std::to_string(bought));
    }
    // The last affordable unit: red price, disabled button, however long one waits.
    EXPECT_EQ(panel->PriceControl()->Text()->GetColor(), Engine::Color::Red());
    // One second is well beyond the short pause after a click, so a button that is still off here
    // is off for lack of money.
    Step(60);
    EXPECT_FALSE(panel->ButtonBuy()->Interactable());
    // Purchases of one product are summed in one record, here the medkit with 3, and not listed as
    // three events. The record waits until the shop is closed.
    ASSERT_EQ(Game::Analytics::AnalyticsManager::Instance().RecordedVendorEvents().size(), 1u);
    EXPECT_EQ(Game::Analytics::AnalyticsManager::Instance().RecordedVendorEvents()[0],
              std::make_pair(std::string("Consumable.Medkit"), 3));
    Press(view, "ButtonBack");
    EXPECT_EQ(Open<BlackMarketView>(), nullptr);
    EXPECT_TRUE(Game::Analytics::AnalyticsManager::Instance().RecordedVendorEvents().empty())
        << "sent at closing";
}

// Separates the pause after a click from the state of the price: the panel was filled while the
// medkit was payable, and the money is taken away behind its back.
TEST_F(BlackMarketTest, ARefusedClickKeepsTheButtonOffForAThirdOfASecond)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    BuyItemPanel* panel = view->ItemDetailPanel();
    Cell(view, 0)->Button()->Press();
    // The money goes elsewhere while the panel still shows the product payable.
    Profile->Inventory().Remove("Resource.Money", 1900);
    panel->ButtonBuy()->Press();
    // The 100 left does not cover 150, so the click takes nothing. The check has to be made when
    // buying, as the enabled button was out of date.
    EXPECT_EQ(Money(), 100);
    EXPECT_FALSE(panel->ButtonBuy()->Interactable());
    Step(15); // 0.25 s
    EXPECT_FALSE(panel->ButtonBuy()->Interactable());
    // 21 frames in all make 0.35 s, just past a third of a second, while the 15 before made 0.25
    // s. The button returns although the money still falls short.
    Step(6);
    EXPECT_TRUE(panel->ButtonBuy()->Interactable());
}

TEST_F(BlackMarketTest, ANonStackingPieceLeavesTheList)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    view->VendorControls()[1]->Button()->Press();
    Cell(view, 0)->Button()->Press();
    view->ItemDetailPanel()->ButtonBuy()->Press();
    // 2,000 less the beanie's 300.
    EXPECT_EQ(Money(), 1700);
    EXPECT_EQ(Profile->Inventory().GetAmount("Gear.Beanie"), 1);
    // The sold piece leaves a gap: its cell is hidden and the next piece stays in cell 1. With no
    // cell left for the product the panel closes too, unlike after a medkit, which can be bought
    // again.
    EXPECT_FALSE(Shown(Cell(view, 0)));
    EXPECT_TRUE(Shown(Cell(view, 1)));
    EXPECT_FALSE(Shown(view->ItemDetailPanel())) << "no cell shows it any more";
}

// Takes one advert product through a finished video, the wait for the next one and a skipped
// video. The order matters: the skipped video can be started only after the loop has seen the next
// one become ready.
TEST_F(BlackMarketTest, AdvertProductsArePaidByAVideoAndFollowItsAvailability)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    // The gem dealer is not among this place's two vendors, so no visible tab leads to it and the
    // vendor is selected directly.
    view->SelectVendor(Vendor("Vendor.GemDealer"), false);
    BuyItemPanel* panel = view->ItemDetailPanel();
    Cell(view, 1)->Button()->Press(); // free cash, 250 money
    const auto* cash = SettingsManager::GetSettings<Game::Settings::AdsItemSettings>("Ads.FreeCash");
    EXPECT_EQ(panel->PriceControl()->Text()->String(),
              LocalizationManager::GetText(BuyItemPanel::ADVERT_PRICE_TEXT_ID));
    // No currency is paid, so the currency picture is switched off and the price text stands
    // alone.
    EXPECT_FALSE(panel->PriceControl()->Image()->Enabled());
    EXPECT_FALSE(Shown(panel->RectAmount()));
    // The description holds a placeholder for the reward, filled here with 250.
    EXPECT_EQ(panel->TextDescription()->String(), Game::Utils::Format(cash->GetLocalizedDescription(), 250));
    EXPECT_TRUE(panel->ButtonBuy()->Interactable());

    // The video ends finished: exactly the reward, reported once. The next video takes a while to
    // load; meanwhile the panel says so and the button is off, frame by frame.
    HUDUserItemCounter* counter = nullptr;
    for (const auto& c : view->Counters())
        if (c->ItemID() == "Resource.Money") counter = c.Get();
    ASSERT_NE(counter, nullptr);
    // Applies to the load that follows this video, as the first one is ready already. 0.2 s is 12
    // frames, long enough for the loop below to meet the unavailable state.
    Adverts.SetLatency(0.2f);
    InventoryChanges changes;
    panel->ButtonBuy()->Press();
    bool sawUnavailable = false;
    // 40 frames are about 0.67 s, which covers the video's end, the 0.2 s of loading and some
    // frames with the next video ready.
    for (int frame = 0; frame < 40; ++frame)
    {
        // What the panel reads in the frame: the service answers after the interface's update.
        const bool available = Game::Marketing::AdsManager::IsRewardedVideoAvailable();
        Step();
        // Remembers that the video was missing at least once. Without this the comparisons below
        // would also hold if it had been ready throughout, and the unavailable text would go
        // untested.
        sawUnavailable |= !available;
        ASSERT_EQ(panel->ButtonBuy()->Interactable(), available) << frame;
        ASSERT_EQ(panel->TextDescription()->String(),
                  available ? Game::Utils::Format(cash->GetLocalizedDescription(), 250)
                            : LocalizationManager::GetText(BuyItemPanel::ADVERT_UNAVAILABLE_TEXT_ID))
            << frame;
    }
    EXPECT_TRUE(sawUnavailable);
    EXPECT_EQ(Money(), 2250);
    // One message for one reward: a second would mean that the reward was added twice or in parts,
    // which the final sum alone need not reveal.
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(counter->Text()->String(), "2.250");
    EXPECT_TRUE(Game::Analytics::AnalyticsManager::Instance().RecordedVendorEvents().empty())
        << "rewards are not counted";

    // A skipped video gives nothing.
    Adverts.SetShowOutcome(Engine::EAdShowOutcome::Skipped);
    // The loop has to end with a video ready again, otherwise the press below would test nothing.
    ASSERT_TRUE(panel->ButtonBuy()->Interactable());
    panel->ButtonBuy()->Press();
    // Half a second, ample for a video of length 0 to report that it was skipped.
    Step(30);
    EXPECT_EQ(Money(), 2250);
}

// The reward belongs to the opening in which the video was started. Reopening matters here: the
// late answer finds the same view open again, so a mere test for an open view would wrongly pay it
// out.
TEST_F(BlackMarketTest, AVideoThatEndsAfterTheShopClosedGivesNothing)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    view->SelectVendor(Vendor("Vendor.GemDealer"), false);
    Cell(view, 1)->Button()->Press();
    // 0.5 s is 30 frames, so the video is still running when the shop closes, and the 60 frames
    // stepped later go well past its end.
    Adverts.SetVideoLength(0.5f);
    view->ItemDetailPanel()->ButtonBuy()->Press();
    Press(view, "ButtonBack");
    TapPlace("BlackMarket"); // opened again before the video ends
    Step(60);
    EXPECT_EQ(Money(), 2000);
}

TEST_F(BlackMarketTest, APlaceWithoutVendorsAndACounterWithoutAnEntryShowNothing)
{
    ASSERT_TRUE(LoadMap());
    // Pushed directly instead of through a marker, so the view is never told of a place and has no
    // vendors to show.
    BlackMarketView* view = UI->Push<BlackMarketView>();
    ASSERT_NE(view, nullptr);
    for (const auto& tab : view->VendorControls())
        EXPECT_FALSE(Shown(tab.Get()));
    for (const auto& cell : view->ItemControls())
        EXPECT_FALSE(Shown(cell.Get()));
    EXPECT_EQ(view->CurrentVendor(), nullptr);
    // The profile has no gems entry at all, and the counter shows that as 0 instead of staying
    // blank.
    for (const auto& c : view->Counters())
        if (c->ItemID() == "Resource.Gems")
        {
            EXPECT_EQ(c->Text()->String(), "0");
        }
}

// Calls the purchase rule without any view. A price of 0 must not depend on an entry of its
// currency, while a real price in a currency that is not held must be refused.
TEST_F(BlackMarketTest, AFreePriceIsPaidWithoutAnEntryOfItsCurrency)
{
    ASSERT_TRUE(LoadMap());
    Game::User::User& user = *Profile;
    // Rows run in order on one profile and build on each other: the second coffee finds one held
    // already and still succeeds because it stacks, whereas the second pair of gloves is refused
    // because of the first.
    const struct
    {
        const char* ID;
        int Amount;
        bool Bought;
    } cases[] = {
        {"Consumable.Coffee", 0, true}, // no gems entry at all
        {"Consumable.Coffee", 0, true}, // stacks
        {"Gear.Gloves", 0, true},
        {"Gear.Gloves", 0, false}, // owned already
        {"Gear.HardHat", 5, false} // five gems the profile does not have
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ID);
        EXPECT_EQ(ShopView::BuyPriced(user, {c.ID, {"Resource.Gems", c.Amount}}), c.Bought);
    }
    EXPECT_EQ(user.Inventory().GetAmount("Consumable.Coffee"), 2);
    EXPECT_EQ(user.Inventory().GetAmount("Gear.Gloves"), 1);
    // Paying nothing must not leave an empty gems entry behind.
    EXPECT_EQ(user.Inventory().GetItem("Resource.Gems"), nullptr);
    // The reason reported for a video follows the resource it rewards. Anything other than the two
    // known resources falls back to Unknown.
    EXPECT_EQ(ShopView::AdvertReason("Resource.Money"), Game::Marketing::ERewardedVideoReason::FreeMoney);
    EXPECT_EQ(ShopView::AdvertReason("Resource.Gems"), Game::Marketing::ERewardedVideoReason::FreeGems);
    EXPECT_EQ(ShopView::AdvertReason("Item.Key"), Game::Marketing::ERewardedVideoReason::Unknown);
}

} // namespace

namespace
{

// Carries the free price from the cell through the panel to the purchase, where each stage judges
// for itself whether the player can pay.
TEST_F(BlackMarketTest, AFreeProductIsPayableInThePanelAndBoughtWithoutPaying)
{
    BlackMarketView* view = OpenMarket();
    ASSERT_NE(view, nullptr);
    VendorItemControl* cell = Cell(view, 3);
    Game::Settings::VendorItem free{"Consumable.Chocolate", {"Resource.Gems", 0}};
    // Replaces the cell's offer in place. The press that follows takes the cell's present item, so
    // the panel sees the price of 0 and not the catalogue's.
    cell->SetItem(&free, cell->ProductSettings());
    cell->Button()->Press();
    BuyItemPanel* panel = view->ItemDetailPanel();
    EXPECT_TRUE(panel->HasMoney()) << "no gems entry, yet payable";
    EXPECT_NE(panel->PriceControl()->Text()->GetColor(), Engine::Color::Red());
    ASSERT_TRUE(panel->ButtonBuy()->Interactable());
    panel->ButtonBuy()->Press();
    EXPECT_EQ(Profile->Inventory().GetAmount("Consumable.Chocolate"), 1);
    EXPECT_EQ(Money(), 2000);
}

// Fetches the purchase dialog once and opens it for row after row, which also shows that nothing
// of one product is carried over to the next.
TEST_F(BlackMarketTest, TheConfirmationAndMoneyDialogs)
{
    ASSERT_TRUE(LoadMap());
    BuyItemView* buy = UI->GetView<BuyItemView>();
    ASSERT_NE(buy, nullptr);
    std::vector<std::string> bought;
    // The dialog does not buy by itself but hands the item to this callback. Here it only notes
    // the ID, so the rows below spend no money.
    buy->BuyItem = [&](const Game::Settings::VendorItem& item) { bought.push_back(item.ID); };
    const struct
    {
        const char* ID;
        const char* Button;
        const char* Price;
        bool Icon;
        std::vector<std::string> Bought;
    } cases[] = {
        {"Consumable.Medkit", "ButtonBuy", "150", true, {"Consumable.Medkit"}},
        {"Consumable.Medkit", "ButtonCancel", "150", true, {}},
        {"Consumable.Nothing", "ButtonBuy", "75", false, {"Consumable.Nothing"}}, // no record: no icon
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.ID) + " " + c.Button);
        bought.clear();
        // Gives the medkit's record an icon. The row without a record skips this and must show an
        // empty picture, not the medkit's from the row before.
        if (auto* record = SettingsManager::GetSettings<Game::Settings::Settings>(c.ID))
            record->m_Icon = Game::Settings::SpriteRef("UI/Test/Medkit");
        // The number is read back from the expected text, which works for prices below a thousand:
        // std::stoi would stop at the dot of "1.200" and give 1.
        UI->ShowDialog<BuyItemView>(Game::Settings::VendorItem{c.ID, {"Resource.Money", std::stoi(c.Price)}});
        EXPECT_EQ(buy->TextPrice()->String(), c.Price);
        EXPECT_EQ(buy->Image()->Sprite().empty(), !c.Icon);
        Press(buy, c.Button);
        // Both buttons close the dialog. What tells them apart is whether the callback has run.
        EXPECT_FALSE(buy->IsOpened());
        EXPECT_FALSE(buy->Item()) << "forgotten at closing";
        EXPECT_EQ(bought, c.Bought);
    }

    OfferMoneySourcesView* money = UI->ShowDialog<OfferMoneySourcesView>();
    ASSERT_NE(money, nullptr);
    Press(money, "ButtonAds");
    // The 2,000 untouched by the rows above plus 1,000 gained by the advert button, with no frame
    // stepped in between.
    EXPECT_EQ(Money(), 3000);
    EXPECT_FALSE(money->IsOpened());
}

} // namespace
