/*
 * Moves an agent over an off-mesh link by hand, one step per frame, as a routine that suspends
 * between steps. The navigation agent's own rotation is switched off for the crossing so it does
 * not fight the facing set here, and is restored on leaving the link.
 */
#include "game/Gameplay/Navigation/AIUtils.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Agents/Agent.h"
#include "game/Extensions/VectorExtensions.h"

namespace Game::Gameplay
{

namespace
{

void Face(Engine::Transform& transform, Engine::Vector3 direction)
{
    // Height is dropped so the agent stays upright on sloping links; a near-zero direction keeps
    // the present facing.
    const Engine::Vector3 flat = VectorExtensions::ToXZ(direction);
    if (flat.SqrMagnitude() > 1e-10f) transform.SetForward(flat);
}

} // namespace

Engine::Routine AIUtils::TraverseOffMeshLink(Agent* agentPtr, Engine::OffMeshLinkData link)
{
    // Either object may be destroyed while the routine is suspended, so both are held as
    // references and tested after each wait.
    const Engine::Ref<Agent> agent(agentPtr);
    const Engine::Ref<Engine::NavMeshAgent> nav(agentPtr ? agentPtr->NavMeshAgent() : nullptr);
    if (!agent || !nav) co_return;

    const Engine::Vector3 end = link.m_EndPos;
    float distance = Engine::Vector3::Distance(nav->GetTransform().Position(), end);
    const float speed = nav->Speed() > 0 ? nav->Speed() : 2.0f;
    float time = distance / speed;
    nav->SetUpdateRotation(false);
    Face(agent->GetTransform(), end - agent->Position());

    // Both conditions must end: 4 m at speed 2 gives 2 s, and an agent that arrives early waits at
    // the end until that time is used up.
    while (distance > 0.1f || time > 0)
    {
        if (!agent || !nav) co_return;
        if (!nav->IsOnOffMeshLink())
        {
            nav->SetUpdateRotation(true);
            co_return;
        }
        Engine::Transform& transform = agent->GetTransform();
        const Engine::Vector3 toEnd = end - transform.Position();
        const float left = toEnd.Magnitude();
        // Dividing by a length near zero is avoided; the zero direction gives no movement and Face
        // ignores it.
        const Engine::Vector3 direction = left < 1e-5f ? Engine::Vector3::Zero() : toEnd / left;
        // Held to what is left: a step longer than the last stretch would bounce round the end point.
        const float step = std::min(speed * Engine::Time::DeltaTime(), left);
        transform.SetPosition(transform.Position() + direction * step);
        Face(transform, direction);
        distance = Engine::Vector3::Distance(transform.Position(), end);
        time -= Engine::Time::DeltaTime();
        co_await Engine::NextFrame{};
    }

    // The loop can end right after a wait without reaching its own check, so the references are
    // tested again here.
    if (!agent || !nav) co_return;
    agent->GetTransform().SetPosition(end);
    nav->SetUpdateRotation(true);
    if (nav->Enabled()) nav->CompleteOffMeshLink();
}

} // namespace Game::Gameplay
