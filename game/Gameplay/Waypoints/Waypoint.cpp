/*
 * Keeps the list of agents that a patrol waypoint belongs to, through references that turn empty
 * when an agent is gone, and reflects the arrival distance of the base waypoint.
 */
#include "game/Gameplay/Waypoints/Waypoint.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Waypoint, "Game.Gameplay.Waypoint", BaseBehaviour);
NJ_REGISTER_TYPE(PatrolWaypoint, "Game.Gameplay.PatrolWaypoint", Waypoint);

void Waypoint::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_CheckDistance);
}

void PatrolWaypoint::RegisterOwner(Agent* agent)
{
    if (!agent) return;
    for (const Engine::Ref<Agent>& owner : m_Owners)
        if (owner.Get() == agent) return;
    m_Owners.emplace_back(agent);
}

void PatrolWaypoint::UnregisterOwner(Agent* agent)
{
    auto it = std::find_if(m_Owners.begin(), m_Owners.end(),
                           [agent](const Engine::Ref<Agent>& owner) { return owner.Get() == agent; });
    // Erasing one entry is enough, since RegisterOwner admits an agent only once.
    if (it != m_Owners.end()) m_Owners.erase(it);
}

std::vector<Agent*> PatrolWaypoint::Owners() const
{
    std::vector<Agent*> owners;
    // Entries of destroyed agents stay in the list and are only skipped here, so the result can be
    // shorter than m_Owners.
    for (const Engine::Ref<Agent>& owner : m_Owners)
        if (Agent* a = owner.Get()) owners.push_back(a);
    return owners;
}

} // namespace Game::Gameplay
