/*
 * Keeps track of which columns of a lock are open and decides from that whether the whole lock
 * counts as opened.
 */
#include "game/Gameplay/LockItems/LockTypes.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay::LockItems
{

NJ_REGISTER_TYPE(RiderDimensionSettings, "Game.Gameplay.LockItems.RiderDimensionSettings");
NJ_REGISTER_TYPE(LockCaseSettings, "Game.Gameplay.LockItems.LockCaseSettings");

void LockCaseCurrentState::Initialize(bool canSaveState)
{
    CanSaveState = canSaveState;
    UnlockedColumnIDs.clear();
    UnlockedColumnIDs.reserve(MAX_COLUMNS);
}

void LockCaseCurrentState::AddUnlockedColumn(int id)
{
    // An ID is stored once, however often its column reports itself open.
    if (!IsColumnUnlocked(id)) UnlockedColumnIDs.push_back(id);
    IsAnyUnlockedColumns = true;
}

// CanSaveState is left alone, so a reset lock still follows the same saving rule.
void LockCaseCurrentState::Reset()
{
    LockpickBehaviour = {};
    UnlockedColumnIDs.clear();
    IsAnyUnlockedColumns = false;
    m_FilledColumnIDs.clear();
}

bool LockCaseCurrentState::IsColumnUnlocked(int id) const
{
    return std::find(UnlockedColumnIDs.begin(), UnlockedColumnIDs.end(), id) != UnlockedColumnIDs.end();
}

bool LockCaseCurrentState::IsOpened() const
{
    // all_of is true for an empty list, so without this check a lock that never had a game would
    // count as opened. With slots 0, 2 and 3 filled, open columns 0 and 2 give false; adding 3
    // gives true.
    if (!CanSaveState || m_FilledColumnIDs.empty()) return false;
    return std::all_of(m_FilledColumnIDs.begin(), m_FilledColumnIDs.end(),
                       [this](int id) { return IsColumnUnlocked(id); });
}

} // namespace Game::Gameplay::LockItems
