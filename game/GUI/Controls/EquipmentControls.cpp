/*
 * Draws equipment slots, inventory filters and mannequin pictures, and reports the player's
 * choices through callbacks. EquipmentSlotGroup clones its template once per slot and gives each
 * copy a pointer to its profile slot, the group, the empty icon and the selection callback. The
 * slot widgets hold no item data of their own: after the profile changes, Refresh on the group
 * redraws them from their slots. Filters report a class, while the gear stand hands sprites to the
 * placeholders whose type string matches. Each widget's Initialize has to run before its other
 * methods have anything to draw on.
 */
#include "game/GUI/Controls/EquipmentControls.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/Controls/VendorControls.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(EquipmentSlotControl, "Game.GUI.EquipmentSlotControl", Engine::UI::Selectable);
NJ_REGISTER_TYPE(EquipmentSlotGroup, "Game.GUI.EquipmentSlotGroup", Engine::Component);
NJ_REGISTER_TYPE(EquipFilterControl, "Game.GUI.EquipFilterControl", Engine::Component);
NJ_REGISTER_TYPE(GearPlaceHolder, "Game.GUI.GearPlaceHolder", Engine::Component);
NJ_REGISTER_TYPE(GearStandControl, "Game.GUI.GearStandControl", Engine::Component);

namespace
{
template <class T> T* Named(const Engine::Component* c, std::string_view name)
{
    // Hidden children are searched too, which matters because these widgets switch their own
    // images on and off.
    return BehaviourExtensions::GetComponentInChildren<T>(c, name, true);
}

void ShowObject(Engine::SceneObject* o, bool show)
{
    if (o) o->SetActive(show);
}

void ShowObject(Engine::Component* c, bool show)
{
    // Switches the component's whole scene object, so its children go with it.
    if (c) c->GetSceneObject()->SetActive(show);
}
} // namespace

// ---- EquipmentSlotControl ----

