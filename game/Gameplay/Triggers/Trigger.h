#pragma once
// A trigger volume of a level that notices agents: a collider tagged "Player" or "Enemy" whose object
// carries an agent raises AgentEnter and AgentExit; the player's also PlayerEnter and PlayerExit.
// Interactive objects, cameras and zones subscribe to these events.
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Agent;
class Player;

class Trigger : public BaseBehaviour
{
public:
    bool IsPlayerIn() const { return m_IsPlayerIn; }

    Engine::UI::UIEvent<Agent*>& AgentEnter() { return m_AgentEnter; }
    Engine::UI::UIEvent<Agent*>& AgentExit() { return m_AgentExit; }
    Engine::UI::UIEvent<Player*>& PlayerEnter() { return m_PlayerEnter; }
    Engine::UI::UIEvent<Player*>& PlayerExit() { return m_PlayerExit; }

    /// The volume rules for an agent that came in or went out.
    void InvokeAgentEnter(Agent* agent);
    void InvokeAgentExit(Agent* agent);

    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

private:
    bool m_IsPlayerIn = false;
    Engine::UI::UIEvent<Agent*> m_AgentEnter;
    Engine::UI::UIEvent<Agent*> m_AgentExit;
    Engine::UI::UIEvent<Player*> m_PlayerEnter;
    Engine::UI::UIEvent<Player*> m_PlayerExit;
};

} // namespace Game::Gameplay
