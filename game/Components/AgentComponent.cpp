#include "game/Components/AgentComponent.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AgentComponent, "Game.Gameplay.AgentComponent", BaseBehaviour);

AgentComponent::~AgentComponent() = default;

void AgentComponent::Initialize(Agent* agent)
{
    m_Owner.Reset(agent);
    OnInitialize(agent);
}

void AgentComponent::Deinitialize(Agent* agent)
{
    OnDeinitialize(agent);
    m_Owner.Reset();
}

} // namespace Game::Gameplay
