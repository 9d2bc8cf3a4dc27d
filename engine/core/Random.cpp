#include "engine/core/Random.h"

#include <algorithm>

namespace Engine
{
namespace
{
// xoshiro256** seeded through splitmix64: fast, well distributed, reproducible on every platform.
struct State
{
    uint64_t s[4];
};
/// Fills the state from a seed through splitmix64.
void Seed(State& x, uint64_t seed)
{
    uint64_t z = seed;
    for (auto& v : x.s)
    {
        z += 0x9E3779B97F4A7C15ull;
        uint64_t t = z;
        t = (t ^ (t >> 30)) * 0xBF58476D1CE4E5B9ull;
        t = (t ^ (t >> 27)) * 0x94D049BB133111EBull;
        v = t ^ (t >> 31);
    }
}
constexpr uint64_t START_SEED = 0x9E3779B97F4A7C15ull;
State& Gen()
{
    static State st = [] {
        State x{};
        Seed(x, START_SEED);
        return x;
    }();
    return st;
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::InitState(uint64_t seed) { Seed(Gen(), seed); }

void Random::Reset() { Seed(Gen(), START_SEED); }

uint64_t Random::NextBits()
{
    auto& s = Gen().s;
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int min, int max)
{
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Rejection sampling keeps the draw unbiased.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do
        r = NextBits();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Value()
{
    // 24 random bits over [0, 2^24], so both 0 and 1 can come out.
    uint64_t r = NextBits() % ((1u << 24) + 1u);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max)
{
    // Rounding of the product can step past either end: hold the draw inside them.
    const float r = min + (max - min) * Value();
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

Vector3 Random::InsideUnitSphere()
{
    for (;;)
    {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

} // namespace Engine
