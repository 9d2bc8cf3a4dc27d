#pragma once
// A scripted non-player character: moved by the commands of its spawn point's script instead of the
// enemy AI.
#include "engine/core/Object.h"
#include "game/AI/Scripts/AIScriptCommandData.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class AIScriptCommandManager;

class NPC : public Agent
{
public:
    AIScriptCommandManager* CommandManager() const { return m_CommandManager.Get(); }

protected:
    void OnInitialized() override;
    /// Warps onto the mesh at the point, activates the object and faces the point's horizontal forward;
    /// the script starts through the command manager's own spawn hook.
    void OnSpawn(AgentSpawnPoint* point) override;

private:
    Engine::Ref<AIScriptCommandManager> m_CommandManager;
};

} // namespace Game::Gameplay
