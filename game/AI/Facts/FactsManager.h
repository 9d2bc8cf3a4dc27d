#pragma once
// An enemy's facts, oldest first, with the sharing of facts between enemies and the one pool of fact
// records that every enemy draws from for the whole process.
#include <vector>

#include "engine/core/Object.h"
#include "game/AI/Facts/Fact.h"

namespace Game::Gameplay
{

class Agent;
class GameplayDirector;
class IAIEntity;

class FactsManager
{
public:
    explicit FactsManager(IAIEntity* entity);
    ~FactsManager();
    FactsManager(const FactsManager&) = delete;
    FactsManager& operator=(const FactsManager&) = delete;

    /// A blank working fact from the shared pool; the taker returns it.
    static Fact* GetCachedFact();
    static Fact* GetEmptyFact() { return GetCachedFact(); }
    /// Resets a handed-out fact and frees it; a fact not handed out is left alone.
    static void ReturnFact(Fact* fact);
    static void PreCacheItems(int count);
    /// Free and handed-out records of the pool.
    static size_t CachedCount();
    static size_t UsedCount();

    /// Stores the fact, shares it when asked, and returns the working fact to the pool.
    void AddFact(Fact* fact, bool share);
    void ReceiveFact(const Fact& fact);
    /// Every other enemy within the fact's distance of its sender receives a copy.
    void SendFact(const Fact& fact);
    /// The newest valid fact of the type, or null.
    Fact* GetFact(EFactType type) const;
    /// The newest valid fact not yet inspected, or null.
    Fact* GetLastFactToInspect() const;
    void PrioritizeFact(Fact* fact);
    /// Counts lifetimes down; expired facts go back to the pool.
    void Update(float frameTime);
    /// Returns every stored fact to the pool.
    void Clean();
    Fact* TryGetExistingFact(const Fact& fact) const;
    void InvalidateOtherFacts(const Fact* kept);
    const std::vector<Fact*>& Facts() const { return m_Facts; }

private:
    IAIEntity* m_AIEntity = nullptr;
    Engine::Ref<Agent> m_Owner;
    Engine::Ref<GameplayDirector> m_Director;
    std::vector<Fact*> m_Facts;
};

} // namespace Game::Gameplay
