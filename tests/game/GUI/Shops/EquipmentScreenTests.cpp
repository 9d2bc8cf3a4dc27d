// The city map's equipment screen on the game's own scene: the slots an item is offered, the detail's
// equip buttons, slot unlocks through the pay dialog, the inventory grid and its filters, the gear stand
// and the summary of the worn gear's attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "game/GUI/Controls/EquipmentControls.h"
#include "game/GUI/Controls/UserInventoryControls.h"
#include "game/GUI/Views/EquipmentView.h"
#include "game/GUI/Views/PayView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Map/SelectableArea.h"
#include "game/Settings/ItemSettings.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "tests/game/GUI/Shops/CityMapShopSupport.h"

namespace
{

using namespace Game::GUI;
using Game::Localization::LocalizationManager;
using Game::Settings::IEquipmentItem;
using Game::Settings::SettingsManager;
using Game::User::Equipment::Slot;

const IEquipmentItem* Item(const char* id) { return SettingsManager::GetSettings<IEquipmentItem>(id); }

class EquipmentScreenTest : public ShopTest::CityMapFixture
{
protected:
    // Shows the view directly, without a marker. Tests that need a certain profile at the opening
    // fill it before this call. Null means that the map did not start.
    EquipmentView* OpenScreen()
    {
        if (!LoadMap()) return nullptr;
        return UI->Show<EquipmentView>();
    }
    // The profile's live data and not a copy: the screen works on the same slots, so a change made
    // here is seen there.
    Game::User::Equipment::EquipmentUserData& Equipment() const { return Profile->Equipment(); }
    // Returned by reference because tests compare slot addresses with those the screen offers.
    std::vector<Slot>& Gadgets() const { return Equipment().Gadgets().Slots; }
    /// Puts an item straight into a slot.
    void Put(Slot& slot, const char* id)
    {
        Profile->Inventory().Add(id, 1, false);
        // A failure leaves only this helper. The test goes on with the slot as it was.
        ASSERT_TRUE(Equipment().Equip(&slot, Item(id))) << id;
    }
    // Null is itself a result: it tells that the grid does not list the item. Visibility is not
    // checked, so a cell hidden by a filter may still be found.
    UserInventoryItemControl* CellOf(EquipmentView* view, const std::string& id) const
    {
        for (const auto& cell : view->InventoryItemControls())
            if (cell->Item() && cell->Item()->ID() == id) return cell.Get();
        return nullptr;
    }
    /// Selects the cell as a tap does: whatever was selected before (the equip button a tap pressed)
    /// loses the selection first.
    static void Tap(EquipmentView* view, Engine::UI::Selectable* widget)
    {
        view->Background()->Select();
        widget->Select();
    }
    // Turns the detail's buttons into labels that can be compared in one go: "single:" marks the
    // one automatic button, while slot buttons give their bare labels, such as "1" and "2", in
    // order. Slot buttons are judged with their parents, so hiding their container is enough to
    // hide them.
    static std::vector<std::string> Buttons(const UserInventoryItemDetail* detail)
    {
        std::vector<std::string> labels;
        if (detail->ButtonAutoEquip()->GetSceneObject()->ActiveSelf())
            labels.push_back("single:" + UserInventoryItemDetail::Label(detail->ButtonAutoEquip()));
        for (const auto& b : detail->SlotEquipButtons())
            if (b->GetSceneObject()->ActiveInHierarchy())
                labels.push_back(UserInventoryItemDetail::Label(b.Get()));
        return labels;
    }
};

TEST_F(EquipmentScreenTest, EachProfileGroupHasItsWidgetWithOneSlotPerAllowedSlot)
{
    EquipmentView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->EquipmentGroups().size(), 8u);
    for (const Game::User::Equipment::SlotGroup* group : Equipment().SlotGroups())
    {
        // Checked first, because the trace and the widget lookup below both read the group's
        // settings.
        ASSERT_NE(group->Settings, nullptr);
        SCOPED_TRACE(group->Settings->Type);
        EquipmentSlotGroup* widget = view->GroupWidget(group->Settings->Type);
        ASSERT_NE(widget, nullptr);
        // The widget has to refer to the profile's own group, since equipping through a copy would
        // never reach the player.
        EXPECT_EQ(widget->SlotGroup(), group);
        EXPECT_EQ(widget->Slots().size(), static_cast<size_t>(group->Settings->MaxSlots));
        // The detail has a slot button for each slot a group can have.
        EXPECT_LE(static_cast<size_t>(group->Settings->MaxSlots),
                  view->ItemDetail()->SlotEquipButtons().size());
    }
    // The locked gadget slots show their padlock.
    const auto& gadgets = view->GroupWidget("Game.Settings.GadgetSettings")->Slots();
    // In a new profile the first gadget slot is open and the second has to be bought.
    EXPECT_FALSE(gadgets[0]->ImageLocked()->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(gadgets[1]->ImageLocked()->GetSceneObject()->ActiveSelf());
}

// Covers how the screen picks slots for a new item. With several empty ones it offers only the
// first. With a single empty one it offers the full ones too, yet the single button still fills
// the empty one. With several full ones the player chooses by number, and a lone full slot is
// replaced without asking.
TEST_F(EquipmentScreenTest, TheSlotsOfferedAndTheDetailsButtons)
{
    EquipmentView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Gadgets()[1].IsLocked = false;
    Gadgets()[2].IsLocked = false;
    const std::string equip = LocalizationManager::GetText(1410);
    // The third row, for example, fills slots 0 and 1 and locks slot 2, so two numbered buttons
    // appear, and pressing the first replaces the decoy in slot 0.
    const struct
    {
        const char* Name;
        std::vector<const char*> Items; // per gadget slot; "" empty, "-" locked
        std::vector<size_t> Offered;
        std::vector<std::string> Buttons;
        size_t Filled; // the slot the first button fills
    } cases[] = {
        {"two empty: the first", {"Gadget.Decoy", "", ""}, {1}, {"single:" + equip}, 1},
        {"one empty among full",
         {"Gadget.Decoy", "", "Gadget.StunGrenade"},
         {0, 1, 2},
         {"single:" + equip},
         1},
        {"all full: numbered", {"Gadget.Decoy", "Gadget.SmokeBomb", "-"}, {0, 1}, {"1", "2"}, 0},
        {"the only one full: replaced", {"Gadget.Decoy", "-", "-"}, {0}, {"single:" + equip}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        for (size_t i = 0; i < 3; ++i)
        {
            Slot& slot = Gadgets()[i];
            // Each row is built from nothing, as the row before left a sleep mine in one of the
            // slots.
            if (!slot.IsEmpty()) Equipment().Unequip(&slot, nullptr);
            // Unequipping returns the item to the inventory, so it is removed there too, or it
            // would turn up in the next row's grid. 99 stands for more than can be held by then.
            Profile->Inventory().Remove(slot.LastItemID, 99);
            slot.IsLocked = std::string(c.Items[i]) == "-";
            // Both "-" and "" leave the slot empty. The second test is false for the empty text,
            // as its first character is the terminator.
            if (!slot.IsLocked && *c.Items[i]) Put(slot, c.Items[i]);
        }
        Profile->Inventory().Add("Gadget.SleepMine", 1);
        const std::vector<Slot*> offered = view->GetAvailableSlots(Item("Gadget.SleepMine"));
        ASSERT_EQ(offered.size(), c.Offered.size());
        for (size_t i = 0; i < offered.size(); ++i)
            EXPECT_EQ(offered[i], &Gadgets()[c.Offered[i]]);

        // No refresh is asked for: the grid has to follow the inventory by itself.
        UserInventoryItemControl* cell = CellOf(view, "Gadget.SleepMine");
        ASSERT_NE(cell, nullptr);
        Tap(view, cell);
        UserInventoryItemDetail* detail = view->ItemDetail();
        ASSERT_TRUE(detail->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(Buttons(detail), c.Buttons);
        // Presses whichever kind of button the row expects. Either way the item must land in the
        // row's slot, after which the detail closes because the mine is no longer in the grid's
        // selection.
        if (c.Buttons.front().starts_with("single:"))
            detail->ButtonAutoEquip()->Press();
        else
            detail->SlotEquipButtons()[0]->Press();
        EXPECT_EQ(Gadgets()[c.Filled].ItemID, "Gadget.SleepMine");
        EXPECT_FALSE(detail->GetSceneObject()->ActiveSelf());
    }

    // A tool is shown but never equipped; an item no unlocked slot takes gets no button.
    Profile->Inventory().Add("Tool.HackingKit", 1);
    EXPECT_TRUE(view->GetAvailableSlots(Item("Tool.HackingKit")).empty());
    Tap(view, CellOf(view, "Tool.HackingKit"));
    EXPECT_EQ(Buttons(view->ItemDetail()),
              std::vector<std::string>{"single:" + LocalizationManager::GetText(1412)});
    // The tool keeps its button, with a text of its own, but cannot be pressed. The baton below
    // differs: it could be equipped but has no open slot, so it gets no button at all.
    EXPECT_FALSE(view->ItemDetail()->ButtonAutoEquip()->Interactable());
    for (Slot& slot : Equipment().Weapons().Slots)
        slot.IsLocked = true;
    Profile->Inventory().Add("Weapon.Baton", 1);
    Tap(view, CellOf(view, "Weapon.Baton"));
    EXPECT_TRUE(Buttons(view->ItemDetail()).empty());
}

TEST_F(EquipmentScreenTest, AnEquippedItemIsShownWithItsUnequipButton)
{
    // Done before the screen opens, so the slot is drawn from a filled profile and needs no
    // refresh.
    Put(Profile->Equipment().Consumables().Slots[0], "Consumable.Medkit");
    EquipmentView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EquipmentSlotControl* slot = view->GroupWidget("Game.Settings.ConsumableItemSettings")->Slots()[0].Get();
    EXPECT_EQ(slot->TextAmount()->String(), "1/3");
    slot->Select();
    UserInventoryItemDetail* detail = view->ItemDetail();
    EXPECT_EQ(Buttons(detail), std::vector<std::string>{"single:" + LocalizationManager::GetText(1411)});
    EXPECT_TRUE(detail->RectAmount()->ActiveSelf()) << "a stacking item shows its amount";
    // Selecting a slot also narrows the grid to the slot's class, so that the pieces offered
    // beside it are ones it could take.
    EXPECT_EQ(view->TypeFilter(), Profile->Equipment().Consumables().Slots[0].Type);
    detail->ButtonAutoEquip()->Press();
    EXPECT_TRUE(Profile->Equipment().Consumables().Slots[0].IsEmpty());
    // The medkit goes back to the inventory and is not used up.
    EXPECT_EQ(Profile->Inventory().GetAmount("Consumable.Medkit"), 1);
}

TEST_F(EquipmentScreenTest, ALockedSlotOffersTheGroupsFirstLockedSlot)
{
    EquipmentView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    const auto& widgets = view->GroupWidget("Game.Settings.GadgetSettings")->Slots();
    widgets[2]->Select(); // the third; the second is locked too
    // Selecting index 2 leads to index 1: slots of a group are unlocked in order, so the price
    // shown and the slot opened belong to the second one.
    EXPECT_EQ(view->SlotToUnlock(), &Gadgets()[1]);
    PayView* pay = Open<PayView>();
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->TextDescription()->TextID(), EquipmentView::UNLOCK_TEXT_ID);
    EXPECT_EQ(pay->TextAmount()->String(), "800");
    pay->ButtonPay()->Press();
    // 2,000 less the 800 shown in the dialog.
    EXPECT_EQ(Money(), 1200);
    EXPECT_FALSE(Gadgets()[1].IsLocked);
    EXPECT_TRUE(Gadgets()[2].IsLocked);
    EXPECT_FALSE(widgets[1]->ImageLocked()->GetSceneObject()->ActiveSelf());
    // Cleared once paid, so that no slot is left waiting for a payment.
    EXPECT_EQ(view->SlotToUnlock(), nullptr);
}

TEST_F(EquipmentScreenTest, TheGridListsWhatCanStillBeEquippedAndFiltersByClass)
{
    Profile->Inventory().Add("Consumable.Medkit", 1);
    // Adding creates the entry and the amount is then set to 0 by hand, which gives an entry with
    // nothing in it. The grid must not list it.
    Profile->Inventory().GetItem("Consumable.Medkit")->Amount = 0;
    Profile->Inventory().Add("Gadget.Decoy", 2);
    Profile->Inventory().Add("Tool.Scanner", 1);
    Put(Profile->Equipment().Head().Slots[0], "Gear.Beanie");
    Profile->Inventory().Add("Gear.Beanie", 1); // a second one held while one is worn
    Profile->Inventory().Add("Gear.Hoodie", 1);
    EquipmentView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> listed;
    for (const auto& entry : view->InventoryItems())
        listed.push_back(entry.ItemID);
    // Three of five entries remain, in the order they were added. The medkit is missing because
    // its amount is 0, and the spare beanie because one is already worn.
    EXPECT_EQ(listed, (std::vector<std::string>{"Gadget.Decoy", "Tool.Scanner", "Gear.Hoodie"}));

    // Reads the grid as a player sees it: a cell hidden by the filter keeps out of the list even
    // if it still holds an item.
    const auto shown = [&]
    {
        std::vector<std::string> ids;
        for (const auto& cell : view->InventoryItemControls())
            if (cell->GetSceneObject()->ActiveSelf() && cell->Item()) ids.push_back(cell->Item()->ID());
        return ids;
    };
    const auto selected = [&]
    {
        std::vector<std::string> names;
        for (const auto& f : view->FilterControls())
            if (f->IsSelected()) names.push_back(f->GetSceneObject()->Name());
        return names;
    };
    const Engine::TypeRegistry& types = Engine::TypeRegistry::Instance();
    // An empty Filter stands for no filter. The head gear row has no cells, since the beanie is
    // not listed, but still marks the gear button: the button depends on the class and not on what
    // is found.
    const struct
    {
        const char* Filter;
        std::vector<std::string> Cells;
        std::vector<std::string> Buttons;
    } cases[] = {
        {"", {"Gadget.Decoy", "Tool.Scanner", "Gear.Hoodie"}, {"FilterAll"}},
        {"Game.Settings.GearSettings", {"Gear.Hoodie"}, {"FilterGear"}},
        {"Game.Settings.ChestGearSettings",
         {"Gear.Hoodie"},
         {"FilterGear"}}, // a slot's class: its base's button
        {"Game.Settings.HeadGearSettings", {}, {"FilterGear"}},
        {"Game.Settings.ToolSettings", {"Tool.Scanner"}, {"FilterTools"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Filter);
        view->SetFilter(*c.Filter ? types.Find(c.Filter) : nullptr);
        EXPECT_EQ(shown(), c.Cells);
        EXPECT_EQ(selected(), c.Buttons);
    }

    // Unequipping brings the worn piece back into the grid; the background clears the filter.
    view->SetFilter(types.Find("Game.Settings.GearSettings"));
    // The spare goes first, so the one beanie that appears afterwards can only be the piece taken
    // off.
    Profile->Inventory().Remove("Gear.Beanie", 1);
    Equipment().Unequip(&Equipment().Head().Slots[0], Item("Gear.Beanie"));
    // The profile was changed behind the screen's back, so the screen is told to read it again
    // before the filter is cleared.
    view->RefreshAll();
    view->OnBackgroundSelected();
    const std::vector<std::string> all = shown();
    // The three entries from the start plus the beanie.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_NE(std::find(all.begin(), all.end(), "Gear.Beanie"), all.end());
    EXPECT_EQ(view->TypeFilter(), nullptr);
}

TEST_F(EquipmentScreenTest, TheStandAndTheSummaryShowTheWornGear)
{
    for (const char* id : {"Gear.Beanie", "Gear.Hoodie", "Gear.CargoPants", "Gear.SoftShoes", "Gear.Gloves"})
        Profile->Inventory().Add(id, 1);
    auto* beanie = SettingsManager::GetSettings<Game::Settings::GearSettings>("Gear.Beanie");
    // Changes the shared record, which needs no undoing here because the fixture reloads the
    // settings for each test.
    beanie->m_Icon = Game::Settings::SpriteRef("UI/Test/Beanie");
    EquipmentView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // Gives the picture of the first placeholder of the class, so a class with several is
    // represented by its first. "?" matches no expected picture and makes a missing placeholder
    // fail clearly.
    const auto holder = [&](const char* type) -> std::string
    {
        for (const auto& h : view->GearStand()->PlaceHolders())
            if (h->GearType() == type) return h->Image()->Sprite();
        return "?";
    };
    EXPECT_EQ(holder("Game.Settings.HeadGearSettings"), "UI/Player/Head") << "nothing worn: the default";
    EXPECT_EQ(view->TextAttributes()->String(), "");

    // Equipped through the detail, piece by piece; the head completes the set.
    for (const char* id : {"Gear.Hoodie", "Gear.CargoPants", "Gear.SoftShoes", "Gear.Gloves", "Gear.Beanie"})
    {
        SCOPED_TRACE(id);
        UserInventoryItemControl* cell = CellOf(view, id);
        ASSERT_NE(cell, nullptr);
        // Goes through cell, detail and button for each piece and never refreshes by hand, so the
        // stand and the summary checked below must have followed the equipping.
        Tap(view, cell);
        view->ItemDetail()->ButtonAutoEquip()->Press();
        EXPECT_EQ(CellOf(view, id), nullptr) << "a worn piece leaves the grid";
    }
    const auto* set = SettingsManager::GetSettings<Game::Settings::GearSetSettings>("GearSet.Shadow");
    ASSERT_NE(set, nullptr);
    // The attributes come one to a line, each ended by "\n\r". The set's abilities follow because
    // the fifth piece has completed it; before anything was worn the same text was empty.
    EXPECT_EQ(
        view->TextAttributes()->String(),
        "+5% Movement speed\n\r+22% Stealth\n\r+10% Easier lock-picking\n\r+10% Stamina regeneration\n\r" +
            set->GetAbilitiesDescription());
    EXPECT_EQ(holder("Game.Settings.HeadGearSettings"), "UI/Test/Beanie");

    // A piece with pictures per placeholder shows them by index.
    auto* hoodie = SettingsManager::GetSettings<Game::Settings::GearSettings>("Gear.Hoodie");
    hoodie->m_Icons = {Game::Settings::SpriteRef("UI/Test/HoodieFront"),
                       Game::Settings::SpriteRef("UI/Test/HoodieBack")};
    // The hoodie is already worn and only its record has changed, so nothing but a refresh makes
    // the stand look again.
    view->RefreshAll();
    EXPECT_EQ(holder("Game.Settings.ChestGearSettings"), "UI/Test/HoodieFront");
    // An empty list of pictures brings back the placeholder's default, as if nothing were worn
    // there.
    view->GearStand()->SetPlaceHolders("Game.Settings.ChestGearSettings", {});
    EXPECT_EQ(holder("Game.Settings.ChestGearSettings"), "UI/Player/Body");
}

} // namespace
