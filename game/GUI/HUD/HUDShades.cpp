/*
 * Scales shades towards a shown or hidden size over several frames, and ties the hit shade to
 * player messages. Show and hide requests set a target scale, OnUpdate moves x and y towards it,
 * and a request made halfway turns the motion round from the current scale.
 */
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDHitShade, "Game.GUI.HUDHitShade", HUDShade);

void HUDShade::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_InSpeed);
    NJ_FIELD(v, m_OutSpeed);
}

void HUDShade::OnInitialize()
{
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 s = t.LocalScale();
    t.SetLocalScale({HIDE_SCALE, HIDE_SCALE, s.z});
    // Scale and target start equal, so without a show request the first update switches the object
    // off.
    m_TargetScale = HIDE_SCALE;
}

void HUDShade::OnShow()
{
    SetActive(true);
    m_TargetScale = SHOW_SCALE;
}

void HUDShade::OnHide() { m_TargetScale = HIDE_SCALE; }

void HUDShade::OnUpdate()
{
    const float dt = Engine::Time::DeltaTime();
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 s = t.LocalScale();
    float scale = s.x;
    if (scale > m_TargetScale)
        scale = std::max(m_TargetScale, scale - dt * m_InSpeed);
    else if (scale < m_TargetScale)
        scale = std::min(m_TargetScale, scale + dt * m_OutSpeed);
    else
    {
        if (m_TargetScale == HIDE_SCALE) SetActive(false);
        return;
    }
    t.SetLocalScale({scale, scale, s.z});
}

void HUDHitShade::OnInitialize()
{
    HUDShade::OnInitialize();
    // Guards against a second subscription when initialization is repeated.
    if (m_Subscribed) return;
    Messages::Subscribe(MessageID::Player::DamageReceived, this, &HUDHitShade::OnDamageReceived);
    Messages::Subscribe(MessageID::Player::Respawned, this, &HUDHitShade::OnRespawned);
    m_Subscribed = true;
}

void HUDHitShade::OnDeinitialize()
{
    HUDShade::OnDeinitialize();
    if (!m_Subscribed) return;
    Messages::Unsubscribe(MessageID::Player::DamageReceived, this, &HUDHitShade::OnDamageReceived);
    Messages::Unsubscribe(MessageID::Player::Respawned, this, &HUDHitShade::OnRespawned);
    m_Subscribed = false;
}

void HUDHitShade::OnUpdate()
{
    HUDShade::OnUpdate();
    // Zero or less means idle, so the timer asks for a hide once per run.
    if (m_Timer <= 0) return;
    m_Timer -= Engine::Time::DeltaTime();
    if (m_Timer <= 0) Hide();
}

void HUDHitShade::OnDamageReceived(Engine::Object*, const std::any&)
{
    Show();
    // Another hit restarts the full time.
    m_Timer = HIT_TIME;
}

void HUDHitShade::OnRespawned(Engine::Object*, const std::any&) { Hide(); }

} // namespace Game::GUI
