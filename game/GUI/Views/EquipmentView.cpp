/*
 * Shows the profile's equipment slots, inventory grid, gear stand and attribute totals, and
 * carries out equipping and slot unlocking. OnInitialize caches the widgets, binds slot groups to
 * them by type name and hands out callbacks; the Refresh methods then copy profile state into the
 * widgets. SetFilter decides which grid cells are active from the items RefreshInventory put
 * there, so it has to run after a refresh. The detail panel calls back through Equip, Unequip and
 * GetAvailableSlots. For a locked slot, m_SlotToUnlock carries the choice from OnSlotSelected to
 * the pay dialog, which reads Price and ends in Buy or Cancel.
 */
#include "game/GUI/Views/EquipmentView.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EquipmentControls.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Controls/UserInventoryControls.h"
#include "game/GUI/Views/PayView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Map/SelectableArea.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/User.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(EquipmentView, "Game.GUI.EquipmentView", View);

using User::Equipment::Slot;
using User::Equipment::SlotGroup;

namespace
{
// Returns a reference, so the fallback for a group without settings must be a static; a local
// string would dangle.
const std::string& GroupType(const SlotGroup& group)
{
    static const std::string none;
    return group.Settings ? group.Settings->Type : none;
}

/// The profile's groups in the order the screen binds them.
std::vector<SlotGroup*> ScreenGroups(User::Equipment::EquipmentUserData& e)
{
    return {&e.Consumables(), &e.Gadgets(), &e.Head(),  &e.Chest(),
            &e.Hands(),       &e.Legs(),    &e.Boots(), &e.Weapons()};
}
} // namespace

void EquipmentView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_InventoryItemTemplate);
    NJ_FIELD(v, m_EquipSound);
}

void EquipmentView::SetItemTemplate(UserInventoryItemControl* cell) { m_InventoryItemTemplate.Set(cell); }

// Null when there is no frontend or it has no user. Callers test for it, which lets the screen
// come up without a profile.
User::User* EquipmentView::Profile() const
{
    GUI::Frontend* frontend = Frontend();
    return frontend ? frontend->User() : nullptr;
}

