#pragma once
// The mission inventory list: a grid of the items the player has picked up in this mission, one cell
// per item copied from the grid's first cell. Cells are never removed during the scene, so an item that
// left the inventory stays listed; "TextEmpty" shows while there is no cell. The pause view and the
// inventory view show and hide it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"

namespace Engine::UI
{
class Button;
class Image;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Settings
{
class ItemSettings;
}

namespace Game::GUI
{

/// One item of the mission inventory: its icon and a button.
class InventoryItemControl : public Engine::Component
{
public:
    using ClickedHandler = std::function<void(InventoryItemControl*)>;

    void Initialize();
    const Settings::ItemSettings* Settings() const { return m_Settings; }
    /// Shows the record's icon; a record without one keeps the current picture.
    void SetSettings(const Settings::ItemSettings* settings);
    int AddClicked(ClickedHandler handler);
    void RemoveClicked(int id);
    /// Selects the button in the event system.
    void Select();
    void OnButtonClick();

    Engine::UI::Image* ItemImage() const { return m_ItemImage.Get(); }
    Engine::UI::Button* Button() const { return m_Button.Get(); }

protected:
    void OnDestroyed() override;

private:
    Engine::Ref<Engine::UI::Image> m_ItemImage;
    const Settings::ItemSettings* m_Settings = nullptr;
    Engine::Ref<Engine::UI::Button> m_Button;
    std::vector<std::pair<int, ClickedHandler>> m_Clicked;
    int m_NextClickedID = 1;
};

class InventoryControl : public GUIBehaviour
{
public:
    void OnInitialize() override;
    void OnShow() override;

    const std::vector<Engine::Ref<InventoryItemControl>>& Items() const { return m_InventotyItems; }
    Localization::LocalizedText* TextEmpty() const { return m_TextEmpty.Get(); }

private:
    Engine::Ref<Engine::SceneObject> m_Invnetory;
    Engine::Ref<InventoryItemControl> m_InventoryItemTemplate;
    Engine::Ref<Localization::LocalizedText> m_TextEmpty;
    std::vector<Engine::Ref<InventoryItemControl>> m_InventotyItems;
};

} // namespace Game::GUI
