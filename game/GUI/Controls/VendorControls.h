#pragma once
// The widgets a shop lists a vendor with: one tab per vendor and one cell per product, and the rule
// that decides which of a vendor's products are offered. A cell keeps its vendor entry's place: a
// product that is not offered leaves its cell hidden where it stands.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Settings/MissionSettings.h"

namespace Engine::UI
{
class Button;
class Image;
class Text;
} // namespace Engine::UI
namespace Game::User
{
class User;
}

namespace Game::GUI
{

/// The settings record behind a vendor product (every product record is one).
const Settings::ISettings* ProductRecord(const Settings::IVendorProduct* product);
/// A record's picture: its `Image`, or its `Icon` when it has none.
std::string ProductPicture(const Settings::ISettings* record);
/// Transparent black counts as "no colour" in the data.
bool IsColorSet(const Engine::Color& c);

/// One tab of the black market: a vendor's icon, with a selected and a normal background.
class VendorControl : public Engine::Component
{
public:
    using SelectedCallback = std::function<void(VendorControl*)>;

    void Initialize(SelectedCallback selected);
    Settings::VendorSettings* Settings() const { return m_Settings; }
    /// No vendor hides the tab.
    void SetSettings(Settings::VendorSettings* settings);
    bool IsSelected() const { return m_IsSelected; }
    void SetIsSelected(bool selected);
    void OnButtonClick();

    Engine::UI::Image* ImageIcon() const { return m_ImageIcon.Get(); }
    Engine::UI::Button* Button() const { return m_Button.Get(); }

protected:
    void OnDestroyed() override;

private:
    Engine::Ref<Engine::SceneObject> m_ImageBG;
    Engine::Ref<Engine::SceneObject> m_ImageBGSelected;
    Engine::Ref<Engine::UI::Image> m_ImageIcon;
    Engine::Ref<Engine::UI::Button> m_Button;
    Settings::VendorSettings* m_Settings = nullptr;
    SelectedCallback m_Selected;
    bool m_IsSelected = false;
};

/// One product cell: the product's picture, its price in the price's currency and a rarity glow.
class VendorItemControl : public Engine::Component
{
public:
    using SelectedCallback = std::function<void(VendorItemControl*)>;

    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(SelectedCallback selected);
    /// Shows the entry and its product; no entry deactivates the cell.
    void SetItem(const Settings::VendorItem* item, const Settings::IVendorProduct* product);
    bool IsSelected() const { return m_IsSelected; }
    void SetIsSelected(bool selected);
    void Deselect();
    /// Deactivates the cell and forgets its entry.
    void Hide();
    /// Writes the price again.
    void Refresh();
    void OnButtonClick();

    /// The entry shown; none while hidden.
    const std::optional<Settings::VendorItem>& Item() const { return m_Item; }
    const Settings::IVendorProduct* ProductSettings() const { return m_ProductSettings; }

    Engine::UI::Image* Background() const { return m_ImageItemBG.Get(); }
    Engine::UI::Image* ImageIcon() const { return m_ImageIcon.Get(); }
    Engine::UI::Image* ImageShine() const { return m_ImageShine.Get(); }
    Engine::UI::Image* ImageCurrency() const { return m_ImageCurrency.Get(); }
    Engine::UI::Image* ImageSelected() const { return m_ImageSelected.Get(); }
    Engine::UI::Text* TextPrice() const { return m_TextPrice.Get(); }
    Engine::UI::Button* Button() const { return m_Button.Get(); }

protected:
    void OnDestroyed() override;

private:
    std::string m_IconShine;
    std::string m_IconShadow;
    const Settings::IVendorProduct* m_ProductSettings = nullptr;
    Engine::Ref<Engine::UI::Image> m_ImageIcon;
    Engine::Ref<Engine::UI::Image> m_ImageSelected;
    Engine::Ref<Engine::UI::Image> m_ImageItemBG;
    Engine::Ref<Engine::UI::Image> m_ImageShine;
    Engine::Ref<Engine::UI::Image> m_ImageCurrency;
    Engine::Ref<Engine::UI::Text> m_TextPrice;
    Engine::Ref<Engine::UI::Button> m_Button;
    std::optional<Settings::VendorItem> m_Item;
    bool m_IsSelected = false;
    SelectedCallback m_Selected;
    Engine::Color m_ColorPrice = Engine::Color::White();
};

namespace VendorListing
{
/// Whether a vendor offers the product to this profile: a piece that does not stack only while the
/// player neither wears nor holds one, a stacking item always, an advert product while none is held.
/// A product without a record is never offered.
bool IsListed(const Settings::VendorItem& entry, const Settings::ISettings* record, const User::User& user);
/// Fills the cells with the vendor's offered products, each in the cell of its entry's index; every
/// other cell is hidden. No vendor (or no profile) hides every cell.
void List(const Settings::VendorSettings* vendor, const std::vector<Engine::Ref<VendorItemControl>>& cells,
          const User::User* user);
} // namespace VendorListing

} // namespace Game::GUI
