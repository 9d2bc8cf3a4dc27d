#pragma once
// An AI-driven agent as the AI sees it: its configuration, senses, memory and blackboard.
namespace Game::Gameplay
{

class Agent;
class AIConfig;
class Blackboard;
class ComponentSensors;
class FactsManager;
class TargetsManager;

class IAIEntity
{
public:
    virtual ~IAIEntity() = default;
    virtual Gameplay::AIConfig* AIConfig() const = 0;
    virtual ComponentSensors* Sensors() const = 0;
    virtual Agent* Owner() = 0;
    virtual FactsManager* Facts() const = 0;
    virtual TargetsManager* Targets() const = 0;
    virtual Gameplay::Blackboard* Blackboard() const = 0;
    /// Alerts the agent for the seconds and tells the rest of the game.
    virtual void SetAlert(float seconds) = 0;
};

} // namespace Game::Gameplay
