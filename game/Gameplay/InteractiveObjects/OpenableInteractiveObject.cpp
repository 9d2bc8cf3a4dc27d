/*
 * Keeps whether an object is open in its animator's parameter, which GetIsOpen reads and Open and
 * Close write. A use toggles it unless m_IsLockedInternal is set; a won lock-picking game or Break
 * clears that lock. Breaking takes time: StartBreaking begins it, OnUpdate advances it, and Break
 * finishes with an ordinary Interact. ForceOpen and ForceClose go past the lock, and the snake
 * camera can be started only while the object is closed.
 */
#include "game/Gameplay/InteractiveObjects/OpenableInteractiveObject.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Gameplay/LockItems/LockpickManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(OpenableInteractiveObject, "Game.Gameplay.OpenableInteractiveObject",
                 AnimatedInteractiveObject);

void OpenableInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_IsLocked);
    NJ_FIELD(v, m_CanLockpick);
    NJ_FIELD(v, m_LockpickDifficulty);
    NJ_FIELD(v, m_CanLockpickOnly);
    NJ_FIELD(v, m_CanForceOpen);
    NJ_FIELD(v, m_ForceOpenDuration);
    NJ_FIELD(v, m_DisableCollider);
    NJ_FIELD(v, m_IsBackward);
    NJ_FIELD(v, m_OpenSound);
    NJ_FIELD(v, m_CloseSound);
    NJ_FIELD(v, m_LockedSound);
    NJ_FIELD(v, m_BreakingSound);
    NJ_FIELD(v, m_BreakSound);
    NJ_FIELD(v, m_ControlOffMeshLink);
}

void OpenableInteractiveObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    m_OpenParamID = Engine::Animator::StringToHash("open");
    m_OpenBackwardParamID = Engine::Animator::StringToHash("openBackward");
    m_LockCaseCurrentState = std::make_shared<LockItems::LockCaseCurrentState>(true);
    // Play changes this copy only; m_IsLocked keeps the level's setting for OnReset to restore.
    m_IsLockedInternal = m_IsLocked;
    Engine::SceneObject* object = GetSceneObject();
    m_Collider.Reset(object->GetComponentInChildren<Engine::Collider>(false));
    if (m_ControlOffMeshLink)
    {
        m_OffMeshLink.Reset(object->GetComponent<Engine::OffMeshLink>());
        // The link starts off, which keeps navigation from using it until EnableOffMeshLink runs.
        // Nothing here turns it off again, so closing leaves it on.
        if (Engine::OffMeshLink* link = m_OffMeshLink.Get()) link->SetActivated(false);
    }
    m_SnakeTarget.Reset(object->GetComponentInChildren<SnakeCamTarget>(true));
    if (SnakeCamTarget* target = m_SnakeTarget.Get()) target->Initialize();
}

// An object whose animator lacks the parameter counts as closed.
bool OpenableInteractiveObject::GetIsOpen() const
{
    return HasParameter(OpenParam()) && Animator()->GetBool(OpenParam());
}

// Does not test the lock: OnInteraction does so before calling, while ForceOpen opens regardless.
void OpenableInteractiveObject::Open(bool silent)
{
    SetAnimParam(OpenParam(), true);
    if (!silent) PlayOneShot(m_OpenSound);
}

void OpenableInteractiveObject::Close(bool silent)
{
    SetAnimParam(OpenParam(), false);
    if (!silent) PlayOneShot(m_CloseSound);
}

void OpenableInteractiveObject::EnableOffMeshLink()
{
    if (Engine::OffMeshLink* link = m_OffMeshLink.Get()) link->SetActivated(true);
}

void OpenableInteractiveObject::OnInteraction(Agent* agent)
{
    StartRunningSound();
    if (m_IsLockedInternal)
    {
        PlayOneShot(m_LockedSound);
        return;
    }
    // Only a player's use lifts the collision, so the moving part does not push him. A further use
    // within the pass time moves the deadline on.
    if (m_DisableCollider && dynamic_cast<Player*>(agent))
    {
        RestorePlayerCollisions(true);
        m_ReactivationTime = Engine::Time::TimeSinceLevelLoad() + COLLIDER_PASS_TIME;
    }
    if (GetIsOpen())
        Close(false);
    else
        Open(false);
    EnableOffMeshLink();
}

// The argument goes straight to IgnoreCollision: true lets the player through, and false, despite
// being the only real restoring, makes the pair collide again.
void OpenableInteractiveObject::RestorePlayerCollisions(bool ignore)
{
    Gameplay::GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    Engine::Collider* own = m_Collider.Get();
    if (player && own && player->Collider())
        Engine::Physics::IgnoreCollision(own, player->Collider(), ignore);
}

bool OpenableInteractiveObject::OnCanInteract(Agent*)
{
    // The lock does not refuse a use: a locked openable rattles.
    return true;
}