void EquipmentView::OnInitialize()
{
    View::OnInitialize();
    Engine::SceneObject* root = GetSceneObject();
    m_GridInventory.Reset(root->FindDescendant("GridInventory"));
    m_ItemDetail.Reset(root->GetComponentInChildren<UserInventoryItemDetail>(true));
    m_ButtonClose.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonClose", true));
    m_Background.Reset(
        BehaviourExtensions::GetComponentInChildren<Gameplay::SelectableArea>(this, "BG", true));
    m_GearStandControl.Reset(root->GetComponentInChildren<GearStandControl>(true));
    m_TextAttributes.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextAttributes", true));
    m_Counters.clear();
    for (HUDUserItemCounter* counter : root->GetComponentsInChildren<HUDUserItemCounter>(true))
    {
        // The counters need the frontend before ShowCounters first shows them on opening.
        counter->Initialize(Frontend());
        m_Counters.emplace_back(counter);
    }

    // The callbacks below capture this reference instead of a bare this; one that fires after the
    // view is gone finds null and does nothing.
    Engine::Ref<EquipmentView> self(this);
    m_FilterControls.clear();
    m_FilterControls.reserve(6);
    for (EquipFilterControl* filter : root->GetComponentsInChildren<EquipFilterControl>(true))
    {
        filter->Initialize(
            [self](const Engine::TypeInfo* type)
            {
                if (EquipmentView* view = self.Get()) view->OnFilterSelected(type);
            });
        m_FilterControls.emplace_back(filter);
    }

    if (GearStandControl* stand = m_GearStandControl.Get()) stand->Initialize();
    if (UserInventoryItemDetail* detail = m_ItemDetail.Get())
    {
        // The detail panel gets the view as its context for equipping, then stays hidden until an
        // item is chosen.
        detail->Initialize(this);
        detail->Hide();
    }

    m_EquipmentGroups.clear();
    m_EquipmentGroups.reserve(8);
    // A widget whose own object is switched off is left out here, so it is neither bound to a
    // group nor refreshed later.
    for (EquipmentSlotGroup* widget : root->GetComponentsInChildren<EquipmentSlotGroup>(true))
        if (widget->GetSceneObject()->ActiveSelf()) m_EquipmentGroups.emplace_back(widget);
    if (User::User* user = Profile())
        for (SlotGroup* group : ScreenGroups(user->Equipment()))
        {
            // Groups and widgets meet by type name, not by position, so the widgets may stand in
            // any order in the scene. A group without a widget is logged and skipped, and the rest
            // still bind.
            EquipmentSlotGroup* widget = GroupWidget(GroupType(*group));
            if (!widget)
            {
                GameLog::Warning("EquipmentView: no slot-group widget for " + GroupType(*group));
                continue;
            }
            widget->Initialize(group,
                               [self](EquipmentSlotControl* slot)
                               {
                                   if (EquipmentView* view = self.Get()) view->OnSlotSelected(slot);
                               });
        }

    m_InventoryItemControls.reserve(8);
    m_InventoryItems.reserve(32);
    // Builds the cells ahead of the first opening; RefreshInventory adds more if the inventory has
    // grown by then.
    if (User::User* user = Profile()) MakeCells(user->Inventory().Items().size());

    m_AttributesList.reserve(8);
    m_AttributeInfos.clear();
    m_AttributeInfos.reserve(3);
    // Casting the index relies on the attribute types being numbered from 0 without gaps. The
    // entries live as long as the view: RefreshAttributes only resets and refills their values.
    for (int i = 0; i < RPG::ATTRIBUTE_TYPE_COUNT; ++i)
    {
        const auto type = static_cast<RPG::EAttributeType>(i);
        m_AttributeInfos.push_back({type, 0, Localization::LocalizationManager::GetEnumText(type)});
    }

    if (Gameplay::SelectableArea* bg = m_Background.Get())
        bg->Selected = [self]()
        {
            if (EquipmentView* view = self.Get()) view->OnBackgroundSelected();
        };
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &EquipmentView::OnButtonCloseClicked);
}

void EquipmentView::OnDeinitialize()
{
    if (Gameplay::SelectableArea* bg = m_Background.Get()) bg->Selected = nullptr;
    if (auto* b = m_ButtonClose.Get())
        b->OnClick().RemoveListener(this, &EquipmentView::OnButtonCloseClicked);
    // Covers a view torn down while still open, where OnClose has not yet dropped the
    // subscription.
    if (m_Subscribed)
        Messages::Unsubscribe(MessageID::User::InventoryChanged, this, &EquipmentView::OnInventoryChanged);
    m_Subscribed = false;
    View::OnDeinitialize();
}

// The first live widget of that type wins; null when none matches.
EquipmentSlotGroup* EquipmentView::GroupWidget(std::string_view type) const
{
    for (const auto& ref : m_EquipmentGroups)
        if (EquipmentSlotGroup* widget = ref.Get(); widget && widget->ItemsType() == type) return widget;
    return nullptr;
}

// Grows the pool of grid cells to at least count and never shrinks it. With 5 cells and a count of
// 8 it adds Item5, Item6 and Item7; with a count of 3 it does nothing. Without a template it
// leaves the pool as it is.
void EquipmentView::MakeCells(size_t count)
{
    UserInventoryItemControl* source = m_InventoryItemTemplate.Get();
    if (!source) return;
    // Without a grid object the cells go directly under the view's own object.
    Engine::SceneObject* parent = m_GridInventory ? m_GridInventory.Get() : GetSceneObject();
    Engine::Ref<EquipmentView> self(this);
    while (m_InventoryItemControls.size() < count)
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
        UserInventoryItemControl* cell = copy ? copy->GetComponent<UserInventoryItemControl>() : nullptr;
        // Leaving the method here matters: the pool would not have grown, so the loop condition
        // would stay true for ever.
        if (!cell) return;
        copy->SetName("Item" + std::to_string(m_InventoryItemControls.size()));
        cell->Initialize();
        cell->Selected = [self](UserInventoryItemControl* c)
        {
            if (EquipmentView* view = self.Get()) view->OnInventoryItemSelected(c);
        };
        // A new cell holds no item yet, so it stays out of sight until a refresh and the filter
        // have dealt with it.
        copy->SetActive(false);
        m_InventoryItemControls.emplace_back(cell);
    }
}

