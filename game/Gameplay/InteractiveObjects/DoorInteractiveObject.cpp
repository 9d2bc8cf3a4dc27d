/*
 * Runs the door around one state value: uses, enemies, the auto-close timer and resets change it
 * through SetState, which keeps the animator, the portal and the auto-close countdown in step. The
 * lock is a working copy of the level's setting, cleared by picking or breaking. OnUpdate drives
 * the breaking, then the auto-close and portal countdowns, and these two treat exactly zero as
 * stopped. Breaking ends in an ordinary use, so the flags that would refuse that use have to
 * change before it.
 */
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"

#include <array>

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/Utils/Layers.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(DoorInteractiveObject, "Game.Gameplay.DoorInteractiveObject", AnimatedInteractiveObject);

void DoorInteractiveObject::Sounds::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Open);
    NJ_FIELD(v, ForceOpen);
    NJ_FIELD(v, Close);
    NJ_FIELD(v, Lock);
    NJ_FIELD(v, BreakingSound);
}

DoorInteractiveObject::DoorInteractiveObject()
    : STATE_PARAM(Engine::Animator::StringToHash("State")),
      LOCKED_PARAM(Engine::Animator::StringToHash("Locked"))
{
}

void DoorInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_InitState);
    NJ_FIELD(v, m_AutoCloseAfter);
    NJ_FIELD(v, m_IsInverse);
    NJ_FIELD(v, m_OpenOneDirOnly);
    NJ_FIELD(v, m_IsLocked);
    NJ_FIELD(v, m_CanForceOpen);
    NJ_FIELD(v, m_CanLockpick);
    NJ_FIELD(v, m_LockpickDifficulty);
    NJ_FIELD(v, m_CanLockpickOnly);
    NJ_FIELD(v, m_ForceOpenDuration);
    NJ_FIELD(v, m_CheckDoorSpace);
    NJ_FIELD(v, m_Sounds);
    NJ_FIELD(v, m_ControlOffMeshLink);
}

void DoorInteractiveObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    m_LockCaseCurrentState = std::make_shared<LockItems::LockCaseCurrentState>(true);
    // Picking and breaking clear this copy, so the level's setting survives and returns at the
    // next initialization. SetIsLocked called after this point does not change the running lock.
    m_IsLockedInternal = m_IsLocked;
    Engine::SceneObject* object = GetSceneObject();
    m_OcclusionPortal.Reset(object->GetComponentInChildren<Engine::OcclusionPortal>(false));
    m_DoorColliders.clear();
    for (Engine::Collider* c : object->GetComponentsInChildren<Engine::Collider>(true))
        m_DoorColliders.emplace_back(c);
    if (m_ControlOffMeshLink)
    {
        m_OffMeshLink.Reset(object->GetComponent<Engine::OffMeshLink>());
        // The link stays off until a use or a break opens the door. Without m_ControlOffMeshLink
        // the reference stays empty and EnableOffMeshLink does nothing.
        if (Engine::OffMeshLink* link = m_OffMeshLink.Get()) link->SetActivated(false);
    }
    m_SnakeTarget.Reset(object->GetComponentInChildren<SnakeCamTarget>(true));
    if (SnakeCamTarget* target = m_SnakeTarget.Get()) target->Initialize();
    // Comes last because SetState needs the portal found above. A door that starts open also
    // begins its auto-close countdown here.
    SetState(m_InitState);
}

// m_State must be set before PortalStep, which reads it. With an auto-close time of 4, opening
// sets the timer to 4 and closing sets it to 0; a time of 0 or less leaves the timer untouched.
void DoorInteractiveObject::SetState(EDoorState state)
{
    SetAnimParam(STATE_PARAM, static_cast<int>(state));
    m_State = state;
    PortalStep();
    if (m_AutoCloseAfter > 0) m_AutoCloseTimer = state == EDoorState::Close ? 0 : m_AutoCloseAfter;
}

// Opening acts at once, so the view through the doorway is not culled while the door swings.
// Closing just starts the delay, and reopening within it cancels the countdown.
void DoorInteractiveObject::PortalStep()
{
    Engine::OcclusionPortal* portal = m_OcclusionPortal.Get();
    if (!portal) return;
    if (m_State != EDoorState::Close)
    {
        portal->SetOpen(true);
        m_OcclusionPortalTimer = 0;
    }
    else
        m_OcclusionPortalTimer = PORTAL_CLOSE_DELAY;
}

void DoorInteractiveObject::UpdatePortal(float dt)
{
    if (m_OcclusionPortalTimer == 0) return;
    m_OcclusionPortalTimer -= dt;
    if (m_OcclusionPortalTimer > 0) return;
    m_OcclusionPortalTimer = 0;
    if (Engine::OcclusionPortal* portal = m_OcclusionPortal.Get())
        portal->SetOpen(m_State != EDoorState::Close);
}

