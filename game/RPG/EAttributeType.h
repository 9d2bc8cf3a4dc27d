#pragma once
// The ten role-playing attributes every agent has; each name is a text of its own.

namespace Game::RPG
{

enum class EAttributeType : int
{
    MovementSpeed = 0,
    Health = 1,
    Stealth = 2,
    HackingTime = 3,
    StunDuration = 4,
    BreakingSpeed = 5,
    EasierLockpick = 6,
    ConfuseSecurity = 7,
    Stamina = 8,
    StaminaRegenSpeed = 9
};

constexpr int ATTRIBUTE_TYPE_COUNT = 10;

/// Text identifier of the attribute's name; -1 for a value outside the enumeration.
constexpr int LocalizedEnumTextID(EAttributeType type)
{
    int v = static_cast<int>(type);
    return v >= 0 && v < ATTRIBUTE_TYPE_COUNT ? 30000 + v : -1;
}

} // namespace Game::RPG
