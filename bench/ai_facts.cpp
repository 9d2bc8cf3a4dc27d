// Enemies' memories: one frame in which every stored fact expires and goes back to the shared pool.
// 80 facts (ten guards with eight each: a busy moment of a mission), 800 and 8,000. per_fact is the
// frame's time divided by the number of facts.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/AI/Facts/Fact.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/IAIEntity.h"

using namespace Game::Gameplay;

namespace
{

/// A sender of facts and nothing else: each fact of a guard comes from another one, so none merge.
class Sender final : public IAIEntity
{
public:
    Game::Gameplay::AIConfig* AIConfig() const override { return nullptr; }
    ComponentSensors* Sensors() const override { return nullptr; }
    Agent* Owner() override { return nullptr; }
    FactsManager* Facts() const override { return nullptr; }
    TargetsManager* Targets() const override { return nullptr; }
    Game::Gameplay::Blackboard* Blackboard() const override { return nullptr; }
    void SetAlert(float) override {}
};

constexpr int FACTS_PER_GUARD = 8;

void BM_FactsExpiringInOneFrame(benchmark::State& state)
{
    const int facts = static_cast<int>(state.range(0));
    const int guards = facts / FACTS_PER_GUARD;
    std::vector<std::unique_ptr<FactsManager>> memories;
    for (int g = 0; g < guards; ++g)
        memories.push_back(std::make_unique<FactsManager>(nullptr));
    std::vector<Sender> senders(FACTS_PER_GUARD);
    FactsManager::PreCacheItems(facts);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& memory : memories)
            for (Sender& sender : senders)
            {
                Fact fact;
                fact.Type = EFactType::TargetLost;
                fact.Sender.Reset(&sender);
                fact.Lifetime = 0.01f;
                memory->ReceiveFact(fact);
            }
        state.ResumeTiming();
        for (auto& memory : memories)
            memory->Update(1.0f / 60);
    }
    if (FactsManager::UsedCount() != 0) state.SkipWithError("facts were left out of the pool");
    state.counters["facts"] = facts;
    state.counters["per_fact"] = benchmark::Counter(
        static_cast<double>(facts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FactsExpiringInOneFrame)->Arg(80)->Arg(800)->Arg(8000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
