/*
 * Looks up the NPC's script command manager once initialisation is over and, on spawning, places
 * the character on the navigation mesh at its spawn point.
 */
#include "game/Agents/NPC.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/AI/Scripts/AIScriptCommandManager.h"
#include "game/Extensions/VectorExtensions.h"
#include "game/Spawn/SpawnPoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(NPC, "Game.Gameplay.NPC", Agent);
NJ_REGISTER_TYPE(AIScriptCommandData, "Game.Gameplay.AIScriptData");
NJ_REGISTER_TYPE(AIScriptDataList, "Game.Gameplay.AIScriptDataList");

void NPC::OnInitialized()
{
    Agent::OnInitialized();
    m_CommandManager.Reset(GetComponent<AIScriptCommandManager>());
}

void NPC::OnSpawn(AgentSpawnPoint* point)
{
    Agent::OnSpawn(point);
    // Without a point the NPC is neither moved nor activated here.
    if (!point) return;
    if (Engine::NavMeshAgent* nav = NavMeshAgent()) nav->Warp(point->Position());
    SetActive(true);
    const Engine::Vector3 flat = VectorExtensions::ToXZ(point->Forward());
    // A point facing straight up or down has no horizontal direction, so the old facing stays.
    if (flat.SqrMagnitude() > 0) GetTransform().SetForward(flat);
}

} // namespace Game::Gameplay
