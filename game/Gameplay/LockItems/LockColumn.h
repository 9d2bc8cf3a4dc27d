/*
 * Declares the column that links the case, the riders and the zones. The owner calls Initialize
 * once the child objects exist, then Configure before InitializeRiders, because the riders get
 * their patterns from the list Configure fills. Openings travel back to the owner through the
 * UnlockHandler.
 */
#pragma once
// One slot of the lock case: its riders and its two zones, configured from a column setting at the
// start of each game, switched on by the case, opened by the pick.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Gameplay/LockItems/RiderMoveController.h"

namespace Game::Gameplay::LockItems
{

class LockZone;

class LockColumn : public BaseBehaviour
{
public:
    using UnlockHandler = std::function<void(LockColumn*)>;

    LockColumn();

    void Initialize(int16_t index, Engine::Vector3 localPosition, UnlockHandler onUnlock,
                    EasierLockpickSource easierLockpick);
    void Configure(Settings::ColumnSettings* settings);
    void InitializeRiders();
    void SetStartPositions();
    void ActivateZones();
    void DeactivateZones();
    void Activate();
    void Unlock();
    void Lock();
    void Deactivate();
    void SetOnInitializeAsUnlockPosition();
    void ResetOnCompleted();

    LockItems::LockState LockState() const { return m_LockState; }
    int16_t ID() const { return m_ID; }
    bool IsLast() const { return m_IsLast; }
    void SetIsLast(bool v) { m_IsLast = v; }
    bool IsFirst() const { return m_IsFirst; }
    void SetIsFirst(bool v) { m_IsFirst = v; }
    // Null when no start zone was found among the children.
    LockZone* StartZone() const { return m_StartZone.Get(); }
    const std::vector<Engine::Ref<RiderMoveController>>& Riders() const { return m_RiderMoveControllers; }
    const std::vector<Engine::Ref<LockZone>>& Zones() const { return m_Zones; }

private:
    // Refilled by each Configure, so it holds the patterns of the latest setting only.
    std::vector<Engine::Ref<Settings::MovePatternSettings>> m_MovePatternSettings;
    std::vector<Engine::Ref<RiderMoveController>> m_RiderMoveControllers;
    std::vector<Engine::Ref<LockZone>> m_Zones;
    // Not called by the column itself, only handed on to each rider with its pattern.
    EasierLockpickSource m_GetEasierLockpickMod;
    LockItems::LockState m_LockState = LockState::Deactive;
    int16_t m_ID = 0;
    // May be empty; it is checked before each call.
    UnlockHandler m_OnUnlock;
    // Set from outside and not used by the column's own logic; UnlockZone::IsLast passes this one
    // on.
    bool m_IsLast = false;
    bool m_IsFirst = false;
    // Also listed in m_Zones, so it is switched on and off with the others.
    Engine::Ref<LockZone> m_StartZone;
};

} // namespace Game::Gameplay::LockItems
