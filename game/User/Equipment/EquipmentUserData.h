#pragma once
// What the player has put into equipment slots: eight slot groups generated from the global equipment
// settings. Items move between the inventory and the slots; locked slots are bought.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Settings/GameSettings.h"
#include "game/User/UserData.h"
#include "game/Utils/Price.h"

namespace Game::Settings
{
class IEquipmentItem;
class GearSetSettings;
} // namespace Game::Settings

namespace Game::User
{
class InventoryUserData;
}

namespace Game::User::Equipment
{

class Slot
{
public:
    std::string ItemID;
    int32_t Amount = 0;
    bool IsLocked = false;
    /// The item the slot was last filled with; kept when the slot is used up so it can be restocked.
    std::string LastItemID;
    Game::Utils::Price UnlockPrice;
    /// The item class the slot accepts; null for a bare slot.
    const Engine::TypeInfo* Type = nullptr;

    bool IsEmpty() const { return ItemID.empty(); }
    /// Whether the slot's class accepts items of this class.
    bool Accepts(const Engine::TypeInfo* itemType) const;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
        NJ_FIELD(v, IsLocked);
    }
};

class SlotGroup
{
public:
    std::vector<Slot> Slots;
    const Settings::EquipmentSettings::SlotGroupSettings* Settings = nullptr;
    const Engine::TypeInfo* Type = nullptr;

    /// Appends every unlocked slot that holds an item, in slot order.
    void GetEquippedSlots(std::vector<Slot*>& slots);
    int MinSlots() const { return Settings ? Settings->MinSlots : 0; }
    /// Slots made by the last generation; stored slots past them are dropped after reading.
    size_t GeneratedCount() const { return m_Generated; }

    /// The generated slots keep their class and price: a stored profile fills them in place.
    void Reflect(Engine::FieldVisitor& v) { Engine::FieldFilledInPlace(v, "Slots", Slots); }

private:
    friend class EquipmentUserData;
    size_t m_Generated = 0;
};

class EquipmentUserData : public UserData
{
public:
    EquipmentUserData(ChangedCallback dataChanged, InventoryUserData* inventory);
    ~EquipmentUserData() override;
    EquipmentUserData(const EquipmentUserData&) = delete;
    EquipmentUserData& operator=(const EquipmentUserData&) = delete;

    SlotGroup& Gadgets() { return m_Gadgets; }
    SlotGroup& Consumables() { return m_Consumables; }
    SlotGroup& Weapons() { return m_Weapons; }
    SlotGroup& Head() { return m_Head; }
    SlotGroup& Chest() { return m_Chest; }
    SlotGroup& Hands() { return m_Hands; }
    SlotGroup& Legs() { return m_Legs; }
    SlotGroup& Boots() { return m_Boots; }
    const std::vector<SlotGroup*>& SlotGroups() const { return m_SlotGroups; }

    /// Generates the slots of all eight groups from the global equipment settings.
    void Generate();
    /// Whether the slots came from the global equipment settings (false when there were none).
    bool HasSlotSettings() const { return m_HasSettings; }
    static void GenerateSlots(SlotGroup& group, const Settings::EquipmentSettings::SlotGroupSettings& settings);

    bool UnlockSlot(Slot* slot);
    bool Equip(Slot* slot, const Settings::IEquipmentItem* item);
    /// Empties the slot; its units go back to the inventory as the slot's own item, whatever item is
    /// given (the argument names the item being taken off, never whose units they are).
    void Unequip(Slot* slot, const Settings::IEquipmentItem* item);
    bool RemoveItem(const Settings::IEquipmentItem* item, Slot* slot, int amount, bool saveImmediately);
    /// The first group whose class accepts the given class.
    SlotGroup* GetSlotGroup(const Engine::TypeInfo* itemType);
    bool IsEquipped(std::string_view itemID) const;
    int GetEquippedAmount(std::string_view itemID) const;
    void GetEquippedGear(std::vector<std::string>& gear) const;
    static void GetSlotItems(const SlotGroup& group, std::vector<std::string>& items);
    /// The gear set worn complete in the first slots of the gear groups; null when none.
    Settings::GearSetSettings* GetEquippedGearSet() const;
    void Restock();
    /// Empties and re-locks every slot and forgets what they last held; the slots, classes and prices stay.
    void Clear() override;
    /// After a read: stored slots past the generated ones are dropped, their units back in the inventory.
    void Sanitize() override;

    void Reflect(Engine::FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Gadgets);
        NJ_FIELD(v, m_Consumables);
        NJ_FIELD(v, m_Weapons);
        NJ_FIELD(v, m_Head);
        NJ_FIELD(v, m_Chest);
        NJ_FIELD(v, m_Hands);
        NJ_FIELD(v, m_Legs);
        NJ_FIELD(v, m_Boots);
    }

    /// The registered class of an item's settings record.
    static const Engine::TypeInfo* TypeOf(const Settings::IEquipmentItem* item);

private:
    void RestockGroup(SlotGroup& group);

    SlotGroup m_Gadgets;
    SlotGroup m_Consumables;
    SlotGroup m_Weapons;
    SlotGroup m_Head;
    SlotGroup m_Chest;
    SlotGroup m_Hands;
    SlotGroup m_Legs;
    SlotGroup m_Boots;
    std::vector<SlotGroup*> m_SlotGroups;
    InventoryUserData* m_Inventory = nullptr;
    bool m_HasSettings = false;
};

} // namespace Game::User::Equipment