// The sign of the dot product tells which side the agent stands on. For a door at the origin
// facing (0, 0, 1) and an agent at (0, 0, -2), the direction to the door is (0, 0, 1) and the dot
// is 1: forward, or backward when inverse. A null agent gives 0, which is backward in both cases.
// A one-way door ignores the agent.
bool DoorInteractiveObject::IsForwardOpen(const Agent* agent) const
{
    if (m_OpenOneDirOnly) return !m_IsInverse;
    const Engine::Vector3 f = Forward().Normalized();
    const Engine::Vector3 v =
        agent ? (BaseBehaviour::Position() - agent->Position()).Normalized() : Engine::Vector3{};
    const float dot = Engine::Vector3::Dot(f, v);
    return m_IsInverse ? dot < 0 : dot > 0;
}

void DoorInteractiveObject::RattleLocked()
{
    SetTrigger(LOCKED_PARAM);
    PlayOneShot(m_Sounds.Lock);
}

void DoorInteractiveObject::EnableOffMeshLink()
{
    if (Engine::OffMeshLink* link = m_OffMeshLink.Get()) link->SetActivated(true);
}

void DoorInteractiveObject::OnInteraction(Agent* agent)
{
    AnimatedInteractiveObject::OnInteraction(agent);
    if (m_IsLockedInternal)
    {
        RattleLocked();
        return;
    }
    // Without a "State" parameter the door's own state stands in for the animator's.
    const int state = HasParameter(STATE_PARAM) ? GetIntAnimParam(STATE_PARAM) : static_cast<int>(m_State);
    // 1 and 2 are the two open states; any other value counts as closed, so the use opens the
    // door.
    if (state != 1 && state != 2)
    {
        SetState(IsForwardOpen(agent) ? EDoorState::OpenForward : EDoorState::OpenBackward);
        PlayOneShot(m_Sounds.Open);
        EnableOffMeshLink();
    }
    else
    {
        SetState(EDoorState::Close);
        PlayOneShot(m_Sounds.Close);
    }
}

void DoorInteractiveObject::OnInteractionFailed() { RattleLocked(); }

bool DoorInteractiveObject::OnCanInteract(Agent*)
{
    if (m_IsLockedInternal) return false;
    if (m_CanForceOpen && !m_IsForceOpened) return false;
    return !IsDoorSpaceBlocked();
}

// Casts a ray of length 2 from half a unit above the door's position along its forward direction,
// ignoring triggers. The door's own colliders can lie on that ray, so a hit counts as blocking
// only if it matches none of them.
bool DoorInteractiveObject::IsDoorSpaceBlocked() const
{
    if (!m_CheckDoorSpace) return false;
    using Utils::LayerMasks;
    std::array<Engine::RaycastHit, 16> hits;
    const int n =
        Engine::Physics::RaycastAll(BaseBehaviour::Position() + Engine::Vector3::Up() * 0.5f, Forward(), hits,
                                    2, LayerMasks::Player | LayerMasks::Interaction | LayerMasks::Enemy,
                                    Engine::EQueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i)
    {
        bool own = false;
        for (const Engine::Ref<Engine::Collider>& c : m_DoorColliders)
            own = own || c.Get() == hits[static_cast<size_t>(i)].GetCollider();
        if (!own) return true;
    }
    return false;
}

EBlockingType DoorInteractiveObject::OnGetBlockingType() const
{
    const EBlockingType reason = AnimatedInteractiveObject::OnGetBlockingType();
    if (m_IsForceOpened &&
        (reason == EBlockingType::OtherObjects || reason == EBlockingType::ActivationItems))
        return EBlockingType::None;
    return reason;
}

void DoorInteractiveObject::OnUpdate(float dt)
{
    // The base update and Break can both end in the door's destruction, hence a check after each
    // before members are used again.
    Engine::Ref<DoorInteractiveObject> self(this);
    AnimatedInteractiveObject::OnUpdate(dt);
    if (!self) return;
    if (m_Breaking.Update(dt)) Break();
    if (!self) return;
    UpdateAutoClose(dt);
    UpdatePortal(dt);
}

void DoorInteractiveObject::StartBreaking(Agent* agent)
{
    if (!m_CanForceOpen) return;
    if (m_Breaking.Start(agent, m_ForceOpenDuration, m_Sounds.BreakingSound, Director())) Break();
}

void DoorInteractiveObject::Break()
{
    Agent* agent = m_Breaking.BreakingAgent();
    // Both flags change before Interact, because OnCanInteract refuses a locked door and one still
    // waiting to be broken.
    m_IsLockedInternal = false;
    m_IsForceOpened = true;
    PlayOneShot(m_Sounds.ForceOpen);
    Engine::Ref<DoorInteractiveObject> self(this);
    Interact(agent);
    if (!self) return;
    m_Breaking.Forget();
    EnableOffMeshLink();
}

