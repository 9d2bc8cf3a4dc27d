/*
 * Drives the shop's vendor tabs and product cells and decides which products a profile is offered.
 * VendorListing::List walks the cells by index, looks up each matching entry's record, and either
 * passes it to SetItem or hides the cell. Tabs and cells forward button clicks to the callback
 * given to Initialize, which must run first because it also finds the child widgets. A tab leaves
 * its selection to that callback, while a cell marks itself afterwards. The picture and colour
 * helpers at the top are shared, and ProductPicture also serves the inventory controls.
 */
#include "game/GUI/Controls/VendorControls.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(VendorControl, "Game.GUI.VendorControl", Engine::Component);
NJ_REGISTER_TYPE(VendorItemControl, "Game.GUI.VendorItemControl", Engine::Component);

namespace
{
/// Text of a free product's price.
constexpr int FREE_PRICE_TEXT_ID = 1122;

template <class T> T* Named(const Engine::Component* c, std::string_view name)
{
    // Inactive children are included, since selection frames and glows may be switched off at the
    // time of the search.
    return BehaviourExtensions::GetComponentInChildren<T>(c, name, true);
}

Engine::SceneObject* ObjectOf(Engine::Component* c) { return c ? c->GetSceneObject() : nullptr; }

void ShowObject(Engine::SceneObject* o, bool show)
{
    if (o) o->SetActive(show);
}
} // namespace

const Settings::ISettings* ProductRecord(const Settings::IVendorProduct* product)
{
    // A product and its record are two interfaces of one object, so this is a cast across and not
    // a lookup; null stays null.
    return dynamic_cast<const Settings::ISettings*>(product);
}

std::string ProductPicture(const Settings::ISettings* record)
{
    // A null record gives an empty path, so callers can pass the result on without a check of
    // their own.
    if (!record) return {};
    return !record->Image().Path().empty() ? record->Image().Path() : record->Icon().Path();
}

// Compares the squared length of all four channels with a small limit instead of testing for exact
// zero. Opaque black (0, 0, 0, 1) gives 1 and counts as set; a lone channel of 0.000001 gives
// 1e-12 and does not.
bool IsColorSet(const Engine::Color& c) { return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a >= 1e-10f; }

// ---- VendorControl ----

void VendorControl::Initialize(SelectedCallback selected)
{
    m_ImageBG.Reset(ObjectOf(Named<Engine::UI::Image>(this, "ImageBG")));
    m_ImageBGSelected.Reset(ObjectOf(Named<Engine::UI::Image>(this, "ImageBGSelected")));
    m_ImageIcon.Reset(Named<Engine::UI::Image>(this, "ImageIcon"));
    m_Button.Reset(GetSceneObject()->GetComponentInChildren<Engine::UI::Button>(true));
    m_Selected = std::move(selected);
    // Needs the two backgrounds found above; called earlier, it would change only the flag.
    SetIsSelected(false);
    if (auto* b = m_Button.Get())
    {
        // Removing the listener first keeps a repeated Initialize from calling the handler twice
        // for one click.
        b->OnClick().RemoveListener(this, &VendorControl::OnButtonClick);
        b->OnClick().AddListener(this, &VendorControl::OnButtonClick);
    }
}

void VendorControl::SetSettings(Settings::VendorSettings* settings)
{
    // The tab keeps a plain pointer and does not own the settings, so they must outlive its use of
    // them.
    m_Settings = settings;
    GetSceneObject()->SetActive(settings != nullptr);
    if (!settings) return;
    if (auto* icon = m_ImageIcon.Get()) icon->SetSprite(settings->Icon().Path());
}

void VendorControl::SetIsSelected(bool selected)
{
    m_IsSelected = selected;
    // The two backgrounds are switched in opposite directions, so one replaces the other.
    ShowObject(m_ImageBGSelected.Get(), selected);
    ShowObject(m_ImageBG.Get(), !selected);
}

void VendorControl::OnButtonClick()
{
    // The handler may rebuild the tabs: copy it first.
    SelectedCallback selected = m_Selected;
    // No member is touched after the call, so the handler may even destroy this tab.
    if (selected) selected(this);
}

