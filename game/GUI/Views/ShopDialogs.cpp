/*
 * Runs two dialogs in which a button click has its effect and then closes the view. The purchase
 * dialog copies the vendor entry from its context on opening, shows its icon and price, and passes
 * that copy to the opener's callback; it changes no inventory itself. The money dialog adds
 * directly to the user's inventory. Both attach their button listeners on initialisation, but the
 * purchase dialog detaches them on destruction and the money dialog on deinitialisation.
 */
#include "game/GUI/Views/ShopDialogs.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(BuyItemView, "Game.GUI.BuyItemView", View);
NJ_REGISTER_TYPE(OfferMoneySourcesView, "Game.GUI.OfferMoneySourcesView", View);

void BuyItemView::OnInitialize()
{
    View::OnInitialize();
    m_Image.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageItem", true));
    m_ButtonCancel.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonCancel", true));
    m_ButtonBuy.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonBuy", true));
    // The price label is looked up beneath the buy button, so without that button there is no
    // label either.
    m_TextPrice.Reset(m_ButtonBuy
                          ? m_ButtonBuy->GetSceneObject()->GetComponentInChildren<Engine::UI::Text>(true)
                          : nullptr);
    if (auto* b = m_ButtonBuy.Get()) b->OnClick().AddListener(this, &BuyItemView::OnButtonBuy);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().AddListener(this, &BuyItemView::OnButtonCancel);
}

void BuyItemView::OnOpen()
{
    View::OnOpen();
    // The context must hold a Settings::VendorItem by value; any other type gives null, and the
    // dialog opens with no item and no price text.
    const auto* item = std::any_cast<Settings::VendorItem>(&Context());
    m_Item = item ? std::optional<Settings::VendorItem>(*item) : std::nullopt;
    // Needed only for the icon. An ID without settings gives an empty sprite path, while the price
    // is still shown.
    m_Settings = m_Item ? Settings::SettingsManager::GetSettings(m_Item->ID) : nullptr;
    if (auto* image = m_Image.Get()) image->SetSprite(m_Settings ? m_Settings->Icon().Path() : std::string());
    if (auto* t = m_TextPrice.Get())
        t->SetString(m_Item ? std::to_string(m_Item->Price.Amount) : std::string());
}

// After this Item() is empty, so a late buy click hands nothing to the callback.
void BuyItemView::OnClose()
{
    View::OnClose();
    m_Item.reset();
    m_Settings = nullptr;
}

void BuyItemView::OnButtonBuy()
{
    // Both are copied before the call because the callback may close this view, which resets
    // m_Item, or may assign a new BuyItem while the old one is still running.
    const std::optional<Settings::VendorItem> item = m_Item;
    const auto buy = BuyItem;
    // Calling an empty std::function throws, so an unset callback is skipped and the dialog just
    // closes.
    if (item && buy) buy(*item);
    Close();
}

void BuyItemView::OnButtonCancel() { Close(); }

void BuyItemView::OnDestroyed()
{
    if (auto* b = m_ButtonBuy.Get()) b->OnClick().RemoveListener(this, &BuyItemView::OnButtonBuy);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().RemoveListener(this, &BuyItemView::OnButtonCancel);
    // Releases whatever the opener's callback captured.
    BuyItem = nullptr;
    View::OnDestroyed();
}

void OfferMoneySourcesView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonClose.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonCancel", true));
    m_ButtonAds.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonAds", true));
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &OfferMoneySourcesView::OnButtonClose);
    if (auto* b = m_ButtonAds.Get()) b->OnClick().AddListener(this, &OfferMoneySourcesView::OnButtonAds);
}

void OfferMoneySourcesView::OnDeinitialize()
{
    if (auto* b = m_ButtonClose.Get())
        b->OnClick().RemoveListener(this, &OfferMoneySourcesView::OnButtonClose);
    if (auto* b = m_ButtonAds.Get()) b->OnClick().RemoveListener(this, &OfferMoneySourcesView::OnButtonAds);
    View::OnDeinitialize();
}

void OfferMoneySourcesView::OnButtonClose() { Close(); }

void OfferMoneySourcesView::OnButtonAds()
{
    GUI::Frontend* frontend = Frontend();
    // Without a frontend or a user no money is added, yet the dialog still closes.
    if (User::User* user = frontend ? frontend->User() : nullptr)
        user->Inventory().Add(Settings::ResourceSettings::MoneyID, MONEY_AMOUNT, true);
    Close();
}

} // namespace Game::GUI
