#include "game/AI/StateMachines/AIStateMachine.h"

#include "engine/core/TypeRegistry.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AIStateMachine, "Game.Gameplay.AIStateMachine", AgentComponent);

AIStateMachine::~AIStateMachine() = default;

void AIStateMachine::OnInitialize(Agent* agent)
{
    AgentComponent::OnInitialize(agent);
    m_AIEntity = dynamic_cast<IAIEntity*>(agent);
}

} // namespace Game::Gameplay
