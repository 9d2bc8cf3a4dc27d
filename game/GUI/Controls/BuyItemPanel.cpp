/*
 * Fills the panel from a shop entry and passes clicks on the buy button to the callback given to
 * Initialize. Show stores the entry, its settings, the user and the owned count, then takes either
 * the advert path or the priced path; RefreshPanel replays those stored values. A click switches
 * the button off and sets a deadline, and OnFrame switches it on again once the deadline has
 * passed and the product can be had. Initialize has to come first, because widgets it did not find
 * are skipped.
 */
#include "game/GUI/Controls/BuyItemPanel.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/Controls/ResourcesControl.h"
#include "game/GUI/Controls/VendorControls.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Marketing/AdsManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(BuyItemPanel, "Game.GUI.BuyItemPanel", Engine::Component);

namespace
{
template <class T> T* Named(const Engine::Component* c, std::string_view name, bool includeInactive = true)
{
    return BehaviourExtensions::GetComponentInChildren<T>(c, name, includeInactive);
}

void ShowObject(Engine::SceneObject* o, bool show)
{
    if (o) o->SetActive(show);
}
} // namespace

double BuyItemPanel::Now() { return Engine::Time::RealtimeSinceStartup(); }

void BuyItemPanel::Initialize(BuyCallback buyItem)
{
    m_BuyItem = std::move(buyItem);
    m_Image.Reset(Named<Engine::UI::Image>(this, "ImageItem"));
    Engine::UI::Image* box = Named<Engine::UI::Image>(this, "RectAmount");
    // RectAmount need not carry an Image: without one the plain object of that name is used. The
    // owned-amount text is then looked up below that object only, and stays null when there is
    // none.
    Engine::SceneObject* rect = box ? box->GetSceneObject() : GetSceneObject()->FindDescendant("RectAmount");
    m_RectAmount.Reset(rect);
    m_TextOwned.Reset(rect ? BehaviourExtensions::Detail::FindNamedInChildren<Engine::UI::Text>(
                                 rect, "TextOwnedAmount", true)
                           : nullptr);
    // The shop is inactive while it initialises: hidden children count as well.
    m_TextRarity.Reset(Named<Engine::UI::Text>(this, "TextRarity"));
    m_TextName.Reset(Named<Localization::LocalizedText>(this, "TextName"));
    m_TextDescription.Reset(Named<Localization::LocalizedText>(this, "TextDescription"));
    m_ButtonBuy.Reset(Named<Engine::UI::Button>(this, "ButtonBuy"));
    m_PriceControl.Reset(GetSceneObject()->GetComponentInChildren<ResourcesControl>(true));
    if (auto* price = m_PriceControl.Get()) price->Initialize();
    if (auto* b = m_ButtonBuy.Get())
    {
        // Removing before adding keeps a single registration when Initialize runs again, so one
        // click does not buy twice.
        b->OnClick().RemoveListener(this, &BuyItemPanel::OnButtonBuyClicked);
        b->OnClick().AddListener(this, &BuyItemPanel::OnButtonBuyClicked);
    }
}

bool BuyItemPanel::IsAdvert() const
{
    // The cast of a null m_Settings gives null, so a panel without settings counts as not being an
    // advert.
    return dynamic_cast<const Settings::AdsItemSettings*>(m_Settings) != nullptr;
}

void BuyItemPanel::Show(const Settings::VendorItem& item, int ownedAmount,
                        const Settings::IVendorProduct* productSettings, User::User* user)
{
    // The members are set before anything is drawn, because IsAdvert and ApplyAdvertState below
    // read m_Settings rather than the parameter.
    m_Item = item;
    m_Settings = productSettings;
    m_User.Reset(user);
    const Settings::ISettings* record = ProductRecord(productSettings);
    if (auto* image = m_Image.Get()) image->SetSprite(ProductPicture(record));
    if (auto* t = m_TextOwned.Get()) t->SetString(std::to_string(ownedAmount));
    Localization::LocalizedText* name = m_TextName.Get();
    if (name) name->SetTextID(record ? record->NameID() : 0);

    // Start from the payable state, so nothing from the previous product lingers. The advert path
    // leaves m_HasMoney true, which keeps the money test in RefreshButton from blocking adverts.
    m_HasMoney = true;
    ResourcesControl* price = m_PriceControl.Get();
    if (price) price->SetIsCritical(false);
    Engine::UI::Button* buy = m_ButtonBuy.Get();
    if (buy) buy->SetInteractable(true);
    m_AmountOwned = ownedAmount;

    if (IsAdvert())
    {
        ApplyAdvertState();
        if (price)
            price->SetCustomText(Localization::LocalizationManager::GetText(ADVERT_PRICE_TEXT_ID), false);
        ShowObject(m_RectAmount.Get(), false);
    }
    else
    {
        std::string description = record ? record->GetLocalizedDescription() : std::string();
        if (dynamic_cast<const Settings::GearSettings*>(record))
            if (const Settings::GearSetSettings* set = Settings::GearSettings::GetGearSets(record->ID()))
            {
                // Puts the set's name before the name that SetTextID gave the label above, so that
                // call has to come first: set "Iron" and item "Helmet" give "Iron Helmet". The
                // set's description is appended with no separator.
                if (name) name->SetText(set->GetLocalizedName() + " " + name->String());
                description += set->GetLocalizedDescription();
            }
        if (auto* t = m_TextDescription.Get()) t->SetText(description);
        // A free price is always payable, whatever the profile holds of its currency.
        m_HasMoney = item.Price.Amount <= 0 ||
                     (user && user->Inventory().HasItem(item.Price.ResourceID, item.Price.Amount));
        if (price)
        {
            price->SetSettings(
                Settings::SettingsManager::GetSettings<Settings::ResourceSettings>(item.Price.ResourceID));
            price->SetAmount(item.Price.Amount);
            price->SetIsCritical(!m_HasMoney);
        }
        if (buy) buy->SetInteractable(m_HasMoney);
        ShowObject(m_RectAmount.Get(), ownedAmount > 0);
    }

    // Rarity is read from the product settings, not from the record used for the name and picture.
    // Settings without a rarity are treated as Common: white name, no rarity text.
    const auto* rarity = dynamic_cast<const Settings::IRarityItem*>(productSettings);
    Engine::UI::Text* rarityText = m_TextRarity.Get();
    if (!rarity || rarity->Rarity() == Settings::ERarity::Common)
    {
        if (name) name->SetColor(Engine::Color::White());
        if (rarityText) rarityText->GetSceneObject()->SetActive(false);
    }
    else
    {
        const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
        // Without game settings the name and rarity text fall back to white, but the rarity text
        // is still shown.
        const Engine::Color color =
            settings ? settings->Rarity.GetColor(static_cast<int>(rarity->Rarity())) : Engine::Color::White();
        if (name) name->SetColor(color);
        if (rarityText)
        {
            rarityText->GetSceneObject()->SetActive(true);
            rarityText->SetColor(color);
            rarityText->SetString(Localization::LocalizationManager::GetEnumText(rarity->Rarity()));
        }
    }
    // Shown last, once all the widgets hold the new product's values.
    GetSceneObject()->SetActive(true);
}

