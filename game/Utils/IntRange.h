#pragma once
// An integer interval; draws exclude Max, range tests include it.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Reflection.h"

namespace Game::Utils
{

class IntRange
{
public:
    int Min = 0;
    int Max = 0;

    IntRange() = default;
    IntRange(int min, int max) : Min(min), Max(max) {}

    /// Uniformly random from Min up to but not including Max; Min when they are equal.
    int GetRandomValue() const;
    /// Min <= value <= Max, so Max is in range though never drawn.
    bool IsInRange(int value) const { return Min <= value && value <= Max; }
    bool IsEmpty() const { return Min == 0 && Max == 0; }
    bool operator==(const IntRange& other) const = default;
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
struct std::hash<Game::Utils::IntRange>
{
    size_t operator()(const Game::Utils::IntRange& r) const noexcept
    {
        size_t h = std::hash<int>()(r.Min);
        return h ^ (std::hash<int>()(r.Max) + 0x9e3779b9u + (h << 6) + (h >> 2));
    }
};
