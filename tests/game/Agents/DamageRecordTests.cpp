/*
 * Checks the damage record from its pool to its use by weapons and hit zones, and the distance
 * debuff that a weapon's owner sets off. The first fixture empties the static pool around each
 * test; its tests take records, fill them and give them back, and compare pointers to see which
 * record comes out next. The second builds a spawned owner with a debuff below its weapon, then
 * advances frames of 1/20 s to watch the cooldown and the growing wave. Enemies count as reachable
 * once they are put in the mission's spawned list, and their stuns are read from DizzySeconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Debuffs/DistanceDebuff.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/Agents/AgentTestSupport.h"

using namespace Game::Gameplay;
using TestSupport::JournalAgent;

namespace
{

class DamageRecords : public ::testing::Test
{
protected:
    // The pool is static and so outlives a test. Emptying it on both sides keeps the counts and
    // pointer checks independent of the order in which tests run.
    void SetUp() override { DamageData::Clear(); }
    void TearDown() override { DamageData::Clear(); }
};

TEST_F(DamageRecords, ThePoolHandsOutTheLastReturnedAndResetsOnReturn)
{
    DamageData* a = DamageData::GetCachedDamageData();
    DamageData* b = DamageData::GetCachedDamageData();
    EXPECT_NE(a, b) << "an empty pool makes new records";
    a->Damage = 5;
    a->Multiplier = 2;
    a->DamageType = EDamageType::Fire;
    a->Debuffs.push_back({EDebuffType::Stun, 1});
    // Remembers the list's address, not its contents, to show later that the reset empties the
    // list in place.
    const auto* debuffList = &a->Debuffs;
    DamageData::ReturnToCache(a);
    // The pool works as a stack: a goes in first and b second, so b comes out first and a after
    // it.
    DamageData::ReturnToCache(b);
    EXPECT_EQ(DamageData::CachedCount(), 2u);
    EXPECT_EQ(DamageData::GetCachedDamageData(), b);
    DamageData* again = DamageData::GetCachedDamageData();
    ASSERT_EQ(again, a);
    EXPECT_EQ(again->Damage, 0);
    EXPECT_EQ(again->Multiplier, 0);
    EXPECT_EQ(again->DamageType, EDamageType::Undefined);
    EXPECT_TRUE(again->Debuffs.empty());
    EXPECT_EQ(&again->Debuffs, debuffList) << "the same list object stays";
    EXPECT_EQ(again->Attacker.Get(), nullptr);
    EXPECT_EQ(again->Weapon.Get(), nullptr);

    // Returned twice, or never made by the pool: the record is handed to one user only.
    DamageData::ReturnToCache(a);
    // Both records are in use here, so only a is really returned. The second return, the outside
    // record and null add nothing, which leaves a count of 1, not 4.
    DamageData::ReturnToCache(a);
    DamageData outside;
    DamageData::ReturnToCache(&outside);
    DamageData::ReturnToCache(nullptr);
    EXPECT_EQ(DamageData::CachedCount(), 1u);
    EXPECT_EQ(DamageData::GetCachedDamageData(), a);
    // The pool is empty again by now, so this must be a new record. Getting a once more would mean
    // two users writing to the same one.
    EXPECT_NE(DamageData::GetCachedDamageData(), a);
}

TEST_F(DamageRecords, ClearFreesOnlyPooledRecords)
{
    DamageData* kept = DamageData::GetCachedDamageData();
    DamageData* pooled = DamageData::GetCachedDamageData();
    DamageData::ReturnToCache(pooled);
    DamageData::Clear();
    EXPECT_EQ(DamageData::CachedCount(), 0u);
    // Still the user's: writable after the clear (ASan would see a freed record).
    kept->Damage = 3;
    kept->Debuffs.push_back({EDebuffType::Stun, 1});
    // A record in use during Clear still counts as one of the pool's own, so its return is
    // accepted, unlike that of a record made outside.
    DamageData::ReturnToCache(kept);
    EXPECT_EQ(DamageData::GetCachedDamageData(), kept);
}

TEST_F(DamageRecords, WeaponsFillDamageKindAndAttacker)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Weapons");
    auto settings = std::make_unique<Game::Settings::MeleeWeaponSeettings>();
    settings->Damage = 25;
    settings->DamageType = EDamageType::Melee;
    auto* weapon = scene->CreateObject("Knife")->AddComponent<Weapon>();
    weapon->Setup(settings.get(), nullptr);
    DamageData* record = DamageData::GetCachedDamageData();
    // Set before SetFromWeapon to show which fields that call leaves alone: the multiplier and the
    // debuffs belong to whoever prepared the record.
    record->Multiplier = 3;
    record->Debuffs.push_back({EDebuffType::Stun, 1});
    record->SetFromWeapon(weapon);
    EXPECT_EQ(record->Damage, 25);
    EXPECT_EQ(record->DamageType, EDamageType::Melee);
    EXPECT_EQ(record->Weapon.Get(), weapon);
    EXPECT_EQ(record->Multiplier, 3) << "left as it was";
    EXPECT_EQ(record->Debuffs.size(), 1u);
    DamageData::ReturnToCache(record);
}

TEST_F(DamageRecords, HitZonesWithoutAValidatorOrCallback)
{
    Engine::Runtime runtime;
    auto* zone = runtime.Scenes().CreateScene("Zones")->CreateObject("Zone")->AddComponent<HitZone>();
    zone->SetDamageMultiplier(3);
    DamageData record;
    record.Multiplier = 1;
    // A zone that was never initialised has no validator and accepts every hit, even this one with
    // a damage of 0.
    EXPECT_TRUE(zone->IsValidHit(record));
    EXPECT_TRUE(zone->RegisterHit(record)) << "accepted";
    EXPECT_EQ(record.Multiplier, 1) << "no callback: nothing written";

    int calls = 0;
    // With a validator a refused hit stops early: damage 0 fails the test, so the callback is not
    // called. Damage 1 passes, the callback runs once and the zone's multiplier of 3 is in the
    // record.
    zone->Initialize(nullptr, [](const DamageData& r) { return r.Damage > 0; },
                     [&calls](HitZone*, DamageData&) { ++calls; });
    EXPECT_FALSE(zone->RegisterHit(record));
    EXPECT_EQ(calls, 0);
    record.Damage = 1;
    EXPECT_TRUE(zone->RegisterHit(record));
    EXPECT_EQ(record.Multiplier, 3);
    EXPECT_EQ(calls, 1);
}

/// A weapon's debuff on a spawned owner, with enemies of the mission around it.
class Debuffs : public TestSupport::AgentTest
{
protected:
    // The objects nest as Owner, Weapon, "Wave", "Ring". Mind the names: the debuff and its audio
    // source sit on the object called "Wave", while the member Wave is the "Ring" below it, the
    // part that is scaled.
    Debuffs()
    {
        Owner = Enemy("Owner", {0, 0, 0});
        Engine::SceneObject* weapon = Owner->GetSceneObject()->CreateChild("Weapon");
        Engine::SceneObject* o = weapon->CreateChild("Wave");
        Wave = o->CreateChild("Ring");
        Debuff = o->AddComponent<DistanceDebuff>();
        Debuff->SetScaleObject(Wave);
        Debuff->SetData({EDebuffType::Stun, 4});
        Debuff->SetCooldownTime(5);
        Debuff->SetActivationSound("Audio/Agents/Hurt1");
        Sound = o->AddComponent<Engine::AudioSource>();
        Sound->SetPlayOnAwake(false);
        // Inactive before Initialize, so that a later ActiveSelf can only come from a successful
        // Activate.
        o->SetActive(false);
        Debuff->Initialize(Owner);
    }
    // Initialises and spawns an agent but does not list it among the spawned enemies; a test adds
    // it there itself if the wave is to find it.
    JournalAgent* Enemy(const char* name, Engine::Vector3 at)
    {
        JournalAgent* agent = MakeAgent(name);
        agent->Initialize(Director, Settings.get());
        agent->Spawn(MakePoint(at, {0, 0, 1}));
        return agent;
    }
    /// Frames of 1/20 s.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(0.05f);
    }

    JournalAgent* Owner = nullptr;
    DistanceDebuff* Debuff = nullptr;
    Engine::SceneObject* Wave = nullptr;
    Engine::AudioSource* Sound = nullptr;
};

TEST_F(Debuffs, TheCooldownGatesActivation)
{
    Frames(2);
    Debuff->Activate();
    EXPECT_TRUE(Debuff->GetSceneObject()->ActiveSelf()) << "ready at once after initialising";
    EXPECT_EQ(Sound->OneShotCount(), 1u);
    EXPECT_TRUE(Debuff->IsWaveRunning());
    Debuff->Deactivate();
    EXPECT_FALSE(Debuff->GetSceneObject()->ActiveSelf());

    // 20 frames are 1 s of the 5 s cooldown. Deactivate did not shorten it.
    Frames(20);
    Debuff->Activate();
    EXPECT_FALSE(Debuff->GetSceneObject()->ActiveSelf()) << "within the cooldown nothing happens";
    EXPECT_FALSE(Debuff->IsWaveRunning());
    // Another 80 frames are 4 s, 5 s in all since the first activation. The time passes although
    // the debuff's object is inactive, and the refused attempt did not restart it.
    Frames(4 * 20);
    Debuff->Activate();
    EXPECT_TRUE(Debuff->GetSceneObject()->ActiveSelf());
}

TEST_F(Debuffs, WithoutItsOwnSourceTheSoundGoesThroughTheDirector)
{
    auto* audio = Instantiate("Templates/MissionAudio")->GetComponent<AudioManager>();
    Director->SetAudioManager(audio);
    audio->Initialize(Director);
    Engine::Destroy(Sound);
    // A frame is run between the removal and the second Initialize, so the debuff is set up again
    // without a source of its own.
    Runtime.Tick(0.05f);
    Debuff->Initialize(Owner);
    Debuff->Activate();
    int playing = 0;
    for (Engine::AudioSource* s : audio->GetSceneObject()->GetComponentsInChildren<Engine::AudioSource>(true))
        if (s->IsPlaying() && s->Clip() && s->Clip()->m_Name == "Audio/Agents/Hurt1") ++playing;
    EXPECT_EQ(playing, 1);
}

TEST_F(Debuffs, TheWaveReachesEachEnemyInRangeOnce)
{
    JournalAgent* near = Enemy("Near", {0.5f, 0, 0});
    // Out of reach: at 1 m/s for about a second the radius stays well short of 1.5 m.
    JournalAgent* far = Enemy("Far", {1.5f, 0, 0});
    JournalAgent* dead = Enemy("Dead", {0.3f, 0, 0});
    dead->Kill();
    // `near` appears twice on purpose, to show that an enemy already hit is skipped.
    Spawns->SpawnedEnemies() = {near, far, near, dead};

    Debuff->Activate();
    EXPECT_EQ(Wave->Parent(), nullptr) << "the visible wave stays where it started";
    int reachedAt = -1;
    // 40 frames are 2 s, about twice the wave's life, so its end is also covered.
    for (int frame = 1; frame <= 40; ++frame)
    {
        Frames(1);
        // Keeps only the first frame in which a stun shows up; -1 stands for not reached yet.
        if (reachedAt < 0 && !near->DizzySeconds.empty()) reachedAt = frame;
    }
    // 1/20 s a frame at 1 m/s: the radius passes 0.5 m after about ten frames.
    EXPECT_GE(reachedAt, 8);
    EXPECT_LE(reachedAt, 11);
    EXPECT_EQ(near->DizzySeconds, (std::vector<float>{4})) << "once, though listed twice";
    EXPECT_TRUE(far->DizzySeconds.empty());
    EXPECT_EQ(dead->DizzySeconds.size(), 1u) << "the dead are reached too; their stun decides";
    EXPECT_FALSE(Debuff->IsWaveRunning()) << "about a second";
    EXPECT_FALSE(Wave->ActiveSelf());
    // This is not where the ring began. It was created below the debuff's object but comes back
    // beside it, under the weapon.
    EXPECT_EQ(Wave->Parent(), Debuff->GetSceneObject()->Parent()) << "back under the remembered parent";
    EXPECT_EQ(Wave->GetTransform().LocalScale(), Engine::Vector3::Zero());
}

TEST_F(Debuffs, AWaveOfNoStunMarksWithoutStunningAndEndsWhenDeactivated)
{
    JournalAgent* near = Enemy("Near", {0.2f, 0, 0});
    Spawns->SpawnedEnemies() = {near};
    Debuff->SetData({EDebuffType::None, 4});
    Debuff->Activate();
    // Six frames are 0.3 s, so the radius is around 0.3 m: past the enemy at 0.2 m, with the wave
    // still running for the cut below.
    Frames(6);
    EXPECT_EQ(Debuff->EnemiesHit().size(), 1u);
    EXPECT_TRUE(near->DizzySeconds.empty());
    EXPECT_GT(Wave->GetTransform().LocalScale().x, 0.2f);

    // Cutting the wave must leave the same state as letting it finish: hidden, back under its
    // parent and scaled to zero, ready for the next activation.
    Debuff->Deactivate();
    EXPECT_FALSE(Debuff->IsWaveRunning());
    EXPECT_FALSE(Wave->ActiveSelf());
    EXPECT_EQ(Wave->Parent(), Debuff->GetSceneObject()->Parent()) << "a cut wave goes home as a finished one";
    EXPECT_EQ(Wave->GetTransform().LocalScale(), Engine::Vector3::Zero());
}

} // namespace
