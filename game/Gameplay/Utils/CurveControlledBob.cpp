/*
 * Moves two positions along one curve and turns the values read there into a sideways and a
 * vertical camera offset. Setup has to run before DoHeadBob, which wraps both positions at the
 * cycle length taken there.
 */
#include "game/Gameplay/Utils/CurveControlledBob.h"

#include "engine/core/Reflection.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CurveControlledBob, "Game.Gameplay.CurveControlledBob");

void CurveControlledBob::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, HorizontalBobRange);
    NJ_FIELD(v, VerticalBobRange);
    NJ_FIELD(v, Bobcurve);
    NJ_FIELD(v, VerticaltoHorizontalRatio);
}

void CurveControlledBob::Setup(float bobBaseInterval)
{
    m_BobBaseInterval = bobBaseInterval;
    m_Time = Bobcurve.EndTime();
}

Engine::Vector3 CurveControlledBob::DoHeadBob(float speed, float dt)
{
    const float x = Bobcurve.Evaluate(m_CyclePositionX) * HorizontalBobRange;
    const float y = Bobcurve.Evaluate(m_CyclePositionY) * VerticalBobRange;
    if (m_BobBaseInterval > 0)
    {
        const float step = speed * dt / m_BobBaseInterval;
        m_CyclePositionX += step;
        m_CyclePositionY += step * VerticaltoHorizontalRatio;
        // With the default curve the cycle lasts 2: a position of 1.9 and a step of 0.2 give 2.1,
        // which wraps to 0.1.
        if (m_CyclePositionX > m_Time) m_CyclePositionX -= m_Time;
        if (m_CyclePositionY > m_Time) m_CyclePositionY -= m_Time;
    }
    return {x, y, 0};
}

} // namespace Game::Gameplay
