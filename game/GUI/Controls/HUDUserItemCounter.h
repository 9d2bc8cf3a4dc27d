#pragma once
// How much of one item (money, gems) the profile holds, with the item's icon. A standalone counter
// follows the profile for its whole life; any other only while shown. A change of the amount pulses the
// counter's tween when it has one.
#include <any>
#include <climits>
#include <string>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/User/InventoryUserData.h"

namespace Engine::UI
{
class Image;
class Text;
class Tween;
} // namespace Engine::UI

namespace Game::GUI
{

class HUDUserItemCounter : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnShow() override;
    void OnHide() override;

    /// Shows the entry's amount (0 without one, never below 0); an unchanged amount does nothing.
    void SetCounter(const User::InventoryUserData::ItemData* data, bool animate);

    const std::string& ItemID() const { return m_ItemID; }
    void SetItemID(std::string id) { m_ItemID = std::move(id); }
    bool IsStandalone() const { return m_IsStandalone; }
    /// The amount shown; INT_MIN while nothing is.
    int Counter() const { return m_Counter; }
    Engine::UI::Text* Text() const { return m_Text.Get(); }

    void OnInventoryChanged(Engine::Object* sender, const std::any& param);
    void OnCloudDataLoaded(Engine::Object* sender, const std::any& param);

private:
    const User::InventoryUserData* Inventory() const;
    void ShowAmount(const User::InventoryUserData* inventory, bool animate);
    void Subscribe(bool cloud);
    void Unsubscribe();

    std::string m_ItemID;
    bool m_IsStandalone = false;
    int m_Counter = INT_MIN;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::UI::Tween> m_TweenAnim;
    bool m_InventorySubscribed = false;
    bool m_CloudSubscribed = false;
};

} // namespace Game::GUI
