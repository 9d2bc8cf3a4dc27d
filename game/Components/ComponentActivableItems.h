#pragma once
// The character parts that carry usable items: consumables and gadgets share one base. Declared here so
// that agents can find them; their behaviour comes with the items.
#include "game/Components/AgentComponent.h"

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
    virtual const Settings::IEquipmentItem* Settings() const = 0;
    /// The full cooldown, in seconds.
    virtual float MaxReuseTime() const = 0;
    /// The cooldown left, in seconds.
    virtual float ReuseTime() const = 0;
    virtual void SetReuseTime(float seconds) = 0;
    /// Units the player holds for the mission.
    virtual int Amount() const = 0;
    virtual void SetAmount(int amount) = 0;
    virtual User::Equipment::Slot* Slot() const = 0;
    virtual EItemActivationResult Activate() = 0;
};

class ComponentActivableItemsBase : public AgentComponent
{
public:
    ~ComponentActivableItemsBase() override = 0;

protected:
    ComponentActivableItemsBase() = default;
};

class ComponentConsumables : public ComponentActivableItemsBase
{
public:
    /// Using items comes with the activable items' work; until then every use fails.
    EItemActivationResult Use(IActivableItem* item)
    {
        (void)item;
        return EItemActivationResult::Failed;
    }
};

class ComponentGadgets : public ComponentActivableItemsBase
{
public:
    /// Using items comes with the activable items' work; until then every use fails.
    EItemActivationResult Use(IActivableItem* item)
    {
        (void)item;
        return EItemActivationResult::Failed;
    }
};

} // namespace Game::Gameplay
