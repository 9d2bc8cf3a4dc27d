/*
 * Runs one offer from filling to answer. Show stores the price, the reason and the disabled flag,
 * writes the texts and sprites, and then opens the view; OnOpen pauses the mission and sets the
 * result to Active. A click handler later writes the outcome and closes the view, and OnClose
 * resumes the mission. Meanwhile OnUpdate asks about once a second whether an advert can be
 * played. The advert's answer comes back through a callback, so it is matched to the opening that
 * asked for it.
 */
#include "game/GUI/Views/OfferView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameShopView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Localization/LocalizedText.h"
#include "game/Marketing/AdsManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(OfferView, "Game.GUI.OfferView", View);

namespace
{
template <class T> T* Child(const Engine::Component* view, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(view, name, true);
}

void SetObjectActive(Engine::Component* c, bool active)
{
    if (c && c->GetSceneObject()) c->GetSceneObject()->SetActive(active);
}
} // namespace

// OnOpen calls this with true and OnClose with false. Without a director, resuming sets the time
// scale to exactly 1, whatever it was before the pause.
void OfferView::PauseMission(bool pause)
{
    // The mission's one pause switch when a mission runs; the menus have only the time scale.
    GUI::Frontend* frontend = Frontend();
    if (Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr)
        director->Pause(pause);
    else
        Engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void OfferView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonPlayAd.Reset(Child<Engine::UI::Button>(this, "ButtonPlayAd"));
    m_ButtonCancel.Reset(Child<Engine::UI::Button>(this, "ButtonCancel"));
    m_ButtonPayCurrency.Reset(Child<Engine::UI::Button>(this, "ButtonPayCurrency"));
    m_Text.Reset(Child<Engine::UI::Text>(this, "TextDescription"));
    m_TextCurrencyAmount.Reset(Child<Engine::UI::Text>(this, "TextCurrencyAmount"));
    m_TextHeader.Reset(Child<Localization::LocalizedText>(this, "TextTitle"));
    m_TextAdNotAvailable.Reset(Child<Localization::LocalizedText>(this, "TextAdNotAvailable"));
    m_Image.Reset(Child<Engine::UI::Image>(this, "ImageBoost"));
    m_ImageCurrency.Reset(Child<Engine::UI::Image>(this, "ImageCurrency"));
    // Searched below the play button and not the whole view, so without that button there is no
    // such image either.
    m_ImageDisabled.Reset(m_ButtonPlayAd ? Child<Engine::UI::Image>(m_ButtonPlayAd.Get(), "ImageDisabled")
                                         : nullptr);
    if (auto* b = m_ButtonPlayAd.Get()) b->OnClick().AddListener(this, &OfferView::OnPlayAdClicked);
    if (auto* b = m_ButtonPayCurrency.Get()) b->OnClick().AddListener(this, &OfferView::OnPayClicked);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().AddListener(this, &OfferView::OnCancelClicked);
    m_Result = EResultType::None;
}

void OfferView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().RemoveListener(this, &OfferView::OnCancelClicked);
    if (auto* b = m_ButtonPlayAd.Get()) b->OnClick().RemoveListener(this, &OfferView::OnPlayAdClicked);
}

// The fields are filled before the two helpers run: SetupPayButton reads m_Price, and
// RefreshAvailability reads m_IsDisabled to choose its branch.
void OfferView::Show(Marketing::ERewardedVideoReason reason, const std::string& icon, int headerID,
                     const std::string& text, std::optional<Game::Utils::Price> price, bool isDisabled)
{
    m_Price = std::move(price);
    m_Reason = reason;
    if (auto* image = m_Image.Get()) image->SetSprite(icon);
    if (auto* t = m_Text.Get()) t->SetString(text);
    if (auto* t = m_TextHeader.Get()) t->SetTextID(headerID);
    m_IsDisabled = isDisabled;
    SetupPayButton();
    RefreshAvailability();
    View::Show();
}

void OfferView::SetupPayButton()
{
    // Null both when the offer has no price and when no settings exist for the price's resource.
    // Either case hides the pay button and empties the amount, so m_Price is read below only when
    // it holds a value.
    const Settings::ResourceSettings* currency =
        m_Price ? Settings::SettingsManager::GetSettings<Settings::ResourceSettings>(m_Price->ResourceID)
                : nullptr;
    if (auto* t = m_TextCurrencyAmount.Get())
    {
        t->SetString(currency ? Game::Utils::NumericUtils::ToPriceText(m_Price->Amount, ".") : std::string());
        t->SetColor(currency ? currency->Color() : Engine::Color::White());
    }
    if (auto* image = m_ImageCurrency.Get())
        image->SetSprite(currency ? currency->Icon().Path() : std::string());
    SetObjectActive(m_ButtonPayCurrency.Get(), currency != nullptr);
}

