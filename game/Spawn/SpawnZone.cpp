#include "game/Spawn/SpawnZone.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Spawn/SpawnPoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SpawnZone, "Game.Gameplay.SpawnZone", BaseBehaviour);

void SpawnZone::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_IsManual);
}

void SpawnZone::Initialize(SpawnManager* manager)
{
    m_SpawnManager.Reset(manager);
    m_SpawnPoints.clear();
    for (AgentSpawnPoint* point : GetSceneObject()->GetComponentsInChildren<AgentSpawnPoint>(false))
    {
        m_SpawnPoints.emplace_back(point);
        point->SetSpawnZone(this);
    }
}

std::vector<AgentSpawnPoint*> SpawnZone::SpawnPoints() const
{
    std::vector<AgentSpawnPoint*> points;
    for (const Engine::Ref<AgentSpawnPoint>& p : m_SpawnPoints)
        if (AgentSpawnPoint* point = p.Get()) points.push_back(point);
    return points;
}

} // namespace Game::Gameplay
