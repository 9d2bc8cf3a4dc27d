/*
 * Fills the equipment screen's item detail panel and the cells that stand for single items. The
 * panel writes an item's picture, texts, amount and rarity, asks its IEquipContext for slots, and
 * wires its buttons to equip the item or to unequip it from a given slot. A click goes back
 * through the context, after which the panel hides itself. A cell shows a picture and a rarity
 * glow and reports its selection through the Selected callback. Both types look up their child
 * widgets in Initialize, which has to run before anything is shown; a child that is not found is
 * skipped.
 */
#include "game/GUI/Controls/UserInventoryControls.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/Controls/IEquipContext.h"
#include "game/GUI/Controls/VendorControls.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(UserInventoryItemDetail, "Game.GUI.UserInventoryItemDetail", Engine::Component);
NJ_REGISTER_TYPE(UserInventoryItemControl, "Game.GUI.UserInventoryItemControl", Engine::UI::Selectable);

namespace
{
// Searches inactive children by default, because the buttons and frames used here may be switched
// off when Initialize looks for them.
template <class T> T* Named(const Engine::Component* c, std::string_view name, bool includeInactive = true)
{
    return BehaviourExtensions::GetComponentInChildren<T>(c, name, includeInactive);
}

Engine::SceneObject* NamedObject(const Engine::Component* c, std::string_view name)
{
    return c && c->GetSceneObject() ? c->GetSceneObject()->FindDescendant(name) : nullptr;
}

void ShowObject(Engine::SceneObject* o, bool show)
{
    if (o) o->SetActive(show);
}

void ShowObject(Engine::Component* c, bool show)
{
    // Switches the whole scene object that carries the component, not the component alone.
    if (c) c->GetSceneObject()->SetActive(show);
}
} // namespace

void ApplyGearSet(const Settings::ISettings* record, Localization::LocalizedText* name,
                  std::string& description)
{
    // The cast also yields null for a null record, so an empty selection leaves here with the name
    // and description untouched.
    if (!dynamic_cast<const Settings::GearSettings*>(record)) return;
    const Settings::GearSetSettings* set = Settings::GearSettings::GetGearSets(record->ID());
    if (!set) return;
    // The piece's own name is read back from the text widget, so the caller must have set it
    // first. With "Helmet" in the widget and a set called "Wolf", the result is "Wolf Helmet"; a
    // second call without resetting the name would put the set in front again.
    if (name) name->SetText(set->GetLocalizedName() + " " + name->String());
    description += set->GetLocalizedDescription();
}

void ApplyRarity(const Settings::ISettings* record, Engine::UI::Graphic* name, Engine::UI::Text* rarityText)
{
    // This casts across from one interface to another, so a null record or a record without a
    // rarity gives null and is treated like a common one.
    const auto* rarity = dynamic_cast<const Settings::IRarityItem*>(record);
    if (!rarity || rarity->Rarity() == Settings::ERarity::Common)
    {
        // The widgets are reused from item to item, so the colour and the rarity text of the
        // previous item must be undone here.
        if (name) name->SetColor(Engine::Color::White());
        ShowObject(rarityText, false);
        return;
    }
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    // Without game settings the name falls back to white, but the rarity text is still shown.
    const Engine::Color color =
        settings ? settings->Rarity.GetColor(static_cast<int>(rarity->Rarity())) : Engine::Color::White();
    if (name) name->SetColor(color);
    if (rarityText)
    {
        ShowObject(rarityText, true);
        rarityText->SetColor(color);
        rarityText->SetString(Localization::LocalizationManager::GetEnumText(rarity->Rarity()));
    }
}

// ---- UserInventoryItemDetail ----

void UserInventoryItemDetail::Reflect(Engine::FieldVisitor& v)
{
    // Only the label text IDs and button colours are exposed to the visitor; the links to child
    // widgets are filled by Initialize.
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_EquipTextID);
    NJ_FIELD(v, m_UnequipTextID);
    NJ_FIELD(v, m_AllwaysEquippedID);
    NJ_FIELD(v, m_EquipColor);
    NJ_FIELD(v, m_UnequipColor);
}