void OfferView::RefreshAvailability()
{
    // A disabled offer blocks both ways of accepting without asking for an advert; the cancel
    // button is left alone, so the player can still leave.
    if (m_IsDisabled)
    {
        SetObjectActive(m_ImageDisabled.Get(), true);
        if (auto* b = m_ButtonPlayAd.Get()) b->SetInteractable(false);
        if (auto* b = m_ButtonPayCurrency.Get()) b->SetInteractable(false);
        return;
    }
    const bool available = Marketing::AdsManager::IsRewardedVideoAvailable();
    SetObjectActive(m_TextAdNotAvailable.Get(), !available);
    SetObjectActive(m_ImageDisabled.Get(), !available);
    if (auto* b = m_ButtonPlayAd.Get()) b->SetInteractable(available);
    // Paying does not depend on adverts. This also restores the button after an earlier disabled
    // offer on the same view.
    if (auto* b = m_ButtonPayCurrency.Get()) b->SetInteractable(true);
}

void OfferView::OnUpdate()
{
    if (m_IsDisabled) return;
    // Unscaled time, because PauseMission may have set the time scale to 0, and a scaled timer
    // would then stand still while the offer is open.
    m_Timer -= Engine::Time::UnscaledDeltaTime();
    // The timer starts at 0, so the first update already refreshes: 0 - 0.02 is below 0, the timer
    // goes back to 1, and the next refresh comes about a second later.
    if (m_Timer <= 0)
    {
        m_Timer = 1;
        RefreshAvailability();
    }
}

void OfferView::OnOpen()
{
    PauseMission(true);
    View::OnOpen();
    // A new number for this opening, which makes callbacks from earlier openings recognisable as
    // stale.
    ++m_Opening;
    RefreshAvailability();
    m_Result = EResultType::Active;
}

void OfferView::OnClose()
{
    PauseMission(false);
    View::OnClose();
}

void OfferView::OnPlayAdClicked()
{
    // Asked again at the click, since the button's state can be up to a second old.
    if (!Marketing::AdsManager::IsRewardedVideoAvailable()) return;
    // The callback may run after the view is gone, so it holds a Ref that it can test and not a
    // bare this. If the advert was requested in opening 3 and the view has since been reopened as
    // 4, the numbers differ and the result is dropped.
    Engine::Ref<OfferView> self(this);
    const uint32_t opening = m_Opening;
    Marketing::AdsManager::ShowRewardedVideo(m_Reason,
                                             [self, opening](Marketing::EAdResult result)
                                             {
                                                 OfferView* view = self.Get();
                                                 // A result that comes back after this opening ended is not
                                                 // this offer's answer.
                                                 if (!view || !view->IsOpened() || view->m_Opening != opening)
                                                     return;
                                                 view->OnAdResult(result);
                                             });
}

void OfferView::OnAdResult(Marketing::EAdResult result)
{
    // Only Finished earns the reward; any other advert result counts as a refusal. The result is
    // written before Close, so whoever sees the view closed already finds the final answer.
    m_Result = result == Marketing::EAdResult::Finished ? EResultType::FinishedAdd : EResultType::Canceled;
    Close();
}

void OfferView::OnPayClicked()
{
    GUI::Frontend* frontend = Frontend();
    User::User* user = frontend ? frontend->User() : nullptr;
    // Without a price or a user the click has no effect and the offer stays open.
    if (!m_Price || !user) return;
    if (user->Inventory().CanPay(*m_Price))
    {
        m_Result = EResultType::FinishedBought;
        user->Inventory().Pay(*m_Price);
        Close();
        return;
    }
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    // When the player cannot afford the price, the shop opens and m_Result is left as it was. The
    // offer is not closed, so the player can press pay again after buying currency.
    frontend->ShowDialog<InGameShopView>(settings ? settings->PremiumCurrencysettings.InGameGemsVendor
                                                  : std::string());
}

void OfferView::OnCancelClicked()
{
    m_Result = EResultType::Canceled;
    Close();
}

} // namespace Game::GUI
