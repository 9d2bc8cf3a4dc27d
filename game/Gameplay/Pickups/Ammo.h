#pragma once
// Ammunition lying in the level; its record is ammunition settings, and the player loads it into the
// weapons when taking it.
#include "game/Gameplay/Pickups/Pickup.h"

namespace Game::Gameplay
{

class Ammo : public Pickup
{
};

} // namespace Game::Gameplay
