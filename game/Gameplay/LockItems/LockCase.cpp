/*
 * Runs the row of columns that make up one lock. InitializeColumns clones them hidden; Activate
 * stores the shared state, hands out column settings and sets an action, which OnFrame turns into
 * a routine that works through the columns in turn. Columns report back to OnUnlockColumn, which
 * records progress and passes the result on to OnUnlock. Stop ends the routine and leaves an
 * action that makes OnFrame deactivate the columns. m_Action says what is to be done, and
 * m_IsRoutineRunning keeps a pass from being started twice.
 */
#include "game/Gameplay/LockItems/LockCase.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay::LockItems
{

NJ_REGISTER_TYPE(LockCase, "Game.Gameplay.LockItems.LockCase", BaseBehaviour);

LockCase::LockCase()
{
    m_ColumnSettings.reserve(LockCaseCurrentState::MAX_COLUMNS);
    m_Columns.reserve(LockCaseCurrentState::MAX_COLUMNS);
}

void LockCase::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ColumnTemplate);
    NJ_FIELD(v, m_FirstLockRiderPositionX);
    NJ_FIELD(v, m_LockDriverOffsetX);
    NJ_FIELD(v, m_StartActiveDelay);
    NJ_FIELD(v, m_BetweenColumnsActiveDelay);
}

void LockCase::InitializeColumns(int count, EasierLockpickSource easierLockpick)
{
    LockColumn* columnTemplate = m_ColumnTemplate.Get();
    if (count > 0 && !columnTemplate)
    {
        GameLog::Error("LockCase: no column template");
        return;
    }
    // The callback looks this reference up when it is called, so a column that reports after the
    // case is gone does nothing.
    Engine::Ref<LockCase> self(this);
    for (int i = 0; i < count; ++i)
    {
        Engine::SceneObject* copy =
            Engine::Templates::Clone(*columnTemplate->GetSceneObject(), GetSceneObject());
        LockColumn* column = copy ? copy->GetComponent<LockColumn>() : nullptr;
        // A failed copy is left out, and later columns then sit at a lower index than their ID;
        // progress is therefore recorded by ID.
        if (!column) continue;
        copy->SetName("Column" + std::to_string(i));
        // A positive offset runs the row towards negative X: with a first position of 3 and an
        // offset of 0.5, column 2 stands at 2.
        const Engine::Vector3 position{
            m_FirstLockRiderPositionX - static_cast<float>(i) * m_LockDriverOffsetX, 0, 0};
        column->Initialize(
            static_cast<int16_t>(i), position,
            [self](LockColumn* c)
            {
                if (LockCase* lockCase = self.Get()) lockCase->OnUnlockColumn(c);
            },
            easierLockpick);
        copy->SetActive(false);
        m_Columns.emplace_back(column);
    }
}

LockColumn* LockCase::Column(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_Columns[static_cast<size_t>(index)].Get() : nullptr;
}

void LockCase::Activate(const Settings::LockpickBehaviour& behaviour,
                        std::shared_ptr<LockCaseCurrentState> state)
{
    // Stored first because SetBySettings reads it to find the columns opened in an earlier game.
    m_LockCaseCurrentState = std::move(state);
    m_LockpickBehaviour = m_LockCaseCurrentState && m_LockCaseCurrentState->CanSaveState
                              ? m_LockCaseCurrentState->LockpickBehaviour
                              : behaviour;
    SetBySettings(behaviour);
    m_Action = CaseAction::ActivatingAction;
}

void LockCase::SetBySettings(const Settings::LockpickBehaviour& behaviour)
{
    m_ColumnSettings.clear();
    // An empty ID keeps its place as a null entry and leaves a gap in the row; shuffling moves the
    // gaps along with the rest.
    for (const std::string& id : behaviour.ColumnIDs)
        m_ColumnSettings.emplace_back(
            id.empty() ? nullptr : Settings::SettingsManager::GetSettings<Settings::ColumnSettings>(id));
    if (!behaviour.IsDisableShuffleColumns) CollectionExtensions::Shuffle(m_ColumnSettings);

    const LockCaseCurrentState* state = m_LockCaseCurrentState.get();
    std::vector<int> filled;
    bool firstGiven = false;
    // With three columns and unshuffled IDs A, empty and B, column 1 is hidden, the filled list is
    // 0 and 2, column 0 is first and column 2 last. If the state already has column 0 unlocked, it
    // stays in the filled list, but column 2 becomes both first and last.
    for (int idx = 0; idx < ColumnCount(); ++idx)
    {
        LockColumn* column = Column(idx);
        if (!column) continue;
        column->SetIsLast(false);
        column->SetIsFirst(false);
        Settings::ColumnSettings* settings = idx < static_cast<int>(m_ColumnSettings.size())
                                                 ? m_ColumnSettings[static_cast<size_t>(idx)].Get()
                                                 : nullptr;
        if (!settings)
        {
            column->GetSceneObject()->SetActive(false);
            continue;
        }
        filled.push_back(column->ID());
        column->Configure(settings);
        if (state && state->CanSaveState && state->IsAnyUnlockedColumns &&
            state->IsColumnUnlocked(column->ID()))
        {
            column->SetOnInitializeAsUnlockPosition();
            column->GetSceneObject()->SetActive(true);
            continue;
        }
        column->InitializeRiders();
        column->SetStartPositions();
        column->GetSceneObject()->SetActive(true);
        if (!firstGiven)
        {
            firstGiven = true;
            column->SetIsFirst(true);
            column->ActivateZones();
        }
    }
    if (m_LockCaseCurrentState) m_LockCaseCurrentState->SetFilledColumns(filled);
    // The game ends with the highest column still closed; one opened in an earlier game is done.
    for (int idx = ColumnCount() - 1; idx >= 0; --idx)
    {
        LockColumn* column = Column(idx);
        if (column && column->GetSceneObject()->ActiveSelf() &&
            column->LockState() != LockState::StartAsUnlock)
        {
            column->SetIsLast(true);
            break;
        }
    }
}

