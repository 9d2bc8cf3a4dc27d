#pragma once
// The shared hit buffer of the game's physics queries that own none, its reset at scene changes, and the
// helpers that pick the nearest hit or order hits by distance without allocating.
#include <array>
#include <span>
#include <vector>

#include "engine/physics/Physics.h"

namespace Game::Gameplay::Utils
{

class RaycastUtils
{
public:
    static constexpr int HIT_BUFFER_SIZE = 32;
    using HitBuffer = std::array<Engine::RaycastHit, HIT_BUFFER_SIZE>;

    /// The one buffer, made on first use.
    static HitBuffer& RaycastHits();
    /// Zeroes every entry, dropping the colliders of the scene being left.
    static void ClearCache();

    /// The nearest of the first `count` hits (clamped to the array); on equal distances the later one.
    /// An empty hit for a count of 0 or less.
    static Engine::RaycastHit GetFirstHitInfo(std::span<const Engine::RaycastHit> hits, int count);
    /// Fills `result` with the first `count` hits (clamped to the array) by ascending distance; equal
    /// distances keep their order. The list is reused.
    static void SortHits(std::span<const Engine::RaycastHit> hits, int count,
                         std::vector<Engine::RaycastHit>& result);
    static bool IsFirstItemGreater(const Engine::RaycastHit& a, const Engine::RaycastHit& b)
    {
        return a.m_Distance > b.m_Distance;
    }

    /// Sorts in place, swapping neighbours while `isFirstGreater` holds for them; stable.
    template <class List, class Greater> static void BubbleSort(List& list, Greater isFirstGreater)
    {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i <= count - 2; ++i)
            for (int j = 0; j <= count - 2 - i; ++j)
                if (isFirstGreater(list[j], list[j + 1]))
                {
                    auto held = list[j];
                    list[j] = list[j + 1];
                    list[j + 1] = held;
                }
    }
};

} // namespace Game::Gameplay::Utils
