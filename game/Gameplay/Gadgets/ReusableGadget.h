#pragma once
// A gadget kind that takes any record and adds nothing to the base: switched on and off, or spawned
// at the owner, again and again from the pool.
#include "game/Gameplay/Gadgets/GadgetBase.h"

namespace Game::Gameplay
{

class ReusableGadget : public GadgetBase
{
};

} // namespace Game::Gameplay
