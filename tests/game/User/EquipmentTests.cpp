// Equipment slots: generation, unlocking, equipping against the inventory, restocking and gear sets.
#include <gtest/gtest.h>

#include "tests/game/User/ProfileFixture.h"

using namespace ProfileTest;
using namespace Game::User;
using Game::User::Equipment::EquipmentUserData;

// Tests drive the equipment directly against a bare inventory, without a User around them, so no
// load or save takes part.
class EquipmentTest : public ProfileFixture
{
protected:
    // Declared before Equipment, which keeps working on this inventory through the pointer it is
    // given: it must be built first and destroyed last.
    InventoryUserData Inventory{{}};
    int Changes = 0;
    // The callback counts what the equipment itself reports; additions made straight to the
    // inventory do not raise Changes.
    EquipmentUserData Equipment{[this](UserData*) { ++Changes; }, &Inventory};
};

// The gadget group asks for 2 open slots out of 4 with prices 0, 0, 100, 200, so slots 0 and 1
// start open and slots 2 and 3 keep their prices.
TEST_F(EquipmentTest, SlotsAreGeneratedFromTheSettings)
{
    const auto& slots = Equipment.Gadgets().Slots;
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_FALSE(slots[0].IsLocked);
    EXPECT_FALSE(slots[1].IsLocked);
    EXPECT_TRUE(slots[2].IsLocked);
    EXPECT_EQ(slots[2].UnlockPrice.Amount, 100);
    EXPECT_EQ(slots[3].UnlockPrice.Amount, 200);
    ASSERT_EQ(Equipment.SlotGroups().size(), 8u);
    EXPECT_EQ(Equipment.SlotGroups()[3], &Equipment.Head());
    // An item finds its group through the type that TypeOf derives from its settings class: the
    // vest leads to the chest group, the energy booster to the consumables.
    EXPECT_EQ(Equipment.GetSlotGroup(EquipmentUserData::TypeOf(Item("Gear.Vest"))), &Equipment.Chest());
    EXPECT_EQ(Equipment.GetSlotGroup(EquipmentUserData::TypeOf(Item("Consumable.Energy"))), &Equipment.Consumables());
}

// Slot 2 costs 100. With no money the unlock is refused; with 150 it succeeds and leaves 50.
// Unlocking it again still returns true but takes nothing, so callers may repeat the call.
TEST_F(EquipmentTest, UnlockingPaysThePrice)
{
    auto& slots = Equipment.Gadgets().Slots;
    EXPECT_FALSE(Equipment.UnlockSlot(&slots[2]));
    Inventory.Add("Resource.Money", 150);
    EXPECT_TRUE(Equipment.UnlockSlot(&slots[2]));
    EXPECT_EQ(Inventory.GetAmount("Resource.Money"), 50);
    EXPECT_TRUE(Equipment.UnlockSlot(&slots[2]));
    EXPECT_EQ(Inventory.GetAmount("Resource.Money"), 50);
    auto& consumables = Equipment.Consumables().Slots;
    // The settings ask 50 for this slot, so the price is overwritten to reach the free case.
    consumables[1].UnlockPrice.Amount = 0;
    EXPECT_TRUE(Equipment.UnlockSlot(&consumables[1])) << "a free slot needs no money";
    // Two real unlocks, gadget slot 2 and consumable slot 1; the refused attempt and the repeated
    // one report no change.
    EXPECT_EQ(Changes, 2);
}

