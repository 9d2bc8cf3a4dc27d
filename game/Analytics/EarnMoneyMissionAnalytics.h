#pragma once
// Mission progress as the loot value the player carries against the mission's minimum.
#include "game/Analytics/MissionAnalytics.h"

namespace Assets::Scripts::Analytics
{

class EarnMoneyMissionAnalytics : public ::Game::MissionAnalytics
{
public:
    /// A change of the earn-money objective with the player's loot value; nothing when the value or
    /// the director's minimum is 0 or less.
    void OnLootChanged(int lootValue);
};

} // namespace Assets::Scripts::Analytics