void BuyItemPanel::RefreshPanel()
{
    if (!m_Item || !m_Settings || !m_User) return;
    // Show assigns its argument to m_Item, so it gets a copy instead of a reference to m_Item
    // itself. The money is checked again, but the owned count is the one from the last Show; a
    // changed count needs a new Show.
    const Settings::VendorItem item = *m_Item;
    Show(item, m_AmountOwned, m_Settings, m_User.Get());
}

void BuyItemPanel::Hide() { GetSceneObject()->SetActive(false); }

void BuyItemPanel::ApplyAdvertState()
{
    // Availability can change while the panel is open, so this runs from OnFrame as well as from
    // Show and keeps the text and the button in step with it.
    const bool available = Marketing::AdsManager::IsRewardedVideoAvailable();
    if (auto* t = m_TextDescription.Get())
    {
        if (available)
        {
            const auto* ads = dynamic_cast<const Settings::AdsItemSettings*>(m_Settings);
            // The reward amount fills the description's placeholder: "Get {0}" with an amount of 5
            // reads "Get 5".
            t->SetText(Utils::Format(ads ? ads->GetLocalizedDescription() : std::string(),
                                     ads ? ads->Reward.m_Amount : 0));
        }
        else
            t->SetText(Localization::LocalizationManager::GetText(ADVERT_UNAVAILABLE_TEXT_ID));
    }
    if (auto* b = m_ButtonBuy.Get()) b->SetInteractable(available);
}

void BuyItemPanel::RefreshButton()
{
    Engine::UI::Button* buy = m_ButtonBuy.Get();
    // Only a button that is off needs work here. The checks below leave it off while its reason
    // lasts: no video for an advert, too little money, or a deadline not yet passed.
    if (!buy || buy->Interactable()) return;
    if (IsAdvert() && !Marketing::AdsManager::IsRewardedVideoAvailable()) return;
    if (!m_HasMoney) return;
    // A click at 10.0 s sets the deadline to about 10.3 s, and the first frame later than that
    // switches the button on.
    if (Now() > m_ButtonRefreshTimer) buy->SetInteractable(true);
}

void BuyItemPanel::OnFrame(float)
{
    // Nothing to update until the first Show has stored an entry.
    if (!m_Item) return;
    RefreshButton();
    if (IsAdvert()) ApplyAdvertState();
}

void BuyItemPanel::OnButtonBuyClicked()
{
    // The deadline and the switched-off button are set before the handler runs, so a Show called
    // from the handler has the last word on the button's state.
    m_ButtonRefreshTimer = Now() + BUTTON_REFRESH_DELAY;
    if (auto* b = m_ButtonBuy.Get()) b->SetInteractable(false);
    if (!m_Item) return;
    // The handler may show the panel again: hand it copies.
    const Settings::VendorItem item = *m_Item;
    // Calling through a copy keeps the callable alive even if the handler replaces m_BuyItem or
    // OnDestroyed clears it during the call.
    BuyCallback buy = m_BuyItem;
    if (buy) buy(item, m_Settings);
}

void BuyItemPanel::OnDestroyed()
{
    if (auto* b = m_ButtonBuy.Get()) b->OnClick().RemoveListener(this, &BuyItemPanel::OnButtonBuyClicked);
    m_BuyItem = nullptr;
}

} // namespace Game::GUI
