/*
 * Each update first runs down the exhaustion timer, then drains or refills the stamina depending
 * on the controller's sprint flag, and finally reports a changed value to the listener. The
 * attribute contribution follows the same branches: it is registered while sprinting with stamina
 * left and withdrawn otherwise. The maximum is worked out from the settings and the owner's
 * attributes at each call, so it can move during play.
 */
#include "game/Components/ComponentStamina.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentStamina, "Game.Gameplay.ComponentStamina", AgentComponent);

void ComponentStamina::Reflect(Engine::FieldVisitor& v)
{
    AgentComponent::Reflect(v);
    NJ_FIELD(v, m_AttributeData);
}

namespace
{
// The member pointer picks which attribute to read. A missing owner, manager or attribute gives 0,
// which leaves the callers' factor of 1 + value neutral.
float Percentual(Agent* owner, RPG::Attribute* (RPG::AttributeManager::*which)() const)
{
    RPG::AttributeManager* attributes = owner ? owner->Attributes() : nullptr;
    const RPG::Attribute* attribute = attributes ? (attributes->*which)() : nullptr;
    return attribute ? attribute->ValuePercentual() : 0.0f;
}
} // namespace

float ComponentStamina::MaxStamina() const
{
    const float max = m_Settings ? m_Settings->Stamina : 0.0f;
    // A base of 100 with a returned 0.2 gives 120; without player settings the maximum is 0.
    return max * (1 + Percentual(Owner(), &RPG::AttributeManager::Stamina));
}

void ComponentStamina::OnInitialize(Agent* agent)
{
    m_Settings =
        agent ? dynamic_cast<const Game::Settings::PlayerAgentSettings*>(agent->Settings()) : nullptr;
    Player* player = dynamic_cast<Player*>(agent);
    m_PlayerController.Reset(player ? player->PlayerController() : nullptr);
    if (!m_PlayerController.Get() && agent)
        m_PlayerController.Reset(agent->GetAgentComponent<ComponentPlayerController>());
    m_CharacterController.Reset(agent ? agent->GetComponent<Engine::CharacterController>() : nullptr);
    m_Stamina = MaxStamina();
    m_LastStamina = m_Stamina;
}

void ComponentStamina::OnSpawned(Agent*) { m_Stamina = MaxStamina(); }

void ComponentStamina::OnRespawn(Agent*)
{
    m_ExhaustedTimer = 0;
    m_Stamina = MaxStamina();
    SetAttribute(false);
}

void ComponentStamina::SetAttribute(bool on)
{
    // This guard keeps Register and Unregister paired. The flag changes only once a manager was
    // found, so a call made without one is simply tried again by a later update.
    if (on == m_IsAttributeSet) return;
    Agent* owner = Owner();
    RPG::AttributeManager* attributes = owner ? owner->Attributes() : nullptr;
    if (!attributes) return;
    if (on)
        attributes->Register(this);
    else
        attributes->Unregister(this);
    m_IsAttributeSet = on;
}

void ComponentStamina::UpdateExhaustedState(float dt)
{
    // The clamp ends the countdown at exactly 0, the value the sprint branch tests before it
    // starts a new exhaustion.
    if (m_ExhaustedTimer != 0) m_ExhaustedTimer = std::max(0.0f, m_ExhaustedTimer - dt);
}

void ComponentStamina::OnUpdate(float dt)
{
    UpdateExhaustedState(dt);
    ComponentPlayerController* controller = m_PlayerController.Get();
    if (controller && controller->IsSprint())
    {
        m_Stamina = std::max(0.0f, m_Stamina - CONSUME_SPEED * dt);
        if (m_Stamina > 0)
            SetAttribute(true);
        else
        {
            // Starts only from 0, so sprinting on with no stamina does not stretch a running
            // countdown.
            if (m_ExhaustedTimer == 0) m_ExhaustedTimer = EXHAUSTED_DURATION;
            SetAttribute(false);
        }
    }
    else
    {
        SetAttribute(false);
        if (!IsExhausted())
        {
            float rate = m_Settings ? m_Settings->StaminaRegenSpeed : 0.0f;
            Engine::CharacterController* cc = m_CharacterController.Get();
            // Only horizontal velocity halves the refill, so a straight fall keeps the full rate.
            // A rate of 20 becomes 10 while walking, and an attribute value of 0.5 lifts that to
            // 15.
            if (cc && (cc->Velocity().x != 0 || cc->Velocity().z != 0)) rate *= 0.5f;
            rate *= 1 + Percentual(Owner(), &RPG::AttributeManager::StaminaRegenSpeed);
            m_Stamina = std::min(MaxStamina(), m_Stamina + rate * dt);
        }
    }
    // Refills made on spawn or respawn leave m_LastStamina alone, so the listener hears of them
    // here at the next update.
    if (m_Stamina != m_LastStamina)
    {
        if (Changed) Changed(m_Stamina);
        m_LastStamina = m_Stamina;
    }
}

} // namespace Game::Gameplay