void EquipmentView::OnOpen()
{
    View::OnOpen();
    // Has to come before SetFilter, which decides visibility from the item each cell holds.
    RefreshAll();
    SetFilter(nullptr);
    ShowCounters(true);
    // The flag keeps one subscription per opening, however often OnOpen runs, and tells OnClose
    // and OnDeinitialize whether there is one to remove.
    if (!m_Subscribed)
        Messages::Subscribe(MessageID::User::InventoryChanged, this, &EquipmentView::OnInventoryChanged);
    m_Subscribed = true;
}

void EquipmentView::OnClose()
{
    ShowCounters(false);
    View::OnClose();
    if (m_Subscribed)
        Messages::Unsubscribe(MessageID::User::InventoryChanged, this, &EquipmentView::OnInventoryChanged);
    m_Subscribed = false;
}

void EquipmentView::ShowCounters(bool show)
{
    for (const auto& ref : m_Counters)
        if (HUDUserItemCounter* c = ref.Get())
        {
            if (show)
                c->Show();
            else
                c->Hide();
        }
}

void EquipmentView::OnInventoryChanged(Engine::Object*, const std::any&) { RefreshAll(); }

void EquipmentView::RefreshAll()
{
    RefreshSlots();
    RefreshInventory();
    RefreshGearStand();
    RefreshAttributes();
}

void EquipmentView::RefreshSlots()
{
    for (const auto& ref : m_EquipmentGroups)
        if (EquipmentSlotGroup* widget = ref.Get()) widget->Refresh();
}

// Rebuilds the list of shown entries, then pairs it with the cells by index: entry 0 goes to cell
// 0, and the cells beyond the list are hidden. Without a profile the list is empty and the whole
// grid is hidden.
void EquipmentView::RefreshInventory()
{
    User::User* user = Profile();
    m_InventoryItems.clear();
    if (user)
    {
        for (const User::InventoryUserData::ItemData& entry : user->Inventory().Items())
        {
            if (Settings::SettingsManager::IsCategory(entry.ItemID, "Resource")) continue;
            const auto* record =
                Settings::SettingsManager::GetSettings<Settings::IEquipmentItem>(entry.ItemID);
            // Only what a slot could take is listed.
            if (!record) continue;
            // A non-stacking item disappears from the grid while equipped. A stacking one stays
            // listed as long as some amount is left, even if it also sits in a slot.
            if (!record->CanStack() && user->Equipment().IsEquipped(entry.ItemID)) continue;
            if (record->CanStack() && entry.Amount <= 0) continue;
            m_InventoryItems.push_back(entry);
        }
        // Sized by the whole inventory rather than the shorter list, so there are enough cells
        // whatever was skipped. With 10 entries of which 6 are listed, 6 cells show an item and at
        // least 4 are hidden.
        MakeCells(user->Inventory().Items().size());
    }
    for (size_t i = 0; i < m_InventoryItemControls.size(); ++i)
    {
        UserInventoryItemControl* cell = m_InventoryItemControls[i].Get();
        if (!cell) continue;
        if (i < m_InventoryItems.size())
            cell->Show(
                Settings::SettingsManager::GetSettings<Settings::IEquipmentItem>(m_InventoryItems[i].ItemID),
                m_InventoryItems[i].Amount);
        else
            cell->Hide();
    }
}

