/*
 * Turns the equipped slots of a user into an agent's gear, weapons, gadgets and consumables, and
 * manages them during play. Initialize stores the owner and user, builds the items through
 * Generate and registers the loadout with the owner's attribute manager. Gear pieces register
 * themselves separately, so their own attributes and the bonus of a complete set reach the manager
 * from different objects. Activating a gadget or consumable is passed on to the matching component
 * of the agent.
 */
#include "game/Gameplay/Equipment/Equipment.h"

#include <algorithm>

#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

namespace
{
RPG::AttributeManager* AttributesOf(Agent* owner) { return owner ? owner->Attributes() : nullptr; }

// Appends pointers into the given vector rather than copies. They hold only while that vector
// stays alive and unchanged, and a write through one alters the settings themselves.
void AppendAttributes(const std::vector<RPG::AttributeData>& attributes,
                      std::vector<RPG::AttributeData*>& modifiers)
{
    for (const RPG::AttributeData& a : attributes)
        modifiers.push_back(const_cast<RPG::AttributeData*>(&a));
}
} // namespace

// ---- the item kinds ----

EItemActivationResult ConsumableEquipment::Activate()
{
    Agent* owner = Owner();
    ComponentConsumables* consumables = owner ? owner->Consumables() : nullptr;
    // An item without an owner, or whose owner lacks the component, reports Failed.
    return consumables ? consumables->Use(this) : EItemActivationResult::Failed;
}

const Settings::SpriteRef& ConsumableEquipment::Icon() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const Settings::SpriteRef none;
    return ItemSettings() ? ItemSettings()->Icon() : none;
}

void ConsumableEquipment::GetModifiers(std::vector<RPG::AttributeData*>& modifiers)
{
    // The attributes interface is optional for consumables; settings without it, or null settings,
    // add nothing.
    if (const auto* provider = dynamic_cast<const Game::Settings::IAttributesProvider*>(ItemSettings()))
        AppendAttributes(provider->Attributes(), modifiers);
}

EItemActivationResult GadgetEquipment::Activate()
{
    Agent* owner = Owner();
    ComponentGadgets* gadgets = owner ? owner->Gadgets() : nullptr;
    return gadgets ? gadgets->Use(this) : EItemActivationResult::Failed;
}

GearEquipment::GearEquipment(Agent* owner, User::Equipment::Slot* slot,
                             const Game::Settings::GearSettings* settings)
    : EquipmentItem(owner, slot, settings)
{
    // The manager is given this object's address, so the item must not move while registered. The
    // loadout holds gear through unique_ptr, which keeps the address fixed when the vector grows.
    if (RPG::AttributeManager* attributes = AttributesOf(owner)) attributes->Register(this);
}

GearEquipment::~GearEquipment()
{
    // If the owner or its attribute manager is already gone, there is nothing left to unregister
    // from.
    if (RPG::AttributeManager* attributes = AttributesOf(Owner())) attributes->Unregister(this);
}

const Settings::SpriteRef& GearEquipment::Icon() const
{
    static const Settings::SpriteRef none;
    return ItemSettings() ? ItemSettings()->Icon() : none;
}

void GearEquipment::GetModifiers(std::vector<RPG::AttributeData*>& modifiers)
{
    if (ItemSettings()) AppendAttributes(ItemSettings()->Attributes(), modifiers);
}

// ---- the loadout ----

Equipment::Equipment()
{
    m_Gadgets.reserve(8);
    m_Gear.reserve(8);
    m_Weapons.reserve(8);
    m_Consumables.reserve(8);
    m_Slots.reserve(4);
}

Equipment::~Equipment()
{
    if (m_IsRegistered)
        if (RPG::AttributeManager* attributes = AttributesOf(m_Owner.Get())) attributes->Unregister(this);
}

void Equipment::Initialize(Agent* owner, Game::User::User* user)
{
    m_Owner.Reset(owner);
    m_User = user;
    GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    // Generate reads m_Owner and m_User, so both are set before it. A tutorial starts without the
    // user's items, while a missing director counts as a normal mission.
    if (!director || !director->IsTutorial()) Generate();
    if (RPG::AttributeManager* attributes = AttributesOf(owner))
    {
        attributes->Register(this);
        m_IsRegistered = true;
    }
}

// Works on whatever m_Slots holds at the time, so the caller fills it with slots of one kind
// first. The items receive the slot pointers themselves, not copies.
template <class Item> void Equipment::MakeItems(std::vector<std::unique_ptr<Item>>& items)
{
    using T = typename Item::SettingsType;
    for (::Game::User::Equipment::Slot* slot : m_Slots)
    {
        const T* settings = Game::Settings::SettingsManager::GetSettings<T>(slot->ItemID);
        if (!settings)
        {
            GameLog::Warning("loadout item \"" + slot->ItemID + "\" has no settings of its kind");
            continue;
        }
        items.push_back(std::make_unique<Item>(m_Owner.Get(), slot, settings));
    }
}