// When the wait ends with the player or an enemy near, the whole wait starts again. With a wait of
// 3 and the player 4 away, the timer returns to 3; at exactly 5 away the door closes. Without a
// director nobody counts as near.
void DoorInteractiveObject::UpdateAutoClose(float dt)
{
    if (m_AutoCloseTimer == 0) return;
    m_AutoCloseTimer -= dt;
    if (m_AutoCloseTimer > 0) return;
    bool near = false;
    const Engine::Vector3 at = BaseBehaviour::Position();
    if (Gameplay::GameplayDirector* director = Director())
    {
        if (const Player* player = director->GetPlayer())
            near = Engine::Vector3::Distance(player->Position(), at) < AUTO_CLOSE_DISTANCE;
        for (const Enemy* enemy : director->Enemies())
            near = near || (enemy && Engine::Vector3::Distance(enemy->Position(), at) < AUTO_CLOSE_DISTANCE);
    }
    if (near)
    {
        m_AutoCloseTimer = m_AutoCloseAfter;
        return;
    }
    SetState(EDoorState::Close);
    // SetState leaves the timer alone if the auto-close time was set to 0 during the countdown.
    // Without this line the negative rest would then close the door again on each update.
    m_AutoCloseTimer = 0;
}

void DoorInteractiveObject::OnReset()
{
    if (m_AutoCloseAfter > 0) SetState(EDoorState::Close);
    // Shuts the portal now instead of waiting out the delay that closing has just started.
    if (Engine::OcclusionPortal* portal = m_OcclusionPortal.Get()) portal->SetOpen(false);
}

// ---- enemies ----

void DoorInteractiveObject::ForceOpen(Agent* agent)
{
    // Ends a running snake camera first, since that view is offered for a closed door.
    if (SnakeCamTarget* target = m_SnakeTarget.Get(); target && target->IsActive())
        if (Gameplay::GameplayDirector* director = Director()) target->Deactivate(director->GetPlayer());
    SetState(IsForwardOpen(agent) ? EDoorState::OpenForward : EDoorState::OpenBackward);
    PlayOneShot(m_Sounds.Open);
}

void DoorInteractiveObject::ForceClose(Agent*)
{
    SetState(EDoorState::Close);
    PlayOneShot(m_Sounds.Close);
}

// ---- lock-picking ----

bool DoorInteractiveObject::CanLockpick() const
{
    // Picking is offered for a lock or for missing activation items not yet bypassed, so an
    // unlocked door that still asks for an item can be picked too.
    return !IsFinished() && m_CanLockpick &&
           (m_IsLockedInternal || (GetIsBlockedByActivationItems() && !ActivationItemsBypassed()));
}

void DoorInteractiveObject::Lockpick()
{
    Gameplay::GameplayDirector* director = Director();
    LockpickManager* manager = director ? director->GetLockpickManager() : nullptr;
    if (!manager) return;
    // The callback holds a Ref, so a result that arrives after the door is destroyed is dropped.
    // The same lock case state goes into each launch for this door.
    Engine::Ref<DoorInteractiveObject> self(this);
    manager->LaunchGame(
        m_LockpickDifficulty,
        [self](bool success)
        {
            if (DoorInteractiveObject* door = self.Get()) door->OnLockpickFinished(success);
        },
        m_LockCaseCurrentState);
}

// Success lifts both the item demand and the lock but does not open the door; that takes a
// separate use. Failure changes nothing.
void DoorInteractiveObject::OnLockpickFinished(bool success)
{
    if (!success) return;
    SetActivationItemsBypassed(true);
    m_IsLockedInternal = false;
}

// ---- snake camera ----

bool DoorInteractiveObject::IsSnakeCamActive() const
{
    const SnakeCamTarget* target = m_SnakeTarget.Get();
    return target && target->IsActive();
}

bool DoorInteractiveObject::CanSnakeCam(Player* player) const
{
    const SnakeCamTarget* target = m_SnakeTarget.Get();
    if (!target || m_State != EDoorState::Close) return false;
    const float progress = m_Breaking.Progress();
    // Refused while a break is partly done; a progress of exactly 0 or 1 does not block the
    // camera.
    if (progress > 0 && progress < 1) return false;
    return target->CanActivate(player);
}

void DoorInteractiveObject::Activate(Player* player)
{
    if (CanSnakeCam(player)) m_SnakeTarget->Activate(player);
}

void DoorInteractiveObject::Deactivate(Player* player)
{
    if (SnakeCamTarget* target = m_SnakeTarget.Get()) target->Deactivate(player);
}

} // namespace Game::Gameplay
