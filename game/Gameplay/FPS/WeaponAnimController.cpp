/*
 * Drives a weapon's own animator from a stored arm state and the owner's speed, and listens to its
 * state behaviours for the exits. Initialize must run before the rest, since it sets the animator
 * and finds out which parameters exist. Arm attaches the exit callbacks, and OnUpdate carries
 * state and speed over.
 */
#include "game/Gameplay/FPS/WeaponAnimController.h"

#include "engine/animation/Animator.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

WeaponAnimController::WeaponAnimController()
    : m_StateParamID(Engine::Animator::StringToHash("State")),
      m_AttackParamID(Engine::Animator::StringToHash("Attack")),
      m_SpeedParamID(Engine::Animator::StringToHash("Speed")),
      m_Guard(std::make_shared<WeaponAnimController*>(this))
{
}

void WeaponAnimController::Initialize(Agent* owner, Engine::Animator* animator)
{
    m_Owner.Reset(owner);
    AnimController::Initialize(animator);
    // Looked up once per animator; OnUpdate then leaves out a parameter that this animator doesn't
    // have.
    m_HasStateParam = animator && animator->HasParameter(m_StateParamID);
    m_HasSpeedParam = animator && animator->HasParameter(m_SpeedParamID);
}

// The new state reaches the animator at the next OnUpdate. The behaviours are fetched afresh on
// each call, and their callbacks hold the controller weakly, so an exit after its destruction is
// ignored.
void WeaponAnimController::Arm()
{
    m_State = WeaponState::Arm;
    Engine::Animator* animator = Animator();
    m_Behaviours =
        animator ? animator->GetBehaviours<WeaponSMBehaviour>() : std::vector<WeaponSMBehaviour*>{};
    std::weak_ptr<WeaponAnimController*> guard = m_Guard;
    for (WeaponSMBehaviour* b : m_Behaviours)
        WeaponSMBehaviourExtensions::RegisterExit(b,
                                                  [guard](WeaponSMBehaviour* behaviour)
                                                  {
                                                      if (auto self = guard.lock())
                                                          (*self)->OnStateExit(behaviour);
                                                  });
}

void WeaponAnimController::Disarm()
{
    m_State = WeaponState::Disarm;
    if (!Animator()) return m_Behaviours.clear();
    for (WeaponSMBehaviour* b : m_Behaviours)
        WeaponSMBehaviourExtensions::Clear(b);
}

// Goes to the animator at once, unlike state and speed, which wait for OnUpdate.
void WeaponAnimController::Attack() { SetTrigger(m_AttackParamID); }

void WeaponAnimController::OnUpdate()
{
    if (m_HasSpeedParam)
    {
        Agent* owner = m_Owner.Get();
        // An owner that is gone counts as standing still.
        SetFloat(m_SpeedParamID, owner ? owner->NormalizedSpeed() : 0.0f);
    }
    if (m_HasStateParam) SetInt(m_StateParamID, static_cast<int>(m_State));
}

void WeaponAnimController::OnStateExit(WeaponSMBehaviour* behaviour)
{
    if (behaviour->Type() == WeaponSMBehaviour::EType::Disarm)
    {
        m_IsArmed = false;
        if (std::function<void()> handler = Disarmed) handler();
    }
    else if (behaviour->Type() == WeaponSMBehaviour::EType::Arm)
    {
        m_IsArmed = true;
        // Runs a copy, so the handler may replace Armed while it is running.
        if (std::function<void()> handler = Armed) handler();
    }
}

} // namespace Game::Gameplay
