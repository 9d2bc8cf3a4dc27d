#pragma once
// A gadget put down at the owner's feet (mines and the like): the player cannot place it while airborne.
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

class PlaceableGadget : public Gadget<Game::Settings::PlaceableGadgetSettings>
{
protected:
    /// The base answer and, for the player, his controller's grounded test; other owners always place.
    bool OnCanSpawn(Engine::Vector3 position, Engine::Quaternion rotation) override;
};

} // namespace Game::Gameplay