// Lights the matching filter buttons and shows the cells whose item type is the filter or derives
// from it. Null means no filter: every cell with an item is shown, and the buttons without a type
// are lit.
void EquipmentView::SetFilter(const Engine::TypeInfo* typeFilter)
{
    // A button is also lit when its type is a base of the filter. If B derives from A, filtering
    // by B lights the buttons of both A and B, while filtering by A leaves B's button unlit.
    for (const auto& ref : m_FilterControls)
        if (EquipFilterControl* filter = ref.Get())
            filter->SetIsSelected(filter->Type() == typeFilter ||
                                  (filter->Type() && typeFilter && typeFilter->IsA(*filter->Type())));
    // Kept so that ApplyFilter can restore the same view after a refresh.
    m_TypeFilter = typeFilter;
    for (const auto& ref : m_InventoryItemControls)
    {
        UserInventoryItemControl* cell = ref.Get();
        if (!cell) continue;
        const Settings::IEquipmentItem* item = cell->Item();
        bool show = false;
        if (item)
        {
            // An item whose type is unknown shows up only when no filter is set.
            const Engine::TypeInfo* type = User::Equipment::EquipmentUserData::TypeOf(item);
            show = !typeFilter || (type && type->IsA(*typeFilter));
        }
        cell->GetSceneObject()->SetActive(show);
    }
}

void EquipmentView::ApplyFilter() { SetFilter(m_TypeFilter); }

void EquipmentView::RefreshGearStand()
{
    GearStandControl* stand = m_GearStandControl.Get();
    User::User* user = Profile();
    if (!stand || !user) return;
    User::Equipment::EquipmentUserData& e = user->Equipment();
    // Only the five worn groups appear on the stand; consumables, gadgets and weapons are left
    // out.
    for (SlotGroup* group : {&e.Head(), &e.Chest(), &e.Hands(), &e.Legs(), &e.Boots()})
    {
        const std::string& type = GroupType(*group);
        // Only the first slot of a group is drawn. An empty one, or an item that is not gear,
        // clears the placeholder, so the picture of a removed piece does not linger.
        const Slot* first = group->Slots.empty() ? nullptr : &group->Slots.front();
        const auto* gear = first && !first->IsEmpty()
                               ? Settings::SettingsManager::GetSettings<Settings::GearSettings>(first->ItemID)
                               : nullptr;
        if (!gear)
        {
            stand->SetPlaceHolder(type, {});
            continue;
        }
        // Gear with its own icon list fills several placeholders of its type at once; other gear
        // uses its single general icon.
        if (!gear->m_Icons.empty())
        {
            std::vector<std::string> sprites;
            sprites.reserve(gear->m_Icons.size());
            for (const auto& icon : gear->m_Icons)
                sprites.push_back(icon.Path());
            stand->SetPlaceHolders(type, sprites);
        }
        else
            stand->SetPlaceHolder(type, gear->Settings::Icon().Path());
    }
}

