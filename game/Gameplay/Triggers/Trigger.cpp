#include "game/Gameplay/Triggers/Trigger.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/Agents/Player.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Trigger, "Game.Gameplay.Trigger", BaseBehaviour);

namespace
{
Agent* AgentOf(Engine::Collider* other)
{
    Engine::SceneObject* o = other ? other->GetSceneObject() : nullptr;
    if (!o || !(o->CompareTag("Player") || o->CompareTag("Enemy"))) return nullptr;
    return o->GetComponent<Agent>();
}
} // namespace

void Trigger::InvokeAgentEnter(Agent* agent)
{
    if (!agent) return;
    m_AgentEnter.Invoke(agent);
    if (Player* player = dynamic_cast<Player*>(agent))
    {
        m_IsPlayerIn = true;
        m_PlayerEnter.Invoke(player);
    }
}

void Trigger::InvokeAgentExit(Agent* agent)
{
    if (!agent) return;
    m_AgentExit.Invoke(agent);
    if (Player* player = dynamic_cast<Player*>(agent))
    {
        m_IsPlayerIn = false;
        m_PlayerExit.Invoke(player);
    }
}

void Trigger::OnTriggerEnter(Engine::Collider* other) { InvokeAgentEnter(AgentOf(other)); }

void Trigger::OnTriggerExit(Engine::Collider* other) { InvokeAgentExit(AgentOf(other)); }

} // namespace Game::Gameplay
