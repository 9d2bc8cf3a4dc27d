/*
 * Keeps the state of one column and passes each change on to its riders. Initialize collects
 * riders and zones from the child objects; for a game, Configure loads the move patterns and
 * InitializeRiders then hands them out. The state methods set the state before they call the
 * riders, and the handler given to Initialize hears only of openings.
 */
#include "game/Gameplay/LockItems/LockColumn.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/LockItems/LockZone.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay::LockItems
{

NJ_REGISTER_TYPE(LockColumn, "Game.Gameplay.LockItems.LockColumn", BaseBehaviour);

LockColumn::LockColumn()
{
    m_MovePatternSettings.reserve(2);
    m_RiderMoveControllers.reserve(2);
    m_Zones.reserve(2);
}

void LockColumn::Initialize(int16_t index, Engine::Vector3 localPosition, UnlockHandler onUnlock,
                            EasierLockpickSource easierLockpick)
{
    m_ID = index;
    GetSceneObject()->GetTransform().SetLocalPosition(localPosition);
    m_OnUnlock = std::move(onUnlock);
    m_GetEasierLockpickMod = std::move(easierLockpick);
    // Emptied first, so a repeated call doesn't list the same riders twice.
    m_RiderMoveControllers.clear();
    for (RiderMoveController* rider : GetSceneObject()->GetComponentsInChildren<RiderMoveController>(true))
        m_RiderMoveControllers.emplace_back(rider);
    m_Zones.clear();
    m_StartZone.Reset();
    for (LockZone* zone : GetSceneObject()->GetComponentsInChildren<LockZone>(true))
    {
        // A zone whose Awake has not run yet has no box, and ActivateZones would silently skip it.
        zone->FindParts();
        m_Zones.emplace_back(zone);
        // With several start zones among the children, the last one found is kept.
        if (dynamic_cast<LockItems::StartZone*>(zone)) m_StartZone.Reset(zone);
    }
}

// Null settings leave the column without patterns, and an ID that finds no pattern is skipped.
void LockColumn::Configure(Settings::ColumnSettings* settings)
{
    m_MovePatternSettings.clear();
    if (settings)
        for (const std::string& id : settings->MovePatternIDs())
            if (auto* pattern = Settings::SettingsManager::GetSettings<Settings::MovePatternSettings>(id))
                m_MovePatternSettings.emplace_back(pattern);
    // Brings back zones that SetOnInitializeAsUnlockPosition switched off. That call must
    // therefore follow Configure, which would otherwise undo both its zones and its state.
    ActivateZones();
    Deactivate();
}

void LockColumn::InitializeRiders()
{
    for (const auto& ref : m_RiderMoveControllers)
    {
        RiderMoveController* rider = ref.Get();
        if (!rider) continue;
        rider->GetSceneObject()->SetParent(GetSceneObject(), false);
        // Patterns are matched by rider type, not by position in the list. A rider without a match
        // isn't initialized here, and with two matches the later pattern is applied last.
        for (const auto& pattern : m_MovePatternSettings)
            if (pattern.Get() && pattern->m_LockRiderType == rider->LockRiderType())
                rider->Initialize(m_ID, pattern.Get(), m_GetEasierLockpickMod);
    }
}

void LockColumn::SetStartPositions()
{
    for (const auto& rider : m_RiderMoveControllers)
        if (rider.Get()) rider->SetStartPosition();
}

void LockColumn::ActivateZones()
{
    for (const auto& zone : m_Zones)
        if (zone.Get()) zone->Active();
}

void LockColumn::DeactivateZones()
{
    for (const auto& zone : m_Zones)
        if (zone.Get()) zone->Deactive();
}

void LockColumn::Activate()
{
    // A column that starts open only settles into Unlock: its riders stay in the open position and
    // the handler, already called, isn't called again. A second Activate would make it Active.
    if (m_LockState == LockState::StartAsUnlock)
    {
        m_LockState = LockState::Unlock;
        return;
    }
    m_LockState = LockState::Active;
    for (const auto& rider : m_RiderMoveControllers)
        if (rider.Get()) rider->Activate();
}

void LockColumn::Unlock()
{
    m_LockState = LockState::Unlock;
    for (const auto& rider : m_RiderMoveControllers)
        if (rider.Get()) rider->Unlock();
    // Called last, so the handler already sees the state Unlock.
    if (m_OnUnlock) m_OnUnlock(this);
}

void LockColumn::Lock()
{
    m_LockState = LockState::Lock;
    for (const auto& rider : m_RiderMoveControllers)
        if (rider.Get()) rider->Lock();
}

void LockColumn::Deactivate()
{
    m_LockState = LockState::Deactive;
    for (const auto& rider : m_RiderMoveControllers)
        if (rider.Get())
        {
            rider->Deactivate();
            rider->Restart();
        }
}

void LockColumn::SetOnInitializeAsUnlockPosition()
{
    m_LockState = LockState::StartAsUnlock;
    DeactivateZones();
    for (const auto& rider : m_RiderMoveControllers)
        if (rider.Get()) rider->SetToUnlockPosition();
    if (m_OnUnlock) m_OnUnlock(this);
}

// Unlike Deactivate, this doesn't restart the riders but leaves the clean-up to their own
// ResetOnCompleted. Zones stay as they are.
void LockColumn::ResetOnCompleted()
{
    m_LockState = LockState::Deactive;
    for (const auto& rider : m_RiderMoveControllers)
        if (rider.Get()) rider->ResetOnCompleted();
}

} // namespace Game::Gameplay::LockItems