void EquipmentSlotControl::Initialize(User::Equipment::Slot* slot, EquipmentSlotGroup* group,
                                      const std::string& emptyIcon, SelectedCallback selected)
{
    // The slot is kept as a plain pointer and not owned, so it must outlive the widget or be
    // replaced by another Initialize. Null is allowed and drawn as locked.
    m_Slot = slot;
    m_Group.Reset(group);
    m_Selected = std::move(selected);
    m_ImageItem.Reset(Named<Engine::UI::Image>(this, "ImageItem"));
    m_ImageLocked.Reset(Named<Engine::UI::Image>(this, "ImageLocked"));
    m_ImageEmpty.Reset(Named<Engine::UI::Image>(this, "ImageEmpty"));
    m_ImageShine.Reset(Named<Engine::UI::Image>(this, "ImageShine"));
    m_RectAmount.Reset(GetSceneObject()->FindDescendant("RectAmount"));
    m_TextAmount.Reset(m_RectAmount ? m_RectAmount->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    if (auto* empty = m_ImageEmpty.Get()) empty->SetSprite(emptyIcon);
    ShowObject(m_ImageShine.Get(), false);
    ShowObject(m_RectAmount.Get(), false);
    // Comes last, since Refresh draws through the references found above.
    Refresh();
}

void EquipmentSlotControl::Refresh()
{
    // A missing slot counts as locked.
    const bool locked = !m_Slot || m_Slot->IsLocked;
    ShowObject(m_ImageItem.Get(), !locked);
    ShowObject(m_ImageLocked.Get(), locked);
    ShowObject(m_ImageEmpty.Get(), false);
    ShowObject(m_RectAmount.Get(), false);
    // SetItem follows the resets because it makes the final choice between the item and empty
    // images and switches the amount on for stackable items.
    SetItem(m_Slot ? m_Slot->ItemID : std::string());
}

void EquipmentSlotControl::SetItem(const std::string& itemID)
{
    // An empty ID skips the lookup. A null record, from either an empty ID or a failed lookup,
    // takes the empty-slot path at the end.
    const auto* record =
        itemID.empty() ? nullptr : Settings::SettingsManager::GetSettings<Settings::IEquipmentItem>(itemID);
    // The cast of a null record gives null, so an empty slot never glows; neither does an item
    // without a rarity or a Common one.
    const auto* rarity = dynamic_cast<const Settings::IRarityItem*>(record);
    const bool glow = rarity && rarity->Rarity() != Settings::ERarity::Common;
    if (auto* shine = m_ImageShine.Get())
    {
        ShowObject(shine, glow);
        const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
        if (glow && settings) shine->SetColor(settings->Rarity.GetColor(static_cast<int>(rarity->Rarity())));
    }
    if (record)
    {
        if (auto* image = m_ImageItem.Get())
        {
            ShowObject(image, true);
            image->SetSprite(ProductPicture(record));
        }
        ShowObject(m_ImageEmpty.Get(), false);
        ShowObject(m_RectAmount.Get(), record->CanStack());
        // A stack of 3 in a slot that takes 10 reads "3/10". Items that cannot stack leave the
        // text alone, as its box is hidden.
        if (auto* t = m_TextAmount.Get(); t && record->CanStack())
            t->SetString(Utils::Format("{0}/{1}", m_Slot ? m_Slot->Amount : 0, record->SlotMax()));
        return;
    }
    ShowObject(m_ImageItem.Get(), false);
    ShowObject(m_RectAmount.Get(), false);
    const EquipmentSlotGroup* group = m_Group.Get();
    // The empty picture needs a group with an icon path; otherwise the image stays hidden instead
    // of showing without a sprite.
    ShowObject(m_ImageEmpty.Get(), group && !group->EmptyIcon().empty());
}

void EquipmentSlotControl::OnSelect(Engine::UI::BaseEventData& e)
{
    Engine::UI::Selectable::OnSelect(e);
    // The flag is set before the callback, so the handler already sees IsSelected() as true. The
    // callback is copied because the handler could cause this widget's m_Selected to be cleared or
    // replaced while it runs.
    m_IsSelected = true;
    const SelectedCallback selected = m_Selected;
    if (selected) selected(this);
}

void EquipmentSlotControl::OnDeselect(Engine::UI::BaseEventData& e)
{
    Engine::UI::Selectable::OnDeselect(e);
    m_IsSelected = false;
}

void EquipmentSlotControl::OnDestroyed()
{
    // Dropped before the base teardown, so nothing that happens there can still report a
    // selection.
    m_Selected = nullptr;
    Engine::UI::Selectable::OnDestroyed();
}

// ---- EquipmentSlotGroup ----

void EquipmentSlotGroup::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_ItemsType);
    NJ_FIELD(v, m_SlotTemplate);
    NJ_FIELD(v, m_EmptyIcon);
}

void EquipmentSlotGroup::Initialize(User::Equipment::SlotGroup* group,
                                    EquipmentSlotControl::SelectedCallback slotSelected)
{
    m_SlotGroup = group;
    m_ListContainer.Reset(GetSceneObject()->FindDescendant("Grid"));
    EquipmentSlotControl* source = m_SlotTemplate.Get();
    if (!group || !source)
    {
        GameLog::Error("EquipmentSlotGroup " + m_ItemsType + ": no slot group or no slot template");
        return;
    }
    // The count is the smaller of MaxSlots and the slots that exist: with 6 slots, a MaxSlots of 4
    // makes 4 widgets and one of 8 makes 6. A negative MaxSlots is raised to 0 before the cast,
    // which would otherwise turn it into a huge size. Without settings, every slot gets a widget.
    const int maxSlots = group->Settings ? group->Settings->MaxSlots : static_cast<int>(group->Slots.size());
    const size_t count = std::min(static_cast<size_t>(std::max(maxSlots, 0)), group->Slots.size());
    m_Slots.reserve(2);
    Engine::SceneObject* parent = m_ListContainer ? m_ListContainer.Get() : GetSceneObject();
    // Starts after the widgets already made, so a repeated Initialize adds only the missing ones;
    // existing widgets keep the slot and callback they were given.
    for (size_t i = m_Slots.size(); i < count; ++i)
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
        EquipmentSlotControl* control = copy ? copy->GetComponent<EquipmentSlotControl>() : nullptr;
        // Stopping at the first failure, rather than skipping it, keeps m_Slots[i] matched to
        // group->Slots[i].
        if (!control) break;
        copy->SetName("Slot" + std::to_string(i));
        copy->SetActive(true);
        // The widget keeps this address, so the elements of group->Slots must stay in place while
        // the widgets are in use.
        control->Initialize(&group->Slots[i], this, m_EmptyIcon, slotSelected);
        m_Slots.emplace_back(control);
    }
}

