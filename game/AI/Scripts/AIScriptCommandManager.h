#pragma once
// Runs a scripted character's script: at every spawn it copies its spawn point's steps and runs them one
// after another, each until its command says it is finished. A step of a kind no command handles ends
// the script.
#include <memory>
#include <vector>

#include "game/AI/Scripts/AIScriptCommand.h"
#include "game/Components/AgentComponent.h"

namespace Game::Gameplay
{

class AIScriptCommandManager : public AgentComponent
{
public:
    bool IsRunning() const { return m_CurrentCommand != nullptr; }
    AIScriptCommand* CurrentCommand() const { return m_CurrentCommand; }
    const std::vector<std::unique_ptr<AIScriptCommand>>& AvailableCommands() const
    {
        return m_AvailableCommands;
    }
    /// Starts the first command of the step's kind with it; null (the script stops) when none handles it.
    AIScriptCommand* ActivateCommand(const AIScriptCommandData* data);

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    void OnUpdate(float frameTime) override;

private:
    void StartNext();

    AIScriptCommand* m_CurrentCommand = nullptr;
    std::vector<std::unique_ptr<AIScriptCommand>> m_AvailableCommands;
    // The steps not yet started, the next one first.
    std::vector<AIScriptCommandData> m_CommandData;
    size_t m_NextCommand = 0;
};

} // namespace Game::Gameplay
