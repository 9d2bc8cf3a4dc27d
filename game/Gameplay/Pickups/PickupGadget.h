#pragma once
// A gadget lying in the level; taking it announces the gadget to the HUD.
#include "game/Gameplay/Pickups/Pickup.h"

namespace Game::Gameplay
{

class PickupGadget : public Pickup
{
};

} // namespace Game::Gameplay
