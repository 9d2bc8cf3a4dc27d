#pragma once
// The one seedable random generator of the process.
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine
{

class Random
{
public:
    static void InitState(uint64_t seed);
    /// Back to the state a new process starts with.
    static void Reset();
    /// Integer in [min, max); gives min when max <= min.
    static int Range(int min, int max);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    static float Value();
    /// A point inside the sphere of radius 1 around the origin (its surface included), uniformly.
    static Vector3 InsideUnitSphere();
    /// Raw 64 random bits.
    static uint64_t NextBits();
};

} // namespace Engine
