#pragma once
// What the black market and the in-game shop share: product cells made once from a template under
// "ItemList", the detail panel, and buying. A priced product is paid with its entry's price (a free
// price, 0 or less, takes nothing); an advert product is paid by a rewarded video, whose reward is added
// when it finishes. An advert result that arrives after the shop closed, or opened again, is dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Controls/VendorControls.h"
#include "game/Marketing/AdsTypes.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Button;
}
} // namespace Engine

namespace Game::GUI
{

class BuyItemPanel;

class ShopView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    /// Plays the click and shows the detail for the cell.
    void OnItemSelected(VendorItemControl* cell);
    /// The detail panel's buy handler.
    void OnBuyItem(const Settings::VendorItem& item, const Settings::IVendorProduct* product);
    void OnBackButtonClicked();

    Settings::VendorSettings* CurrentVendor() const { return m_CurrentVendor; }
    const std::vector<Engine::Ref<VendorItemControl>>& ItemControls() const { return m_ItemControls; }
    BuyItemPanel* ItemDetailPanel() const { return m_ItemDetailPanel.Get(); }
    /// The cell showing the product, or null.
    VendorItemControl* CellOf(std::string_view productID) const;
    void SetItemTemplate(VendorItemControl* cell) { m_VendorItemTemplate.Set(cell); }

    /// The advert reason of a reward's resource.
    static Marketing::ERewardedVideoReason AdvertReason(const std::string& resourceID);
    /// Pays a priced product and adds one unit; a free price pays nothing. Refuses when the player
    /// cannot pay, or already owns a piece that does not stack.
    static bool BuyPriced(User::User& user, const Settings::VendorItem& item);

protected:
    /// Makes cells from the template until there are `count`.
    void MakeCells(size_t count);
    /// Lists the current vendor into the cells.
    void ListCurrentVendor();
    /// Shows the detail for the cell (others deselected); no cell hides the panel.
    void ShowDetail(VendorItemControl* cell);
    /// After a successful priced purchase.
    virtual void OnBought(const Settings::VendorItem& item) = 0;
    User::User* Profile() const;
    void PlayBuySound();

    Settings::VendorSettings* m_CurrentVendor = nullptr;
    std::vector<Engine::Ref<VendorItemControl>> m_ItemControls;
    Engine::Ref<Engine::SceneObject> m_ItemsParent;
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<BuyItemPanel> m_ItemDetailPanel;

private:
    void BuyAdvert(const Settings::AdsItemSettings* product);
    void OnAdvertResult(Marketing::EAdResult result);

    Engine::ObjectRef<VendorItemControl> m_VendorItemTemplate;
    std::string m_BuySound;
    const Settings::AdsItemSettings* m_AdsReward = nullptr;
    /// Raised on every opening and closing; an advert result belongs to the opening that asked for it.
    uint32_t m_Opening = 0;
};

} // namespace Game::GUI
