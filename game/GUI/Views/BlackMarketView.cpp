/*
 * Builds a pool of vendor tabs and product cells once, then refills it on every opening from the
 * vendors of the place given as context. A tapped tab goes through OnVendorSelected to
 * SelectVendor, which lists that vendor's products and hides the detail panel; a purchase forces
 * the same path again. The current vendor is the state they share, and closing clears it.
 */
#include "game/GUI/Views/BlackMarketView.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/BuyItemPanel.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/SettingsManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(BlackMarketView, "Game.GUI.BlackMarketView", ShopView);

void BlackMarketView::Reflect(Engine::FieldVisitor& v)
{
    ShopView::Reflect(v);
    NJ_FIELD(v, m_VendorTemplate);
}

void BlackMarketView::OnInitialize()
{
    ShopView::OnInitialize();
    m_VendorsParent.Reset(GetSceneObject()->FindDescendant("VendorList"));
    m_Counters.clear();
    for (HUDUserItemCounter* counter : GetSceneObject()->GetComponentsInChildren<HUDUserItemCounter>(true))
    {
        counter->Initialize(Frontend());
        m_Counters.emplace_back(counter);
    }

    std::vector<Settings::VendorSettings*> vendors;
    Settings::SettingsManager::GetCategory<Settings::VendorSettings>("Vendor", vendors);
    m_VendorControls.reserve(8);
    if (VendorControl* source = m_VendorTemplate.Get())
    {
        // Without a "VendorList" descendant the tabs go directly under the view's own scene
        // object.
        Engine::SceneObject* parent = m_VendorsParent ? m_VendorsParent.Get() : GetSceneObject();
        Engine::Ref<BlackMarketView> self(this);
        // The pool covers all vendors in the settings, not just those of one place. Counting
        // starts at the tabs already present, so with 3 tabs and 5 vendors only 2 are cloned.
        for (size_t i = m_VendorControls.size(); i < vendors.size(); ++i)
        {
            Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
            VendorControl* tab = copy ? copy->GetComponent<VendorControl>() : nullptr;
            if (!tab) break;
            copy->SetName("Vendor" + std::to_string(i));
            tab->Initialize(
                [self](VendorControl* t)
                {
                    if (BlackMarketView* view = self.Get()) view->OnVendorSelected(t);
                });
            copy->SetActive(false);
            m_VendorControls.emplace_back(tab);
        }
    }
    else if (!vendors.empty())
        GameLog::Error("BlackMarketView: no vendor tab template");

    // The cell count follows the longest product list: vendors with 4, 9 and 6 items ask for 9
    // cells, enough for whichever is selected.
    size_t cells = 0;
    for (const Settings::VendorSettings* vendor : vendors)
        cells = std::max(cells, vendor->Items().size());
    m_ItemControls.reserve(16);
    MakeCells(cells);
}

void BlackMarketView::OnDeinitialize() { ShopView::OnDeinitialize(); }

void BlackMarketView::OnOpen()
{
    ShopView::OnOpen();
    // The pointer form of any_cast gives null instead of throwing when the context is empty or
    // holds another type. The stored type must be exactly Gameplay::MapItem*, so a pointer stored
    // as the derived type does not match.
    auto* const* context = std::any_cast<Gameplay::MapItem*>(&Context());
    m_BlackMarket.Reset(context ? dynamic_cast<Gameplay::BlackMarketMapItem*>(*context) : nullptr);
    for (const auto& counter : m_Counters)
        if (HUDUserItemCounter* c = counter.Get()) c->Show();
    static const std::vector<Settings::VendorSettings*> none;
    const std::vector<Settings::VendorSettings*>& vendors = m_BlackMarket ? m_BlackMarket->Vendors() : none;
    // Tab i takes vendor i of this place, and surplus tabs are given null, which removes the
    // vendor of an earlier opening.
    for (size_t i = 0; i < m_VendorControls.size(); ++i)
        if (VendorControl* tab = m_VendorControls[i].Get())
            tab->SetSettings(i < vendors.size() ? vendors[i] : nullptr);
    // A place without vendors shows no product either.
    SelectVendor(vendors.empty() ? nullptr : vendors.front(), vendors.empty());
    if (BuyItemPanel* panel = m_ItemDetailPanel.Get()) panel->Hide();
}

void BlackMarketView::OnClose()
{
    ShopView::OnClose();
    for (const auto& counter : m_Counters)
        if (HUDUserItemCounter* c = counter.Get()) c->Hide();
    // With no current vendor left, the next opening lists its first vendor even if it is the one
    // shown last.
    m_CurrentVendor = nullptr;
    Analytics::AnalyticsManager::Instance().SendVendorEvents();
}

// Force is needed when the vendor has not changed but the list must be rebuilt: after a purchase,
// or when a place without vendors passes null while the current vendor is already null.
void BlackMarketView::SelectVendor(Settings::VendorSettings* vendor, bool force)
{
    if (vendor == m_CurrentVendor && !force) return;
    m_CurrentVendor = vendor;
    ListCurrentVendor();
    MarkTabs(vendor);
    if (BuyItemPanel* panel = m_ItemDetailPanel.Get()) panel->Hide();
}

void BlackMarketView::MarkTabs(const Settings::VendorSettings* vendor)
{
    // The null test keeps tabs without settings from matching a null vendor.
    for (const auto& ref : m_VendorControls)
        if (VendorControl* tab = ref.Get()) tab->SetIsSelected(vendor && tab->Settings() == vendor);
}

void BlackMarketView::OnVendorSelected(VendorControl* tab)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    SelectVendor(tab ? tab->Settings() : nullptr, false);
    // Runs even when SelectVendor returned early, so tapping the current tab again still drops the
    // product selection.
    for (const auto& ref : m_ItemControls)
        if (VendorItemControl* cell = ref.Get()) cell->Deselect();
    for (const auto& ref : m_VendorControls)
        if (VendorControl* t = ref.Get()) t->SetIsSelected(t == tab);
}

void BlackMarketView::OnBought(const Settings::VendorItem& item)
{
    // Relisting hides the detail panel, so the bought item's cell is looked up and its detail
    // shown only afterwards.
    SelectVendor(m_CurrentVendor, true);
    ShowDetail(CellOf(item.ID));
    PlayBuySound();
    Analytics::AnalyticsManager::Instance().RecordVendorEvent(Analytics::EVendorEvent::ItemBought, item, 1);
}

} // namespace Game::GUI
