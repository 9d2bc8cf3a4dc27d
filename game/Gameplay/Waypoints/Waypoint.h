#pragma once
// Marked level points: the base of patrol waypoints and emote points, also read by the AI's search
// states and by go-to objectives. A patrol waypoint knows the enemies whose route includes it and may
// be claimed (locked) by one of them at a time, so that enemies sharing a route never walk to the
// same waypoint together.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Agent;
class Trigger;

class Waypoint : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Finds the trigger volume among the waypoint's children.
    void Initialize();
    /// The waypoint is only chosen when a complete path leads to it.
    bool ValidatePath() const { return validatePath; }
    void SetValidatePath(bool validate) { validatePath = validate; }
    /// Arrival distance of go-to objectives, metres.
    float CheckDistance() const { return m_CheckDistance; }
    void SetCheckDistance(float distance) { m_CheckDistance = distance; }
    Gameplay::Trigger* Trigger() const { return m_Trigger.Get(); }

    /// Level views: a sphere of this colour and radius at the waypoint.
    virtual Engine::Color GizmoColor() const { return Engine::Color::White(); }
    virtual float GizmoRadius() const { return 0.25f; }

protected:
    void OnDebugDraw() override;

private:
    bool validatePath = false;
    float m_CheckDistance = 0;
    Engine::Ref<Gameplay::Trigger> m_Trigger;
};

class PatrolWaypoint : public Waypoint
{
public:
    PatrolWaypoint() { m_Owners.reserve(8); }

    bool IsLocked() const { return m_LockOwner.Get() != nullptr; }
    Agent* LockOwner() const { return m_LockOwner.Get(); }
    /// Adds the agent unless it is an owner already.
    void RegisterOwner(Agent* agent);
    /// Removes the agent and frees the lock when it holds it.
    void UnregisterOwner(Agent* agent);
    /// Claims a free waypoint; false, changing nothing, when it is locked by anyone (the agent too).
    bool Lock(Agent* agent);
    /// Frees the lock when forced or held by the agent; whether it was freed.
    bool ReleaseLock(Agent* agent, bool force = false);
    /// No owners and no lock.
    void Clear();
    bool IsOwner(const Agent* agent) const;
    bool IsLockOwner(const Agent* agent) const { return agent && m_LockOwner.Get() == agent; }
    /// Owners that still exist, in registration order.
    std::vector<Agent*> Owners() const;

    Engine::Color GizmoColor() const override { return {1, 0, 1, 1}; }

private:
    std::vector<Engine::Ref<Agent>> m_Owners;
    Engine::Ref<Agent> m_LockOwner;
};

} // namespace Game::Gameplay