void UserInventoryItemDetail::Initialize(IEquipContext* context)
{
    m_Context = context;
    // The context interface is cast to an engine object so that its lifetime can be watched. The
    // flag remembers whether that worked, because an empty guard could otherwise mean either
    // "destroyed" or "was not an engine object".
    m_ContextGuard.Reset(dynamic_cast<Engine::Object*>(context));
    m_ContextIsObject = m_ContextGuard.Get() != nullptr;
    m_Image.Reset(Named<Engine::UI::Image>(this, "Image"));
    m_TextAmount.Reset(Named<Engine::UI::Text>(this, "TextAmount"));
    m_TextRarity.Reset(Named<Engine::UI::Text>(this, "TextRarity"));
    m_RectAmount.Reset(NamedObject(this, "RectAmount"));
    m_TextName.Reset(Named<Localization::LocalizedText>(this, "TextName"));
    m_TextDescription.Reset(Named<Localization::LocalizedText>(this, "TextDescription"));
    m_ButtonAutoEquip.Reset(Named<Engine::UI::Button>(this, "ButtonAutoEquip"));
    m_GridButtons.Reset(NamedObject(this, "GridButtons"));
    // Clearing first keeps a repeated Initialize from listing the same buttons twice. The order of
    // the grid's children matters: the button at index i later serves the candidate slot at index
    // i.
    m_SlotEquipButtons.clear();
    m_SlotEquipButtons.reserve(2);
    if (Engine::SceneObject* grid = m_GridButtons.Get())
        for (size_t i = 0; i < grid->ChildCount(); ++i)
            if (Engine::SceneObject* child = grid->Child(i))
                for (Engine::UI::Button* b : child->GetComponentsInChildren<Engine::UI::Button>(true))
                    m_SlotEquipButtons.emplace_back(b);
}

IEquipContext* UserInventoryItemDetail::Context() const
{
    // Gives null once a watched context is gone. A context that is not an engine object cannot be
    // watched, so its pointer is returned as it stands and it must outlive its use by this panel.
    return m_ContextIsObject && !m_ContextGuard.Get() ? nullptr : m_Context;
}

// Common part of both Show methods. It leaves the buttons alone, so the caller must follow it with
// ApplyEquipState or ApplyUnequipState; otherwise they would still act for the previous item's
// slots.
void UserInventoryItemDetail::ShowItem(const Settings::IEquipmentItem* item, int amount)
{
    m_Item = item;
    if (auto* image = m_Image.Get()) image->SetSprite(ProductPicture(item));
    Localization::LocalizedText* name = m_TextName.Get();
    // Must come before ApplyGearSet, which builds the combined name from the text that this call
    // puts into the widget.
    if (name) name->SetTextID(item ? item->NameID() : 0);
    std::string description = item ? item->GetLocalizedDescription() : std::string();
    ApplyGearSet(item, name, description);
    if (auto* t = m_TextDescription.Get()) t->SetText(description);
    if (auto* t = m_TextAmount.Get()) t->SetString(std::to_string(amount));
    ShowObject(m_RectAmount.Get(), item && item->CanStack());
    ApplyRarity(item, name, m_TextRarity.Get());
    GetSceneObject()->SetActive(true);
}

void UserInventoryItemDetail::ShowInventoryItem(const Settings::IEquipmentItem* item, int amount)
{
    ShowItem(item, amount);
    IEquipContext* context = Context();
    // Without a context the list is empty, and ApplyEquipState then offers no button unless the
    // item is a tool.
    m_Slots = context ? context->GetAvailableSlots(item) : std::vector<User::Equipment::Slot*>();
    ApplyEquipState();
}

void UserInventoryItemDetail::ShowEquippedItem(const Settings::IEquipmentItem* item,
                                               User::Equipment::Slot* equipSlot, int amount)
{
    ShowItem(item, amount);
    // The slot list belongs to the equip case; clearing it keeps Slots() from reporting those of
    // an item shown earlier.
    m_Slots.clear();
    ApplyUnequipState(equipSlot);
}

void UserInventoryItemDetail::Hide()
{
    GetSceneObject()->SetActive(false);
    ClearButtons();
}

// Detaches the handlers of the previous item. Without this, handlers would pile up on the reused
// buttons and one click would also act on an earlier slot. The numbered buttons are switched off
// as well, while the visibility of the single button is left to the Apply methods.
void UserInventoryItemDetail::ClearButtons()
{
    if (auto* b = m_ButtonAutoEquip.Get()) b->OnClick().RemoveAllListeners();
    for (const auto& ref : m_SlotEquipButtons)
        if (Engine::UI::Button* b = ref.Get())
        {
            b->GetSceneObject()->SetActive(false);
            b->OnClick().RemoveAllListeners();
        }
}