// Equipping moves units rather than copying them: with 5 boosters owned and a slot limit of 3, the
// slot takes 3 and the inventory keeps 2. Unequipping adds the 3 back to make 5.
TEST_F(EquipmentTest, EquipMovesUnitsFromTheInventory)
{
    auto* energy = Item("Consumable.Energy");
    auto& slot = Equipment.Consumables().Slots[0];
    EXPECT_FALSE(Equipment.Equip(&slot, energy)) << "nothing in the inventory";
    Inventory.Add("Consumable.Energy", 5);
    EXPECT_TRUE(Equipment.Equip(&slot, energy));
    EXPECT_EQ(slot.Amount, 3);
    EXPECT_EQ(Inventory.GetAmount("Consumable.Energy"), 2);
    // Both refusals come while 2 boosters are still in the inventory, so the slot is the reason
    // and not a lack of units.
    EXPECT_FALSE(Equipment.Equip(&Equipment.Consumables().Slots[1], energy)) << "locked";
    EXPECT_FALSE(Equipment.Equip(&Equipment.Head().Slots[0], energy)) << "wrong class";
    EXPECT_EQ(Equipment.GetEquippedAmount("Consumable.Energy"), 3);
    EXPECT_TRUE(Equipment.IsEquipped("Consumable.Energy"));
    EXPECT_FALSE(Equipment.IsEquipped(""));

    Equipment.Unequip(&slot, energy);
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_EQ(Inventory.GetAmount("Consumable.Energy"), 5);
}

// A filled slot needs no unequip first: putting on the hood sends the cap back to the inventory,
// so the swap loses no gear.
TEST_F(EquipmentTest, EquippingGearOverGearReturnsTheOther)
{
    Inventory.Add("Gear.Cap", 1);
    Inventory.Add("Gear.Hood", 1);
    auto& head = Equipment.Head().Slots[0];
    ASSERT_TRUE(Equipment.Equip(&head, Item("Gear.Cap")));
    EXPECT_EQ(Inventory.GetAmount("Gear.Cap"), 0);
    ASSERT_TRUE(Equipment.Equip(&head, Item("Gear.Hood")));
    EXPECT_EQ(head.ItemID, "Gear.Hood");
    EXPECT_EQ(Inventory.GetAmount("Gear.Cap"), 1);
}

// Of 4 decoys the slot takes 3 and 1 stays behind. Once the slot is used up it remembers the decoy
// in LastItemID, and Restock moves that last unit in, leaving the inventory at 0.
TEST_F(EquipmentTest, UsedUpSlotsAreRestocked)
{
    auto* decoy = Item("Gadget.Decoy");
    Inventory.Add("Gadget.Decoy", 4);
    auto& slot = Equipment.Gadgets().Slots[0];
    ASSERT_TRUE(Equipment.Equip(&slot, decoy));
    // Asking for 5 when the slot holds fewer still succeeds and empties it; with a null slot the
    // item alone decides where units are taken from.
    EXPECT_TRUE(Equipment.RemoveItem(decoy, nullptr, 5, true));
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_EQ(slot.LastItemID, "Gadget.Decoy");
    EXPECT_FALSE(Equipment.RemoveItem(Item("Gear.Cap"), nullptr, 1, true)) << "gear does not stack";
    Equipment.Restock();
    EXPECT_EQ(slot.ItemID, "Gadget.Decoy");
    EXPECT_EQ(slot.Amount, 1);
    EXPECT_EQ(Inventory.GetAmount("Gadget.Decoy"), 0);
    Equipment.RemoveItem(decoy, &slot, 1, false);
    // The inventory has no decoy now, so Restock leaves the slot empty and also forgets the item,
    // and a later restock will not look for it.
    Equipment.Restock();
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_TRUE(slot.LastItemID.empty()) << "nothing left to refill it with";
}

