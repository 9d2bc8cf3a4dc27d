/*
 * Moves the pick through a lock as a state machine. OnFrame carries out one step of the current
 * state, OnTriggerEnter changes the state when the pick touches a rider, a start zone or an unlock
 * zone, and Move turns the player's tap into a push. Events go out through OnChangeGameState,
 * whose handler may stop or change the pick in the middle of a method, so the order of state
 * changes and events matters. Initialize has to come before Activate, as it supplies the speeds,
 * the health and the quantity source.
 */
#include "game/Gameplay/LockItems/PickLock.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/Gameplay/LockItems/LockCase.h"
#include "game/Gameplay/LockItems/LockColumn.h"
#include "game/Gameplay/LockItems/LockZone.h"
#include "game/Gameplay/LockItems/RiderMoveController.h"
#include "game/Misc/Routines.h"

namespace Game::Gameplay::LockItems
{

NJ_REGISTER_TYPE(PickLock, "Game.Gameplay.LockItems.PickLock", BaseBehaviour);

namespace
{
// A squared distance: 1e-10 stands for a real distance of 0.00001.
constexpr float ARRIVED_SQR = 1e-10f;
}

PickLock::PickLock() { m_UnlockAnimParamID = Engine::Animator::StringToHash("Unlock"); }

void PickLock::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_StartPosition);
    NJ_FIELD(v, m_DirectionMove);
    NJ_FIELD(v, m_StopPositions);
    NJ_FIELD(v, m_MaxDeltaTime);
}

void PickLock::Initialize(LockCase* lockCase, float speed, float completedMoveSpeed, int health,
                          int maxHealth, std::function<void()> lockpickDestroyed,
                          std::function<int()> getQuantity)
{
    m_LockCase.Reset(lockCase);
    m_Speed = speed;
    m_CompletedMoveSpeed = completedMoveSpeed;
    m_Health = health;
    m_MaxHealth = maxHealth;
    m_LockpickDestroyed = std::move(lockpickDestroyed);
    m_GetQuantity = std::move(getQuantity);
    m_BoxCollider.Reset(GetSceneObject()->GetComponent<Engine::BoxCollider>());
    m_Animator.Reset(GetSceneObject()->GetComponent<Engine::Animator>());
    m_IsActive = false;
    GetSceneObject()->SetActive(false);
    m_MovingState = MovingState::StayingOnStartGamePosition;
}

// Health left from before is kept, so 1 of 3 stays 1; it is refilled from 0, and then just with a
// lockpick in stock. The start point is also stored as the return target, which gives a pick sent
// back before its first stop somewhere to go.
void PickLock::Activate()
{
    m_IsActive = true;
    GetSceneObject()->SetActive(true);
    m_MovingState = MovingState::StayingOnStartGamePosition;
    if (Engine::SceneObject* start = m_StartPosition.Get()) SetPosition(start->GetTransform().Position());
    m_CurrentStartColumnPosition = Position();
    if (Quantity() > 0 && m_Health == 0) m_Health = m_MaxHealth;
}

void PickLock::Stop()
{
    // Left running, the finish routine would still raise Completed for a game that has been
    // stopped.
    Routines::Stop(m_FinishRoutine);
    m_IsActive = false;
    GetSceneObject()->SetActive(false);
    if (Engine::SceneObject* start = m_StartPosition.Get()) SetPosition(start->GetTransform().Position());
    m_MovingState = MovingState::Staying;
}

void PickLock::ResetOnCompleted()
{
    m_IsActive = false;
    GetSceneObject()->SetActive(false);
}

// A tap counts while the pick rests; taps during travel are dropped, not queued.
void PickLock::Move()
{
    if (!m_IsActive) return;
    if (m_MovingState == MovingState::StayingOnStartLockingPosition ||
        m_MovingState == MovingState::StayingOnBreakPosition)
        m_MovingState = MovingState::MovingToUnlockingPositon;
}

float PickLock::GetTime() const { return std::min(Engine::Time::DeltaTime(), m_MaxDeltaTime); }

// The restart state is tested besides the immunity flag, so clearing the flag early through
// SwitchOffImortal does not expose a pick that is still on its way back.
bool PickLock::CanCollide(const RiderMoveController* rider) const
{
    if (m_IsImortalState || !rider) return false;
    if (rider->LockState() == LockState::Unlock || rider->LockState() == LockState::UnLocking) return false;
    return m_MovingState != MovingState::MovingToRestartLockingPosition;
}

