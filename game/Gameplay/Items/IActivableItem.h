#pragma once
// An item of the player's loadout that is used from the HUD's panels (a consumable or a gadget), and
// what one use gave.
namespace Game::Settings
{
class IEquipmentItem;
}

namespace Game::User::Equipment
{
class Slot;
}

namespace Game::Gameplay
{

/// What one use of a loadout item came to.
enum class EItemActivationResult : int
{
    Activated = 0,
    ToggleOn = 1,
    ToggleOff = 2,
    Failed = 3
};

/// A loadout item the player uses from the HUD: a consumable or a gadget.
class IActivableItem
{
public:
    virtual ~IActivableItem() = default;
    virtual const Game::Settings::IEquipmentItem* Settings() const = 0;
    /// The full cooldown, in seconds.
    virtual float MaxReuseTime() const = 0;
    /// The cooldown left, in seconds.
    virtual float ReuseTime() const = 0;
    virtual void SetReuseTime(float seconds) = 0;
    /// Units the player holds for the mission.
    virtual int Amount() const = 0;
    virtual void SetAmount(int amount) = 0;
    virtual Game::User::Equipment::Slot* Slot() const = 0;
    virtual EItemActivationResult Activate() = 0;
};

} // namespace Game::Gameplay
