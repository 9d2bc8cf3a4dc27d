/*
 * Fits the general shop view to a single vendor, chosen anew on each opening from the context.
 * OnInitialize builds the cells once; OnOpen resolves the vendor, sets the header and lists the
 * goods. Purchases are recorded one by one in OnBought and sent together in OnClose.
 */
#include "game/GUI/Views/InGameShopView.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/BuyItemPanel.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/Localization/LocalizedText.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/SettingsManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(InGameShopView, "Game.GUI.InGameShopView", ShopView);

void InGameShopView::OnInitialize()
{
    ShopView::OnInitialize();
    m_ItemCounter.Reset(GetSceneObject()->GetComponentInChildren<HUDUserItemCounter>(true));
    if (HUDUserItemCounter* counter = m_ItemCounter.Get()) counter->Initialize(Frontend());
    m_TextHeader.Reset(
        BehaviourExtensions::GetComponentInChildren<Localization::LocalizedText>(this, "TextHeader", true));
    m_ItemControls.reserve(16);
    MakeCells(CELL_COUNT);
}

void InGameShopView::OnDeinitialize() { ShopView::OnDeinitialize(); }

void InGameShopView::OnOpen()
{
    ShopView::OnOpen();
    // The pointer form of any_cast gives null instead of throwing when the context is empty or
    // holds another type. The type must match exactly: a string literal stored as a const char*
    // would not be found.
    const auto* id = std::any_cast<std::string>(&Context());
    m_CurrentVendor = id ? Settings::SettingsManager::GetSettings<Settings::VendorSettings>(*id) : nullptr;
    if (!m_CurrentVendor) GameLog::Warning("InGameShopView: no vendor " + (id ? *id : std::string("(none)")));
    // With no vendor the header keeps whatever text it had before.
    if (auto* header = m_TextHeader.Get(); header && m_CurrentVendor)
        header->SetTextID(m_CurrentVendor->NameID());
    ListCurrentVendor();
    if (BuyItemPanel* panel = m_ItemDetailPanel.Get()) panel->Hide();
    if (HUDUserItemCounter* counter = m_ItemCounter.Get()) counter->Show();
}

void InGameShopView::OnClose()
{
    ShopView::OnClose();
    if (HUDUserItemCounter* counter = m_ItemCounter.Get()) counter->Hide();
    Analytics::AnalyticsManager::Instance().SendVendorEvents();
}

void InGameShopView::OnBought(const Settings::VendorItem& item)
{
    // Shows the bought item's detail again without listing the vendor anew, so the cells keep
    // their places after a purchase.
    ShowDetail(CellOf(item.ID));
    PlayBuySound();
    Analytics::AnalyticsManager::Instance().RecordVendorEvent(Analytics::EVendorEvent::ItemBought, item, 1);
}

} // namespace Game::GUI