void PickLock::Raise(GameState state)
{
    // A copy: the handler may end the game and change the pick.
    if (GameStateHandler handler = OnChangeGameState) handler(state, this);
}

bool PickLock::MoveTowards(Engine::Vector3 target, float maxDelta)
{
    SetPosition(Engine::Vector3::MoveTowards(Position(), target, maxDelta));
    return (Position() - target).SqrMagnitude() < ARRIVED_SQR;
}

void PickLock::OnFrame(float dt)
{
    if (!m_IsActive) return;
    // The first stop after activation is found by position, for travel towards smaller x. For
    // column 2 the default stop is 10.45, so the pick rests in the first frame where its x is
    // 10.45 or less. Later stops come from start zones.
    if (m_IsCheckMove && m_FirsColumn.Get())
    {
        const auto id = static_cast<size_t>(m_FirsColumn->ID());
        if (id < m_StopPositions.size() && m_StopPositions[id] >= Position().x)
        {
            m_CurrentStartColumnPosition = Position();
            m_MovingState = MovingState::StayingOnStartLockingPosition;
            m_IsCheckMove = false;
            return;
        }
    }
    switch (m_MovingState)
    {
    case MovingState::MovingOnStartGamePositionInvisible:
        MovingOnStartGamePositionInvisible();
        break;
    case MovingState::StayingOnStartGamePosition:
        StayingOnStartGamePosition();
        break;
    case MovingState::MovingToStartLockingPosition:
    case MovingState::MovingToUnlockingPositon:
        MoveForward();
        break;
    case MovingState::MovingToLastStartLockingPosition:
        MovingToLastStartLockingPosition(dt);
        break;
    case MovingState::StayingOnStartLockingPosition:
        m_IsImortalState = false;
        break;
    // Lasts one frame, after which the pick heads for the next start zone. After the last column
    // it also moves on, until the finish routine changes the state.
    case MovingState::StayingOnUnlockingPosition:
        m_MovingState = MovingState::MovingToStartLockingPosition;
        m_IsImortalState = false;
        break;
    case MovingState::StayingOnCompletedPosition:
        StayingOnCompletedPosition(dt);
        break;
    case MovingState::MovingToRestartLockingPosition:
        MovingToRestartLockingPosition(dt);
        break;
    default:
        break;
    }
}

void PickLock::MovingOnStartGamePositionInvisible()
{
    if (Engine::SceneObject* start = m_StartPosition.Get()) SetPosition(start->GetTransform().Position());
    m_MovingState = MovingState::MovingToLastStartLockingPosition;
}

void PickLock::StayingOnStartGamePosition()
{
    m_FirsColumn.Reset(m_LockCase.Get() ? m_LockCase->FindFirstColumnForUnlocking() : nullptr);
    // The pick is put to rest before Completed is raised, so whatever the handler changes is not
    // overwritten afterwards.
    if (!m_FirsColumn.Get())
    {
        // Nothing is closed: the lock is open already.
        m_MovingState = MovingState::Staying;
        ResetOnCompleted();
        Raise(GameState::Completed);
        return;
    }
    // Column IDs index the stop list. An ID past its end turns the position check off and leaves
    // the stop to the start zone.
    m_IsCheckMove = static_cast<size_t>(m_FirsColumn->ID()) < m_StopPositions.size();
    m_MovingState = MovingState::MovingToStartLockingPosition;
    m_IsImortalState = false;
}

void PickLock::MoveForward()
{
    SetPosition(Position() + GetSceneObject()->GetTransform().Up() * (m_Speed * GetTime()));
}

// The return from the start point runs at twice the push speed. It can use the plain frame time
// because MoveTowards does not overshoot its target.
void PickLock::MovingToLastStartLockingPosition(float dt)
{
    if (MoveTowards(m_CurrentStartColumnPosition, 2 * m_Speed * dt)) RestInFrontOfColumn();
}

void PickLock::RestInFrontOfColumn()
{
    // Resting again ends the immunity at once, so a tap in the very next frame meets the riders.
    m_MovingState = MovingState::StayingOnStartLockingPosition;
    m_IsImortalState = false;
}

