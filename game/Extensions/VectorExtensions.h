#pragma once
// Small vector tweaks.
#include <limits>

#include "engine/core/Math.h"

namespace Game::VectorExtensions
{

/// Passed to ReplaceAxis for a component that keeps its value.
inline constexpr float KEEP_AXIS = std::numeric_limits<float>::lowest();

/// The vector with its height set to 0.
inline Engine::Vector3 ToXZ(Engine::Vector3 v) { return {v.x, 0.0f, v.z}; }

/// Each component replaced by the given value, except where that value is KEEP_AXIS.
inline Engine::Vector3 ReplaceAxis(Engine::Vector3 v, float x = KEEP_AXIS, float y = KEEP_AXIS, float z = KEEP_AXIS)
{
    return {x == KEEP_AXIS ? v.x : x, y == KEEP_AXIS ? v.y : y, z == KEEP_AXIS ? v.z : z};
}

} // namespace Game::VectorExtensions
