#pragma once
// The detail of the product chosen in a shop: its picture, name, description, rarity, how many the
// player owns, its price and the buy button. The button stays off for 0.3 s (real time: the in-game
// shop opens over a paused mission) after a click, and while the player cannot pay or, for an advert
// product, while no rewarded video is ready. A free price (0 or less) is always payable.
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/Settings/MissionSettings.h"

namespace Engine::UI
{
class Button;
class Image;
class Text;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::User
{
class User;
}

namespace Game::GUI
{

class ResourcesControl;

class BuyItemPanel : public Engine::Component
{
public:
    static constexpr int ADVERT_PRICE_TEXT_ID = 1123;
    static constexpr int ADVERT_UNAVAILABLE_TEXT_ID = 6002;
    static constexpr float BUTTON_REFRESH_DELAY = 0.3f;

    using BuyCallback = std::function<void(const Settings::VendorItem&, const Settings::IVendorProduct*)>;

    void Initialize(BuyCallback buyItem);
    void Show(const Settings::VendorItem& item, int ownedAmount,
              const Settings::IVendorProduct* productSettings, User::User* user);
    /// Shows the stored entry again; nothing when one of its parts is missing.
    void RefreshPanel();
    void Hide();
    void OnButtonBuyClicked();

    /// Whether the player can pay what the panel shows.
    bool HasMoney() const { return m_HasMoney; }
    const std::optional<Settings::VendorItem>& Item() const { return m_Item; }
    const Settings::IVendorProduct* ProductSettings() const { return m_Settings; }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::Text* TextOwned() const { return m_TextOwned.Get(); }
    Engine::UI::Text* TextRarity() const { return m_TextRarity.Get(); }
    Localization::LocalizedText* TextName() const { return m_TextName.Get(); }
    Localization::LocalizedText* TextDescription() const { return m_TextDescription.Get(); }
    Engine::UI::Button* ButtonBuy() const { return m_ButtonBuy.Get(); }
    Engine::SceneObject* RectAmount() const { return m_RectAmount.Get(); }
    ResourcesControl* PriceControl() const { return m_PriceControl.Get(); }

protected:
    void OnFrame(float dt) override;
    void OnDestroyed() override;

private:
    bool IsAdvert() const;
    void ApplyAdvertState();
    void RefreshButton();
    static double Now();

    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_TextOwned;
    Engine::Ref<Engine::UI::Text> m_TextRarity;
    Engine::Ref<Localization::LocalizedText> m_TextName;
    Engine::Ref<Localization::LocalizedText> m_TextDescription;
    Engine::Ref<Engine::UI::Button> m_ButtonBuy;
    std::optional<Settings::VendorItem> m_Item;
    const Settings::IVendorProduct* m_Settings = nullptr;
    Engine::Ref<Engine::SceneObject> m_RectAmount;
    Engine::Ref<ResourcesControl> m_PriceControl;
    double m_ButtonRefreshTimer = 0;
    bool m_HasMoney = true;
    int m_AmountOwned = 0;
    Engine::Ref<User::User> m_User;
    BuyCallback m_BuyItem;
};

} // namespace Game::GUI
