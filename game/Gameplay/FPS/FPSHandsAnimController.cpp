/*
 * Passes stored requests to the arms' animator once per update and turns its state callbacks into
 * flags and handler calls. The setters only store values; OnUpdate writes them out and drops the
 * one-shot ones. Tool callbacks are attached once in OnInitialize, while the weapon exits are
 * attached at each spawn and detached at despawn.
 */
#include "game/Gameplay/FPS/FPSHandsAnimController.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"

namespace Game::Gameplay
{

FPSHandsAnimController::FPSHandsAnimController()
    : m_WeaponParamID(Engine::Animator::StringToHash("Weapon")),
      m_AttackParamID(Engine::Animator::StringToHash("Attack")),
      m_ToolParamID(Engine::Animator::StringToHash("Tool")),
      m_MoveParamID(Engine::Animator::StringToHash("Move")),
      m_Guard(std::make_shared<FPSHandsAnimController*>(this))
{
}

// The callback keeps only a weak pointer to the guard. The controller holds the owning one, so
// after its destruction the lock fails and the call does nothing.
template <class B>
std::function<void(B*)> FPSHandsAnimController::Guarded(void (FPSHandsAnimController::*method)(B*))
{
    std::weak_ptr<FPSHandsAnimController*> guard = m_Guard;
    return [guard, method](B* behaviour)
    {
        if (std::shared_ptr<FPSHandsAnimController*> self = guard.lock()) ((*self)->*method)(behaviour);
    };
}

Engine::Transform* FPSHandsAnimController::WeaponHolder() const
{
    Engine::SceneObject* holder = m_WeaponHolder.Get();
    return holder ? &holder->GetTransform() : nullptr;
}

// Marked active here and not first in OnToolStateEnter, so IsToolActive also covers the wait until
// the animator enters the state. A second request before the next update replaces the first.
void FPSHandsAnimController::UseTool(EToolType toolType)
{
    m_Tool = toolType;
    m_IsToolActive = true;
}

// Needs the animator to be present already, as it is used here without a test.
void FPSHandsAnimController::OnInitialize()
{
    Engine::Animator* animator = Animator();
    m_ToolSMs = animator->GetBehaviours<ToolSMBehaviour>();
    for (ToolSMBehaviour* b : m_ToolSMs)
    {
        b->StateEnter = Guarded(&FPSHandsAnimController::OnToolStateEnter);
        b->TimingDone = Guarded(&FPSHandsAnimController::OnToolTiming);
        b->StateExit = Guarded(&FPSHandsAnimController::OnToolStateExit);
    }
    Engine::SceneObject* arms = animator->GetSceneObject();
    Engine::SceneObject* holder = arms ? arms->FindDescendant("Weapon") : nullptr;
    m_WeaponHolder.Reset(holder);
}

void FPSHandsAnimController::OnSpawned()
{
    Engine::Animator* animator = Animator();
    m_WeaponSMs = animator ? animator->GetBehaviours<WeaponSMBehaviour>() : std::vector<WeaponSMBehaviour*>{};
    for (WeaponSMBehaviour* b : m_WeaponSMs)
        WeaponSMBehaviourExtensions::RegisterExit(b, Guarded(&FPSHandsAnimController::OnWeaponStateExit));
}

void FPSHandsAnimController::OnDespawned()
{
    // The behaviours belong to the animator: nothing to clear once it is gone.
    if (!Animator()) return m_WeaponSMs.clear();
    for (WeaponSMBehaviour* b : m_WeaponSMs)
        WeaponSMBehaviourExtensions::Clear(b);
}

// The attack flag and the tool are reset only after they are written, so a request made between
// two updates reaches the animator in exactly one of them. The weapon type and speed are kept and
// written again each time.
void FPSHandsAnimController::OnUpdate()
{
    SetInt(m_WeaponParamID, static_cast<int>(m_WeaponAnimType));
    SetFloat(m_MoveParamID, m_MovementSpeed);
    SetBool(m_AttackParamID, m_IsAttack);
    SetInt(m_ToolParamID, static_cast<int>(m_Tool));
    m_IsAttack = false;
    m_Tool = EToolType::None;
}

void FPSHandsAnimController::OnWeaponStateExit(WeaponSMBehaviour* behaviour)
{
    // A handler may set the next one (a switch arms right after a disarm): run a copy.
    if (behaviour->Type() == WeaponSMBehaviour::EType::Disarm)
    {
        // The flag changes before the handler runs, so a handler that asks IsArmed gets the new
        // state.
        m_IsArmed = false;
        if (WeaponHandler handler = Disarmed) handler(behaviour->AnimType());
    }
    else if (behaviour->Type() == WeaponSMBehaviour::EType::Arm)
    {
        m_IsArmed = true;
        if (WeaponHandler handler = Armed) handler(behaviour->AnimType());
    }
}

void FPSHandsAnimController::OnToolStateEnter(ToolSMBehaviour* behaviour)
{
    m_IsToolActive = true;
    if (ToolHandler handler = ToolStart) handler(behaviour->ToolType());
}

void FPSHandsAnimController::OnToolTiming(ToolSMBehaviour* behaviour)
{
    if (ToolHandler handler = ToolTimingDone) handler(behaviour->ToolType());
}

void FPSHandsAnimController::OnToolStateExit(ToolSMBehaviour* behaviour)
{
    // Cleared before the handler: if that calls UseTool for a next tool, the flag it raises must
    // survive.
    m_IsToolActive = false;
    if (ToolHandler handler = ToolExit) handler(behaviour->ToolType());
}

} // namespace Game::Gameplay