// Cap and vest alone give no set; the sneakers complete the three parts listed for the runner set.
// Slots for hands and legs stay empty and do not matter, as the set names no part for them.
TEST_F(EquipmentTest, GearSetCountsOnlyWhenComplete)
{
    for (const char* id : {"Gear.Cap", "Gear.Vest", "Gear.Sneakers"})
        Inventory.Add(id, 1);
    EXPECT_EQ(Equipment.GetEquippedGearSet(), nullptr);
    Equipment.Equip(&Equipment.Head().Slots[0], Item("Gear.Cap"));
    Equipment.Equip(&Equipment.Chest().Slots[0], Item("Gear.Vest"));
    EXPECT_EQ(Equipment.GetEquippedGearSet(), nullptr);
    Equipment.Equip(&Equipment.Boots().Slots[0], Item("Gear.Sneakers"));
    auto* set = Equipment.GetEquippedGearSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->ID(), "GearSet.Runner");
    std::vector<std::string> gear;
    Equipment.GetEquippedGear(gear);
    EXPECT_EQ(gear, (std::vector<std::string>{"Gear.Cap", "Gear.Vest", "Gear.Sneakers"}));
}

// Slot 2 is paid for and filled first, so Clear has both an item and an unlock to undo. It works
// without calling the change callback and keeps the 4 slots, returning them to their initial
// locks.
TEST_F(EquipmentTest, ClearEmptiesAndRelocks)
{
    Inventory.Add("Resource.Money", 500);
    Inventory.Add("Gadget.Decoy", 2);
    auto& slots = Equipment.Gadgets().Slots;
    Equipment.UnlockSlot(&slots[2]);
    Equipment.Equip(&slots[2], Item("Gadget.Decoy"));
    const int before = Changes;
    Equipment.Clear();
    EXPECT_EQ(Changes, before);
    EXPECT_TRUE(slots[2].IsEmpty());
    EXPECT_TRUE(slots[2].IsLocked);
    EXPECT_TRUE(slots[2].LastItemID.empty()) << "a restock after an import must not refill the old item";
    EXPECT_EQ(slots.size(), 4u);
}

// The item argument of Unequip must not decide what is credited. Were it trusted, passing the
// medkit would turn 2 boosters into 2 medkits, and passing null would lose them.
TEST_F(EquipmentTest, UnequipCreditsTheSlotsOwnItemWhateverItemIsGiven)
{
    struct Case
    {
        const char* Name;
        const Game::Settings::IEquipmentItem* Given;
    };
    const Case cases[] = {
        {"the slot's item", Item("Consumable.Energy")},
        {"another item", Item("Consumable.Medkit")},
        {"no item", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Starts the case from a known stock; the slot is already empty, since the case before it
        // ended with an unequip.
        Inventory.Clear();
        Inventory.Add("Consumable.Energy", 2);
        Game::User::Equipment::Slot& slot = Equipment.Consumables().Slots[0];
        ASSERT_TRUE(Equipment.Equip(&slot, Item("Consumable.Energy")));
        Equipment.Unequip(&slot, c.Given);
        EXPECT_TRUE(slot.IsEmpty());
        EXPECT_EQ(Inventory.GetAmount("Consumable.Energy"), 2);
        EXPECT_EQ(Inventory.GetAmount("Consumable.Medkit"), 0);
    }
}

// A worn cap has left the inventory, so its amount there is 0 as if it were not owned. The
// purchase must still be refused, and before the 60 is taken from the 100.
TEST_F(EquipmentTest, BuyingAWornSingleItemIsRefusedBeforePaying)
{
    Inventory.Add("Resource.Money", 100);
    Inventory.Add("Gear.Cap", 1);
    ASSERT_TRUE(Equipment.Equip(&Equipment.Head().Slots[0], Item("Gear.Cap")));
    ASSERT_EQ(Inventory.GetAmount("Gear.Cap"), 0);
    EXPECT_FALSE(Inventory.BuyItem("Gear.Cap", Money(60)));
    EXPECT_EQ(Inventory.GetAmount("Resource.Money"), 100);
    // A worn stacking item can be bought again.
    Inventory.Add("Consumable.Energy", 1);
    ASSERT_TRUE(Equipment.Equip(&Equipment.Consumables().Slots[0], Item("Consumable.Energy")));
    EXPECT_TRUE(Inventory.BuyItem("Consumable.Energy", Money(10)));
    EXPECT_EQ(Inventory.GetAmount("Resource.Money"), 90);
}
