#pragma once
// The city map's shop, pushed by the black-market place with that place as its context (a
// Gameplay::MapItem* that is a Gameplay::BlackMarketMapItem). One tab per vendor of the place; the
// first one is shown on every opening. A non-stacking piece just bought leaves the list at once.
// Closing sends the purchases counted while it was open. Opened without a place, or on a place with
// no vendor, it shows no tab and no product.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/Views/ShopView.h"
#include "game/Map/MapItem.h"

namespace Game::GUI
{

class HUDUserItemCounter;

class BlackMarketView : public ShopView
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    /// Lists the vendor's products; the current vendor again does nothing unless forced.
    void SelectVendor(Settings::VendorSettings* vendor, bool force);
    void OnVendorSelected(VendorControl* tab);

    const std::vector<Engine::Ref<VendorControl>>& VendorControls() const { return m_VendorControls; }
    Gameplay::BlackMarketMapItem* BlackMarket() const { return m_BlackMarket.Get(); }
    const std::vector<Engine::Ref<HUDUserItemCounter>>& Counters() const { return m_Counters; }

protected:
    void OnBought(const Settings::VendorItem& item) override;

private:
    void MarkTabs(const Settings::VendorSettings* vendor);

    Engine::ObjectRef<VendorControl> m_VendorTemplate;
    std::vector<Engine::Ref<VendorControl>> m_VendorControls;
    Engine::Ref<Engine::SceneObject> m_VendorsParent;
    Engine::Ref<Gameplay::BlackMarketMapItem> m_BlackMarket;
    std::vector<Engine::Ref<HUDUserItemCounter>> m_Counters;
};

} // namespace Game::GUI
