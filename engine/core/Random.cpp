/*
 * Turns a seed into a repeatable sequence of 64-bit values and derives integers, floats and points
 * from it. Draws go through NextBits, which advances the four state words, so an extra draw shifts
 * the later ones. The static Random functions share one stream, created on first use from
 * START_SEED.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace Engine
{
namespace
{
constexpr uint64_t START_SEED = 0x9E3779B97F4A7C15ull;
RandomStream& Gen()
{
    static RandomStream st(START_SEED);
    return st;
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

// xoshiro256** seeded through splitmix64: fast, well distributed, reproducible on every platform.
void RandomStream::Seed(uint64_t seed)
{
    uint64_t z = seed;
    // Each word mixes a different z, and the mixing maps distinct inputs to distinct outputs, so
    // the words cannot all be zero, a state the generator could never leave.
    for (auto& v : m_State)
    {
        z += 0x9E3779B97F4A7C15ull;
        uint64_t t = z;
        t = (t ^ (t >> 30)) * 0xBF58476D1CE4E5B9ull;
        t = (t ^ (t >> 27)) * 0x94D049BB133111EBull;
        v = t ^ (t >> 31);
    }
}

uint64_t RandomStream::NextBits()
{
    auto& s = m_State;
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

int RandomStream::Range(int min, int max)
{
    if (max <= min) return min;
    // Widened first, because max - min can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Rejection sampling keeps the draw unbiased.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // In small: if the largest draw were 15 and span 4, limit would be 12, leaving three draws
    // behind each remainder and redrawing 12 to 15.
    do
        r = NextBits();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float RandomStream::Value()
{
    // 24 random bits over [0, 2^24], so both 0 and 1 can come out.
    uint64_t r = NextBits() % ((1u << 24) + 1u);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float RandomStream::Range(float min, float max)
{
    // Rounding of the product can step past either end: hold the draw inside them.
    const float r = min + (max - min) * Value();
    // std::clamp needs ordered bounds, so sorting them lets a reversed range work.
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

uint64_t RandomStream::SeedFromName(std::string_view name)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }

void Random::Reset() { Gen().Seed(START_SEED); }

uint64_t Random::NextBits() { return Gen().NextBits(); }

int Random::Range(int min, int max) { return Gen().Range(min, max); }

float Random::Value() { return Gen().Value(); }

float Random::Range(float min, float max) { return Gen().Range(min, max); }

Vector3 Random::InsideUnitSphere()
{
    for (;;)
    {
        // Points outside the sphere are redrawn, so the number of draws varies; the braces fix the
        // order x, y, z.
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

} // namespace Engine
