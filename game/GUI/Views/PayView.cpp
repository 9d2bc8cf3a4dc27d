/*
 * Fills a payment dialog from the IPayContext pointer in the view's context and passes the
 * player's choice back to it. Widgets are looked up and wired at initialization, while price,
 * affordability, icon and text are read anew at each opening. Either button closes the dialog
 * first and then calls the context; no resources are taken here.
 */
#include "game/GUI/Views/PayView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Views/IPayContext.h"
#include "game/Localization/LocalizedText.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(PayView, "Game.GUI.PayView", View);

void PayView::OnInitialize()
{
    View::OnInitialize();
    m_TextDescription.Reset(GetComponentInChildren<Localization::LocalizedText>(true));
    m_ButtonClose.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonCancel", true));
    m_ButtonPay.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonPay", true));
    // Icon and amount are searched for under the pay button, so widgets of the same name elsewhere
    // in the dialog are not picked up.
    m_ImageResources.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(m_ButtonPay.Get(), "ImageResources", true));
    m_TextAmount.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(m_ButtonPay.Get(), "TextAmount", true));
    // Read before an opening can paint the amount red; read later, red could be kept as the normal
    // colour.
    if (Engine::UI::Text* amount = m_TextAmount.Get()) m_PriceColor = amount->GetColor();
    // Cleared first so that a repeated initialization does not list a counter twice.
    m_Counters.clear();
    for (HUDUserItemCounter* counter : GetSceneObject()->GetComponentsInChildren<HUDUserItemCounter>(true))
    {
        counter->Initialize(Frontend());
        m_Counters.emplace_back(counter);
    }
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &PayView::OnButtonCancel);
    if (auto* b = m_ButtonPay.Get()) b->OnClick().AddListener(this, &PayView::OnButtonPay);
}

void PayView::OnDeinitialize()
{
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &PayView::OnButtonCancel);
    if (auto* b = m_ButtonPay.Get()) b->OnClick().RemoveListener(this, &PayView::OnButtonPay);
}

IPayContext* PayView::PayContext() const
{
    // This form of any_cast yields null instead of throwing when the type differs. The match is
    // exact: a pointer stored as a derived class's type is not found, so openers must store an
    // IPayContext*.
    auto* const* context = std::any_cast<IPayContext*>(&Context());
    return context ? *context : nullptr;
}

void PayView::OnOpen()
{
    View::OnOpen();
    if (const IPayContext* context = PayContext())
    {
        const Game::Utils::Price price = context->Price();
        // Nothing to pay is shown as 0 in the price's own colour: the context grants it without paying.
        const bool free = Game::Utils::PriceExtensions::IsEmpty(price) || price.Amount <= 0;
        const GUI::Frontend* frontend = Frontend();
        const User::User* user = frontend ? frontend->User() : nullptr;
        // Without a frontend or user only a free price counts as payable.
        const bool canPay = free || (user && user->Inventory().CanPay(price));
        if (Engine::UI::Text* amount = m_TextAmount.Get())
        {
            // An amount of -5 is shown as 0 in the normal colour; 300 that the inventory cannot
            // cover is shown as 300 in red.
            amount->SetString(Utils::NumericUtils::ToPriceText(free ? 0 : price.Amount, "."));
            amount->SetColor(canPay ? m_PriceColor : Engine::Color::Red());
        }
        if (Engine::UI::Image* image = m_ImageResources.Get())
        {
            // A resource ID without settings gives an empty path instead of a null access.
            const auto* resource = Settings::SettingsManager::GetSettings<Settings::ResourceSettings>(price.ResourceID);
            image->SetSprite(resource ? resource->Icon().Path() : std::string());
        }
        if (auto* text = m_TextDescription.Get()) text->SetTextID(context->TextID());
    }
    for (const Engine::Ref<HUDUserItemCounter>& counter : m_Counters)
        if (HUDUserItemCounter* c = counter.Get()) c->Show();
}

void PayView::OnClose()
{
    View::OnClose();
    for (const Engine::Ref<HUDUserItemCounter>& counter : m_Counters)
        if (HUDUserItemCounter* c = counter.Get()) c->Hide();
}

void PayView::OnButtonCancel()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    // Fetched before Close, so the call below does not depend on the view still holding its
    // context afterwards.
    IPayContext* context = PayContext();
    Close();
    if (context) context->Cancel();
}

void PayView::OnButtonPay()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    IPayContext* context = PayContext();
    Close();
    // Affordability is not checked again, so Buy can be reached while the amount is red and the
    // context has to handle that case.
    if (context) context->Buy();
}

} // namespace Game::GUI
