/*
 * Connects product cells, the detail panel and the player's profile, leaving the choice of vendor
 * and the follow-up of a purchase to derived views. A cell click leads to the detail panel, whose
 * buy button leads back to OnBuyItem. From there a priced product is settled at once and reported
 * through OnBought, while an advert product waits for a video result. That result can arrive much
 * later, so it is matched against the counter m_Opening before anything is granted.
 */
#include "game/GUI/Views/ShopView.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/BuyItemPanel.h"
#include "game/Marketing/AdsManager.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ShopView, "Game.GUI.ShopView", View);

void ShopView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_VendorItemTemplate);
    NJ_FIELD(v, m_BuySound);
}

void ShopView::OnInitialize()
{
    View::OnInitialize();
    Engine::SceneObject* items = GetSceneObject()->FindDescendant("ItemList");
    m_ItemsParent.Reset(items);
    m_ButtonBack.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonBack", true));
    m_ItemDetailPanel.Reset(GetSceneObject()->GetComponentInChildren<BuyItemPanel>(true));
    // The handler holds a reference and not a bare this, so a call that comes after the view is
    // gone finds null and does nothing.
    Engine::Ref<ShopView> self(this);
    if (BuyItemPanel* panel = m_ItemDetailPanel.Get())
        panel->Initialize(
            [self](const Settings::VendorItem& item, const Settings::IVendorProduct* product)
            {
                if (ShopView* view = self.Get()) view->OnBuyItem(item, product);
            });
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &ShopView::OnBackButtonClicked);
}

void ShopView::OnDeinitialize()
{
    if (auto* b = m_ButtonBack.Get()) b->OnClick().RemoveListener(this, &ShopView::OnBackButtonClicked);
    View::OnDeinitialize();
}

void ShopView::OnOpen()
{
    View::OnOpen();
    ++m_Opening;
}

void ShopView::OnClose()
{
    View::OnClose();
    // Counting closings as well as openings separates one visit from the next. An advert requested
    // during opening 1 carries 1; closing makes the counter 2 and reopening makes it 3, so its
    // result no longer matches.
    ++m_Opening;
    m_AdsReward = nullptr;
}

// The count is a total, not an addition: with four cells, asking for six makes two more and asking
// for three makes none. Cells are never removed here. A missing template is logged only when cells
// were wanted.
void ShopView::MakeCells(size_t count)
{
    VendorItemControl* source = m_VendorItemTemplate.Get();
    if (!source)
    {
        if (count > 0) GameLog::Error(GetSceneObject()->Name() + ": no product cell template");
        return;
    }
    Engine::SceneObject* parent = m_ItemsParent ? m_ItemsParent.Get() : GetSceneObject();
    Engine::Ref<ShopView> self(this);
    while (m_ItemControls.size() < count)
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
        VendorItemControl* cell = copy ? copy->GetComponent<VendorItemControl>() : nullptr;
        // A failed clone would fail again and leave the size unchanged, so the loop has to be left
        // here.
        if (!cell) return;
        copy->SetName("Item" + std::to_string(m_ItemControls.size()));
        cell->Initialize(
            [self](VendorItemControl* c)
            {
                if (ShopView* view = self.Get()) view->OnItemSelected(c);
            });
        // A new cell starts switched off and joins the list only after its click handler is set.
        copy->SetActive(false);
        m_ItemControls.emplace_back(cell);
    }
}

// Null without a frontend or without a user; the buying and detail paths test for it.
User::User* ShopView::Profile() const
{
    GUI::Frontend* frontend = Frontend();
    return frontend ? frontend->User() : nullptr;
}

void ShopView::ListCurrentVendor() { VendorListing::List(m_CurrentVendor, m_ItemControls, Profile()); }

// Cells that are gone or hold no item are passed over, and the first match wins.
VendorItemControl* ShopView::CellOf(std::string_view productID) const
{
    for (const auto& ref : m_ItemControls)
        if (VendorItemControl* cell = ref.Get(); cell && cell->Item() && cell->Item()->ID == productID)
            return cell;
    return nullptr;
}

void ShopView::OnItemSelected(VendorItemControl* cell)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    ShowDetail(cell);
}

