#pragma once
// Spawn records a mission lists: which ammunition, weapons and chests appear, and how many.
#include <string>

#include "engine/core/Reflection.h"
#include "game/Utils/IntRange.h"

namespace Game::Gameplay
{

class AmmoSpawnData
{
public:
    /// Ammunition settings identifier.
    std::string ItemID;
    Game::Utils::IntRange Amount;
    int Available = 0;
    bool IgnoreLimits = false;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
        NJ_FIELD(v, Available);
        NJ_FIELD(v, IgnoreLimits);
    }
};

class WeaponSpawnData
{
public:
    /// Inventory item identifier of the weapon.
    std::string ItemID;
    Game::Utils::IntRange Amount;
    int Available = 0;
    bool IgnoreLimits = false;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
        NJ_FIELD(v, Available);
        NJ_FIELD(v, IgnoreLimits);
    }
};

class ChestSpawnData
{
public:
    /// LootChestSettings identifier.
    std::string ItemID;
    int Amount = 0;
    int Available = 0;
    bool IgnoreLimits = false;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
        NJ_FIELD(v, Available);
        NJ_FIELD(v, IgnoreLimits);
    }
};

/// A loot entry of a mission's older data; nothing spawns from it.
class ItemSpawnData
{
public:
    std::string ItemID;
    Game::Utils::IntRange Amount;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
    }
};

} // namespace Game::Gameplay
