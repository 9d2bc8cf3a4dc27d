/*
 * Keeps one enemy's memory as an ordered list of records borrowed from a process-wide pool, and
 * passes copies to enemies nearby. A caller takes a blank record, fills it and hands it to
 * AddFact, which stores a copy, may share it and frees the original. Storing matches the incoming
 * fact against known ones, so a repeat refreshes a record instead of adding one. The per-frame
 * update ages the stored records and sends expired ones back to the pool. List order carries
 * meaning: searches run from the back, where the newest facts stand.
 */
#include "game/AI/Facts/FactsManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Transform.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

bool Fact::IsSameType(const Fact& other) const
{
    // The references are weak, so a gone sender or target reads as null, and two facts whose
    // targets are both gone compare equal here.
    if (Sender.Get() != other.Sender.Get() || Type != other.Type) return false;
    switch (Type)
    {
    case EFactType::TargetVisual:
        return TargetVisual.Get() == other.TargetVisual.Get();
    case EFactType::TargetObject:
        return TargetObject.Get() == other.TargetObject.Get();
    case EFactType::TargetLost:
        return true;
    }
    return false;
}

namespace
{

// The shared pool: every record ever made (owned here for the whole process, each knowing its index),
// the free ones, and the number handed out.
struct FactPool
{
    // Each record is allocated on its own, so the raw pointers in Cache and in the managers' lists
    // stay valid when this vector grows.
    std::vector<std::unique_ptr<Fact>> All;
    std::vector<Fact*> Cache;
    size_t Used = 0;
    FactPool() { Cache.reserve(128); }
};

FactPool& Pool()
{
    // Built on the first call, so the pool is ready however early a fact is asked for.
    static FactPool pool;
    return pool;
}

Engine::Vector3 PositionOf(IAIEntity* entity)
{
    Agent* owner = entity ? entity->Owner() : nullptr;
    Engine::Transform* t = owner ? owner->Transform() : nullptr;
    return t ? t->Position() : Engine::Vector3::Zero();
}

} // namespace

// The director is read through m_Owner, so m_Owner must stay declared before m_Director in the
// class.
FactsManager::FactsManager(IAIEntity* entity)
    : m_AIEntity(entity), m_Owner(entity ? entity->Owner() : nullptr),
      m_Director(m_Owner ? m_Owner->GameplayDirector() : nullptr)
{
    m_Facts.reserve(32);
}

FactsManager::~FactsManager() { Clean(); }

void FactsManager::PreCacheItems(int count)
{
    FactPool& pool = Pool();
    for (int i = 0; i < count; ++i)
    {
        pool.All.push_back(std::make_unique<Fact>());
        Fact* fact = pool.All.back().get();
        // ReturnFact uses this index to prove that a record belongs to the pool, so it must match
        // the position in All.
        fact->m_Pooling.Slot = static_cast<uint32_t>(pool.All.size() - 1);
        pool.Cache.push_back(fact);
    }
}

Fact* FactsManager::GetCachedFact()
{
    FactPool& pool = Pool();
    if (pool.Cache.empty()) PreCacheItems(8);
    Fact* fact = pool.Cache.back();
    pool.Cache.pop_back();
    ++pool.Used;
    fact->Reset();
    fact->m_Pooling.InUse = true;
    // Reset leaves the generation alone, so the count goes on from the record's previous use and
    // an old holder sees a different number.
    ++fact->m_Pooling.Generation;
    return fact;
}

void FactsManager::ReturnFact(Fact* fact)
{
    if (!fact) return;
    FactPool& pool = Pool();
    // Only a handed-out record of the pool itself goes back: never a copy, never twice.
    const uint32_t slot = fact->m_Pooling.Slot;
    if (slot >= pool.All.size() || pool.All[slot].get() != fact || !fact->m_Pooling.InUse) return;
    fact->Reset();
    fact->m_Pooling.InUse = false;
    --pool.Used;
    pool.Cache.push_back(fact);
}

size_t FactsManager::CachedCount() { return Pool().Cache.size(); }
size_t FactsManager::UsedCount() { return Pool().Used; }

// The record is reset and back in the pool on return, so the caller must not use the pointer
// afterwards.
void FactsManager::AddFact(Fact* fact, bool share)
{
    if (!fact) return;
    ReceiveFact(*fact);
    if (share) SendFact(*fact);
    ReturnFact(fact);
}

