#pragma once
// The pick of the lock-picking minigame. It slides along its own up direction from column to column,
// waits in front of each, and on the player's tap pushes through: its unlock zone opens the column, a
// rider costs one point of health and sends it back; at health 0 it breaks and a lockpick is used up.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/LockItems/LockTypes.h"

namespace Engine
{
class Animator;
class BoxCollider;
class Collider;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay::LockItems
{

class LockCase;
class LockColumn;
class RiderMoveController;

class PickLock : public BaseBehaviour
{
public:
    using GameStateHandler = std::function<void(GameState, PickLock*)>;

    PickLock();
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(LockCase* lockCase, float speed, float completedMoveSpeed, int health, int maxHealth,
                    std::function<void()> lockpickDestroyed, std::function<int()> getQuantity);
    void Activate();
    void Stop();
    /// The player's tap; the same as the minigame's MakeMove.
    void Move();
    void ResetOnCompleted();
    bool CanCollide(const RiderMoveController* rider) const;
    bool IsGameOver() const { return Quantity() <= 0; }
    /// The frame time, capped for the forward travel.
    float GetTime() const;
    void SwitchOffImortal() { m_IsImortalState = false; }

    int Quantity() const { return m_GetQuantity ? m_GetQuantity() : 0; }
    int Health() const { return m_Health; }
    void SetHealth(int health) { m_Health = health; }
    int MaxHealth() const { return m_MaxHealth; }
    float Speed() const { return m_Speed; }
    MovingState State() const { return m_MovingState; }
    bool IsActive() const { return m_IsActive; }
    bool IsImortal() const { return m_IsImortalState; }
    const std::vector<float>& StopPositions() const { return m_StopPositions; }
    Engine::Vector3 CurrentStartColumnPosition() const { return m_CurrentStartColumnPosition; }

    // Scene-set members, also settable by code.
    void SetStartPosition(Engine::SceneObject* start) { m_StartPosition.Set(start); }
    Engine::SceneObject* StartPosition() const { return m_StartPosition.Get(); }
    void SetStopPositions(std::vector<float> stops) { m_StopPositions = std::move(stops); }

    /// Raised for each game event; the minigame object listens.
    GameStateHandler OnChangeGameState;

    void OnFrame(float dt) override;
    void OnTriggerEnter(Engine::Collider* other) override;

private:
    void Raise(GameState state);
    void OnRiderContact(RiderMoveController* rider);
    bool MoveTowards(Engine::Vector3 target, float maxDelta);
    void StartFinishGame(float wait);
    static Engine::Routine FinishGameRoutine(Engine::Ref<PickLock> pick, float wait);

    // One step per moving state.
    void MovingOnStartGamePositionInvisible();
    void StayingOnStartGamePosition();
    void MoveForward();
    void MovingToLastStartLockingPosition(float dt);
    void StayingOnCompletedPosition(float dt);
    void RestInFrontOfColumn();
    void MovingToRestartLockingPosition(float dt);

    Engine::ObjectRef<Engine::SceneObject> m_StartPosition;
    Engine::Vector3 m_DirectionMove{-1, 0, 0};
    std::vector<float> m_StopPositions{12.45f, 11.45f, 10.45f, 9.45f, 8.45f};
    float m_MaxDeltaTime = 0.0075f;
    int m_CurrentUnitLives = 0;
    bool m_IsActive = false;
    bool m_IsUnlockingMove = false;
    bool m_IsOnColumnStartPosition = false;
    bool m_IsUnlockCompleted = false;
    bool m_IsCheckMove = false;
    Engine::Ref<Engine::Animator> m_Animator;
    MovingState m_MovingState = MovingState::Staying;
    Engine::Ref<LockItems::LockCase> m_LockCase;
    Engine::Ref<Engine::BoxCollider> m_BoxCollider;
    Engine::Ref<LockColumn> m_FirsColumn;
    Engine::Vector3 m_CurrentStartColumnPosition;
    bool m_IsImortalState = false;
    std::function<void()> m_LockpickDestroyed;
    std::function<int()> m_GetQuantity;
    int m_Health = 0;
    int m_UnlockAnimParamID = 0;
    int m_MaxHealth = 0;
    float m_Speed = 0;
    float m_CompletedMoveSpeed = 0;
    /// The finish runs on the global runner: the pick may come to rest, and switch off, before it ends.
    Engine::RoutineHandle m_FinishRoutine;
};

} // namespace Game::Gameplay::LockItems
