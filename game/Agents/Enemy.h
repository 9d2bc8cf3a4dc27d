#pragma once
// An AI-driven enemy agent. It owns its short-term memory (the blackboard) and finds its senses among
// its components when it initialises.
#include <memory>

#include "engine/core/Object.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class Blackboard;
class ComponentSensors;

class Enemy : public Agent
{
public:
    Enemy();
    ~Enemy() override;

    Gameplay::Blackboard* Blackboard() const { return m_Blackboard.get(); }
    /// The senses on the enemy's own object; null before initialisation or without them.
    ComponentSensors* Sensors() const { return m_Sensors.Get(); }

    /// Whether the enemy's AI has a state to be afraid, charmed or dizzy in; the blackboard ignores
    /// timers it has none for. None until the enemy has a state machine.
    virtual bool CanFear() const { return false; }
    virtual bool CanCharm() const { return false; }
    virtual bool CanDizzy() const { return false; }

protected:
    void OnInitialize() override;

private:
    std::unique_ptr<Gameplay::Blackboard> m_Blackboard;
    Engine::Ref<ComponentSensors> m_Sensors;
};

} // namespace Game::Gameplay