// Adds to the item lists without clearing them, so a second call would duplicate the loadout.
void Equipment::Generate()
{
    if (!m_User) return;
    ::Game::User::Equipment::EquipmentUserData& equipment = m_User->Equipment();
    // The five armour groups gather in one list, head first, and that order decides which piece
    // GetEquippedGearSet starts from. The list is emptied between kinds, since a leftover slot
    // would be looked up again under the wrong settings type.
    m_Slots.clear();
    for (::Game::User::Equipment::SlotGroup* group :
         {&equipment.Head(), &equipment.Chest(), &equipment.Legs(), &equipment.Hands(), &equipment.Boots()})
        group->GetEquippedSlots(m_Slots);
    MakeItems(m_Gear);
    m_Slots.clear();
    equipment.Weapons().GetEquippedSlots(m_Slots);
    MakeItems(m_Weapons);
    m_Slots.clear();
    equipment.Gadgets().GetEquippedSlots(m_Slots);
    MakeItems(m_Gadgets);
    m_Slots.clear();
    equipment.Consumables().GetEquippedSlots(m_Slots);
    MakeItems(m_Consumables);
    m_Slots.clear();
}

// Appends to the caller's list without clearing it. The type must match exactly, and any type
// other than these two adds nothing; the pointers remain owned by this loadout.
void Equipment::GetItems(const std::type_info& type, std::vector<IActivableItem*>& items) const
{
    if (type == typeid(GadgetEquipment))
        for (const std::unique_ptr<GadgetEquipment>& item : m_Gadgets)
            items.push_back(item.get());
    else if (type == typeid(ConsumableEquipment))
        for (const std::unique_ptr<ConsumableEquipment>& item : m_Consumables)
            items.push_back(item.get());
}

namespace
{
template <class Item> Item* FindItem(const std::vector<std::unique_ptr<Item>>& items, const std::string& id)
{
    for (const std::unique_ptr<Item>& item : items)
        if (item->ItemSettings() && item->ItemSettings()->ID() == id) return item.get();
    return nullptr;
}

// Raises the amount of an item already held, say from 2 to 3, or creates one that has no user slot
// behind it.
template <class Item>
void AddUnit(std::vector<std::unique_ptr<Item>>& items, Agent* owner,
             const typename Item::SettingsType* settings)
{
    if (!settings) return;
    if (Item* existing = FindItem(items, settings->ID()))
        existing->SetAmount(existing->Amount() + 1);
    else
        items.push_back(std::make_unique<Item>(owner, settings));
}
} // namespace

void Equipment::AddExtraItem(const std::type_info& type, const Game::Settings::IEquipmentItem* item)
{
    // The type and the settings have to agree: if the cast fails, AddUnit receives null and adds
    // nothing.
    if (!item) return;
    if (type == typeid(GadgetEquipment))
        AddUnit(m_Gadgets, m_Owner.Get(), dynamic_cast<const Game::Settings::GadgetSettings*>(item));
    else if (type == typeid(ConsumableEquipment))
        AddUnit(m_Consumables, m_Owner.Get(),
                dynamic_cast<const Game::Settings::ConsumableItemSettings*>(item));
    Messages::Send(MessageID::Player::EquipChanged, this);
}

void Equipment::RemoveItem(const Game::Settings::IEquipmentItem* item)
{
    if (!item) return;
    IActivableItem* found = nullptr;
    if (dynamic_cast<const Game::Settings::GadgetSettings*>(item))
        found = FindItem(m_Gadgets, item->ID());
    else if (dynamic_cast<const Game::Settings::ConsumableItemSettings*>(item))
        found = FindItem(m_Consumables, item->ID());
    // The item stays in its list even at 0, so pointers from GetItems remain valid. An amount of 1
    // becomes 0, and 0 stays 0.
    if (found) found->SetAmount(std::max(0, found->Amount() - 1));
}

Game::Settings::GearSetSettings* Equipment::GetEquippedGearSet() const
{
    // A complete set must include the first piece worn, so only that piece's set is a candidate.
    if (m_Gear.empty() || !m_Gear.front()->ItemSettings()) return nullptr;
    Game::Settings::GearSetSettings* set =
        Game::Settings::GearSettings::GetGearSets(m_Gear.front()->ItemSettings()->ID());
    if (!set) return nullptr;
    // One part not worn is enough to give null, while gear beyond the listed parts does not
    // matter.
    for (const std::string& part : set->m_Parts)
        if (!FindItem(m_Gear, part)) return nullptr;
    return set;
}

void Equipment::GetModifiers(std::vector<RPG::AttributeData*>& modifiers)
{
    // Only the set bonus is added here, worked out from the current gear on each call; the pieces
    // supply their own attributes.
    if (Game::Settings::GearSetSettings* set = GetEquippedGearSet())
        AppendAttributes(set->m_Attributes, modifiers);
}

} // namespace Game::Gameplay
