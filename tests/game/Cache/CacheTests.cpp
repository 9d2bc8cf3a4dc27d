/*
 * Checks two pools: the generic object cache, which makes, hands out and takes back objects by
 * identifier, and the audio cache, which does the same with sound sources. The cache tests use a
 * fixture that owns the objects made and records the returns, so it can tell which object came
 * back and outlives the cache. The audio tests copy a template source in a real runtime and step
 * time by hand, because sources are freed by the pool's own update.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/Cache/AudioCache.h"
#include "game/Cache/Cache.h"

using Game::AudioCache;
using Game::Cache;
using Game::ICacheableObject;

namespace
{

// A minimal cacheable object that hands itself back through the callback it was given. Return
// calls that callback unchecked, so an object that got none would throw.
class Pooled : public ICacheableObject
{
public:
    explicit Pooled(std::string id) : m_ID(std::move(id)) {}
    const std::string& ID() const override { return m_ID; }
    void SetReturnToCache(Game::ReturnToCacheDelegate callback) override { m_Return = std::move(callback); }
    void Return() { m_Return(this); }

private:
    std::string m_ID;
    Game::ReturnToCacheDelegate m_Return;
};

// Owns the objects a cache makes, in the order of making, so an index into Made names one of them.
// The factories capture this fixture by address: it must stay in place and outlive the cache's use
// of them.
struct CacheFixture
{
    std::vector<std::unique_ptr<Pooled>> Made;
    std::vector<ICacheableObject*> Returned;
    Cache Make(int increment)
    {
        return Cache(
            [this](const std::string& id)
            {
                Made.push_back(std::make_unique<Pooled>(id));
                return Made.back().get();
            },
            [this](ICacheableObject* item) { Returned.push_back(item); }, increment);
    }
};

TEST(Cache, AMissMakesOneObjectPlusTheIncrementFromTwoOn)
{
    const struct
    {
        // An increment counts only from 2 on, and then comes on top of the object asked for: 1
        // still gives 1, while 2 gives 1 + 2 = 3 and 5 gives 6.
        int Increment;
        int Total;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 4}, {5, 6}};
    for (const auto& c : cases)
    {
        CacheFixture f;
        Cache cache = f.Make(c.Increment);
        ICacheableObject* item = cache.Get("Trap");
        EXPECT_EQ(item, f.Made.front().get()) << "the first one made is handed out";
        EXPECT_EQ(cache.GetTotalObjectsCount("Trap"), c.Total) << c.Increment;
        EXPECT_EQ(cache.Used().size(), 1u);
        // One object is out and the rest wait: increment 3 makes 4, so 3 are unused.
        EXPECT_EQ(static_cast<int>(cache.Unused().size()), c.Total - 1);
        // Identifiers are compared with their case.
        EXPECT_EQ(cache.GetTotalObjectsCount("trap"), 0);
    }
}

TEST(Cache, HandsOutTheLastAddedObjectOfTheIdentifier)
{
    CacheFixture f;
    Cache cache = f.Make(0);
    cache.CreateItems("Bolt", 2);
    cache.CreateItems("Rocket", 1);
    // Made holds Bolt, Bolt, Rocket. The search runs from the end and passes over the Rocket, so
    // index 1 comes first and then 0, and nothing new is made.
    EXPECT_EQ(cache.Get("Bolt"), f.Made[1].get());
    EXPECT_EQ(cache.Get("Bolt"), f.Made[0].get());
    EXPECT_EQ(f.Made.size(), 3u);
    EXPECT_EQ(cache.GetTotalObjectsCount("Bolt"), 2);
}

TEST(Cache, ObjectsReturnThemselvesAndTheCallbackRuns)
{
    CacheFixture f;
    Cache cache = f.Make(3);
    auto* item = static_cast<Pooled*>(cache.Get("Trap"));
    item->Return();
    EXPECT_TRUE(cache.Used().empty());
    EXPECT_EQ(cache.Unused().size(), 4u);
    EXPECT_EQ(f.Returned, std::vector<ICacheableObject*>{item});
    EXPECT_EQ(cache.Get("Trap"), item) << "the returned object is the last unused one";

    // Returned twice, it is listed twice.
    item->Return();
    // Four objects exist. With one handed out, 3 are unused; the first return makes 4 and the
    // second 5, so the total counts entries and not distinct objects.
    item->Return();
    EXPECT_EQ(cache.Unused().size(), 5u);
    EXPECT_EQ(cache.GetTotalObjectsCount("Trap"), 5);

    // Clearing empties the cache's lists, while the four objects stay with the fixture that owns
    // them.
    cache.Clear();
    EXPECT_EQ(cache.GetTotalObjectsCount("Trap"), 0);
    EXPECT_EQ(f.Made.size(), 4u);
}

TEST(Cache, AnObjectReturnedAfterItsPoolIsGoneIsLetBe)
{
    CacheFixture f;
    Pooled* item = nullptr;
    {
        Cache cache = f.Make(0);
        item = static_cast<Pooled*>(cache.Get("Trap"));
    }
    // The cache ended with the block but its object lives on in the fixture. The callback the
    // object still holds must neither reach into the dead cache nor report a return.
    item->Return();
    EXPECT_TRUE(f.Returned.empty());
}

// The pool is the last member, so it is destroyed before the runtime whose sources it points to.
class AudioCacheTest : public ::testing::Test
{
protected:
    AudioCacheTest()
    {
        Engine::Scene* scene = Runtime.Scenes().CreateScene("Mission");
        Parent = scene->CreateObject("Cache");
        // The pool copies this child and also uses it as its own first source. Play on awake is
        // off so that it stays silent until the pool plays it.
        Parent->CreateChild("Template")->AddComponent<Engine::AudioSource>()->SetPlayOnAwake(false);
        Engine::AudioClip clip;
        clip.m_Name = "Sounds/Door";
        clip.m_Length = 1.5f;
        Clip = Engine::AudioClips::Add(clip);
    }
    // The clip registry is shared by the whole process, so it is emptied for the next test.
    ~AudioCacheTest() override { Engine::AudioClips::Clear(); }

    /// Runs frames for `seconds`, updating the pool every frame as its owner does.
    void Run(float seconds)
    {
        const float dt = 1.0f / 60.0f;
        // The small margin keeps rounding in the summed time from adding a frame: 0.5 s gives 30
        // frames and not 31.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
        {
            // Time moves on first, so the pool's check sees the new time.
            Runtime.Tick(dt);
            Pool.Update(dt);
        }
    }
    int Busy() const
    {
        int busy = 0;
        for (size_t i = 0; i < Pool.Count(); ++i)
            busy += Pool.At(i)->IsActive() ? 1 : 0;
        return busy;
    }

    Engine::Runtime Runtime;
    Engine::SceneObject* Parent = nullptr;
    std::shared_ptr<const Engine::AudioClip> Clip;
    AudioCache Pool;
};

TEST_F(AudioCacheTest, InitialiseNamesTheTemplateAndItsCopies)
{
    Pool.Initialize(Parent, 5, 2);
    // Five copies and the template itself make six.
    ASSERT_EQ(Pool.Count(), 6u);
    ASSERT_EQ(Parent->ChildCount(), 6u);
    for (size_t i = 0; i < Pool.Count(); ++i)
    {
        EXPECT_EQ(Pool.At(i)->audioSource()->Name(), "Audio_" + std::to_string(i));
        EXPECT_FALSE(Pool.At(i)->IsActive());
        EXPECT_EQ(Pool.At(i)->finishTime, 0);
    }
}

TEST_F(AudioCacheTest, GrowsByTheIncreaseWhenEverySourceIsBusy)
{
    Pool.Initialize(Parent, 5, 2);
    for (int i = 0; i < 6; ++i)
        Pool.Play(Clip, {1, 0, 0}, 0);
    EXPECT_EQ(Pool.Count(), 6u);
    AudioCache::Audio* seventh = Pool.Play(Clip, {1, 0, 0}, 0);
    // The seventh sound finds six busy sources and adds two, at 6 and 7. It takes 7, so 6 stays
    // free and seven of eight are busy below; the null clip takes none.
    EXPECT_EQ(Pool.Count(), 8u);
    EXPECT_EQ(seventh, Pool.At(7)) << "the last new copy plays";
    EXPECT_EQ(seventh->audioSource()->Name(), "Audio_7");
    EXPECT_EQ(Pool.Play(nullptr, {}, 0), nullptr);
    EXPECT_EQ(Busy(), 7);
}

TEST_F(AudioCacheTest, WithoutIncreaseTheLastSourceIsCutOff)
{
    Pool.Initialize(Parent, 1, 0);
    AudioCache::Audio* first = Pool.Play(Clip, {}, 0);
    AudioCache::Audio* second = Pool.Play(Clip, {}, 0);
    EXPECT_NE(first, second);
    // Template and one copy are both busy and the pool may not grow, so the third sound takes over
    // the last source.
    EXPECT_EQ(Pool.Play(Clip, {}, 0), second);
    EXPECT_EQ(Pool.Count(), 2u);
}

TEST_F(AudioCacheTest, OnlyASoundAtTheOriginIsFlat)
{
    Pool.Initialize(Parent, 5, 2);
    AudioCache::Audio* flat = Pool.Play(Clip, {0, 0, 0}, 0, 2, 20);
    // A thousandth off the origin is enough to be placed. Without distances given, 10 and 100
    // apply.
    AudioCache::Audio* placed = Pool.Play(Clip, {0, 0.001f, 0}, 0);
    EXPECT_EQ(flat->audioSource()->SpatialBlend(), 0);
    EXPECT_EQ(flat->audioSource()->MinDistance(), 2);
    EXPECT_EQ(flat->audioSource()->MaxDistance(), 20);
    EXPECT_EQ(placed->audioSource()->SpatialBlend(), 1);
    EXPECT_EQ(placed->audioSource()->MinDistance(), 10);
    EXPECT_EQ(placed->audioSource()->MaxDistance(), 100);
    EXPECT_EQ(placed->audioSource()->GetTransform().Position(), Engine::Vector3(0, 0.001f, 0));
    EXPECT_TRUE(placed->audioSource()->IsPlaying());
}

TEST_F(AudioCacheTest, TimedSoundsLoopAndAreFreedAtTheFirstCheckAfterTheirEnd)
{
    Pool.Initialize(Parent, 5, 2);
    // Moves the clock off zero, so that finish times measured from anything but the current level
    // time would show.
    Run(0.5f);
    const float start = Engine::Time::TimeSinceLevelLoad();
    AudioCache::Audio* timed = Pool.Play(Clip, {1, 0, 0}, 3);
    AudioCache::Audio* once = Pool.Play(Clip, {1, 0, 0}, 0);
    EXPECT_TRUE(timed->audioSource()->Loop());
    EXPECT_FALSE(once->audioSource()->Loop());
    EXPECT_FLOAT_EQ(timed->finishTime, start + 3);
    // Without a duration the clip's own length of 1.5 s sets the end.
    EXPECT_FLOAT_EQ(once->finishTime, start + 1.5f);

    // At 1.45 s the short sound has 0.05 s left, and at 1.75 s it is past its end by a check
    // interval. The timed one is looked at in the same way, at 2.95 s and 3.25 s against its end
    // at 3 s.
    Run(1.45f);
    EXPECT_TRUE(once->IsActive());
    Run(0.3f);
    EXPECT_FALSE(once->IsActive()) << "freed within one check interval of its end";
    EXPECT_EQ(once->finishTime, 0);
    Run(1.2f);
    EXPECT_TRUE(timed->IsActive());
    Run(0.3f);
    EXPECT_FALSE(timed->IsActive());
}

TEST_F(AudioCacheTest, StoppedOrUninitialisedPoolsDoNothingOdd)
{
    AudioCache idle;
    idle.Update(1);
    EXPECT_EQ(idle.Play(Clip, {}, 0), nullptr);

    Pool.Initialize(Parent, 5, 2);
    AudioCache::Audio* sound = Pool.Play(Clip, {}, 0);
    sound->Stop();
    // No update runs in between: stopping clears the source itself, and the next sound gets the
    // same one.
    EXPECT_FALSE(sound->IsActive());
    EXPECT_EQ(sound->finishTime, 0);
    EXPECT_EQ(Pool.Play(Clip, {}, 0), sound) << "a stopped source is free at once";
}

} // namespace
