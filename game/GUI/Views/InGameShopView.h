#pragma once
// The shop a mission opens on top of its dialogs, with the identifier of the vendor to show as its
// context (a std::string): six product cells, the vendor's name and one counter. A piece bought here
// stays listed until the shop opens again; an unknown vendor lists nothing. Closing sends the purchases
// counted while it was open.
#include "engine/core/Object.h"
#include "game/GUI/Views/ShopView.h"

namespace Game::Localization
{
class LocalizedText;
}

namespace Game::GUI
{

class HUDUserItemCounter;

class InGameShopView : public ShopView
{
public:
    static constexpr size_t CELL_COUNT = 6;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    HUDUserItemCounter* ItemCounter() const { return m_ItemCounter.Get(); }
    Localization::LocalizedText* TextHeader() const { return m_TextHeader.Get(); }

protected:
    void OnBought(const Settings::VendorItem& item) override;

private:
    Engine::Ref<HUDUserItemCounter> m_ItemCounter;
    Engine::Ref<Localization::LocalizedText> m_TextHeader;
};

} // namespace Game::GUI
