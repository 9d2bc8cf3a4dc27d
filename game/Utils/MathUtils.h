#pragma once
// Single-precision helpers: range tests, a polynomial sine and cosine, random directions in a cone.
#include "engine/core/Math.h"

namespace Game::Utils::MathUtils
{

inline constexpr float PI = 3.1415927f;
inline constexpr float HALF_PI = 1.5707964f;
inline constexpr float TWO_PI = 6.2831855f;
inline constexpr float INV_TWO_PI = 0.15915494f;

inline bool IsInRange(float value, float min, float max) { return min <= value && value <= max; }

/// Sine and cosine of x (radians) by the Abramowitz-Stegun polynomials 4.3.97 and 4.3.99.
void SinCos(float x, float& sin, float& cos);

/// A random unit direction within halfConeAngle degrees of the axis. The angle from the axis is
/// uniform, not the area, so directions gather towards the axis.
Engine::Vector3 RandomVectorInsideCone(Engine::Vector3 coneAxis, float halfConeAngle);
/// The same for a cone along the rotation's forward direction.
Engine::Vector3 RandomVectorInsideCone(Engine::Quaternion coneRotation, float coneAngle);

} // namespace Game::Utils::MathUtils