// A use toggles, so an AI using an open object would shut it.
bool OpenableInteractiveObject::CanBeUsedByAI(Agent*) { return IsUsableByAI() && !GetIsOpen(); }

void OpenableInteractiveObject::OnUpdate(float dt)
{
    Engine::Ref<OpenableInteractiveObject> self(this);
    AnimatedInteractiveObject::OnUpdate(dt);
    if (!self) return;
    // Zero means no passage is pending; resetting it makes the restore run once per deadline.
    if (m_ReactivationTime > 0 && m_ReactivationTime <= Engine::Time::TimeSinceLevelLoad())
    {
        RestorePlayerCollisions(false);
        m_ReactivationTime = 0;
    }
    if (m_Breaking.Update(dt)) Break();
}

void OpenableInteractiveObject::StartBreaking(Agent* agent)
{
    if (!m_CanForceOpen) return;
    // Start, like Update in OnUpdate, reports completion by returning true, so breaking may finish
    // at once.
    if (m_Breaking.Start(agent, m_ForceOpenDuration, m_BreakingSound, Director())) Break();
}

// The lock is cleared before Interact, or OnInteraction would only play the locked sound and
// return. The agent is read before Forget, and the weak reference covers an interaction that
// destroys this object.
void OpenableInteractiveObject::Break()
{
    Agent* agent = m_Breaking.BreakingAgent();
    m_IsLockedInternal = false;
    m_IsForceOpened = true;
    PlayOneShot(m_BreakSound);
    Engine::Ref<OpenableInteractiveObject> self(this);
    Interact(agent);
    if (!self) return;
    m_Breaking.Forget();
    EnableOffMeshLink();
}

void OpenableInteractiveObject::OnReset()
{
    if (!GetIsOpen()) return;
    m_IsForceOpened = false;
    m_Breaking.Reset();
    m_IsLockedInternal = m_IsLocked;
    SetAnimParam(OpenParam(), false);
}

// ---- enemies ----

void OpenableInteractiveObject::ForceOpen(Agent*)
{
    if (GetIsOpen()) return;
    // Ends the player's view through the snake camera before opening, as that view is meant for a
    // closed object.
    if (SnakeCamTarget* target = m_SnakeTarget.Get(); target && target->IsActive())
        if (Gameplay::GameplayDirector* director = Director()) target->Deactivate(director->GetPlayer());
    Open(false);
}

void OpenableInteractiveObject::ForceClose(Agent*)
{
    if (GetIsOpen()) Close(false);
}

// ---- lock-picking ----

bool OpenableInteractiveObject::CanLockpick() const
{
    // Two obstacles can be picked: the object's own lock, or activation items still blocking it.
    // An unlocked object blocked by items qualifies until a win sets the bypass.
    return !IsFinished() && m_CanLockpick &&
           (m_IsLockedInternal || (GetIsBlockedByActivationItems() && !ActivationItemsBypassed()));
}

void OpenableInteractiveObject::Lockpick()
{
    Gameplay::GameplayDirector* director = Director();
    LockpickManager* manager = director ? director->GetLockpickManager() : nullptr;
    if (!manager) return;
    Engine::Ref<OpenableInteractiveObject> self(this);
    manager->LaunchGame(
        m_LockpickDifficulty,
        [self](bool success)
        {
            if (OpenableInteractiveObject* o = self.Get()) o->OnLockpickFinished(success);
        },
        m_LockCaseCurrentState);
}

// A win removes both obstacles but opens nothing; the next use does. A failure changes nothing, so
// picking can be tried again.
void OpenableInteractiveObject::OnLockpickFinished(bool success)
{
    if (!success) return;
    SetActivationItemsBypassed(true);
    m_IsLockedInternal = false;
}

// ---- snake camera ----

bool OpenableInteractiveObject::IsSnakeCamActive() const
{
    const SnakeCamTarget* target = m_SnakeTarget.Get();
    return target && target->IsActive();
}

bool OpenableInteractiveObject::CanSnakeCam(Player* player) const
{
    const SnakeCamTarget* target = m_SnakeTarget.Get();
    if (!target || GetIsOpen()) return false;
    const float progress = m_Breaking.Progress();
    // Refused only while breaking is under way: progress 0.4 blocks the camera, while 0 and 1 do
    // not.
    if (progress > 0 && progress < 1) return false;
    return target->CanActivate(player);
}

void OpenableInteractiveObject::Activate(Player* player)
{
    // CanSnakeCam also proves that the target exists, which makes the direct access valid.
    if (CanSnakeCam(player)) m_SnakeTarget->Activate(player);
}

void OpenableInteractiveObject::Deactivate(Player* player)
{
    if (SnakeCamTarget* target = m_SnakeTarget.Get()) target->Deactivate(player);
}

} // namespace Game::Gameplay
