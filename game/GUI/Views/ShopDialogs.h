#pragma once
// Two small shop dialogs that no screen opens yet. BuyItemView confirms the purchase of one vendor entry
// (a Settings::VendorItem as context) and hands it to `BuyItem`, set by whoever opens it.
// OfferMoneySourcesView's "ButtonAds" adds 1000 money at once.
#include <functional>
#include <optional>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Settings/MissionSettings.h"

namespace Engine::UI
{
class Button;
class Image;
class Text;
} // namespace Engine::UI

namespace Game::GUI
{

class BuyItemView : public View
{
public:
    std::function<void(const Settings::VendorItem&)> BuyItem;

    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnButtonBuy();
    void OnButtonCancel();

    const std::optional<Settings::VendorItem>& Item() const { return m_Item; }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::Text* TextPrice() const { return m_TextPrice.Get(); }

protected:
    void OnDestroyed() override;

private:
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_TextPrice;
    Engine::Ref<Engine::UI::Button> m_ButtonCancel;
    Engine::Ref<Engine::UI::Button> m_ButtonBuy;
    std::optional<Settings::VendorItem> m_Item;
    const Settings::ISettings* m_Settings = nullptr;
};

class OfferMoneySourcesView : public View
{
public:
    static constexpr int MONEY_AMOUNT = 1000;

    void OnInitialize() override;
    void OnDeinitialize() override;

    void OnButtonClose();
    void OnButtonAds();

private:
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonAds;
};

} // namespace Game::GUI
