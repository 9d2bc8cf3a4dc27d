#pragma once
// The visible lock of the minigame: five column slots built once from a column template, configured
// from a behaviour at the start of each game, switched on one after another with short real-time
// pauses, recording opened columns in the lock's saved state and reset at the end.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/LockItems/LockColumn.h"
#include "game/Gameplay/LockItems/LockTypes.h"

namespace Game::Gameplay::LockItems
{

class LockCase : public BaseBehaviour
{
public:
    enum class CaseAction : int8_t
    {
        Default = 0,
        ActivatingAction = 1,
        UnlockingAction = 2,
        LockingAction = 3,
        RestartAction = 4
    };

    LockCase();
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(EasierLockpickSource easierLockpick) { Initialize_Internal(std::move(easierLockpick)); }
    void Initialize_Internal(EasierLockpickSource easierLockpick)
    {
        InitializeColumns(5, std::move(easierLockpick));
    }
    /// Builds `count` columns from the template, slot 0 first; nothing for 0 or less.
    void InitializeColumns(int count, EasierLockpickSource easierLockpick);
    /// Starts a game with the behaviour and the lock's saved state.
    void Activate(const Settings::LockpickBehaviour& behaviour, std::shared_ptr<LockCaseCurrentState> state);
    void ResetOnCompleted();
    LockColumn* FindFirstColumnForUnlocking() const;
    /// Every column, active or not, is open.
    bool IsUnlock() const;
    int ColumnCount() const { return static_cast<int>(m_Columns.size()); }
    LockColumn* Column(int index) const;
    void Stop();

    CaseAction Action() const { return m_Action; }
    void SetAction(CaseAction action) { m_Action = action; }
    bool IsRoutineRunning() const { return m_IsRoutineRunning; }
    void SetIsRoutineRunning(bool running) { m_IsRoutineRunning = running; }
    const Settings::LockpickBehaviour& Behaviour() const { return m_LockpickBehaviour; }
    float MaxPositionUpperRiderY() const { return m_MaxPositionUpperRiderY; }

    // Scene-set members, also settable by code.
    void SetColumnTemplate(LockColumn* column) { m_ColumnTemplate.Set(column); }
    void SetStartActiveDelay(float seconds) { m_StartActiveDelay = seconds; }
    void SetBetweenColumnsActiveDelay(float seconds) { m_BetweenColumnsActiveDelay = seconds; }

    /// Optional listener for column changes.
    std::function<void(const UnlockResult&)> OnUnlock;

    void OnFrame(float dt) override;

private:
    void SetBySettings(const Settings::LockpickBehaviour& behaviour);
    void OnUnlockColumn(LockColumn* column);
    Engine::Routine ExecuteActionWithDelay();
    Engine::Routine ExecuteActivatingAction();
    static Engine::Routine Wait(float seconds);

    Engine::ObjectRef<LockColumn> m_ColumnTemplate;
    float m_FirstLockRiderPositionX = 0.2f;
    float m_LockDriverOffsetX = 0.1f;
    float m_StartActiveDelay = 0;
    float m_BetweenColumnsActiveDelay = 0.2f;
    float m_MaxPositionUpperRiderY = 0;
    CaseAction m_Action = CaseAction::Default;
    int m_CurrentLockedColumnIdx = 0;
    bool m_IsRoutineRunning = false;
    std::vector<Engine::Ref<Settings::ColumnSettings>> m_ColumnSettings;
    Settings::LockpickBehaviour m_LockpickBehaviour;
    std::shared_ptr<LockCaseCurrentState> m_LockCaseCurrentState;
    std::vector<Engine::Ref<LockColumn>> m_Columns;
};

} // namespace Game::Gameplay::LockItems