// A null cell differs from every live one, so passing null deselects them all and then hides the
// panel.
void ShopView::ShowDetail(VendorItemControl* cell)
{
    for (const auto& ref : m_ItemControls)
        if (VendorItemControl* other = ref.Get(); other && other != cell) other->Deselect();
    BuyItemPanel* panel = m_ItemDetailPanel.Get();
    if (!panel) return;
    User::User* user = Profile();
    if (!cell || !cell->Item() || !user)
    {
        panel->Hide();
        return;
    }
    const Settings::VendorItem& item = *cell->Item();
    // Worn pieces count as owned: two in the inventory and one equipped show as 3.
    const int owned = user->Inventory().GetAmount(item.ID) + user->Equipment().GetEquippedAmount(item.ID);
    panel->Show(item, owned, cell->ProductSettings(), user);
}

Marketing::ERewardedVideoReason ShopView::AdvertReason(const std::string& resourceID)
{
    if (resourceID == Settings::ResourceSettings::MoneyID) return Marketing::ERewardedVideoReason::FreeMoney;
    if (resourceID == Settings::ResourceSettings::HardCurrencyID)
        return Marketing::ERewardedVideoReason::FreeGems;
    return Marketing::ERewardedVideoReason::Unknown;
}

// Static and free of view state, so it works on any user and item. The caller plays the sound and
// refreshes what is shown.
bool ShopView::BuyPriced(User::User& user, const Settings::VendorItem& item)
{
    // Only a positive amount is charged. A price of 50 goes through the inventory's BuyItem, whose
    // result is returned; 0 or less falls through to the free path below.
    if (item.Price.Amount > 0) return user.Inventory().BuyItem(item.ID, item.Price);
    const auto* record = Settings::SettingsManager::GetSettings<Settings::IEquipmentItem>(item.ID);
    // An ID with no equipment record counts as stacking, so the ownership test applies only to
    // known equipment that cannot stack.
    const bool stacks = !record || record->CanStack();
    // The equipment is asked as well as the inventory, so wearing the only piece also blocks a
    // second one. This must come before Add.
    if (!stacks && (user.Inventory().HasItem(item.ID, 1) || user.Equipment().IsEquipped(item.ID)))
        return false;
    user.Inventory().Add(item.ID, 1, true);
    return true;
}

void ShopView::OnBuyItem(const Settings::VendorItem& item, const Settings::IVendorProduct* product)
{
    // The cast also gives null for a null product, which then takes the priced path. An advert
    // product never reaches BuyPriced, whatever its entry's price, and never triggers OnBought.
    if (const auto* advert = dynamic_cast<const Settings::AdsItemSettings*>(product))
    {
        BuyAdvert(advert);
        return;
    }
    User::User* user = Profile();
    if (!user || !BuyPriced(*user, item)) return;
    OnBought(item);
}

void ShopView::BuyAdvert(const Settings::AdsItemSettings* product)
{
    if (!Marketing::AdsManager::IsRewardedVideoAvailable()) return;
    // Stored before the video is requested, so the reward is already in place even if the callback
    // runs at once.
    m_AdsReward = product;
    Engine::Ref<ShopView> self(this);
    // Captured by value, so the callback compares the counter at request time with the one at
    // result time.
    const uint32_t opening = m_Opening;
    Marketing::AdsManager::ShowRewardedVideo(AdvertReason(product->Reward.m_ID),
                                             [self, opening](Marketing::EAdResult result)
                                             {
                                                 ShopView* view = self.Get();
                                                 // IsOpened alone would let through a shop that was
                                                 // closed and opened again in the meantime; the
                                                 // counter catches that case.
                                                 if (!view || !view->IsOpened() || view->m_Opening != opening)
                                                     return;
                                                 view->OnAdvertResult(result);
                                             });
}

// Only a finished video pays. The amount comes from the product's reward, not from the vendor
// entry.
void ShopView::OnAdvertResult(Marketing::EAdResult result)
{
    const Settings::AdsItemSettings* reward = m_AdsReward;
    User::User* user = Profile();
    if (result != Marketing::EAdResult::Finished || !reward || !user) return;
    user->Inventory().Add(reward->Reward.m_ID, reward->Reward.m_Amount, true);
    PlayBuySound();
}

void ShopView::PlayBuySound()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(Engine::AudioClips::Find(m_BuySound));
}

void ShopView::OnBackButtonClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

} // namespace Game::GUI
