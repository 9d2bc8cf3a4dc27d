/*
 * Moves items between the inventory and typed equipment slots, and keeps the slots consistent with
 * the equipment settings. Construction generates the slots first, so that a stored profile can
 * fill them in place; Sanitize then settles what no longer fits. Equip and Unequip trade units
 * with m_Inventory, while RemoveItem uses units up without returning them. Changes made in play
 * are reported through OnDataChanged, but Clear and Sanitize do not report theirs. m_SlotGroups
 * points at the eight group members, and its order decides which group a search finds first.
 */
#include "game/User/Equipment/EquipmentUserData.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/Log.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/Misc/GameLog.h"

namespace Game::User::Equipment
{

using Game::Settings::SettingsManager;

// The item's class must be the slot's class or derive from it. A null class on either side refuses
// the item.
bool Slot::Accepts(const Engine::TypeInfo* itemType) const
{
    return Type && itemType && itemType->IsA(*Type);
}

// The pointers lead into Slots and hold only until that vector changes size, as it can in
// Sanitize.
void SlotGroup::GetEquippedSlots(std::vector<Slot*>& slots)
{
    for (Slot& s : Slots)
        if (!s.IsLocked && !s.IsEmpty()) slots.push_back(&s);
}

EquipmentUserData::EquipmentUserData(ChangedCallback dataChanged, InventoryUserData* inventory)
    : UserData(std::move(dataChanged)), m_Inventory(inventory)
{
    Generate();
    // These are addresses of this object's own members, so a copied list would point into the
    // source object.
    m_SlotGroups = {&m_Gadgets, &m_Consumables, &m_Weapons, &m_Head, &m_Chest, &m_Hands, &m_Legs, &m_Boots};
    if (m_Inventory) m_Inventory->SetEquipment(this);
}

EquipmentUserData::~EquipmentUserData()
{
    // The inventory holds a pointer back to this object, so it must still be alive here to let go
    // of it.
    if (m_Inventory) m_Inventory->SetEquipment(nullptr);
}

// GenerateSlots appends to the groups, so this belongs where they are still empty, as in the
// constructor. Without game settings the groups stay empty and HasSlotSettings stays false.
void EquipmentUserData::Generate()
{
    Settings::GameSettings* game = SettingsManager::GameSettings();
    if (!game)
    {
        GameLog::Error("Equipment: no game settings; the profile has no equipment slots");
        return;
    }
    m_HasSettings = true;
    const Settings::EquipmentSettings& e = game->Equipment;
    GenerateSlots(m_Gadgets, e.Gadgets);
    GenerateSlots(m_Consumables, e.Consumables);
    GenerateSlots(m_Weapons, e.Weapons);
    GenerateSlots(m_Head, e.GearHead);
    GenerateSlots(m_Chest, e.GearChest);
    GenerateSlots(m_Hands, e.GearHands);
    GenerateSlots(m_Legs, e.GearLegs);
    GenerateSlots(m_Boots, e.GearBoots);
}

void EquipmentUserData::GenerateSlots(SlotGroup& group, const Settings::EquipmentSettings::SlotGroupSettings& settings)
{
    // Only the address is kept and MinSlots reads through it later, so the settings must outlive
    // the group.
    group.Settings = &settings;
    group.Type = Engine::TypeRegistry::Instance().Find(settings.Type);
    // The slots are still made with a null class, and such slots accept no item.
    if (!group.Type) GameLog::Error("Equipment: unknown slot class '" + settings.Type + "'");
    // A negative maximum becomes 0, which also keeps the cast to an unsigned size below from
    // turning it into a huge number.
    const int count = std::max(settings.MaxSlots, 0);
    if (settings.UnlockPrices.size() < static_cast<size_t>(count))
        GameLog::Error("Equipment: slot group '" + settings.Type + "' has fewer unlock prices than slots; the "
                           "slots without a price unlock for free");
    for (int i = 0; i < count; ++i)
    {
        Slot slot;
        // The first MinSlots slots start open. With a minimum of 2 and a maximum of 4, slots 0 and
        // 1 are open and 2 and 3 are locked.
        slot.IsLocked = i >= settings.MinSlots;
        // A missing price makes the slot free rather than reading past the list.
        if (static_cast<size_t>(i) < settings.UnlockPrices.size()) slot.UnlockPrice = settings.UnlockPrices[i];
        slot.Type = group.Type;
        group.Slots.push_back(std::move(slot));
    }
    // Marks where generated slots end; Sanitize treats everything from this index on as left over
    // from the stored profile.
    group.m_Generated = group.Slots.size();
}

const Engine::TypeInfo* EquipmentUserData::TypeOf(const Settings::IEquipmentItem* item)
{
    // Needed before typeid, which throws on a dereferenced null pointer. For a polymorphic object
    // typeid gives the actual class, not the interface.
    if (!item) return nullptr;
    return Engine::TypeRegistry::Instance().Find(std::type_index(typeid(*item)));
}

bool EquipmentUserData::UnlockSlot(Slot* slot)
{
    if (!slot) return false;
    if (!slot->IsLocked) return true;
    // Pay comes last in the condition, so it is asked only for a locked slot with a price above 0.
    // A free slot opens even without an inventory.
    if (slot->UnlockPrice.Amount > 0 && (!m_Inventory || !m_Inventory->Pay(slot->UnlockPrice))) return false;
    slot->IsLocked = false;
    OnDataChanged();
    return true;
}

bool EquipmentUserData::Equip(Slot* slot, const Settings::IEquipmentItem* item)
{
    if (!slot || !item || !m_Inventory) return false;
    if (slot->IsLocked || !slot->Accepts(TypeOf(item))) return false;
    const std::string& id = item->ID();
    // Checked before the slot is touched, so a refused item leaves the old one in place. Units
    // already in the slot do not count here, which is why RestockGroup unequips first.
    if (m_Inventory->GetAmount(id) <= 0) return false;
    // The old units go back before new ones are taken, so when the slot already holds this item
    // they can be part of the new fill.
    if (!slot->IsEmpty()) m_Inventory->Add(slot->ItemID, slot->Amount, true);
    slot->ItemID = id;
    // The slot's amount is what Remove reports, which need not be the full SlotMax asked for.
    slot->Amount = m_Inventory->Remove(id, item->SlotMax(), true);
    slot->LastItemID = id;
    OnDataChanged();
    return true;
}

void EquipmentUserData::Unequip(Slot* slot, [[maybe_unused]] const Settings::IEquipmentItem* item)
{
    if (!slot || slot->IsLocked) return;
    if (m_Inventory && !slot->IsEmpty()) m_Inventory->Add(slot->ItemID, slot->Amount, true);
    slot->ItemID.clear();
    // Taking an item off also forgets it for restocking, unlike RemoveItem, which leaves
    // LastItemID alone.
    slot->LastItemID.clear();
    slot->Amount = 0;
    OnDataChanged();
}

// Uses up units of a stackable item. Without a slot it takes the first one holding the item in the
// group that accepts its class, and fails if there is none.
bool EquipmentUserData::RemoveItem(const Settings::IEquipmentItem* item, Slot* slot, int amount, bool saveImmediately)
{
    if (!item || !item->CanStack()) return false;
    if (!slot)
    {
        SlotGroup* group = GetSlotGroup(TypeOf(item));
        if (!group) return false;
        for (Slot& s : group->Slots)
            if (s.ItemID == item->ID())
            {
                slot = &s;
                break;
            }
        if (!slot) return false;
    }
    // Takes no more than the slot has: asked for 5 with 3 left, it removes 3 and the slot becomes
    // empty. LastItemID survives, so Restock can refill it.
    slot->Amount -= std::min(amount, slot->Amount);
    if (slot->Amount <= 0) slot->ItemID.clear();
    // When false, reporting the change is left to the caller.
    if (saveImmediately) OnDataChanged();
    return true;
}

SlotGroup* EquipmentUserData::GetSlotGroup(const Engine::TypeInfo* itemType)
{
    if (!itemType) return nullptr;
    // Groups with an unknown class are passed over. If two groups would accept the class, the
    // earlier one in m_SlotGroups wins.
    for (SlotGroup* g : m_SlotGroups)
        if (g->Type && itemType->IsA(*g->Type)) return g;
    return nullptr;
}

bool EquipmentUserData::IsEquipped(std::string_view itemID) const
{
    // Empty slots have an empty ID, so without this check an empty ID would match them.
    if (itemID.empty()) return false;
    for (const SlotGroup* g : m_SlotGroups)
        for (const Slot& s : g->Slots)
            if (s.ItemID == itemID) return true;
    return false;
}

// Gives the amount of the first matching slot in group order, not a sum over slots.
int EquipmentUserData::GetEquippedAmount(std::string_view itemID) const
{
    for (const SlotGroup* g : m_SlotGroups)
        for (const Slot& s : g->Slots)
            if (s.ItemID == itemID) return s.Amount;
    return 0;
}

// Appends to the list without clearing it, with legs before hands, unlike the order of
// m_SlotGroups.
void EquipmentUserData::GetEquippedGear(std::vector<std::string>& gear) const
{
    for (const SlotGroup* g : {&m_Head, &m_Chest, &m_Legs, &m_Hands, &m_Boots})
        GetSlotItems(*g, gear);
}

void EquipmentUserData::GetSlotItems(const SlotGroup& group, std::vector<std::string>& items)
{
    for (const Slot& s : group.Slots)
        if (!s.IsEmpty()) items.push_back(s.ItemID);
}

Settings::GearSetSettings* EquipmentUserData::GetEquippedGearSet() const
{
    const Engine::TypeInfo* gearType = Engine::TypeRegistry::Instance().Get<Settings::GearSettings>();
    std::vector<const Slot*> firstSlots;
    // Gear groups are recognised by their class, and just the first slot of each counts towards a
    // set.
    for (const SlotGroup* g : m_SlotGroups)
        if (g->Type && gearType && g->Type->IsA(*gearType) && !g->Slots.empty()) firstSlots.push_back(&g->Slots.front());
    if (m_Head.Slots.empty() || m_Head.Slots.front().IsEmpty()) return nullptr;
    // The head item selects the set to test, so an empty first head slot means no set. Each part
    // must then be in one of the first slots, whichever group that is.
    Settings::GearSetSettings* set = Settings::GearSettings::GetGearSets(m_Head.Slots.front().ItemID);
    if (!set) return nullptr;
    for (const std::string& part : set->m_Parts)
    {
        bool held = std::any_of(firstSlots.begin(), firstSlots.end(), [&part](const Slot* s) { return s->ItemID == part; });
        if (!held) return nullptr;
    }
    return set;
}

void EquipmentUserData::RestockGroup(SlotGroup& group)
{
    for (Slot& slot : group.Slots)
    {
        if (slot.IsLocked) continue;
        // LastItemID is not part of the stored fields, so after a profile is read the item now in
        // the slot stands in for it.
        if (slot.LastItemID.empty())
        {
            if (slot.ItemID.empty()) continue;
            slot.LastItemID = slot.ItemID;
        }
        auto* item = SettingsManager::GetSettings<Settings::IEquipmentItem>(slot.LastItemID);
        if (!item) continue;
        // The record is looked up beforehand because Unequip clears LastItemID. Returning the
        // leftover units first lets Equip count them along with the stock.
        Unequip(&slot, item);
        Equip(&slot, item);
    }
}

void EquipmentUserData::Restock()
{
    RestockGroup(m_Consumables);
    RestockGroup(m_Gadgets);
}

// Discards the contents without returning units to the inventory. Locks follow the slot's
// position, as in GenerateSlots; a group without settings has a minimum of 0, so all its slots
// lock.
void EquipmentUserData::Clear()
{
    for (SlotGroup* g : m_SlotGroups)
        for (size_t i = 0; i < g->Slots.size(); ++i)
        {
            Slot& s = g->Slots[i];
            s.ItemID.clear();
            s.Amount = 0;
            s.LastItemID.clear();
            s.IsLocked = static_cast<int>(i) >= g->MinSlots();
        }
}

void EquipmentUserData::Sanitize()
{
    for (SlotGroup* g : m_SlotGroups)
    {
        // Slots past the generated ones have no class and no price; what they hold stays the player's.
        for (size_t i = g->m_Generated; i < g->Slots.size(); ++i)
        {
            const Slot& s = g->Slots[i];
            if (s.IsEmpty() || s.Amount <= 0) continue;
            if (m_Inventory) m_Inventory->Add(s.ItemID, s.Amount, false);
            GameLog::Warning("Profile: stored slot " + std::to_string(i) + " past the current slot count held " +
                             std::to_string(s.Amount) + " of '" + s.ItemID + "'; moved to the inventory");
        }
        // Runs after the loop above has handed over the units, since shrinking destroys those
        // slots. With 3 generated and 5 stored, slots 3 and 4 are emptied out and then dropped.
        if (g->Slots.size() > g->m_Generated) g->Slots.resize(g->m_Generated);
        // Without this an ID with no units would count as equipped, because IsEmpty looks at the
        // ID alone.
        for (Slot& s : g->Slots)
            if (!s.IsEmpty() && s.Amount <= 0)
            {
                GameLog::Warning("Profile: emptied slot holding '" + s.ItemID + "' with an amount of 0 or less");
                s.ItemID.clear();
                s.Amount = 0;
            }
    }
}

} // namespace Game::User::Equipment
