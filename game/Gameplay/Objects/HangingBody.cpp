/*
 * Drives one animator integer from a remembered state. Idle() and Stop() change the remembered
 * value, while the trigger writes to the animator alone, which lets OnLateFrame() put the
 * remembered value back.
 */
#include "game/Gameplay/Objects/HangingBody.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HangingBody, "Game.Gameplay.HangingBody", GameplayObject);

void HangingBody::OnInitialize() { m_Animator.Reset(GetComponent<Engine::Animator>()); }

void HangingBody::Idle() { Apply(1); }

void HangingBody::Stop() { Apply(0); }

void HangingBody::Apply(int state)
{
    m_Param = state;
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetInteger(STATE_PARAM, state);
}

void HangingBody::OnTriggerEnter(Engine::Collider* other)
{
    if (!other || !other->GetSceneObject() || !other->GetSceneObject()->CompareTag("Player")) return;
    // m_Param is deliberately left alone here; storing 2 in it would make the jerk permanent.
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetInteger(STATE_PARAM, 2);
}

void HangingBody::OnLateFrame(float)
{
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetInteger(STATE_PARAM, m_Param);
}

} // namespace Game::Gameplay
