/*
 * Sets the owner before OnInitialize and clears it after OnDeinitialize, so both hooks can use it.
 */
#include "game/Components/SimpleAgentComponent.h"

#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

void SimpleAgentComponent::Initialize(Agent* agent)
{
    m_Owner.Reset(agent);
    OnInitialize(agent);
}

void SimpleAgentComponent::Deinitialize(Agent* agent)
{
    OnDeinitialize(agent);
    m_Owner.Reset();
}

} // namespace Game::Gameplay