// Gathers the attributes of the worn pieces and of a complete set into one list, sums them by type
// and writes the text. Totals are reset first, since m_AttributeInfos survives between calls.
void EquipmentView::RefreshAttributes()
{
    for (AttributeInfo& info : m_AttributeInfos)
        info.Value = 0;
    m_AttributesList.clear();
    User::User* user = Profile();
    const Settings::GearSetSettings* set = nullptr;
    if (user)
    {
        User::Equipment::EquipmentUserData& e = user->Equipment();
        for (SlotGroup* group : {&e.Head(), &e.Chest(), &e.Legs(), &e.Hands(), &e.Boots()})
        {
            const Slot* first = group->Slots.empty() ? nullptr : &group->Slots.front();
            if (!first || first->IsEmpty()) continue;
            if (const auto* gear =
                    Settings::SettingsManager::GetSettings<Settings::GearSettings>(first->ItemID))
                m_AttributesList.insert(m_AttributesList.end(), gear->Attributes().begin(),
                                        gear->Attributes().end());
        }
        // Kept beyond this block because the set also adds its ability description after the
        // attribute lines.
        set = e.GetEquippedGearSet();
        if (set)
            m_AttributesList.insert(m_AttributesList.end(), set->m_Attributes.begin(),
                                    set->m_Attributes.end());
    }
    for (const RPG::AttributeData& data : m_AttributesList)
    {
        const auto* attribute =
            Settings::SettingsManager::GetSettings<Settings::AttributeSettings>(data.AttributeID);
        if (!attribute) continue;
        // Entries of the same type add up, so two pieces giving 2 and 3 produce one line with 5.
        // Data whose settings cannot be found was skipped above.
        for (AttributeInfo& info : m_AttributeInfos)
            if (info.Type == attribute->AttributeType) info.Value += data.Value;
    }
    std::string text;
    const std::string format = Localization::LocalizationManager::GetText(ATTRIBUTE_TEXT_ID);
    // A total of zero gets no line, whether nothing contributed or a 2 and a -2 cancelled out.
    for (const AttributeInfo& info : m_AttributeInfos)
        if (info.Value != 0) text += Utils::Format(format, info.Value, info.Name) + "\n\r";
    if (set) text += set->GetAbilitiesDescription();
    if (Engine::UI::Text* t = m_TextAttributes.Get()) t->SetString(text);
}

// ---- handlers ----

void EquipmentView::OnSlotSelected(EquipmentSlotControl* control)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Slot* slot = control ? control->Slot() : nullptr;
    if (!slot) return;
    // A locked slot leads to payment and returns, leaving the filter, the cells and the detail
    // panel as they were.
    if (slot->IsLocked)
    {
        // Slots unlock in order, whichever locked slot was touched.
        m_SlotToUnlock = nullptr;
        // With the first slot open and the next two locked, touching the third still offers the
        // second. The pointer refers to the profile's own slot, which therefore has to outlive the
        // dialog.
        if (EquipmentSlotGroup* widget = control->Group(); widget && widget->SlotGroup())
            for (Slot& s : widget->SlotGroup()->Slots)
                if (s.IsLocked)
                {
                    m_SlotToUnlock = &s;
                    break;
                }
        // The cast fixes the type stored in the std::any. any_cast matches the exact type, so a
        // stored EquipmentView pointer would not be found when asking for IPayContext*.
        if (GUI::Frontend* frontend = Frontend(); frontend && m_SlotToUnlock)
            frontend->ShowDialog<PayView>(std::any(static_cast<IPayContext*>(this)));
        return;
    }
    for (const auto& ref : m_InventoryItemControls)
        if (UserInventoryItemControl* cell = ref.Get()) cell->Deselect();
    // Narrows the grid to what fits the touched slot; a slot without a type shows everything.
    SetFilter(slot->Type);
    ShowItemDetail(slot->ItemID, slot);
}

// Opens the panel in its equipped form when a slot is passed and in its inventory form otherwise.
// An empty or unknown ID hides it, which is how touching an empty slot clears the panel.
void EquipmentView::ShowItemDetail(const std::string& itemID, Slot* equippedSlot)
{
    UserInventoryItemDetail* detail = m_ItemDetail.Get();
    if (!detail) return;
    const auto* item =
        itemID.empty() ? nullptr : Settings::SettingsManager::GetSettings<Settings::IEquipmentItem>(itemID);
    if (!item)
    {
        detail->Hide();
        return;
    }
    // Counted from the listed entries, not the full inventory. An equipped item that does not
    // stack was left out by RefreshInventory, so its amount here is 0.
    int amount = 0;
    for (const auto& entry : m_InventoryItems)
        if (entry.ItemID == itemID)
        {
            amount = entry.Amount;
            break;
        }
    if (equippedSlot)
        detail->ShowEquippedItem(item, equippedSlot, amount);
    else
        detail->ShowInventoryItem(item, amount);
}

