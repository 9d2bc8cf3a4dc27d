/*
 * SinCos folds its angle into a quarter turn before evaluating polynomials, and the cone functions
 * use it to build a random direction around the forward axis, which a rotation then turns into
 * place.
 */
#include "game/Utils/MathUtils.h"

#include <cmath>

#include "engine/core/Random.h"

namespace Game::Utils::MathUtils
{

void SinCos(float x, float& sin, float& cos)
{
    if (x >= TWO_PI) x -= TWO_PI * std::trunc(x * INV_TWO_PI);
    else if (x < 0.0f) x -= TWO_PI * (std::trunc(x * INV_TWO_PI) - 1.0f);

    // Mirrors the angle into 0 to HALF_PI and remembers the signs: 4.0 becomes 2.283, then 0.858,
    // with both results negated.
    bool negateSin = false, negateCos = false;
    if (x > PI)
    {
        negateSin = true;
        x = TWO_PI - x;
    }
    if (x > HALF_PI)
    {
        negateCos = true;
        x = PI - x;
    }
    float a = x * x;
    sin = x + x * a * (a * (a * (a * (a * -2.39e-8f + 2.7526e-6f) - 1.98409e-4f) + 0.008333332f) - 0.16666667f);
    cos = 1.0f + a * (a * (a * (a * (a * -2.605e-7f + 2.47609e-5f) - 0.0013888397f) + 0.04166664f) - 0.5f);
    if (negateSin) sin = -sin;
    if (negateCos) cos = -cos;
}

Engine::Vector3 RandomVectorInsideCone(Engine::Vector3 coneAxis, float halfConeAngle)
{
    return RandomVectorInsideCone(Engine::Quaternion::LookRotation(coneAxis, Engine::Vector3::Up()), halfConeAngle);
}

Engine::Vector3 RandomVectorInsideCone(Engine::Quaternion coneRotation, float coneAngle)
{
    float phi = Engine::Random::Range(0.0f, 6.2831855f);
    float theta = Engine::Random::Range(0.0f, coneAngle * 0.017453292f);
    float sinPhi, cosPhi, sinTheta, cosTheta;
    SinCos(phi, sinPhi, cosPhi);
    SinCos(theta, sinTheta, cosTheta);
    // Unit length by construction; theta 0 gives (0, 0, 1), the axis itself.
    Engine::Vector3 local(sinPhi * sinTheta, sinTheta * cosPhi, cosTheta);
    return coneRotation * local;
}

} // namespace Game::Utils::MathUtils