void LockCase::OnUnlockColumn(LockColumn* column)
{
    // Progress is recorded before OnUnlock is called, so a handler already finds it in the state.
    // The report goes out even when the column is not unlocked; its second value tells which.
    if (column->LockState() == LockState::Unlock && m_LockCaseCurrentState &&
        m_LockCaseCurrentState->CanSaveState)
        m_LockCaseCurrentState->AddUnlockedColumn(column->ID());
    if (OnUnlock) OnUnlock(UnlockResult(IsUnlock(), column->LockState() == LockState::Unlock));
}

void LockCase::OnFrame(float)
{
    switch (m_Action)
    {
    case CaseAction::ActivatingAction:
    case CaseAction::UnlockingAction:
    case CaseAction::LockingAction:
        // The action stays set until the pass ends, so this case comes up every frame meanwhile;
        // the flag holds it to one routine.
        if (!m_IsRoutineRunning) StartRoutine(ExecuteActionWithDelay());
        break;
    case CaseAction::RestartAction:
        // The action is not cleared here, so the columns are deactivated again each frame until
        // another one is set.
        for (const auto& column : m_Columns)
            if (column.Get()) column->Deactivate();
        break;
    default:
        break;
    }
}

Engine::Routine LockCase::Wait(float seconds) { co_await Engine::WaitRealSeconds{seconds}; }

Engine::Routine LockCase::ExecuteActionWithDelay()
{
    m_IsRoutineRunning = true;
    co_await Wait(m_StartActiveDelay);
    for (int i = 0; i < ColumnCount(); ++i)
    {
        if (LockColumn* column = Column(i))
        {
            // The action is read afresh for each column, so one changed during the waits applies
            // to the columns still to come.
            switch (m_Action)
            {
            case CaseAction::ActivatingAction:
                column->Activate();
                break;
            case CaseAction::UnlockingAction:
                column->Unlock();
                break;
            case CaseAction::LockingAction:
                column->Lock();
                break;
            default:
                break;
            }
        }
        // The wait also follows the last column: a start delay of 0.5, steps of 0.1 and five
        // columns make a pass of about 1 second. With the delay disabled, the columns are handled
        // together after the start delay.
        if (!m_LockpickBehaviour.IsDisableActiveDelay) co_await Wait(m_BetweenColumnsActiveDelay);
    }
    m_Action = CaseAction::Default;
    m_IsRoutineRunning = false;
}

Engine::Routine LockCase::ExecuteActivatingAction()
{
    m_IsRoutineRunning = true;
    co_await Wait(m_StartActiveDelay);
    for (int i = 0; i < ColumnCount(); ++i)
    {
        if (LockColumn* column = Column(i)) column->Activate();
        co_await Wait(m_BetweenColumnsActiveDelay);
    }
    m_Action = CaseAction::Default;
    m_IsRoutineRunning = false;
}

void LockCase::ResetOnCompleted()
{
    for (const auto& column : m_Columns)
        if (column.Get()) column->ResetOnCompleted();
}

// Relies on the flag SetBySettings gives to the first column still to be opened; null when no
// column has it, as when every filled one was restored as unlocked.
LockColumn* LockCase::FindFirstColumnForUnlocking() const
{
    for (const auto& column : m_Columns)
        if (column.Get() && column->IsFirst()) return column.Get();
    return nullptr;
}

bool LockCase::IsUnlock() const
{
    for (const auto& column : m_Columns)
        if (!column.Get() || column->LockState() != LockState::Unlock) return false;
    // Without columns the loop finds nothing closed, yet the case does not count as open.
    return !m_Columns.empty();
}

void LockCase::Stop()
{
    StopAllRoutines();
    m_Action = CaseAction::RestartAction;
    // A stopped routine never reaches its own last lines, so the flag is cleared here; left set,
    // it would keep OnFrame from starting another pass.
    m_IsRoutineRunning = false;
}

} // namespace Game::Gameplay::LockItems
