/*
 * Runs the city map's player panel: it draws the figure from the worn gear and answers a tap with
 * the equipment view. OnInitialize stores the panel's own sprites as fallbacks and, while the
 * tutorial is unfinished, looks up the pulse animation. SetEquip redraws the figure on show and on
 * equipment or import messages. The first Click ends the tutorial and empties the animation
 * reference.
 */
#include "game/GUI/MapHUDControls.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MapViews.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/User.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDMapPlayerControl, "Game.GUI.HUDMapPlayerControl", HUDControl);
// Adds nothing to HUDControl; the separate type lets MapScreen find this panel among its children.
NJ_REGISTER_TYPE(HUDHintMovement, "Game.GUI.HUDHintMovement", HUDControl);

void HUDMapPlayerControl::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ImageHead);
    NJ_FIELD(v, m_ImagBody);
}

void HUDMapPlayerControl::OnInitialize()
{
    HUDControl::OnInitialize();
    // The defaults have to be read before SetEquip puts gear pictures into the same images.
    if (Engine::UI::Image* head = m_ImageHead.Get()) m_DefaultHead = head->Sprite();
    if (Engine::UI::Image* body = m_ImagBody.Get()) m_DefaultBody = body->Sprite();
    m_IsTutorialFinished = UserSettings::GetIsEquipmentTutorialFinished();
    if (!m_IsTutorialFinished)
    {
        m_Anim.Reset(GetComponentInChildren<Engine::UI::AlphaTween>(true));
        m_ImageWhiteRect.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageWhiteRect", true));
        // Remembered before OnShow starts the pulse, so that Click can restore it.
        if (Engine::UI::Image* rect = m_ImageWhiteRect.Get()) m_RectColor = rect->GetColor();
    }
    if (m_IsSubscribed) return;
    Messages::Subscribe(MessageID::User::EquipChanged, this, &HUDMapPlayerControl::OnEquipChanged);
    Messages::Subscribe(MessageID::User::DataImported, this, &HUDMapPlayerControl::OnEquipChanged);
    m_IsSubscribed = true;
}

void HUDMapPlayerControl::OnDeinitialize()
{
    if (m_IsSubscribed)
    {
        Messages::Unsubscribe(MessageID::User::EquipChanged, this, &HUDMapPlayerControl::OnEquipChanged);
        Messages::Unsubscribe(MessageID::User::DataImported, this, &HUDMapPlayerControl::OnEquipChanged);
        m_IsSubscribed = false;
    }
    HUDControl::OnDeinitialize();
}

void HUDMapPlayerControl::OnShow()
{
    HUDControl::OnShow();
    if (Engine::UI::AlphaTween* anim = m_Anim.Get()) anim->Begin();
    SetEquip();
}

// The arguments are unused because SetEquip reads the user's equipment afresh.
void HUDMapPlayerControl::OnEquipChanged(Engine::Object*, const std::any&) { SetEquip(); }

namespace
{
/// The icon of the item in the group's first slot; empty when there is none.
std::string FirstSlotIcon(const User::Equipment::SlotGroup& group)
{
    if (group.Slots.empty() || group.Slots.front().IsEmpty()) return {};
    // Settings of another kind than gear give no icon, and SetEquip then falls back to the
    // default.
    const auto* gear = dynamic_cast<const Settings::GearSettings*>(
        Settings::SettingsManager::GetSettings(group.Slots.front().ItemID));
    return gear ? gear->Icon().Path() : std::string();
}
} // namespace

// Both paths start empty, so a missing user, an empty slot and gear without an icon all end in the
// panel's own pictures. Taking gear off therefore brings the default back.
void HUDMapPlayerControl::SetEquip()
{
    const GUI::Frontend* frontend = Frontend();
    User::User* user = frontend ? frontend->User() : nullptr;
    std::string head;
    std::string body;
    if (user)
    {
        head = FirstSlotIcon(user->Equipment().Head());
        body = FirstSlotIcon(user->Equipment().Chest());
    }
    if (Engine::UI::Image* image = m_ImageHead.Get()) image->SetSprite(head.empty() ? m_DefaultHead : head);
    if (Engine::UI::Image* image = m_ImagBody.Get()) image->SetSprite(body.empty() ? m_DefaultBody : body);
}

void HUDMapPlayerControl::OnPointerClick(Engine::UI::PointerEventData&) { Click(); }

void HUDMapPlayerControl::Click()
{
    if (GUI::Frontend* frontend = Frontend())
    {
        frontend->PlayClickSound();
        frontend->Show<EquipmentView>();
    }
    // Later taps stop here. The steps below run once, even when there was no frontend to show the
    // view.
    if (m_IsTutorialFinished) return;
    m_IsTutorialFinished = true;
    UserSettings::SetIsEquipmentTutorialFinished();
    // Stopped before the colour is restored, so that the tween does not write over it; with the
    // reference emptied, OnShow no longer starts it.
    if (Engine::UI::AlphaTween* anim = m_Anim.Get()) anim->Stop();
    m_Anim.Reset();
    if (Engine::UI::Image* rect = m_ImageWhiteRect.Get()) rect->SetColor(m_RectColor);
}

} // namespace Game::GUI
