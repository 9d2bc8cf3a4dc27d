/*
 * Leads the player along a queue of waypoints, with one goal current at a time. Activation copies
 * the waypoints found at initialization into m_Path, and TakeNextWaypoint moves the front one into
 * m_Waypoint. While m_IsListening is set, the goal is reached through the trigger's PlayerEnter
 * event; otherwise OnUpdate measures the distance. Both ways lead to Reached, which takes the next
 * waypoint or completes the objective.
 */
#include "game/Gameplay/Objectives/ObjectiveGoTo.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Gameplay/Waypoints/Waypoint.h"

namespace Game::Gameplay::Objectives
{

NJ_REGISTER_TYPE(ObjectiveGoTo, "Game.Gameplay.Objectives.ObjectiveGoTo", GameplayObjective);

void ObjectiveGoTo::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_MinDistance);
}

void ObjectiveGoTo::OnInitialized()
{
    GameplayObjective::OnInitialized();
    m_AllWaypoints.clear();
    for (Waypoint* waypoint : GetSceneObject()->GetComponentsInChildren<Waypoint>(false))
        m_AllWaypoints.emplace_back(waypoint);
    // A trigger is looked for here only when there are no waypoints, since otherwise the one found
    // could belong to a waypoint.
    m_DefaultTrigger.Reset(m_AllWaypoints.empty() ? GetSceneObject()->GetComponentInChildren<Trigger>(true)
                                                  : nullptr);
}

void ObjectiveGoTo::OnActivated()
{
    GameplayObjective::OnActivated();
    m_ActiveTrigger = m_DefaultTrigger;
    m_Path.clear();
    // m_Path is used up along the way, while m_AllWaypoints stays whole for another activation.
    // Waypoints that no longer exist are left out.
    for (const auto& waypoint : m_AllWaypoints)
        if (waypoint.Get()) m_Path.push_back(waypoint);
    // The default trigger serves when the path is empty. With neither, OnUpdate falls back on the
    // distance to the objective itself.
    if (!TakeNextWaypoint() && m_ActiveTrigger.Get()) Listen(m_ActiveTrigger.Get());
}

void ObjectiveGoTo::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    StopListening();
    m_ActiveTrigger.Reset();
    m_Waypoint.Reset();
    m_Path.clear();
}

bool ObjectiveGoTo::TakeNextWaypoint()
{
    // Returning before anything changes leaves the last waypoint current, so navigation keeps
    // pointing at it until OnDeactivated.
    if (m_Path.empty()) return false;
    // StopListening finds the trigger through m_ActiveTrigger, so it has to run before that
    // reference is reset; the other way round, the listener would stay on the old trigger.
    StopListening();
    m_ActiveTrigger.Reset();
    m_Waypoint = m_Path.front();
    m_Path.pop_front();
    if (Waypoint* waypoint = m_Waypoint.Get())
        if (Trigger* trigger = waypoint->GetSceneObject()->GetComponentInChildren<Trigger>(true))
        {
            m_ActiveTrigger.Reset(trigger);
            Listen(trigger);
        }
    return true;
}

void ObjectiveGoTo::Listen(Trigger* trigger)
{
    StopListening();
    m_ActiveTrigger.Reset(trigger);
    trigger->PlayerEnter().AddListener(this, &ObjectiveGoTo::OnPlayerEnter);
    m_IsListening = true;
}

void ObjectiveGoTo::StopListening()
{
    if (!m_IsListening) return;
    m_IsListening = false;
    if (Trigger* trigger = m_ActiveTrigger.Get())
        trigger->PlayerEnter().RemoveListener(this, &ObjectiveGoTo::OnPlayerEnter);
}

void ObjectiveGoTo::OnPlayerEnter(Player*)
{
    if (State() == EState::Active) Reached();
}

void ObjectiveGoTo::Reached()
{
    if (!TakeNextWaypoint()) Complete();
}

void ObjectiveGoTo::OnUpdate(float dt)
{
    GameplayObjective::OnUpdate(dt);
    // Distance does not count while a trigger is the goal, however near the waypoint the player
    // stands.
    if (m_IsListening) return;
    Player* player = Director() ? Director()->GetPlayer() : nullptr;
    if (!player) return;
    Waypoint* waypoint = m_Waypoint.Get();
    // A check distance of 0 or less counts as none: with 0 and m_MinDistance at 2, the player has
    // to come within 2; with 5, within 5. Exactly that distance is enough.
    const float check = waypoint && waypoint->CheckDistance() > 0 ? waypoint->CheckDistance() : m_MinDistance;
    const Engine::Vector3 destination = waypoint ? waypoint->Position() : Position();
    if (Engine::Vector3::Distance(player->Position(), destination) <= check) Reached();
}

Engine::Vector3 ObjectiveGoTo::GetNavigationPosition() const
{
    if (Waypoint* waypoint = m_Waypoint.Get()) return waypoint->Position();
    return Position();
}

Engine::Transform* ObjectiveGoTo::GetNavigationTarget() const
{
    if (Waypoint* waypoint = m_Waypoint.Get()) return &waypoint->GetSceneObject()->GetTransform();
    return &GetSceneObject()->GetTransform();
}

} // namespace Game::Gameplay::Objectives