void VendorControl::OnDestroyed()
{
    // The button can outlast this component, so the listener that points to it has to be taken
    // off.
    if (auto* b = m_Button.Get()) b->OnClick().RemoveListener(this, &VendorControl::OnButtonClick);
    m_Selected = nullptr;
}

// ---- VendorItemControl ----

void VendorItemControl::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    // These two sprite paths are the item background of a selected and an unselected cell;
    // SetIsSelected picks between them.
    NJ_FIELD(v, m_IconShine);
    NJ_FIELD(v, m_IconShadow);
}

void VendorItemControl::Initialize(SelectedCallback selected)
{
    m_ImageIcon.Reset(Named<Engine::UI::Image>(this, "ImageIcon"));
    m_ImageSelected.Reset(Named<Engine::UI::Image>(this, "BGSelected"));
    m_ImageItemBG.Reset(Named<Engine::UI::Image>(this, "BGItem"));
    m_ImageShine.Reset(Named<Engine::UI::Image>(this, "ImageShine"));
    m_ImageCurrency.Reset(Named<Engine::UI::Image>(this, "ImageCurrency"));
    m_TextPrice.Reset(GetSceneObject()->GetComponentInChildren<Engine::UI::Text>(true));
    m_Button.Reset(GetSceneObject()->GetComponentInChildren<Engine::UI::Button>(true));
    // Remembers the text's own colour as the default for SetItem. It has to be read before a
    // currency tints the text, or that tint would become the default.
    if (auto* t = m_TextPrice.Get()) m_ColorPrice = t->GetColor();
    m_Selected = std::move(selected);
    SetIsSelected(false);
    if (auto* b = m_Button.Get())
    {
        b->OnClick().RemoveListener(this, &VendorItemControl::OnButtonClick);
        b->OnClick().AddListener(this, &VendorItemControl::OnButtonClick);
    }
}

void VendorItemControl::SetItem(const Settings::VendorItem* item, const Settings::IVendorProduct* product)
{
    // The entry is copied, so the cell does not depend on the vendor's list staying in place. The
    // product is kept as a plain pointer and must stay valid.
    m_Item = item ? std::optional<Settings::VendorItem>(*item) : std::nullopt;
    m_ProductSettings = product;
    GetSceneObject()->SetActive(item != nullptr);
    if (!item) return;

    Engine::UI::Text* price = m_TextPrice.Get();
    // Undoes the tint of the previous item's currency before a new one may be applied.
    if (price) price->SetColor(m_ColorPrice);
    if (!item->Price.ResourceID.empty())
    {
        const auto* currency =
            Settings::SettingsManager::GetSettings<Settings::ResourceSettings>(item->Price.ResourceID);
        if (auto* image = m_ImageCurrency.Get())
            image->SetSprite(currency ? currency->Icon().Path() : std::string());
        // A currency without a record or without a colour of its own leaves the default colour in
        // place.
        if (price && currency && IsColorSet(currency->Color())) price->SetColor(currency->Color());
    }
    // Follows the same limit as Refresh: an amount of 250 shows the currency picture beside the
    // price, while 0 hides it and the text says the product is free.
    ShowObject(ObjectOf(m_ImageCurrency.Get()), item->Price.Amount > 0);

    const Settings::ISettings* record = ProductRecord(product);
    if (auto* icon = m_ImageIcon.Get()) icon->SetSprite(ProductPicture(record));
    // Reads the amount from m_Item, so the entry must already be stored.
    Refresh();

    const auto* rarity = dynamic_cast<const Settings::IRarityItem*>(product);
    const bool glow = rarity && rarity->Rarity() != Settings::ERarity::Common;
    if (auto* shine = m_ImageShine.Get())
    {
        shine->GetSceneObject()->SetActive(glow);
        const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
        if (glow && settings) shine->SetColor(settings->Rarity.GetColor(static_cast<int>(rarity->Rarity())));
    }
}

