#pragma once
// Go to a place, or along the waypoints placed under the objective, in order. A waypoint with a child
// trigger is reached by entering that trigger, one without by coming within its check distance (the
// objective's own when it has none). Without waypoints the objective's first trigger is the goal,
// else the objective's own position by distance.
#include <deque>
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay
{
class Player;
class Trigger;
class Waypoint;
} // namespace Game::Gameplay

namespace Game::Gameplay::Objectives
{

class ObjectiveGoTo : public GameplayObjective
{
public:
    ObjectiveGoTo() { m_AllWaypoints.reserve(16); }
    void Reflect(Engine::FieldVisitor& v) override;
    Engine::Vector3 GetNavigationPosition() const override;
    Engine::Transform* GetNavigationTarget() const override;

    void SetMinDistance(float distance) { m_MinDistance = distance; }
    /// The waypoint being walked to, or null.
    Waypoint* CurrentWaypoint() const { return m_Waypoint.Get(); }
    Trigger* ActiveTrigger() const { return m_ActiveTrigger.Get(); }

protected:
    void OnInitialized() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnUpdate(float dt) override;

private:
    /// Moves on to the next waypoint; false when none is left.
    bool TakeNextWaypoint();
    void Listen(Trigger* trigger);
    void StopListening();
    void OnPlayerEnter(Player* player);
    void Reached();

    float m_MinDistance = 2;
    std::vector<Engine::Ref<Waypoint>> m_AllWaypoints;
    std::deque<Engine::Ref<Waypoint>> m_Path;
    Engine::Ref<Waypoint> m_Waypoint;
    Engine::Ref<Trigger> m_ActiveTrigger;
    Engine::Ref<Trigger> m_DefaultTrigger;
    bool m_IsListening = false;
};

} // namespace Game::Gameplay::Objectives
