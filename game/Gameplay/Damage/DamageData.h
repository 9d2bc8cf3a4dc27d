#pragma once
// One hit on its way to its target: who attacked, with what, how hard, of which damage kinds and with
// which debuffs. Records come from one pool shared by the whole process: whoever takes a record fills it,
// hands it to a hit zone or an agent, and returns it when the attack is over.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Damage/DamageTypes.h"

namespace Game::Gameplay
{

class Agent;
class Explosion;
class GadgetBase;
class Weapon;

class DamageData
{
public:
    DamageData() { Debuffs.reserve(2); }

    /// Damage before the hit zone's multiplier.
    float Damage = 0;
    /// Written by the hit zone that took the hit; 0 when the record passed none (the receiver counts 1).
    float Multiplier = 0;
    Engine::Ref<Gameplay::Agent> Attacker;
    Engine::Ref<Gameplay::Explosion> Explosion;
    Engine::Ref<Gameplay::Weapon> Weapon;
    Engine::Ref<Gameplay::GadgetBase> Gadget;
    EDamageType DamageType = EDamageType::Undefined;
    /// Kept for the record's life; emptied, never replaced, by Reset.
    std::vector<DebuffData> Debuffs;

    /// The most recently returned free record, or a new one when none is free.
    static DamageData* GetCachedDamageData();
    /// Resets the record and puts it back in the pool. A record already in the pool, or one the pool did
    /// not make, is left alone, so no record is ever handed to two users.
    static void ReturnToCache(DamageData* record);
    /// Frees the pooled records; records still out with their users stay valid.
    static void Clear();
    /// Free records in the pool.
    static size_t CachedCount();

    void Reset();
    /// Damage, kind, attacker and weapon from a weapon; the gadget is cleared.
    void SetFromWeapon(Gameplay::Weapon* weapon);
    /// Damage, kind, attacker and gadget from a gadget; the weapon is cleared.
    void SetFromGadget(GadgetBase* gadget);
};

} // namespace Game::Gameplay
