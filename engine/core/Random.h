#pragma once
// The one seedable random generator of the process, and streams of their own for things whose draws
// must not move the process's sequence (a prop added to a level leaves the level's other draws alone).
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine
{

/// A random stream with its own state: the process generator's algorithm (xoshiro256** seeded through
/// splitmix64), so a stream seeded with S gives what the process generator gives after InitState(S).
class RandomStream
{
public:
    explicit RandomStream(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    /// Integer in [min, max); gives min when max <= min.
    int Range(int min, int max);
    /// Float in [min, max], both ends included.
    float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    float Value();
    /// Raw 64 random bits.
    uint64_t NextBits();
    /// A seed made from a name (FNV-1a), for a stream that each named thing keeps for itself.
    static uint64_t SeedFromName(std::string_view name);

private:
    uint64_t m_State[4] = {};
};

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
