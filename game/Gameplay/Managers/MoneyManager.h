#pragma once
// The mission's money effects: coins flying from taken loot. Silent until the effects come.
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class Pickup;

class MoneyManager : public GameplayManager
{
public:
    /// Plays the money effect for a taken loot pickup.
    void PlaceMoneyFor(Pickup* pickup) { (void)pickup; }
};

} // namespace Game::Gameplay
