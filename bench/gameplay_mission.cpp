// Mission runtime costs: the effect pools' frame update, ordering ray-cast hits, and a frame of the
// mission audio with its fades and one-shots. Each at the expected load, 10x and 100x.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serialization/Json.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Utils/RaycastUtils.h"

using namespace Game::Gameplay;

namespace
{

// One pool with `copies` in use, each counting a long lifetime down: the walk of every frame.
void BM_EffectPoolUpdate(benchmark::State& state)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
    Engine::SceneObject* root = scene->CreateObject("Director");
    auto* director = root->AddComponent<GameplayDirector>();
    auto* manager = root->CreateChild("Effects")->AddComponent<EffectManager>();
    manager->Initialize(director);
    Engine::SceneObject* source = scene->CreateObject("Spark");
    source->SetActive(false);
    source->CreateChild("Particles")->AddComponent<Engine::ParticleSystem>()->SetPlayOnAwake(false);
    auto* effectTemplate = source->AddComponent<GameplayEffect>();
    // At 1/60 s a frame this lifetime lasts about 6e10 frames, so no copy expires while measured
    // and every iteration walks the same number of effects.
    effectTemplate->SetLifetime(1e9f);
    const int copies = static_cast<int>(state.range(0));
    // Set before RegisterEffect, so the template already carries the full amount when its pool is
    // registered.
    effectTemplate->SetPreCacheAmount(copies);
    manager->RegisterEffect(effectTemplate);
    for (int i = 0; i < copies; ++i)
        manager->GetEffect(effectTemplate)->Activate({static_cast<float>(i), 0, 0}, nullptr, 0, {});
    // The pool is fetched once so that the loop times its Update alone, without the lookup or the
    // manager's other work.
    EffectManager::EffectData* pool = manager->FindPool(effectTemplate);
    for (auto _ : state)
    {
        pool->Update(1 / 60.0f);
        // Makes the compiler treat the list of used effects as read, so the update cannot be
        // dropped as having no visible result.
        benchmark::DoNotOptimize(pool->Used.data());
    }
    state.SetItemsProcessed(state.iterations() * copies);
}
BENCHMARK(BM_EffectPoolUpdate)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The fixed seed gives the same distances in every run and in both ray-cast benchmarks. Only the
// distance is filled in; the other fields of a hit keep their defaults. A count of zero gives an
// empty vector.
std::vector<Engine::RaycastHit> RandomHits(int count)
{
    Engine::Random::InitState(3);
    std::vector<Engine::RaycastHit> hits(static_cast<size_t>(count));
    for (auto& h : hits)
        h.m_Distance = Engine::Random::Range(0.0f, 50.0f);
    return hits;
}

