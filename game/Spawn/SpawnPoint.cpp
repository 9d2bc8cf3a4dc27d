/*
 * Registers the base spawn points and their group, and lists the fields they expose to reflection.
 * Using a point runs its kind's own hook first, then deactivates the group's object when a group
 * is set.
 */
#include "game/Spawn/SpawnPoint.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Spawn/SpawnZone.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SpawnPointGroup, "Game.Gameplay.SpawnPointGroup", BaseBehaviour);
NJ_REGISTER_TYPE(SpawnPoint, "Game.Gameplay.SpawnPoint", BaseBehaviour);
NJ_REGISTER_TYPE(AgentSpawnPoint, "Game.Gameplay.AgentSpawnPoint", SpawnPoint);

SpawnPoint::~SpawnPoint() = default;
AgentSpawnPoint::~AgentSpawnPoint() = default;

void SpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_HasEffect);
    NJ_FIELD(v, m_SpawnEffect);
    NJ_FIELD(v, m_DespawnEffect);
    NJ_FIELD(v, m_DontDrawGizmo);
    NJ_FIELD(v, m_Group);
}

void SpawnPoint::Use()
{
    OnUse();
    if (SpawnPointGroup* group = m_Group.Get()) group->Use();
}

void AgentSpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    SpawnPoint::Reflect(v);
    // The respawn time and the claiming zone are left out, being state set while the level runs.
    NJ_FIELD(v, m_AgentID);
}

void AgentSpawnPoint::SetSpawnZone(Gameplay::SpawnZone* zone) { m_SpawnZone.Reset(zone); }

} // namespace Game::Gameplay
