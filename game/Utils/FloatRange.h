#pragma once
// A float interval carried by settings records and scene objects.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Reflection.h"

namespace Engine
{
class RandomStream;
}

namespace Game::Utils
{

class FloatRange
{
public:
    float Min = 0;
    float Max = 0;

    FloatRange() = default;
    FloatRange(float min, float max) : Min(min), Max(max) {}

    /// Uniformly random between Min and Max, both ends included.
    float GetRandomValue() const;
    /// The same from a stream of the caller's own.
    float GetRandomValue(Engine::RandomStream& stream) const;
    bool IsInRange(float value) const { return Min <= value && value <= Max; }
    bool IsEmpty() const { return Min == 0 && Max == 0; }
    bool operator==(const FloatRange& other) const { return Min == other.Min && Max == other.Max; }
    /// "Min: [{0}] Max: [{1}]".
    std::string ToString() const;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Min);
        NJ_FIELD(v, Max);
    }
};

} // namespace Game::Utils

template <>
struct std::hash<Game::Utils::FloatRange>
{
    size_t operator()(const Game::Utils::FloatRange& r) const noexcept
    {
        size_t h = std::hash<float>()(r.Min);
        return h ^ (std::hash<float>()(r.Max) + 0x9e3779b9u + (h << 6) + (h >> 2));
    }
};
