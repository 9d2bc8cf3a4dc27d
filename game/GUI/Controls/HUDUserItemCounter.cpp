/*
 * Shows the amount of one inventory item as price text and keeps it current. The amount is read
 * through the frontend's user, or taken from the inventory that sent a change message, and both
 * routes end in SetCounter, which redraws the text. A standalone counter subscribes in
 * OnInitialize and listens until OnDeinitialize; any other subscribes in OnShow and drops out in
 * OnHide. Two flags record which messages are subscribed, so each is registered once and removed
 * only when it was registered.
 */
#include "game/GUI/Controls/HUDUserItemCounter.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDUserItemCounter, "Game.GUI.HUDUserItemCounter", HUDControl);

void HUDUserItemCounter::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ItemID);
    NJ_FIELD(v, m_IsStandalone);
}

void HUDUserItemCounter::OnInitialize()
{
    HUDControl::OnInitialize();
    m_Image.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Image", false));
    m_Text.Reset(GetComponentInChildren<Engine::UI::Text>(true));
    m_TweenAnim.Reset(GetComponent<Engine::UI::Tween>());
    // The icon and text colour are looked up here only, so m_ItemID must be set before this runs.
    // A later SetItemID changes which amount is read but not the picture.
    Settings::ISettings* record = Settings::SettingsManager::GetSettings(m_ItemID);
    if (Engine::UI::Image* image = m_Image.Get(); image && record) image->SetSprite(record->Icon().Path());
    if (const auto* resource = dynamic_cast<const Settings::ResourceSettings*>(record))
    {
        const Engine::Color c = resource->Color();
        // An all-zero colour counts as not set and leaves the text's own colour. Opaque black (0,
        // 0, 0, 1) sums to 1 and is applied.
        if (c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a >= 1e-10f)
            if (Engine::UI::Text* text = m_Text.Get()) text->SetColor(c);
    }
    if (m_IsStandalone)
    {
        ShowAmount(Inventory(), false);
        Subscribe(true);
    }
}

void HUDUserItemCounter::OnDeinitialize()
{
    Unsubscribe();
    HUDControl::OnDeinitialize();
}

void HUDUserItemCounter::OnShow()
{
    HUDControl::OnShow();
    ShowAmount(Inventory(), false);
    // The import message is left out here: a counter shown on demand reads the amount anew at each
    // OnShow.
    if (!m_IsStandalone) Subscribe(false);
}

void HUDUserItemCounter::OnHide()
{
    HUDControl::OnHide();
    if (!m_IsStandalone) Unsubscribe();
}

const User::InventoryUserData* HUDUserItemCounter::Inventory() const
{
    const GUI::Frontend* frontend = Frontend();
    const User::User* user = frontend ? frontend->User() : nullptr;
    return user ? &user->Inventory() : nullptr;
}

void HUDUserItemCounter::ShowAmount(const User::InventoryUserData* inventory, bool animate)
{
    SetCounter(inventory ? inventory->GetItem(m_ItemID) : nullptr, animate);
}

void HUDUserItemCounter::SetCounter(const User::InventoryUserData::ItemData* data, bool animate)
{
    // m_Counter starts at INT_MIN, so the first real amount gets past this test even when it is 0.
    if (data && data->Amount == m_Counter) return;
    // A missing entry and a negative amount both show as 0.
    const int amount = data ? std::max(data->Amount, 0) : 0;
    m_Counter = amount;
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(Utils::NumericUtils::ToPriceText(amount, "."));
    if (Engine::UI::Tween* tween = m_TweenAnim.Get(); tween && animate) tween->Begin();
}

void HUDUserItemCounter::OnInventoryChanged(Engine::Object* sender, const std::any&)
{
    // The message carries the inventory as its sender; a sender of another type is ignored.
    if (const auto* inventory = dynamic_cast<const User::InventoryUserData*>(sender)) ShowAmount(inventory, true);
}

void HUDUserItemCounter::OnCloudDataLoaded(Engine::Object*, const std::any&) { ShowAmount(Inventory(), true); }

void HUDUserItemCounter::Subscribe(bool cloud)
{
    if (!m_InventorySubscribed)
    {
        Messages::Subscribe(MessageID::User::InventoryChanged, this, &HUDUserItemCounter::OnInventoryChanged);
        m_InventorySubscribed = true;
    }
    if (cloud && !m_CloudSubscribed)
    {
        Messages::Subscribe(MessageID::User::DataImported, this, &HUDUserItemCounter::OnCloudDataLoaded);
        m_CloudSubscribed = true;
    }
}

void HUDUserItemCounter::Unsubscribe()
{
    if (m_InventorySubscribed)
        Messages::Unsubscribe(MessageID::User::InventoryChanged, this, &HUDUserItemCounter::OnInventoryChanged);
    if (m_CloudSubscribed)
        Messages::Unsubscribe(MessageID::User::DataImported, this, &HUDUserItemCounter::OnCloudDataLoaded);
    // Clearing both flags lets the next Subscribe register again after a hide and a new show.
    m_InventorySubscribed = m_CloudSubscribed = false;
}

} // namespace Game::GUI
