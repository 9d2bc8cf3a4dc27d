#pragma once
// Base of every part of a character that lives on the character's object or a child of it. The
// lifecycle operations are fixed by AgentComponentLifecycle; subclasses override the hooks only.
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Components/AgentComponentLifecycle.h"

namespace Game::Gameplay
{

class AgentComponent : public BaseBehaviour, public AgentComponentLifecycle
{
public:
    ~AgentComponent() override = 0;

protected:
    AgentComponent() = default;
};

} // namespace Game::Gameplay
