#pragma once
// The character parts that carry usable items: consumables and gadgets share one base. Declared here so
// that agents can find them; their behaviour comes with the items.
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Items/IActivableItem.h"

namespace Game::Gameplay
{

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