void UserInventoryItemDetail::SetButton(Engine::UI::Button* button, const Engine::Color& color,
                                        const std::string& label)
{
    if (!button) return;
    // The colour goes to the image on the button's own object, while the label is searched among
    // its children, inactive ones included.
    if (auto* image = button->GetComponent<Engine::UI::Image>()) image->SetColor(color);
    if (auto* text = button->GetSceneObject()->GetComponentInChildren<Engine::UI::Text>(true))
        text->SetString(label);
}

std::string UserInventoryItemDetail::Label(const Engine::UI::Button* button)
{
    const Engine::UI::Text* text =
        button ? button->GetSceneObject()->GetComponentInChildren<Engine::UI::Text>(true) : nullptr;
    return text ? text->String() : std::string();
}

// Chooses the buttons from m_Item and m_Slots, so both must be set beforehand. Empty unlocked
// slots are preferred: with one full and one empty slot, the empty one is the sole candidate and
// gets the single button. With two full slots the filter finds nothing, the whole list is used,
// and buttons "1" and "2" appear. Two empty slots also lead to numbered buttons.
void UserInventoryItemDetail::ApplyEquipState()
{
    ClearButtons();
    Engine::UI::Button* single = m_ButtonAutoEquip.Get();
    Engine::Ref<UserInventoryItemDetail> self(this);
    if (dynamic_cast<const Settings::ToolSettings*>(m_Item))
    {
        ShowObject(single, true);
        ShowObject(m_GridButtons.Get(), false);
        // The same button serves the equip and unequip cases, which is why those switch
        // interaction back on explicitly.
        if (single) single->SetInteractable(false);
        SetButton(single, m_EquipColor, Localization::LocalizationManager::GetText(m_AllwaysEquippedID));
        return;
    }
    std::vector<User::Equipment::Slot*> candidates;
    for (User::Equipment::Slot* slot : m_Slots)
        if (slot && !slot->IsLocked && slot->IsEmpty()) candidates.push_back(slot);
    // Nothing is empty and unlocked, so equipping would have to replace something; the player
    // chooses from the full list.
    if (candidates.empty()) candidates = m_Slots;

    if (candidates.size() == 1)
    {
        ShowObject(single, true);
        ShowObject(m_GridButtons.Get(), false);
        if (!single) return;
        single->SetInteractable(true);
        SetButton(single, m_EquipColor, Localization::LocalizationManager::GetText(m_EquipTextID));
        User::Equipment::Slot* slot = candidates.front();
        // The handler holds the panel through a Ref and does nothing once it is gone. The slot is
        // a plain pointer and must stay valid for as long as the handler is attached.
        single->OnClick().AddListener(
            [self, slot]()
            {
                if (UserInventoryItemDetail* detail = self.Get()) detail->OnEquip(slot);
            });
        return;
    }
    // No candidate (an item no unlocked slot takes) leaves no button at all.
    ShowObject(single, false);
    ShowObject(m_GridButtons.Get(), !candidates.empty());
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // The scene may hold fewer buttons than there are candidates. With three candidates and
        // two buttons, the first two are wired and the third is only logged.
        Engine::UI::Button* button = i < m_SlotEquipButtons.size() ? m_SlotEquipButtons[i].Get() : nullptr;
        if (!button)
        {
            GameLog::Warning("UserInventoryItemDetail: no slot button " + std::to_string(i + 1));
            continue;
        }
        button->SetInteractable(true);
        button->GetSceneObject()->SetActive(true);
        // The number is the place among the candidates, not among all slots: if the first of three
        // slots is full and the others are empty, the second slot gets "1".
        SetButton(button, m_EquipColor, std::to_string(i + 1));
        User::Equipment::Slot* slot = candidates[i];
        button->OnClick().AddListener(
            [self, slot]()
            {
                if (UserInventoryItemDetail* detail = self.Get()) detail->OnEquip(slot);
            });
    }
}

// Unequipping needs no choice, since the caller names the slot; the single button is enough and
// the grid is hidden.
void UserInventoryItemDetail::ApplyUnequipState(User::Equipment::Slot* slot)
{
    ClearButtons();
    Engine::UI::Button* single = m_ButtonAutoEquip.Get();
    ShowObject(single, true);
    ShowObject(m_GridButtons.Get(), false);
    if (!single) return;
    single->SetInteractable(true);
    SetButton(single, m_UnequipColor, Localization::LocalizationManager::GetText(m_UnequipTextID));
    Engine::Ref<UserInventoryItemDetail> self(this);
    single->OnClick().AddListener(
        [self, slot]()
        {
            if (UserInventoryItemDetail* detail = self.Get()) detail->OnUnequip(slot);
        });
}

