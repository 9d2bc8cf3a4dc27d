/*
 * Turns a spawn point's steps into running commands. Initialisation builds one command object per
 * kind and binds each to the character; a spawn rewinds the list, refills it and starts the first
 * step. From then on a frame either updates the current command or, once that has set IsFinished,
 * deactivates it and starts the next. A null current command means that no script is running.
 */
#include "game/AI/Scripts/AIScriptCommandManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AIScriptCommandManager, "Game.Gameplay.AIScriptCommandManager", AgentComponent);

void AIScriptCommandManager::OnInitialize(Agent* agent)
{
    AgentComponent::OnInitialize(agent);
    m_AvailableCommands.clear();
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandIdle>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandWalkTo>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandDead>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandDespawn>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandInteract>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandRotateTo>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandWait>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandActivateObject>());
    m_AvailableCommands.push_back(std::make_unique<AIScriptCommandDeactivateObject>());
    for (const std::unique_ptr<AIScriptCommand>& command : m_AvailableCommands)
        command->Initialize(agent);
    m_CommandData.reserve(16);
}

// An agent without a spawn point, or with one that is no NPCSpawnPoint, ends up with an empty
// list, so StartNext leaves it with no command.
void AIScriptCommandManager::OnSpawn(Agent* agent)
{
    AgentComponent::OnSpawn(agent);
    m_CommandData.clear();
    m_NextCommand = 0;
    m_CurrentCommand = nullptr;
    if (const auto* point = dynamic_cast<const NPCSpawnPoint*>(agent ? agent->SpawnPoint() : nullptr))
        m_CommandData = point->Commands();
    StartNext();
}

void AIScriptCommandManager::OnUpdate(float frameTime)
{
    AgentComponent::OnUpdate(frameTime);
    AIScriptCommand* command = m_CurrentCommand;
    if (!command) return;
    // The flag is read before the update, so a command that finishes in this frame is deactivated
    // in the next one, and its successor starts in that same later frame.
    if (!command->IsFinished)
    {
        command->OnUpdate(frameTime);
        return;
    }
    command->Deactivate();
    StartNext();
}

void AIScriptCommandManager::StartNext()
{
    if (m_NextCommand >= m_CommandData.size())
    {
        m_CurrentCommand = nullptr;
        return;
    }
    // A copy: the despawn step may respawn the character and refill the list.
    const AIScriptCommandData data = m_CommandData[m_NextCommand++];
    m_CurrentCommand = ActivateCommand(&data);
}

AIScriptCommand* AIScriptCommandManager::ActivateCommand(const AIScriptCommandData* data)
{
    if (!data) return nullptr;
    // Steps of one kind share one command object, so whatever it keeps between steps must be set
    // again on activation.
    for (const std::unique_ptr<AIScriptCommand>& command : m_AvailableCommands)
        if (command->Type() == data->Type)
        {
            command->Activate(*data);
            return command.get();
        }
    return nullptr;
}

} // namespace Game::Gameplay
