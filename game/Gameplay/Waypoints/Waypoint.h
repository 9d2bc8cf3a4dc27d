#pragma once
// Marked level points: the base of patrol waypoints and emote points, also read by the AI's search
// states and by go-to objectives. A patrol waypoint knows the enemies whose route includes it.
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Agent;

class Waypoint : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// Arrival distance of go-to objectives; 0 or less leaves the objective's own.
    float CheckDistance() const { return m_CheckDistance; }
    void SetCheckDistance(float distance) { m_CheckDistance = distance; }

private:
    float m_CheckDistance = 0;
};

class PatrolWaypoint : public Waypoint
{
public:
    PatrolWaypoint() { m_Owners.reserve(8); }

    /// Adds the agent unless it is an owner already.
    void RegisterOwner(Agent* agent);
    void UnregisterOwner(Agent* agent);
    /// Owners that still exist, in registration order.
    std::vector<Agent*> Owners() const;

private:
    std::vector<Engine::Ref<Agent>> m_Owners;
};

} // namespace Game::Gameplay
