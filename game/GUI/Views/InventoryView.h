#pragma once
// The mission inventory view, opened from the player panel: the items picked up in this mission and the
// lockpicks left. The mission is paused while it is open.
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/View.h"

namespace Engine::UI
{
class Button;
class Text;
} // namespace Engine::UI

namespace Game::GUI
{

class InventoryControl;

class InventoryView : public View
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnButtonBackClicked();
    /// Sets the mission's music volume; takes a float so that a slider of the layout can call it.
    void OnMusicVolumeChanged(float value);

    InventoryControl* Inventory() const { return m_Inventory.Get(); }
    Engine::UI::Text* TextLockpickCounter() const { return m_TextLockpickCounter.Get(); }

private:
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<InventoryControl> m_Inventory;
    Engine::Ref<Engine::UI::Text> m_TextLockpickCounter;
};

} // namespace Game::GUI
