#pragma once
// The loot-scan hint: marks the pickups nearest the player. Only what the earn-money tutorial asks of
// it is declared here.
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class HintManager : public GameplayManager
{
public:
    /// Marks up to `maxCount` of the nearest unmarked pickups for `duration` seconds (0: until taken).
    void ShowNearbyPickups(int maxCount, float duration, bool withEffect)
    {
        (void)maxCount;
        (void)duration;
        (void)withEffect;
    }
    /// Removes every mark.
    void Clean() {}
};

} // namespace Game::Gameplay
