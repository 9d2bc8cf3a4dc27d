/*
 * Gives hits a vocabulary of one-bit values that combine with | and are tested with &, plus a
 * reflected record that pairs a debuff with its duration.
 */
#pragma once
// Damage kinds (combinable flags) and the debuffs a hit can carry.
#include "engine/core/Reflection.h"

namespace Game::Gameplay
{

// Each kind owns one bit, so a new kind needs the next unused power of two.
enum class EDamageType : int
{
    Undefined = 0,
    Melee = 1,
    Bullet = 2,
    Explosion = 4,
    Divine = 8,
    Energetic = 16,
    Fire = 32
};

constexpr EDamageType operator|(EDamageType a, EDamageType b)
{
    return static_cast<EDamageType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr EDamageType operator&(EDamageType a, EDamageType b)
{
    return static_cast<EDamageType>(static_cast<int>(a) & static_cast<int>(b));
}
// One shared bit is enough: Bullet | Fire is 34, Melee | Fire is 33, and 34 & 33 leaves 32, so the
// answer is true. Passing Undefined as the flags matches nothing.
constexpr bool HasAnyFlag(EDamageType value, EDamageType flags) { return (value & flags) != EDamageType::Undefined; }

enum class EDebuffType : int
{
    None = 0,
    Stun = 2
};

constexpr EDebuffType operator|(EDebuffType a, EDebuffType b)
{
    return static_cast<EDebuffType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr EDebuffType operator&(EDebuffType a, EDebuffType b)
{
    return static_cast<EDebuffType>(static_cast<int>(a) & static_cast<int>(b));
}

class DebuffData
{
public:
    EDebuffType Type = EDebuffType::None;
    float Duration = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Type);
        NJ_FIELD(v, Duration);
    }
};

} // namespace Game::Gameplay
