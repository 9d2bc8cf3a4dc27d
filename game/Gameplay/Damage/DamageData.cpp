/*
 * Runs the pool of hit records and fills a record from a weapon or a gadget. Owned() holds the
 * records themselves, while Cache() lists with plain pointers the ones that are free, so reusing a
 * record moves a pointer and allocates nothing.
 */
#include "game/Gameplay/Damage/DamageData.h"

#include <algorithm>
#include <memory>

#include "game/Agents/Agent.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

namespace
{

/// Every record the pool made and has not freed; records out with their users stay owned here, so a
/// record never returned is neither leaked nor freed under its user.
std::vector<std::unique_ptr<DamageData>>& Owned()
{
    static std::vector<std::unique_ptr<DamageData>> owned;
    return owned;
}

std::vector<DamageData*>& Cache()
{
    static std::vector<DamageData*> cache = [] {
        std::vector<DamageData*> c;
        c.reserve(16);
        return c;
    }();
    return cache;
}

} // namespace

DamageData* DamageData::GetCachedDamageData()
{
    std::vector<DamageData*>& cache = Cache();
    if (!cache.empty())
    {
        DamageData* last = cache.back();
        cache.pop_back();
        return last;
    }
    Owned().push_back(std::make_unique<DamageData>());
    return Owned().back().get();
}

void DamageData::ReturnToCache(DamageData* record)
{
    if (!record) return;
    std::vector<DamageData*>& cache = Cache();
    if (std::find(cache.begin(), cache.end(), record) != cache.end()) return;
    const auto& owned = Owned();
    if (std::none_of(owned.begin(), owned.end(), [record](const auto& o) { return o.get() == record; }))
        return;
    // Cleaning on the way in means a record taken from the pool starts empty, with no references
    // to the last attack.
    record->Reset();
    cache.push_back(record);
}

void DamageData::Clear()
{
    std::vector<DamageData*>& cache = Cache();
    // The free list must still be filled here, as it tells which records may go. With five owned
    // and three free, three are destroyed and the two in use stay owned, so they can still be
    // returned later.
    std::erase_if(Owned(), [&cache](const std::unique_ptr<DamageData>& o) {
        return std::find(cache.begin(), cache.end(), o.get()) != cache.end();
    });
    cache.clear();
}

size_t DamageData::CachedCount() { return Cache().size(); }

void DamageData::Reset()
{
    Attacker.Reset();
    Weapon.Reset();
    Gadget.Reset();
    Explosion.Reset();
    Damage = 0;
    Multiplier = 0;
    DamageType = EDamageType::Undefined;
    Debuffs.clear();
}

// A null weapon leaves the record as it was. Multiplier, Explosion and Debuffs are not touched, so
// a record used twice without Reset keeps their old values.
void DamageData::SetFromWeapon(Gameplay::Weapon* weapon)
{
    if (!weapon) return;
    Damage = weapon->Damage();
    DamageType = weapon->Settings() ? weapon->Settings()->DamageType : EDamageType::Undefined;
    Attacker.Reset(weapon->Owner());
    Weapon.Reset(weapon);
    Gadget.Reset();
}

void DamageData::SetFromGadget(GadgetBase* gadget)
{
    if (!gadget) return;
    const Game::Settings::GadgetSettings* settings = gadget->Settings();
    // Without settings the hit carries 0 damage of an undefined kind but still names its attacker
    // and gadget.
    Damage = settings ? settings->m_Damage : 0;
    DamageType = settings ? settings->m_DamageType : EDamageType::Undefined;
    Attacker.Reset(gadget->Owner());
    Gadget.Reset(gadget);
    Weapon.Reset();
}

} // namespace Game::Gameplay
