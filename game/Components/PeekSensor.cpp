/*
 * Each scan casts a sphere forward to find a wall, then to both sides along it, and steps sideways
 * on an open side until a forward cast gets past the edge. WallCheck does every cast, and its
 * negative result means the way is open. SetPeekPoint stores the outcome and derives m_CanPeak
 * from it. Scan clears the point first, so an early return after that leaves no peek.
 */
#include "game/Components/PeekSensor.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Extensions/VectorExtensions.h"
#include "game/Gameplay/Utils/Layers.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PeekSensor, "Game.Gameplay.PeekSensor", ComponentSensor);

using Utils::LayerMasks;

void PeekSensor::OnInitialize(Agent* agent)
{
    ComponentSensor::OnInitialize(agent);
    m_LayerMask = LayerMasks::Default | LayerMasks::Interaction | LayerMasks::Breakable;
    m_Player.Reset(dynamic_cast<Player*>(agent));
}

bool PeekSensor::IsPlayerReady() const
{
    Player* player = m_Player.Get();
    return player && player->IsAlive() && !player->IsHidden() && !player->InObject();
}

float PeekSensor::WallCheck(Engine::Vector3 position, Engine::Vector3 direction, float maxDistance,
                            float radius, Engine::RaycastHit* hit)
{
    // All casts share m_Hits, so its contents last only until the next call.
    const int count = Engine::Physics::SphereCastAll(position, radius, direction, m_Hits, maxDistance,
                                                     m_LayerMask, Engine::EQueryTriggerInteraction::Ignore);
    if (count <= 0)
    {
        if (hit) *hit = Engine::RaycastHit{};
        return -1;
    }
    const Engine::RaycastHit first = Utils::RaycastUtils::GetFirstHitInfo(m_Hits, count);
    if (hit) *hit = first;
    return first.Distance();
}

void PeekSensor::SetPeekPoint(Engine::Vector3 point)
{
    // The flag is recomputed only when the point moves, and a point of almost zero length turns it
    // off. The infinite starting value makes the first call count as a move.
    if ((point - m_PeekPoint).SqrMagnitude() >= 1e-10f) m_CanPeak = point.SqrMagnitude() >= 1e-10f;
    m_PeekPoint = point;
}

Engine::Vector3 PeekSensor::FindClosestPeekPoint(Engine::Vector3 start, Engine::Vector3 side, float sideMax,
                                                 Engine::Vector3 forward, float forwardMax)
{
    Engine::Vector3 position = start;
    // The distance is tested before the step, so the last probe can pass sideMax. With a unit side
    // and 0.7, the probes are at 0.25, 0.5 and 0.75.
    while (Engine::Vector3::Distance(start, position) < sideMax)
    {
        position = position + side * SIDE_STEP;
        if (WallCheck(position, forward, forwardMax, m_SphereCastRadius) < 0) return position;
    }
    return Engine::Vector3::Zero();
}

Engine::Vector3 PeekSensor::FindMostDistantPeekPoint(Engine::Vector3 start, Engine::Vector3 side,
                                                     float sideMax, Engine::Vector3 forward, float forwardMax)
{
    // Works from the far end back towards the start, so the first open position is the most
    // distant one. With a unit side and 0.7, the probes are at 0.7, 0.45 and 0.2.
    Engine::Vector3 position = start + side.Normalized() * sideMax;
    while (Engine::Vector3::Distance(start, position) > 0.1f)
    {
        if (WallCheck(position, forward, forwardMax, m_SphereCastRadius) < 0) return position;
        position = position - side * SIDE_STEP;
    }
    return Engine::Vector3::Zero();
}

void PeekSensor::Scan()
{
    if (!IsPlayerReady())
    {
        // The old point stays stored here, so CanPeak must be checked before PeakPoint is used.
        m_CanPeak = false;
        return;
    }
    SetPeekPoint(Engine::Vector3::Zero());
    Player* player = m_Player.Get();
    PlayerCamera* camera = player->PlayerCamera();
    Engine::Transform* holder = camera ? camera->Holder() : nullptr;
    if (!holder) return;
    const Engine::Vector3 p = holder->Position();
    const Engine::Vector3 f = VectorExtensions::ToXZ(holder->Forward().Normalized());

    if (WallCheck(p, f, MAX_PEAK_DISTANCE, m_SphereCastRadius, &m_LastHit) < 0) return;
    const Engine::Vector3 n = m_LastHit.Normal().Normalized();
    const Engine::Vector3 s = Engine::Vector3::Cross(Engine::Vector3::Up(), n).Normalized();
    // The normal points out of the wall, so it is negated to compare with the view. For unit
    // vectors, 0.5 means at most 60 degrees off facing the wall.
    if (Engine::Vector3::Dot(f, VectorExtensions::ToXZ(-n)) < 0.5f) return;

    const float v = WallCheck(p, -s, MAX_PEAK_DISTANCE, m_SphereCastRadius);
    const float w = WallCheck(p, s, MAX_PEAK_DISTANCE, m_SphereCastRadius);
    // With both sides open, the -s side is tried first and s only if that finds nothing. With one
    // side blocked, only the other is searched.
    if (v < 0 && w < 0)
    {
        Engine::Vector3 q = FindClosestPeekPoint(p, -s, MAX_PEAK_DISTANCE, f, FORWARD_PEAK_DISTANCE);
        if (q.SqrMagnitude() < 1e-10f)
            q = FindClosestPeekPoint(p, s, MAX_PEAK_DISTANCE, f, FORWARD_PEAK_DISTANCE);
        if (q.SqrMagnitude() >= 1e-10f) SetPeekPoint(q);
    }
    else if (v > 0 && w < 0)
        SetPeekPoint(FindClosestPeekPoint(p, s, MAX_PEAK_DISTANCE, f, FORWARD_PEAK_DISTANCE));
    else if (v < 0 && w > 0)
        SetPeekPoint(FindClosestPeekPoint(p, -s, MAX_PEAK_DISTANCE, f, FORWARD_PEAK_DISTANCE));
}

} // namespace Game::Gameplay