void VendorItemControl::SetIsSelected(bool selected)
{
    m_IsSelected = selected;
    if (auto* bg = m_ImageItemBG.Get()) bg->SetSprite(selected ? m_IconShine : m_IconShadow);
    ShowObject(ObjectOf(m_ImageSelected.Get()), selected);
}

// Clears the flag and the frame only; the background sprite stays as SetIsSelected last set it.
void VendorItemControl::Deselect()
{
    m_IsSelected = false;
    ShowObject(ObjectOf(m_ImageSelected.Get()), false);
}

void VendorItemControl::Hide()
{
    GetSceneObject()->SetActive(false);
    // The product pointer and the selection flag are kept, so Item() is what tells whether the
    // cell holds an entry.
    m_Item.reset();
}

void VendorItemControl::Refresh()
{
    Engine::UI::Text* price = m_TextPrice.Get();
    if (!price || !m_Item) return;
    // A negative amount counts as free, just like zero.
    if (m_Item->Price.Amount <= 0)
        price->SetString(Localization::LocalizationManager::GetText(FREE_PRICE_TEXT_ID));
    else
        price->SetString(Utils::NumericUtils::ToPriceText(m_Item->Price.Amount, "."));
}

void VendorItemControl::OnButtonClick()
{
    // The callback may rebuild the shop and destroy this cell, so the cell is reached through the
    // Ref afterwards. The copied callback stays alive even if m_Selected is cleared while it runs.
    Engine::Ref<VendorItemControl> self(this);
    SelectedCallback selected = m_Selected;
    if (selected) selected(this);
    // The cell marks itself selected after the shop has deselected the others.
    if (VendorItemControl* cell = self.Get()) cell->SetIsSelected(true);
}

void VendorItemControl::OnDestroyed()
{
    if (auto* b = m_Button.Get()) b->OnClick().RemoveListener(this, &VendorItemControl::OnButtonClick);
    m_Selected = nullptr;
}

// ---- listing ----

bool VendorListing::IsListed(const Settings::VendorItem& entry, const Settings::ISettings* record,
                             const User::User& user)
{
    if (!record) return false;
    // Equipment is tested first because it alone can stack or be worn. CanStack ends the test
    // early, so an owned stacking item is still offered; for other pieces, being worn or being
    // held is each enough to withhold it.
    if (const auto* item = dynamic_cast<const Settings::IEquipmentItem*>(record))
        return item->CanStack() ||
               (!user.Equipment().IsEquipped(entry.ID) && !user.Inventory().HasItem(entry.ID, 1));
    return !user.Inventory().HasItem(entry.ID, 1);
}

// Index i stands for both the cell and the entry, so gaps are not closed. With entries A and B,
// three cells, and A already owned and not stacking, cell 0 is hidden, cell 1 shows B and cell 2
// is hidden. Entries beyond the last cell are not shown.
void VendorListing::List(const Settings::VendorSettings* vendor,
                         const std::vector<Engine::Ref<VendorItemControl>>& cells, const User::User* user)
{
    const std::vector<Settings::VendorItem>* items = vendor ? &vendor->Items() : nullptr;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        VendorItemControl* cell = cells[i].Get();
        // An empty reference still uses up its index, so the entry at that place is skipped rather
        // than moved to the next cell.
        if (!cell) continue;
        if (items && user && i < items->size())
        {
            const Settings::VendorItem& entry = (*items)[i];
            const Settings::ISettings* record = Settings::SettingsManager::GetSettings(entry.ID);
            // An unknown ID is logged here, and IsListed then rejects the null record, so the cell
            // is hidden below.
            if (!record) GameLog::Warning("Vendor " + vendor->ID() + ": no record of product " + entry.ID);
            if (IsListed(entry, record, *user))
            {
                cell->SetItem(&entry, dynamic_cast<const Settings::IVendorProduct*>(record));
                // Skips the Hide at the end of the loop body, which catches every other case: no
                // vendor, no profile, no entry left, or a product not offered.
                continue;
            }
        }
        cell->Hide();
    }
}

} // namespace Game::GUI
