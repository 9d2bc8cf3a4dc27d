/*
 * Keeps Owner valid throughout both hooks: it is set before OnInitialize runs and cleared only
 * once OnDeinitialize has returned.
 */
#include "game/Components/AgentComponentLifecycle.h"

#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

void AgentComponentLifecycle::Initialize(Agent* agent)
{
    m_Owner.Reset(agent);
    OnInitialize(agent);
}

void AgentComponentLifecycle::Deinitialize(Agent* agent)
{
    OnDeinitialize(agent);
    m_Owner.Reset();
}

} // namespace Game::Gameplay
