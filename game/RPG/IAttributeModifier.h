#pragma once
// A source of attribute contributions: boosters, tools, gadgets, gear, the mission loadout, the
// vending-machine boost and the player's crouch and stamina components.
#include <vector>

#include "game/RPG/AttributeData.h"

namespace Game::RPG
{

class IAttributeModifier
{
public:
    virtual ~IAttributeModifier() = default;
    /// Appends this source's records; the records must stay alive while they are registered.
    virtual void GetModifiers(std::vector<AttributeData*>& modifiers) = 0;
};

} // namespace Game::RPG