void EquipmentSlotGroup::Refresh()
{
    for (const auto& ref : m_Slots)
        if (EquipmentSlotControl* slot = ref.Get()) slot->Refresh();
}

// ---- EquipFilterControl ----

void EquipFilterControl::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_Type);
}

void EquipFilterControl::Initialize(FilterCallback filterSelected)
{
    m_FilterSelected = std::move(filterSelected);
    m_TypeInfo = m_Type.empty() ? nullptr : Engine::TypeRegistry::Instance().Find(m_Type);
    // An empty type name is a valid all-items filter and gives no warning. An unknown name also
    // leaves m_TypeInfo null, so the callback receives the same null as for all items.
    if (!m_Type.empty() && !m_TypeInfo) GameLog::Warning("EquipFilterControl: no class " + m_Type);
    m_Selected.Reset(Named<Engine::UI::Image>(this, "BGSelected"));
    m_ImageBG.Reset(Named<Engine::UI::Image>(this, "BG"));
    m_Button.Reset(GetComponent<Engine::UI::Button>());
    SetIsSelected(false);
    if (auto* b = m_Button.Get())
    {
        b->OnClick().RemoveListener(this, &EquipFilterControl::OnButtonClick);
        b->OnClick().AddListener(this, &EquipFilterControl::OnButtonClick);
    }
}

void EquipFilterControl::SetIsSelected(bool selected)
{
    // Changes only the flag and the two backgrounds; the callback is not called, so a handler may
    // call this without looping.
    m_IsSelected = selected;
    ShowObject(m_Selected.Get(), selected);
    ShowObject(m_ImageBG.Get(), !selected);
}

void EquipFilterControl::Select()
{
    if (auto* b = m_Button.Get()) b->Select();
}

void EquipFilterControl::OnButtonClick()
{
    // A click only reports the class. The button does not mark itself as selected here; that is
    // left to SetIsSelected.
    const FilterCallback selected = m_FilterSelected;
    if (selected) selected(m_TypeInfo);
}

void EquipFilterControl::OnDestroyed()
{
    if (auto* b = m_Button.Get()) b->OnClick().RemoveListener(this, &EquipFilterControl::OnButtonClick);
    m_FilterSelected = nullptr;
}

// ---- the gear stand ----

void GearPlaceHolder::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_GearType);
    NJ_FIELD(v, m_DefaultImage);
}

void GearPlaceHolder::Initialize()
{
    m_Image.Reset(GetSceneObject()->GetComponentInChildren<Engine::UI::Image>(true));
    // An empty path makes the placeholder start with its default picture.
    SetSprite({});
}

void GearPlaceHolder::SetSprite(const std::string& sprite)
{
    if (auto* image = m_Image.Get()) image->SetSprite(sprite.empty() ? m_DefaultImage : sprite);
}

void GearStandControl::Initialize()
{
    // Cleared first, so a repeated Initialize does not list a placeholder twice.
    m_PlaceHolders.clear();
    m_PlaceHolders.reserve(8);
    for (GearPlaceHolder* holder : GetSceneObject()->GetComponentsInChildren<GearPlaceHolder>(true))
    {
        holder->Initialize();
        m_PlaceHolders.emplace_back(holder);
    }
}

void GearStandControl::SetPlaceHolder(const std::string& type, const std::string& sprite)
{
    // Every placeholder of the type gets the same sprite. Types are compared as exact strings, so
    // a derived class's name does not match its base.
    for (const auto& ref : m_PlaceHolders)
        if (GearPlaceHolder* holder = ref.Get(); holder && holder->GearType() == type)
            holder->SetSprite(sprite);
}

void GearStandControl::SetPlaceHolders(const std::string& type, const std::vector<std::string>& sprites)
{
    // Counts only living placeholders of the wanted type. With placeholders A, B, B and one sprite
    // for B, the first B takes it and the second returns to its default; an empty list resets
    // both.
    size_t index = 0;
    for (const auto& ref : m_PlaceHolders)
    {
        GearPlaceHolder* holder = ref.Get();
        if (!holder || holder->GearType() != type) continue;
        holder->SetSprite(index < sprites.size() ? sprites[index] : std::string());
        ++index;
    }
}

} // namespace Game::GUI
