#pragma once
// A gadget lying in the level; the player announces it when taking it, and the gadget component adds
// the gadget to the loadout.
#include <string>

#include "game/Gameplay/Pickups/Pickup.h"

namespace Game::Gameplay
{

class PickupGadget : public Pickup
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// The gadget's settings identifier.
    const std::string& GadgetID() const { return m_GadgetID; }
    void SetGadgetID(std::string id) { m_GadgetID = std::move(id); }

private:
    std::string m_GadgetID;
};

} // namespace Game::Gameplay