void EquipmentView::OnInventoryItemSelected(UserInventoryItemControl* cell)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    const Settings::IEquipmentItem* item = cell ? cell->Item() : nullptr;
    // A cell without an item passes an empty ID, which hides the panel.
    ShowItemDetail(item ? item->ID() : std::string(), nullptr);
    for (const auto& ref : m_InventoryItemControls)
        if (UserInventoryItemControl* c = ref.Get()) c->FadeIn();
}

void EquipmentView::OnBackgroundSelected()
{
    if (UserInventoryItemDetail* detail = m_ItemDetail.Get()) detail->Hide();
    SetFilter(nullptr);
}

void EquipmentView::OnFilterSelected(const Engine::TypeInfo* type)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    SetFilter(type);
}

void EquipmentView::OnButtonCloseClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

// ---- IEquipContext ----

void EquipmentView::PlayEquipSounds()
{
    GUI::Frontend* frontend = Frontend();
    if (!frontend) return;
    frontend->PlayClickSound();
    frontend->PlayOneShot(Engine::AudioClips::Find(m_EquipSound));
}

// The profile changes first, so that the refresh reads the new state. The filter comes last
// because RefreshInventory shows and hides cells without regard to it.
void EquipmentView::Equip(const Settings::IEquipmentItem* item, Slot* slot)
{
    PlayEquipSounds();
    if (User::User* user = Profile()) user->Equipment().Equip(slot, item);
    RefreshAll();
    ApplyFilter();
}

void EquipmentView::Unequip(const Settings::IEquipmentItem* item, Slot* slot)
{
    PlayEquipSounds();
    if (User::User* user = Profile()) user->Equipment().Unequip(slot, item);
    RefreshAll();
    ApplyFilter();
}

// Lists the unlocked slots an item could go into. Empty for a null item, a tool, a missing profile
// or a type no group takes.
std::vector<Slot*> EquipmentView::GetAvailableSlots(const Settings::IEquipmentItem* item)
{
    std::vector<Slot*> slots;
    User::User* user = Profile();
    if (!item || !user || dynamic_cast<const Settings::ToolSettings*>(item)) return slots;
    // An item that no group takes gets no slot.
    SlotGroup* group = user->Equipment().GetSlotGroup(User::Equipment::EquipmentUserData::TypeOf(item));
    if (!group) return slots;
    Slot* firstEmpty = nullptr;
    int empty = 0;
    for (Slot& slot : group->Slots)
    {
        if (slot.IsLocked) continue;
        slots.push_back(&slot);
        if (slot.IsEmpty())
        {
            if (!firstEmpty) firstEmpty = &slot;
            ++empty;
        }
    }
    // With two or more empty slots there is nothing worth choosing, so just the first is offered.
    // Three open slots with two empty give one result; with one empty or none, all three are
    // returned, filled ones included, so an equipped item can be replaced.
    if (empty >= 2) return {firstEmpty};
    return slots;
}

// ---- IPayContext ----

Game::Utils::Price EquipmentView::Price() const
{
    // A default price stands in when no slot is waiting to be unlocked.
    return m_SlotToUnlock ? m_SlotToUnlock->UnlockPrice : Game::Utils::Price();
}

void EquipmentView::Cancel() { m_SlotToUnlock = nullptr; }

void EquipmentView::Buy()
{
    // Taken into a local and cleared before the attempt, so a failed purchase leaves no slot
    // pending either, and another one has to start from OnSlotSelected.
    Slot* slot = m_SlotToUnlock;
    m_SlotToUnlock = nullptr;
    User::User* user = Profile();
    if (user && slot && user->Equipment().UnlockSlot(slot))
    {
        // Redraws just the slots, so the filter and the detail panel stay as they were.
        RefreshSlots();
        return;
    }
    // Reached without a profile, without a pending slot, or when the profile refuses the unlock.
    // The name is read only if both slot and type exist.
    GameLog::Error(
        Utils::Format("Unable to Unlock Slot {0}", slot && slot->Type ? slot->Type->Name : std::string()));
}

} // namespace Game::GUI
