#pragma once
// The character parts that carry usable items: consumables and gadgets share one base. Declared here so
// that agents can find them; their behaviour comes with the items.
#include "game/Components/AgentComponent.h"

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
};

class ComponentGadgets : public ComponentActivableItemsBase
{
};

} // namespace Game::Gameplay