// Brings the pick back to the start point and then resets both pick and lock case. Without a start
// object the reset happens at once.
void PickLock::StayingOnCompletedPosition(float dt)
{
    Engine::SceneObject* start = m_StartPosition.Get();
    if (!start || MoveTowards(start->GetTransform().Position(), m_CompletedMoveSpeed * dt))
    {
        ResetOnCompleted();
        if (m_LockCase.Get()) m_LockCase->ResetOnCompleted();
    }
}

void PickLock::MovingToRestartLockingPosition(float dt)
{
    if (MoveTowards(m_CurrentStartColumnPosition, m_Speed * dt)) RestInFrontOfColumn();
}

// Riders are looked for first, in whatever state the pick is. The zones depend on the state: a
// start zone matters during the approach and an unlock zone during a push, so touching one at
// another time has no effect.
void PickLock::OnTriggerEnter(Engine::Collider* other)
{
    if (!m_IsActive || !other) return;
    Engine::SceneObject* o = other->GetSceneObject();
    if (auto* rider = o->GetComponent<RiderMoveController>())
    {
        OnRiderContact(rider);
        return;
    }
    if (m_MovingState == MovingState::MovingToStartLockingPosition && o->GetComponent<StartZone>())
    {
        m_IsCheckMove = false;
        m_CurrentStartColumnPosition = Position();
        m_MovingState = MovingState::StayingOnStartLockingPosition;
        return;
    }
    auto* zone = o->GetComponent<UnlockZone>();
    if (m_MovingState != MovingState::MovingToUnlockingPositon || !zone) return;
    // Changed before the calls below, so another unlock zone touched from here on is ignored until
    // the next push.
    m_MovingState = MovingState::StayingOnUnlockingPosition;
    zone->Deactive();
    LockColumn* column = o->GetComponentInParent<LockColumn>(true);
    if (column) column->Unlock();
    if (auto* animator = m_Animator.Get()) animator->SetTrigger(m_UnlockAnimParamID);
    Raise(GameState::ColumnUnlocked);
    if (column && column->IsLast()) StartFinishGame(1);
}

void PickLock::OnRiderContact(RiderMoveController* rider)
{
    if (!CanCollide(rider)) return;
    Raise(GameState::Collision);
    m_MovingState = MovingState::StayingOnBreakPosition;
    m_Health = std::max(0, m_Health - 1);
    // With health left the pick returns to its last resting place, immune until it arrives there.
    if (m_Health > 0)
    {
        m_MovingState = MovingState::MovingToRestartLockingPosition;
        m_IsImortalState = true;
        return;
    }
    // This must run before IsGameOver, which asks for the quantity afresh. If the callback takes
    // the last lockpick, the count falls from 1 to 0 and the game is over; with 2 it falls to 1
    // and play goes on.
    if (m_LockpickDestroyed) m_LockpickDestroyed();
    if (IsGameOver())
    {
        Raise(GameState::GameOver);
        m_MovingState = MovingState::MovingOnStartGamePositionInvisible;
        // Called directly because the pick is switched off next and OnFrame would not carry out
        // the step.
        MovingOnStartGamePositionInvisible();
        m_IsActive = false;
        GetSceneObject()->SetActive(false);
        return;
    }
    m_MovingState = MovingState::MovingOnStartGamePositionInvisible;
    Raise(GameState::IsBreak);
    // Refilled after the event, so a handler that reads Health during IsBreak still sees 0.
    m_Health = m_MaxHealth;
    m_IsImortalState = true;
}

void PickLock::StartFinishGame(float wait)
{
    Routines::Stop(m_FinishRoutine);
    m_FinishRoutine = Routines::Start(FinishGameRoutine(Engine::Ref<PickLock>(this), wait));
}

// Sends the pick home 0.25 seconds after the last column opens and raises Completed after a
// further wait, 1.25 seconds in total for a wait of 1. The pick may be destroyed during either
// wait, so the reference is checked after both.
Engine::Routine PickLock::FinishGameRoutine(Engine::Ref<PickLock> pick, float wait)
{
    co_await Engine::WaitSeconds{0.25f};
    if (!pick.Get()) co_return;
    pick->m_MovingState = MovingState::StayingOnCompletedPosition;
    co_await Engine::WaitSeconds{wait};
    if (PickLock* p = pick.Get()) p->Raise(GameState::Completed);
}

} // namespace Game::Gameplay::LockItems