// A match is overwritten where it stands: it keeps its place in the list, but takes the incoming
// IsValid and IsInspected flags, so a refresh can make an obsolete or inspected fact current
// again.
void FactsManager::ReceiveFact(const Fact& received)
{
    Fact* stored = TryGetExistingFact(received);
    if (stored)
        stored->Update(received);
    else
    {
        stored = GetCachedFact();
        stored->Update(received);
        m_Facts.push_back(stored);
    }
    // A sighting or loss supersedes everything else remembered, while an object to inspect leaves
    // the other facts valid. Superseded facts stay in the list until their lifetime ends.
    if (received.Type == EFactType::TargetVisual || received.Type == EFactType::TargetLost)
        InvalidateOtherFacts(stored);
}

void FactsManager::SendFact(const Fact& fact)
{
    IAIEntity* sender = fact.Sender.Get();
    if (sender && sender->AIConfig() && sender->AIConfig()->Facts.IgnoreFactReporting) return;
    GameplayDirector* director = m_Director.Get();
    if (!director) return;
    const Engine::Vector3 from = PositionOf(sender);
    const float maxSqr = fact.MaxDistance * fact.MaxDistance;
    // Only the enemies in reach are visited, in list order. Receiving touches nothing but facts, so
    // the receivers are picked first; a borrowed scratch list keeps a nested send safe.
    static std::vector<Enemy*> scratch;
    std::vector<Enemy*> receivers;
    receivers.swap(scratch);
    receivers.clear();
    director->EnemiesWithin(from, maxSqr, receivers);
    for (Enemy* enemy : receivers)
    {
        if (static_cast<IAIEntity*>(enemy) == sender) continue;
        const Gameplay::AIConfig* config = enemy->AIConfig();
        if (config && config->Facts.IgnoreFactReceiving) continue;
        // Receiving never sends on, so a shared fact travels one step from its sender and cannot
        // echo between enemies.
        if (FactsManager* facts = enemy->Facts()) facts->ReceiveFact(fact);
    }
    // Emptied before it is handed back, so the scratch list keeps its capacity but no enemy
    // pointers.
    receivers.clear();
    scratch.swap(receivers);
}

Fact* FactsManager::GetFact(EFactType type) const
{
    for (auto it = m_Facts.rbegin(); it != m_Facts.rend(); ++it)
        if ((*it)->IsValid && (*it)->Type == type) return *it;
    return nullptr;
}

Fact* FactsManager::GetLastFactToInspect() const
{
    for (auto it = m_Facts.rbegin(); it != m_Facts.rend(); ++it)
        if ((*it)->IsValid && !(*it)->IsInspected) return *it;
    return nullptr;
}

// Moves a stored fact to the back, where the searches look first. A fact that is not in the list,
// or is already last, changes nothing.
void FactsManager::PrioritizeFact(Fact* fact)
{
    auto it = std::find(m_Facts.begin(), m_Facts.end(), fact);
    if (it == m_Facts.end() || std::next(it) == m_Facts.end()) return;
    m_Facts.erase(it);
    m_Facts.push_back(fact);
}

void FactsManager::Update(float frameTime)
{
    // Newest first, as the records go back to the pool; the list is closed up in one pass after.
    bool expired = false;
    for (size_t i = m_Facts.size(); i-- > 0;)
    {
        Fact* fact = m_Facts[i];
        fact->Lifetime -= frameTime;
        if (fact->Lifetime <= 0)
        {
            // Only blanked here, so the remaining indices hold while the loop runs.
            m_Facts[i] = nullptr;
            ReturnFact(fact);
            expired = true;
        }
    }
    if (expired) std::erase(m_Facts, nullptr);
}

void FactsManager::Clean()
{
    while (!m_Facts.empty())
    {
        Fact* fact = m_Facts.back();
        m_Facts.pop_back();
        ReturnFact(fact);
    }
}

Fact* FactsManager::TryGetExistingFact(const Fact& fact) const
{
    for (Fact* stored : m_Facts)
        if (stored->IsSameType(fact)) return stored;
    return nullptr;
}

// Compares addresses, so `kept` must be the stored record; passing a working copy would invalidate
// the stored one too.
void FactsManager::InvalidateOtherFacts(const Fact* kept)
{
    for (Fact* stored : m_Facts)
        if (stored != kept) stored->IsValid = false;
}

} // namespace Game::Gameplay