void BM_SortHits(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The input is const and the result goes to a second vector, so every iteration sorts the same
    // disorder. Sorting in place would measure an already sorted list from the second iteration
    // on.
    const std::vector<Engine::RaycastHit> hits = RandomHits(count);
    std::vector<Engine::RaycastHit> sorted;
    // Room for every hit is taken up front, so growth of the result vector does not count towards
    // the first iteration.
    sorted.reserve(hits.size());
    for (auto _ : state)
    {
        Utils::RaycastUtils::SortHits(hits, count, sorted);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortHits)->Arg(32)->Arg(320)->Arg(3200)->Unit(benchmark::kMicrosecond);

// Uses the same random hits as the sorting benchmark at the same counts, so the two times show
// what finding one hit costs beside ordering them all.
void BM_GetFirstHitInfo(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<Engine::RaycastHit> hits = RandomHits(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(Utils::RaycastUtils::GetFirstHitInfo(hits, count));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GetFirstHitInfo)->Arg(32)->Arg(320)->Arg(3200)->Unit(benchmark::kNanosecond);

// Builds one mission-audio object under the parent: named sources first, then the component, its
// settings and its Initialize. The clips are looked up by name, so the caller registers them
// before calling this.
AudioManager* MakeAudioManager(Engine::SceneObject* parent, GameplayDirector* director)
{
    Engine::SceneObject* o = parent->CreateChild("MissionAudio");
    for (const char* name : {"Music", "MusicPursuit", "BackgroundShaft", "Ambience", "EventMusic"})
    {
        auto* s = o->CreateChild(name)->AddComponent<Engine::AudioSource>();
        // Play on awake is off so that no source starts by itself; the benchmark decides what
        // plays and when.
        s->SetPlayOnAwake(false);
        s->SetLoop(true);
    }
    o->FindChild("Music")->GetComponent<Engine::AudioSource>()->SetClip(
        Engine::AudioClips::Find("Bench/Music"));
    o->FindChild("BackgroundShaft")
        ->GetComponent<Engine::AudioSource>()
        ->SetClip(Engine::AudioClips::Find("Bench/Loop"));
    o->CreateChild("Cache")->CreateChild("Audio")->AddComponent<Engine::AudioSource>()->SetPlayOnAwake(false);
    auto* audio = o->AddComponent<AudioManager>();
    // The pursuit clips are filled through the component's serialized fields, before Initialize.
    // The stinger comes first and the loop second.
    Engine::Json::Read(R"({"m_PursuitSounds": {"Clips": ["Bench/Stinger", "Bench/Loop"]}})", *audio);
    audio->Initialize(director);
    audio->Music()->Play();
    return audio;
}

// `managers` mission-audio objects, each with its five channels fading and 20 one-shots busy; the
// pool's check for finished sounds runs in every measured frame.
void BM_AudioManagerFrame(benchmark::State& state)
{
    // The clips are made in memory with only a name and a length. They have to be registered
    // before the managers are built, because MakeAudioManager finds them by name.
    for (auto [name, length] :
         {std::pair{"Bench/Music", 90.0f}, {"Bench/Stinger", 2.0f}, {"Bench/Loop", 30.0f}})
    {
        Engine::AudioClip clip;
        clip.m_Name = name;
        clip.m_Length = length;
        Engine::AudioClips::Add(clip);
    }
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
    Engine::SceneObject* root = scene->CreateObject("Director");
    auto* director = root->AddComponent<GameplayDirector>();
    const int managers = static_cast<int>(state.range(0));
    std::vector<AudioManager*> audio;
    for (int i = 0; i < managers; ++i)
        audio.push_back(MakeAudioManager(root, director));
    // All managers get one ordinary frame before the pursuit starts.
    runtime.Tick(1 / 60.0f);
    for (AudioManager* a : audio)
        a->ActivatePursuit();
    for (int i = 0; i < 66; ++i) // past the stinger
        runtime.Tick(1 / 60.0f);
    auto loop = Engine::AudioClips::Find("Bench/Loop");
    for (AudioManager* a : audio)
    {
        a->StopPursuit(false); // the pursuit loop fades out
        a->OnMusicVolumeChanged(0.5f);
        a->StartEvent(loop); // the main music fades out, the event music in
        a->EnableAmbience(true, loop, 0.5f);
        a->EnableShaftBackground(true);
        // Twenty sounds at x = 1 to 20 keep the one-shot pool busy. They use the 30 s loop clip,
        // longer than the 2 s stinger.
        for (int s = 0; s < 20; ++s)
            a->Play(loop, {static_cast<float>(s + 1), 0, 0}, 1e6f, 1, 10);
    }
    // Scaled time crawls so that no fade ends while measured.
    Engine::Time::SetTimeScale(1e-6f);
    // With the scale above, a tick advances scaled time by about 1.7e-8 s, so even a million ticks
    // add less than 0.02 s to a fade. This first tick at the new scale is left out of the timing.
    runtime.Tick(1 / 60.0f);
    for (auto _ : state)
    {
        runtime.Tick(1 / 60.0f);
        for (AudioManager* a : audio)
            a->OnFrame(0.25f); // forces the pool's 0.2 s check
    }
    // One routine is expected for each of a manager's five channels, so 10 managers need 50. Fewer
    // means that a fade finished and the later frames were cheaper than those meant to be
    // measured.
    if (runtime.Routines().Count() != static_cast<size_t>(managers) * 5) state.SkipWithError("a fade ended");
    // The time scale and the clip list are global and outlive this run's runtime. Left as they
    // are, the next run's warm-up ticks would hardly move time and old clips would remain
    // registered.
    Engine::Time::SetTimeScale(1);
    Engine::AudioClips::Clear();
    state.SetItemsProcessed(state.iterations() * managers);
}
BENCHMARK(BM_AudioManagerFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
