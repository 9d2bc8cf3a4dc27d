#pragma once
// A thrown gadget: a physics object that the gadgets component spawns at the player's camera and
// throws forward. Its explosion comes with the gadget kinds.
#include "engine/core/Math.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

class GrenadeGadget : public Gadget<Game::Settings::ThrowableGadgetSettings>
{
public:
    /// Called right after a successful spawn: the body turns dynamic (continuous collision, gravity)
    /// and gains a speed of `power` along the direction (none for a direction of length 1e-5 or less).
    void ApplyForce(Engine::Vector3 direction, float power);
};

} // namespace Game::Gameplay
