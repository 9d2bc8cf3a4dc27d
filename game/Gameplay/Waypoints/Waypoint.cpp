#include "game/Gameplay/Waypoints/Waypoint.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Misc/GizmoUtils.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Waypoint, "Game.Gameplay.Waypoint", BaseBehaviour);
NJ_REGISTER_TYPE(PatrolWaypoint, "Game.Gameplay.PatrolWaypoint", Waypoint);

// ---- Waypoint ----

void Waypoint::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, validatePath);
    NJ_FIELD(v, m_CheckDistance);
}

void Waypoint::Initialize() { m_Trigger.Reset(GetComponentInChildren<Gameplay::Trigger>(true)); }

void Waypoint::OnDebugDraw()
{
    GizmoUtils::SetColor(GizmoColor());
    GizmoUtils::DrawSphere(Position(), GizmoRadius());
}

// ---- PatrolWaypoint ----

void PatrolWaypoint::RegisterOwner(Agent* agent)
{
    if (!agent || IsOwner(agent)) return;
    m_Owners.emplace_back(agent);
}

void PatrolWaypoint::UnregisterOwner(Agent* agent)
{
    auto it = std::find_if(m_Owners.begin(), m_Owners.end(),
                           [agent](const Engine::Ref<Agent>& owner) { return owner.Get() == agent; });
    if (it != m_Owners.end()) m_Owners.erase(it);
    if (IsLockOwner(agent)) m_LockOwner.Reset(nullptr);
}

bool PatrolWaypoint::Lock(Agent* agent)
{
    if (IsLocked()) return false;
    m_LockOwner.Reset(agent);
    return true;
}

bool PatrolWaypoint::ReleaseLock(Agent* agent, bool force)
{
    if (!force && !IsLockOwner(agent)) return false;
    m_LockOwner.Reset(nullptr);
    return true;
}

void PatrolWaypoint::Clear()
{
    m_Owners.clear();
    m_LockOwner.Reset(nullptr);
}

bool PatrolWaypoint::IsOwner(const Agent* agent) const
{
    if (!agent) return false;
    for (const Engine::Ref<Agent>& owner : m_Owners)
        if (owner.Get() == agent) return true;
    return false;
}

std::vector<Agent*> PatrolWaypoint::Owners() const
{
    std::vector<Agent*> owners;
    for (const Engine::Ref<Agent>& owner : m_Owners)
        if (Agent* a = owner.Get()) owners.push_back(a);
    return owners;
}

} // namespace Game::Gameplay