void UserInventoryItemDetail::OnEquip(User::Equipment::Slot* slot)
{
    const Settings::IEquipmentItem* item = m_Item;
    if (IEquipContext* context = Context()) context->Equip(item, slot);
    // Hiding comes last, so the panel also closes when the context is gone, and stays closed if
    // the context shows an item in it during the call.
    Hide();
}

void UserInventoryItemDetail::OnUnequip(User::Equipment::Slot* slot)
{
    const Settings::IEquipmentItem* item = m_Item;
    if (IEquipContext* context = Context()) context->Unequip(item, slot);
    Hide();
}

void UserInventoryItemDetail::OnDestroyed()
{
    ClearButtons();
    // From here on Context() gives null, whether or not the context was an engine object.
    m_Context = nullptr;
}

// ---- UserInventoryItemControl ----

void UserInventoryItemControl::Initialize()
{
    m_ImageIcon.Reset(Named<Engine::UI::Image>(this, "ImageIcon"));
    m_ImageSelected.Reset(Named<Engine::UI::Image>(this, "BGSelected"));
    m_ImageShine.Reset(Named<Engine::UI::Image>(this, "ImageShine"));
    m_RectAmount.Reset(NamedObject(this, "RectAmount"));
    // The amount text is looked up below the amount rect, so the rect has to be found first.
    m_TextAmount.Reset(m_RectAmount ? m_RectAmount->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    m_CanvasGroup.Reset(GetComponent<Engine::UI::CanvasGroup>());
    ShowObject(m_RectAmount.Get(), false);
    ShowObject(m_ImageShine.Get(), false);
    ShowObject(m_ImageSelected.Get(), false);
}

void UserInventoryItemControl::Show(const Settings::IEquipmentItem* item, int)
{
    m_Item = item;
    // A null item switches the cell off and ends here, leaving the old picture in the hidden
    // widget.
    GetSceneObject()->SetActive(item != nullptr);
    if (!item) return;
    if (auto* icon = m_ImageIcon.Get()) icon->SetSprite(ProductPicture(item));
    const auto* rarity = dynamic_cast<const Settings::IRarityItem*>(item);
    const bool glow = rarity && rarity->Rarity() != Settings::ERarity::Common;
    if (auto* shine = m_ImageShine.Get())
    {
        ShowObject(shine, glow);
        const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
        // The tint is written only for a glowing item; otherwise the shine is hidden and its old
        // colour does not matter.
        if (glow && settings) shine->SetColor(settings->Rarity.GetColor(static_cast<int>(rarity->Rarity())));
    }
    // A reused cell may still be half transparent from FadeOut, so showing an item restores full
    // opacity.
    FadeIn();
}

void UserInventoryItemControl::Hide()
{
    GetSceneObject()->SetActive(false);
    m_Item = nullptr;
}

void UserInventoryItemControl::Deselect() { ShowObject(m_ImageSelected.Get(), false); }

void UserInventoryItemControl::FadeIn()
{
    if (auto* group = m_CanvasGroup.Get()) group->SetAlpha(1);
}

void UserInventoryItemControl::FadeOut()
{
    if (auto* group = m_CanvasGroup.Get()) group->SetAlpha(0.5f);
}

void UserInventoryItemControl::OnSelect(Engine::UI::BaseEventData& e)
{
    Engine::UI::Selectable::OnSelect(e);
    // The callback may destroy this cell or replace Selected while it runs. The Ref detects the
    // first, and the local copy keeps the running function alive in both cases.
    Engine::Ref<UserInventoryItemControl> self(this);
    const auto selected = Selected;
    if (selected) selected(this);
    // The frame is switched on after the callback, so a handler that calls Deselect on its cells
    // does not remove it from this one.
    if (UserInventoryItemControl* cell = self.Get()) ShowObject(cell->m_ImageSelected.Get(), true);
}

void UserInventoryItemControl::OnDeselect(Engine::UI::BaseEventData& e)
{
    Engine::UI::Selectable::OnDeselect(e);
    ShowObject(m_ImageSelected.Get(), false);
}

void UserInventoryItemControl::OnDestroyed()
{
    // Dropping the callback also releases whatever it captured, before the base class finishes its
    // own teardown.
    Selected = nullptr;
    Engine::UI::Selectable::OnDestroyed();
}

} // namespace Game::GUI
