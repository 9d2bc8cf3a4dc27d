#pragma once
// A source of attribute contributions: boosters, tools, gadgets, gear, the mission loadout, the
// vending-machine boost and the player's crouch and stamina components.
#include <vector>

#include "game/RPG/AttributeData.h"
#include "game/Settings/SettingsAssets.h"

namespace Game::RPG
{

class IAttributeModifier
{
public:
    virtual ~IAttributeModifier() = default;
    /// The picture shown for this source (boost panels, item screens).
    virtual const Settings::SpriteRef& Icon() const = 0;
    /// Appends this source's records; the records must stay alive while they are registered.
    virtual void GetModifiers(std::vector<AttributeData*>& modifiers) = 0;
};

} // namespace Game::RPG
