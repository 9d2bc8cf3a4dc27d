/*
 * Moves the suspicion value on the entity's blackboard between 0 and 1 and turns it into a target
 * state and a radar marker. Update() raises the value by the player's distance and stance or
 * drains it by time, and ConfirmTargetState() reads it to pick the state; that is the one place
 * where the marker is shown. A dead or alerted owner comes before both: the marker goes and the
 * value no longer decides the state.
 */
#include "game/AI/Suspicion/SuspicionController.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/AI/Blackboard.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Player.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

// A null entity gives no owner and no blackboard: Suspicion() then reads 0, writes are dropped and
// Update() takes the dead-owner branch.
SuspicionController::SuspicionController(IAIEntity* entity, float range, float chargeTime,
                                         float dischargeTime)
    : m_Owner(entity ? entity->Owner() : nullptr), m_Entity(entity),
      m_Blackboard(entity ? entity->Blackboard() : nullptr), m_Range(range), m_ChargeTime(chargeTime),
      m_DischhargeTime(dischargeTime)
{
}

float SuspicionController::Suspicion() const { return m_Blackboard ? m_Blackboard->Suspicion() : 0.0f; }

void SuspicionController::SetSuspicion(float value)
{
    if (m_Blackboard) m_Blackboard->SetSuspicion(value);
}

void SuspicionController::Update(float frameTime, bool seeTarget)
{
    Agent* owner = m_Owner.Get();
    if (!owner || !owner->IsAlive())
    {
        HideMarker();
        m_TargetState = ETargetState::Unaware;
        return;
    }
    if (owner->IsAlerted())
    {
        HideMarker();
        m_TargetState = ETargetState::Aware;
        SetSuspicion(0);
        return;
    }
    if (seeTarget)
        RaiseSuspicion(frameTime);
    else
        DecreaseSuspicion(frameTime);
}

void SuspicionController::RaiseSuspicion(float frameTime)
{
    Agent* owner = m_Owner.Get();
    GameplayDirector* director = owner->GameplayDirector();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!player || !player->Transform() || !owner->Transform()) return;
    const float distance =
        Engine::Vector3::Distance(owner->Transform()->Position(), player->Transform()->Position());
    // The charge time shrinks with the distance: with range 20 and charge time 2, a crouching
    // player at 10 gives f = 0.5 and fills the value in 0.5 * 2 = 1 second, a hidden one in 1.5.
    // Beyond the range f stays 1.
    const float f = m_Range > 0 ? std::clamp(distance / m_Range, 0.0f, 1.0f) : 0.0f;
    float c = 0;
    if (player->IsHidden())
        c = m_ChargeTime * 1.5f;
    else if (player->IsCrouching())
        c = m_ChargeTime;
    else
        m_TargetState = ETargetState::Aware;
    // A player neither hidden nor crouching leaves c at 0, and a zero distance or range gives f =
    // 0. Either would divide by zero, so the step is 1 and fills the value at once.
    const float step = f * c > 0 ? frameTime / (f * c) : 1.0f;
    SetSuspicion(std::clamp(Suspicion() + step, 0.0f, 1.0f));
}

void SuspicionController::ConfirmTargetState()
{
    Agent* owner = m_Owner.Get();
    const bool alive = owner && owner->IsAlive();
    if (alive && owner->IsAlerted())
    {
        HideMarker();
        m_TargetState = ETargetState::Aware;
        return;
    }
    if (alive && Suspicion() > 0)
    {
        if (Suspicion() >= 1)
        {
            m_TargetState = ETargetState::Aware;
            HideMarker();
            GameplayDirector* director = owner->GameplayDirector();
            Player* player = director ? director->GetPlayer() : nullptr;
            if (player && player->IsHidden()) player->InvalidateHidingPlace(false);
            return;
        }
        m_TargetState = ETargetState::Suspicion;
        ShowMarker();
        return;
    }
    HideMarker();
    m_TargetState = ETargetState::Unaware;
}

void SuspicionController::Clean()
{
    SetSuspicion(0);
    HideMarker();
    m_TargetState = ETargetState::Unaware;
}

void SuspicionController::AddSuspicion(float amount)
{
    SetSuspicion(std::clamp(Suspicion() + amount, 0.0f, 1.0f));
}

void SuspicionController::DecreaseSuspicion(float frameTime)
{
    // With a drain time of 4, a frame of 0.02 seconds takes off 0.005; a time of zero or less
    // empties the value in one call.
    const float step = m_DischhargeTime > 0 ? frameTime / m_DischhargeTime : 1.0f;
    SetSuspicion(std::clamp(Suspicion() - step, 0.0f, 1.0f));
}

void SuspicionController::ShowMarker()
{
    // The flag makes a repeated call send nothing, so the radar gets one message per change.
    if (m_IsMarkerActive) return;
    m_IsMarkerActive = true;
    Messages::Send(MessageID::HUD::RadarShowItem, m_Owner.Get(), GUI::ERadarItemType::Suspicion);
}

void SuspicionController::HideMarker()
{
    if (!m_IsMarkerActive) return;
    m_IsMarkerActive = false;
    Messages::Send(MessageID::HUD::RadarHideItem, m_Owner.Get(), GUI::ERadarItemType::Suspicion);
}

} // namespace Game::Gameplay
