#pragma once
// An item of the player's loadout that is used from the HUD's panels (a consumable or a gadget), and
// what one use gave.
namespace Game::Gameplay
{

enum class EItemActivationResult : int
{
    Activated = 0,
    ToggleOn = 1,
    ToggleOff = 2,
    Failed = 3
};

class IActivableItem
{
public:
    virtual ~IActivableItem() = default;
};

} // namespace Game::Gameplay
