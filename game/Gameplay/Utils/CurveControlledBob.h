#pragma once
// The player camera's head-bob cycle: a curve walked sideways and up and down at the walking pace, giving
// the camera's local offset.
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Math.h"

namespace Game::Gameplay
{

class CurveControlledBob
{
public:
    float HorizontalBobRange = 0.33f;
    float VerticalBobRange = 0.33f;
    Engine::AnimationCurve Bobcurve =
        Engine::AnimationCurve::Flat({{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, -1}, {2, 0}});
    /// How much faster the vertical cycle runs than the horizontal one.
    float VerticaltoHorizontalRatio = 1;

    /// Takes the step interval and the curve's cycle length.
    void Setup(float bobBaseInterval);
    /// The offset at the current cycle positions, which then advance by speed × dt / step interval.
    /// With no step interval the offset is given without advancing.
    Engine::Vector3 DoHeadBob(float speed, float dt);

    float CyclePositionX() const { return m_CyclePositionX; }
    float CyclePositionY() const { return m_CyclePositionY; }
    void SetCyclePositions(float x, float y)
    {
        m_CyclePositionX = x;
        m_CyclePositionY = y;
    }

    void Reflect(Engine::FieldVisitor& v);

private:
    float m_CyclePositionX = 0;
    float m_CyclePositionY = 0;
    float m_BobBaseInterval = 0;
    float m_Time = 0;
};

} // namespace Game::Gameplay
