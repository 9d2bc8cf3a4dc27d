/*
 * Effects are played from pools of copies, and a material fade switches a wall off; both run here
 * frame by frame in a mission scene. A template must be registered with the manager before a copy
 * of it can be taken. A copy moves from the pool's Cache to Used when taken, plays from Activate
 * until its lifetime has run or Deactivate is called, reports through its callback and is then
 * returned by the manager. The fade is started through named wiring and runs as a routine, so its
 * tests also count the global routines to see that none is left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/wiring/Wiring.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Effects/MaterialAlphaEffect.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

using namespace Game::Gameplay;

// The manager is attached and made known to the director but not initialized here. Each test calls
// Initialize itself, because one needs a null director and another sets the audio manager first.
class Effects : public TestSupport::MissionTest
{
protected:
    Effects()
    {
        Manager = DirectorObject->CreateChild("Effects")->AddComponent<EffectManager>();
        Director->SetEffectManager(Manager);
    }
    /// An effect template kept inactive in the scene, with one particle system.
    GameplayEffect* MakeTemplate(float lifetime, int preCache = 10)
    {
        Engine::SceneObject* o = Scene->CreateObject("Spark");
        // The template stays off so that it does not play in the scene itself; only the copies
        // taken from it are ever activated.
        o->SetActive(false);
        o->CreateChild("Particles")->AddComponent<Engine::ParticleSystem>()->SetPlayOnAwake(false);
        auto* effect = o->AddComponent<GameplayEffect>();
        effect->SetLifetime(lifetime);
        effect->SetPreCacheAmount(preCache);
        return effect;
    }
    /// Frames of 1/8 s, the pools updated by the manager each frame.
    void Frames(int n) { Run(n * 0.125f, 0.125f); }

    EffectManager* Manager = nullptr;
};

TEST_F(Effects, OnePoolPerTemplateThatGrowsByAWholeBatch)
{
    Manager->Initialize(Director);
    GameplayEffect* spark = MakeTemplate(1);
    // Registering the same template twice, or a null one, must leave exactly one pool: a second
    // pool or batch would show in the counts of 1 and 10 below.
    Manager->RegisterEffect(spark);
    Manager->RegisterEffect(spark);
    Manager->RegisterEffect(nullptr);
    ASSERT_EQ(Manager->Effects().size(), 1u);
    EffectManager::EffectData* pool = Manager->FindPool(spark);
    EXPECT_EQ(pool->Total(), 10u);
    for (const auto& copy : pool->Cache)
    {
        EXPECT_FALSE(copy->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(copy->GetSceneObject()->Parent(), Manager->GetSceneObject())
            << "copies live under the manager";
        EXPECT_EQ(copy->Template(), spark);
    }

    // Ten takes use up the first batch of 10 without growing it. The eleventh finds the cache
    // empty and adds another whole batch: 20 copies in total, 11 of them in use and 9 waiting.
    std::vector<GameplayEffect*> taken;
    for (int i = 0; i < 10; ++i)
        taken.push_back(Manager->GetEffect(spark));
    EXPECT_EQ(pool->Total(), 10u);
    EXPECT_TRUE(pool->Cache.empty());
    GameplayEffect* eleventh = Manager->GetEffect(spark);
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(pool->Total(), 20u);
    EXPECT_EQ(pool->Used.size(), 11u);
    // The grown pool must hand out a new copy, not one that a caller already holds.
    for (GameplayEffect* e : taken)
        EXPECT_NE(e, eleventh);

    EXPECT_EQ(Manager->GetEffect(nullptr), nullptr);
    // This template is new and was never passed to RegisterEffect. Asking for a copy does not
    // register it on the way; the answer is null.
    EXPECT_EQ(Manager->GetEffect(MakeTemplate(1)), nullptr) << "an unregistered template";
}

TEST_F(Effects, TemplateFilesFromTheManagersTemplateAreLoadedOnce)
{
    Engine::SceneObject* effects = Instantiate("Templates/EffectManager");
    auto* manager = effects->GetComponent<EffectManager>();
    manager->Initialize(Director);
    ASSERT_EQ(manager->Effects().size(), 3u) << "spawn flash, stun stars, money burst";
    ASSERT_NE(manager->ObjectiveEffect(), nullptr);
    EXPECT_EQ(manager->FindPool(manager->ObjectiveEffect()), nullptr) << "objectives register it themselves";
    // The manager already holds this file's template from its own list, so registering it by asset
    // returns that one and the number of pools stays at 3.
    GameplayEffect* flash =
        manager->RegisterEffect(Engine::AssetRef<Engine::SceneTemplate>("Templates/Effects/SpawnFlash"));
    EXPECT_EQ(manager->Effects().size(), 3u);
    EXPECT_EQ(manager->FindPool(flash)->Total(), 4u);
    GameplayEffect* copy =
        manager->GetEffect(Engine::AssetRef<Engine::SceneTemplate>("Templates/Effects/SpawnFlash"));
    ASSERT_NE(copy, nullptr);
    // The lookup by asset ends in the same pool as the lookup by template pointer, so both ways of
    // asking share their copies.
    EXPECT_EQ(copy->Template(), flash);
    EXPECT_EQ(manager->GetEffect(Engine::AssetRef<Engine::SceneTemplate>("Templates/Effects/Unknown")),
              nullptr);
}

TEST_F(Effects, LifetimesAndOverrides)
{
    Manager->Initialize(Director);
    const struct
    {
        float Lifetime, Override;
        // A lifetime of 1 s takes 8 frames of 0.125 s to reach exactly 0, and the effect ends only
        // below 0, so on frame 9. An override of 3 s replaces the 1 s: 24 frames to reach 0, ended
        // on frame 25. A lifetime of 0 means endless, and an override does not change that.
        int EndsAfterFrames;                                   // 0: never
    } cases[] = {{1, 0, 9}, {1, 3, 25}, {0, 3, 0}, {0, 0, 0}}; // ends once below 0
    for (const auto& c : cases)
    {
        GameplayEffect* effectTemplate = MakeTemplate(c.Lifetime, 2);
        Manager->RegisterEffect(effectTemplate);
        GameplayEffect* effect = Manager->GetEffect(effectTemplate);
        int calls = 0;
        effect->Activate({1, 2, 3}, nullptr, c.Override, [&calls](GameplayEffect*) { ++calls; });
        EXPECT_TRUE(effect->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(effect->Position(), (Engine::Vector3{1, 2, 3}));
        int frames = 0;
        // The limit of 100 frames stops the loop for endless effects; it must stay above 25, the
        // longest count in the table.
        while (!effect->IsFinished() && frames < 100)
        {
            Frames(1);
            ++frames;
        }
        if (c.EndsAfterFrames == 0)
        {
            EXPECT_FALSE(effect->IsFinished()) << c.Lifetime << " never ends by itself";
            // Ending an endless effect by hand runs its callback too, which is why one call is
            // expected in both branches.
            effect->Deactivate();
        }
        else
            EXPECT_EQ(frames, c.EndsAfterFrames) << c.Lifetime << " / " << c.Override;
        EXPECT_EQ(calls, 1);
        // One more frame lets the manager's update run after the end, above all after the
        // Deactivate by hand, before Used is checked. It also gives a second callback the chance
        // to show itself.
        Frames(1);
        EXPECT_EQ(calls, 1) << "the callback runs once";
        EXPECT_FALSE(effect->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(Manager->FindPool(effectTemplate)->Used.size(), 0u) << "back in the pool";
    }
}

// A copy that was taken but not yet activated is easily mistaken for an idle one: it is inactive,
// and when used before it has a finished run behind it. The manager must not take it back in that
// state, or two callers would get the same copy.
TEST_F(Effects, ATakenCopyStaysInUseUntilItHasPlayed)
{
    Manager->Initialize(Director);
    // A fresh copy, and one that has already played once and is taken again.
    for (bool playedBefore : {false, true})
    {
        GameplayEffect* spark = MakeTemplate(1, 2);
        Manager->RegisterEffect(spark);
        EffectManager::EffectData* pool = Manager->FindPool(spark);
        if (playedBefore)
        {
            GameplayEffect* first = Manager->GetEffect(spark);
            first->Activate({}, nullptr, 0, {});
            // Nine frames end the 1 s lifetime, so the copy goes back to the pool with a finished
            // run behind it before it is taken again.
            Frames(9);
            ASSERT_TRUE(first->IsFinished());
            ASSERT_EQ(pool->Used.size(), 0u);
        }
        GameplayEffect* taken = Manager->GetEffect(spark);
        // Activated a few frames later: meanwhile it is nobody else's.
        Frames(3);
        EXPECT_EQ(pool->Used.size(), 1u) << playedBefore;
        GameplayEffect* other = Manager->GetEffect(spark);
        EXPECT_NE(other, taken) << playedBefore;
        // The second copy is given back without ever having been activated, so that at the end
        // only the first one can keep Used from being empty.
        other->Deactivate();
        int ended = 0;
        taken->Activate({}, nullptr, 0, [&ended](GameplayEffect*) { ++ended; });
        // Eight frames are exactly 1 s, so the copy is still playing; the ninth takes it below 0.
        // Had the 3 waiting frames counted as well, it would have ended here already.
        Frames(8);
        EXPECT_EQ(ended, 0) << "its whole lifetime counts from the activation";
        EXPECT_TRUE(taken->GetSceneObject()->ActiveSelf());
        Frames(1);
        EXPECT_EQ(ended, 1);
        Frames(1);
        EXPECT_EQ(pool->Used.size(), 0u) << "back once it has played";
    }
}

TEST_F(Effects, AnEffectUnderAMovingParentFollowsItAndComesHome)
{
    Manager->Initialize(Director);
    GameplayEffect* stars = MakeTemplate(1);
    Manager->RegisterEffect(stars);
    Engine::SceneObject* guard = Scene->CreateObject("Guard");
    GameplayEffect* effect = Manager->GetEffect(stars);
    GameplayEffect* seen = nullptr;
    // The guard stands at the origin when the effect starts, so its height of 2 is also its
    // offset. After the guard's move to x 5 the effect must be at (5, 2, 0) without being updated.
    effect->Activate({0, 2, 0}, &guard->GetTransform(), 0, [&seen](GameplayEffect* e) { seen = e; });
    ASSERT_NE(effect->GetComponentInChildren<Engine::ParticleSystem>(), nullptr);
    EXPECT_TRUE(effect->GetComponentInChildren<Engine::ParticleSystem>()->IsPlaying());
    guard->GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(effect->Position(), (Engine::Vector3{5, 2, 0}));
    Frames(9);
    EXPECT_EQ(seen, effect);
    // The copy must leave the guard when it ends. Left there, it would be destroyed along with the
    // guard and lost to the pool.
    EXPECT_EQ(effect->GetSceneObject()->Parent(), Manager->GetSceneObject());
    // The copy has been switched off by now, so the search is told to look at inactive objects
    // too; the earlier searches found it active.
    EXPECT_FALSE(effect->GetComponentInChildren<Engine::ParticleSystem>(true)->IsPlaying());
}

TEST_F(Effects, ABatchHoldsAtLeastOneCopy)
{
    Manager->Initialize(Director);
    // An amount of zero or below is raised to 1, both for the first batch and for growth. With a
    // batch of 0 the pool could never supply a copy, and the second take here would fail.
    for (int preCache : {0, -3})
    {
        GameplayEffect* effectTemplate = MakeTemplate(1, preCache);
        Manager->RegisterEffect(effectTemplate);
        EXPECT_EQ(Manager->FindPool(effectTemplate)->Total(), 1u);
        EXPECT_NE(Manager->GetEffect(effectTemplate), nullptr);
        EXPECT_NE(Manager->GetEffect(effectTemplate), nullptr) << "and one more per batch";
        EXPECT_EQ(Manager->FindPool(effectTemplate)->Total(), 2u);
    }
}

// While it plays, a copy hangs under an object the manager does not own, so it can be destroyed
// from outside. The pool must then drop its entry and not keep a pointer to a dead copy.
TEST_F(Effects, ACopyDestroyedWithItsTemporaryParentLeavesThePool)
{
    Manager->Initialize(Director);
    // A lifetime of 0 keeps the effect from ending by itself, so only the destruction of the crate
    // can take it out of Used.
    GameplayEffect* spark = MakeTemplate(0, 2);
    Manager->RegisterEffect(spark);
    Engine::SceneObject* crate = Scene->CreateObject("Crate");
    GameplayEffect* effect = Manager->GetEffect(spark);
    bool called = false;
    effect->Activate({}, &crate->GetTransform(), 0, [&called](GameplayEffect*) { called = true; });
    Engine::Destroy(crate);
    Frames(2);
    EffectManager::EffectData* pool = Manager->FindPool(spark);
    EXPECT_EQ(pool->Used.size(), 0u);
    // One of the two copies died with the crate, and the pool does not replace it at once. The
    // first take below uses the copy that is left; the second finds the cache empty and makes a
    // new batch.
    EXPECT_EQ(pool->Total(), 1u);
    EXPECT_FALSE(called) << "a destroyed copy never ended";
    EXPECT_NE(Manager->GetEffect(spark), nullptr);
    EXPECT_NE(Manager->GetEffect(spark), nullptr) << "the pool grows again when empty";
}

TEST_F(Effects, SoundsGoThroughTheMissionsOneShotPool)
{
    Engine::SceneObject* audioObject = Instantiate("Templates/MissionAudio");
    auto* audio = audioObject->GetComponent<AudioManager>();
    Director->SetAudioManager(audio);
    audio->Initialize(Director);
    Manager->Initialize(Director);
    GameplayEffect* burst = MakeTemplate(1, 1);
    burst->SetSound("Audio/Music/EventTune");
    Manager->RegisterEffect(burst);
    Manager->GetEffect(burst)->Activate({4, 0, 0}, nullptr, 0, {});
    Engine::AudioSource* played = nullptr;
    // A one-shot does not tell who asked for it, so the sound is found by looking for the active
    // entry. The burst is the only thing here that was told to play.
    for (size_t i = 0; i < audio->OneShots().Count(); ++i)
        if (audio->OneShots().At(i)->IsActive()) played = audio->OneShots().At(i)->audioSource();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->ClipName(), "Audio/Music/EventTune");
    EXPECT_EQ(played->GetTransform().Position(), (Engine::Vector3{4, 0, 0}));
    // The burst sets no distances of its own, so 1 and 10 are what an effect's sound gets by
    // default.
    EXPECT_EQ(played->MinDistance(), 1);
    EXPECT_EQ(played->MaxDistance(), 10);

    // Its own source plays the sound itself, or its own clip without one.
    GameplayEffect* own = MakeTemplate(1, 1);
    // The source goes on the template before registration, so that the copies have one too. It
    // does not play on awake, so a playing copy shows that Activate started it.
    own->GetSceneObject()->AddComponent<Engine::AudioSource>()->SetPlayOnAwake(false);
    own->GetComponent<Engine::AudioSource>()->SetClip(Clip("Audio/Ambience/Wind"));
    Manager->RegisterEffect(own);
    GameplayEffect* ownCopy = Manager->GetEffect(own);
    ownCopy->Activate({}, nullptr, 0, {});
    EXPECT_TRUE(ownCopy->GetComponent<Engine::AudioSource>()->IsPlaying());
}

TEST_F(Effects, WithoutADirectorOrAudioManagerEffectsAreSilent)
{
    // Initializing with a null director is allowed: pools, copies and activation work as usual,
    // and only the sound is left out.
    Manager->Initialize(nullptr);
    GameplayEffect* burst = MakeTemplate(1, 1);
    burst->SetSound("Audio/Music/EventTune");
    Manager->RegisterEffect(burst);
    GameplayEffect* effect = Manager->GetEffect(burst);
    effect->Activate({1, 0, 0}, nullptr, 0, {});
    EXPECT_TRUE(effect->GetSceneObject()->ActiveSelf());

    Manager->Initialize(Director); // a director, but no audio manager
    GameplayEffect* second = MakeTemplate(1, 1);
    second->SetSound("Audio/Music/EventTune");
    Manager->RegisterEffect(second);
    Manager->GetEffect(second)->Activate({1, 0, 0}, nullptr, 0, {});
    // Twelve frames are 1.5 s, enough for a lifetime of 1 s. The first effect, started under the
    // null director, must still be updated and end after the manager was initialized a second
    // time.
    Frames(12);
    EXPECT_TRUE(effect->IsFinished());
}

// A button wired to a wall that fades. The wall has a sound source and two materials, of which
// only the first has an alpha value to fade.
class AlphaFade : public TestSupport::MissionTest
{
protected:
    AlphaFade()
    {
        // The clip is registered under a name with a known length of 5 s, so that a test can
        // choose it through the m_Sound field and work out how long the wall must stay.
        Engine::AudioClip crumble;
        crumble.m_Name = "Test/Crumble";
        crumble.m_Length = 5;
        Engine::AudioClips::Add(crumble);
        Button = Scene->CreateObject("Button");
        Wall = Scene->CreateObject("Wall");
        Wall->AddComponent<Engine::AudioSource>()->SetPlayOnAwake(false);
        auto alpha = std::make_shared<Engine::Material>("Glass");
        alpha->SetFloat("_Alpha", 1);
        auto plain = std::make_shared<Engine::Material>("Stone");
        Wall->CreateChild("Mesh")->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials({alpha, plain});
        Fade = Wall->AddComponent<MaterialAlphaEffect>();
        // The wiring finds its target by object, type and method name, as strings. A wrong name
        // fails only at run time, so the result is checked here and not left to show up as a wall
        // that never fades.
        EXPECT_TRUE(
            Engine::Wiring::Bind(*Button, "Crumble", "Wall", "Game.Gameplay.MaterialAlphaEffect", "FadeOut"));
    }
    /// Seconds from the fade-out until the wall is off, at 0.1 s frames.
    float TimeToOff()
    {
        // The event starts the fade and the loop counts whole frames until the wall is off. The
        // result is therefore up to a frame late, which the tests allow for with 0.25 s. A wall
        // that never goes off ends the loop at about 20 s.
        Engine::Wiring::Raise(Button, "Crumble");
        float t = 0;
        while (Wall->ActiveSelf() && t < 20)
        {
            Runtime.Tick(0.1f);
            t += 0.1f;
        }
        return t;
    }

    Engine::SceneObject* Button = nullptr;
    Engine::SceneObject* Wall = nullptr;
    MaterialAlphaEffect* Fade = nullptr;
};

TEST_F(AlphaFade, FadesAfterItsDelayAndWaitsForItsSound)
{
    ASSERT_EQ(Fade->Materials().size(), 1u) << "only materials with an alpha";
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Delay": 2, "m_Speed": 1})", *Fade));
    // The wait takes 2 s, then alpha falls from 1 to 0 at 1 per second: 3 s in all.
    EXPECT_NEAR(TimeToOff(), 3.0f, 0.25f);
    EXPECT_EQ(Fade->Materials()[0]->GetFloat("_Alpha"), 0);
    EXPECT_FALSE(Fade->IsFading());

    // The first run left the wall off and its alpha at 0, so both are put back before the second.
    // Reading only m_Sound keeps the delay and speed read before.
    Wall->SetActive(true);
    Fade->Materials()[0]->SetFloat("_Alpha", 1);
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Sound": "Test/Crumble"})", *Fade));
    // The fade is over after 3 s, but the sound starts with it at 2 s and lasts until 7 s, and the
    // wall may not be switched off under it.
    EXPECT_NEAR(TimeToOff(), 7.0f, 0.25f) << "2 s wait, then the 5 s sound";
}

TEST_F(AlphaFade, ACallDuringTheWaitStartsTheWaitAgain)
{
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Delay": 2, "m_Speed": 1})", *Fade));
    // Other routines may already be running, so the tests compare with this count and not with
    // zero.
    const size_t others = Runtime.GlobalRoutines().Count();
    Engine::Wiring::Raise(Button, "Crumble");
    Run(1.5f, 0.1f);
    EXPECT_EQ(Runtime.GlobalRoutines().Count(), others + 1);
    // TimeToOff raises the event again 1.5 s into the wait. Had the first wait gone on, the wall
    // would be off after about 1.5 s instead of 3 s. The routine count shows that the first call
    // left no second routine.
    EXPECT_NEAR(TimeToOff(), 3.0f, 0.25f) << "counted from the second call";
    EXPECT_EQ(Runtime.GlobalRoutines().Count(), others);
}

TEST_F(AlphaFade, EndsWhenItsComponentIsDestroyedMidFade)
{
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Delay": 0.5, "m_Speed": 0.5})", *Fade));
    const size_t others = Runtime.GlobalRoutines().Count();
    Engine::Wiring::Raise(Button, "Crumble");
    // After the 0.5 s wait the fade needs 2 s at a speed of 0.5, so at 1 s it is about a quarter
    // done when the wall is destroyed.
    Run(1, 0.1f);
    ASSERT_TRUE(Fade->IsFading());
    Engine::Destroy(Wall);
    Run(0.5f, 0.1f);
    EXPECT_EQ(Runtime.GlobalRoutines().Count(), others);

    // A scene change mid-fade: the runner keeps running, the fade does not.
    Engine::SceneObject* other = Scene->CreateObject("Other");
    other->AddComponent<Engine::AudioSource>()->SetPlayOnAwake(false);
    auto* fade = other->AddComponent<MaterialAlphaEffect>();
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Delay": 1})", *fade));
    fade->FadeOut();
    // The reference reads as null once the component is gone, so it can be asked after the unload,
    // when the raw pointer can no longer be used.
    const Engine::Ref<MaterialAlphaEffect> alive(fade);
    EXPECT_EQ(Runtime.GlobalRoutines().Count(), others + 1);
    Runtime.Scenes().UnloadSceneAsync(Scene);
    Run(0.5f, 0.1f);
    EXPECT_EQ(alive.Get(), nullptr);
    // The unload may also end routines that were counted before, so the count may fall below the
    // earlier one but not stay above it.
    EXPECT_LE(Runtime.GlobalRoutines().Count(), others);
}

// The copy hangs under the crate and so survives the manager's destruction. Deactivate must then
// still run the callback, and leave the copy without a parent because the object it would return
// to is gone.
TEST_F(Effects, ACopyOutlivingItsManagerStillEnds)
{
    Manager->Initialize(Director);
    GameplayEffect* spark = MakeTemplate(0, 1);
    Manager->RegisterEffect(spark);
    Engine::SceneObject* crate = Scene->CreateObject("Crate");
    GameplayEffect* effect = Manager->GetEffect(spark);
    int calls = 0;
    effect->Activate({}, &crate->GetTransform(), 0, [&calls](GameplayEffect*) { ++calls; });
    Engine::Destroy(Manager->GetSceneObject());
    Frames(2);
    effect->Deactivate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(effect->GetSceneObject()->Parent(), nullptr) << "its home is gone";
}
