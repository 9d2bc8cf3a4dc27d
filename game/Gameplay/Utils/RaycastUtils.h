#pragma once
// The shared hit buffer of the game's physics queries that own none, and its reset at scene changes.
#include <array>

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
};

} // namespace Game::Gameplay::Utils
