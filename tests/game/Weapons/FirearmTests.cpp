/*
 * Runs firearms, projectiles, surface effects and explosions in a small simulated scene and checks
 * what they leave behind: damage, health, pooled objects, noise and bus messages. A weapon takes
 * its aim from a stub and its projectiles from the director's pools; a projectile carries a cached
 * damage record until it hits, runs out of range or is destroyed. The fixture builds the managers
 * first and owns the altered weapon records and the hit logs, because weapons and zones keep using
 * them during the test. Time moves on when a test runs frames or seconds, so the numbers depend on
 * the 60 frames a second step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Noise/AttractiveObject.h"
#include "game/Gameplay/Objects/Projectile.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using Game::Settings::FirearmWeaponSetttings;
using Game::Utils::FloatRange;
using TestSupport::StubEnemy;

namespace
{

/// A hit zone that keeps what its hits carried.
struct DamageLog
{
    HitZone* Zone = nullptr;
    // The damage as the projectile carried it, before the zone's multiplier; Dealt holds the
    // product of the two.
    std::vector<float> Damage;
    std::vector<float> Dealt;
    // Read by the zone's filter at the moment of a hit, so a test may set it after the zone has
    // been made.
    bool Refuse = false;
};

// Sets up the managers a shot needs and offers helpers that make weapons, zones and projectiles.
// Objects in the scene belong to the scene; the raw pointers here do not own them.
class Firearms : public TestSupport::WeaponTest
{
protected:
    Firearms()
    {
        // The pools come first, since weapons and tests take their projectiles and explosions from
        // them. Both managers are made known to the director before they are initialised with it.
        Director->CreateObjectPools();
        Noise = DirectorObject->CreateChild("Noise")->AddComponent<AttractiveObjectManager>();
        Director->SetAttractiveObjectManager(Noise);
        Noise->Initialize(Director);
        Surfaces = Instantiate("Templates/SurfaceManager")->GetComponent<SurfaceManager>();
        Director->SetSurfaceManager(Surfaces);
        Surfaces->Initialize(Director);
        Frames(1);
    }

    /// A copy of a firearm record the test may change.
    FirearmWeaponSetttings* Record(const std::string& id)
    {
        // The id must name a firearm record, because the result of the cast is dereferenced at
        // once. The shared record stays untouched, so changes cannot leak into other tests.
        const auto* base = dynamic_cast<const FirearmWeaponSetttings*>(WeaponRecord(id));
        Records.push_back(std::make_unique<FirearmWeaponSetttings>(*base));
        return Records.back().get();
    }
    /// The template's firearm, initialised on the record and aimed by the stub; carried by an enemy
    /// (armed at once, silent) unless the player is named.
    WeaponFirearm* MakeFirearm(const std::string& path, const Game::Settings::WeaponSettings* record,
                               Agent* owner = nullptr)
    {
        // Each weapon gets a new parent object of its own, so several can exist side by side in
        // one test.
        Engine::SceneObject* o = Instantiate(path, Scene->CreateObject("Hand"));
        auto* weapon = o ? o->GetComponent<WeaponFirearm>() : nullptr;
        EXPECT_NE(weapon, nullptr) << path;
        if (!weapon) return nullptr;
        // Initialising loads the first ammunition before an owner is known. The test on ammunition
        // messages counts on this order.
        weapon->Initialize(record, &Aim, Director->GetProjectileManager());
        weapon->Assing(owner ? owner : Shooter());
        return weapon;
    }
    Agent* Shooter()
    {
        // Made on first use and then shared by all weapons of the test. It stands 30 m behind the
        // origin, out of the way of shots fired forward.
        if (!m_Shooter) m_Shooter = MakeEnemy({0, 0, -30});
        return m_Shooter;
    }
    DamageLog* MakeZone(Engine::Vector3 at, float multiplier, Engine::Vector3 size = {1, 1, 1})
    {
        Engine::SceneObject* o = MakeBox("Zone", at, size);
        // The zone's callbacks keep the log's address. A heap object per log keeps that address
        // valid when the vector grows.
        Logs.push_back(std::make_unique<DamageLog>());
        DamageLog* log = Logs.back().get();
        log->Zone = o->AddComponent<HitZone>();
        log->Zone->SetDamageMultiplier(multiplier);
        // The first callback decides whether the zone accepts a hit, the second receives the
        // record of an accepted one.
        log->Zone->Initialize(
            Player, [log](const DamageData&) { return !log->Refuse; },
            [log](HitZone*, DamageData& record)
            {
                log->Damage.push_back(record.Damage);
                log->Dealt.push_back(record.Damage * record.Multiplier);
            });
        return log;
    }
    /// The projectiles of the kind now in flight.
    template <class T> std::vector<T*> All() const
    {
        // Nothing is filtered by state here, so pooled and finished objects can turn up too;
        // callers check IsSpawned, IsDone or ActiveSelf themselves.
        std::vector<T*> out;
        for (Engine::SceneObject* root : Scene->Roots())
            root->GetComponentsInChildren(out, true);
        return out;
    }
    std::vector<Projectile*> Flying() const
    {
        std::vector<Projectile*> out;
        // A projectile stuck in a target is still spawned but done, so it does not count as
        // flying.
        for (Projectile* p : All<Projectile>())
            if (p->IsSpawned() && !p->IsDone()) out.push_back(p);
        return out;
    }
    Projectile* TakeProjectile(const std::string& id)
    {
        // The object comes from the pool unlaunched; it starts to fly, and to test for hits, with
        // Launch or Spawn.
        Projectile* p = Director->GetProjectileManager()->GetObject(id);
        EXPECT_NE(p, nullptr) << id;
        return p;
    }
    void Launch(Projectile* p, Engine::Vector3 at, Engine::Vector3 direction, float speed = 30,
                Agent* attacker = nullptr)
    {
        // The record leaves the cache here and travels with the projectile, which gives it back at
        // its end. The damage is 10 and the mask that of the player's projectiles; a test needing
        // others calls Spawn itself.
        DamageData* record = DamageData::GetCachedDamageData();
        record->Damage = 10;
        record->Attacker.Reset(attacker);
        p->Spawn(at, direction, Utils::LayerMasks::TargetOfPlayersProjectiles, Director, record, speed);
    }

    TestSupport::StubAttackDirector Aim;
    AttractiveObjectManager* Noise = nullptr;
    SurfaceManager* Surfaces = nullptr;
    // Own the copies that weapons point to. Pointers handed out earlier stay valid as more are
    // added, because the vector moves just the smart pointers.
    std::vector<std::unique_ptr<FirearmWeaponSetttings>> Records;
    std::vector<std::unique_ptr<DamageLog>> Logs;

private:
    Agent* m_Shooter = nullptr;
};

} // namespace

// ---- firearms ----

TEST_F(Firearms, ASharedShotSplitsTheDamageAndTheZoneMultipliesIt)
{
    SpawnPlayer({0, 0, -20});
    FirearmWeaponSetttings* record = Record("Weapon.Pistol");
    // 16 damage over 8 projectiles is 2 each, and the zone's multiplier of 2 makes it 4. Without
    // dispersion all of them follow the aim and meet the same zone.
    record->Damage = 16;
    record->m_NumberOfProjectiles = 8;
    record->m_MinDispersion = record->m_MaxDispersion = FloatRange(0, 0);
    DamageLog* zone = MakeZone({0, 1, 5}, 2);
    Aim.Position = {0, 1, 0};
    Aim.Mask = Utils::LayerMasks::TargetOfPlayersProjectiles;
    WeaponFirearm* pistol = MakeFirearm("Templates/Weapons/Pistol", record);
    ASSERT_NE(pistol, nullptr);
    pistol->Attack();
    Seconds(0.5f);
    ASSERT_EQ(zone->Damage.size(), 8u) << "every projectile of the shot hits";
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(zone->Damage[i], 2);
        EXPECT_FLOAT_EQ(zone->Dealt[i], 4);
    }
    EXPECT_TRUE(Flying().empty());
}

TEST_F(Firearms, TheSpreadGrowsPerShotUpToItsMaximumAndRecoversAfterTheCadence)
{
    WeaponFirearm* pistol = MakeFirearm("Templates/Weapons/Pistol", WeaponRecord("Weapon.Pistol"));
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->Dispersion(), FloatRange(0, 0.5f));
    pistol->Attack();
    // A shot moves both ends a tenth of the way from minimum to maximum: the lower by (1 - 0) / 10
    // = 0.1, the upper by (3 - 0.5) / 10 = 0.25.
    EXPECT_FLOAT_EQ(pistol->Dispersion().Min, 0.1f);
    EXPECT_FLOAT_EQ(pistol->Dispersion().Max, 0.75f);
    // Thirty updates are half a second, during which the spread must not shrink. The next 61 are
    // just over a second and bring it all the way back.
    for (int i = 0; i < 30; ++i)
        pistol->UpdateWeapon(DT);
    EXPECT_FLOAT_EQ(pistol->Dispersion().Max, 0.75f) << "still in the cadence's pause";
    for (int i = 0; i < 61; ++i)
        pistol->UpdateWeapon(DT);
    EXPECT_EQ(pistol->Dispersion(), FloatRange(0, 0.5f)) << "back to the minimum a second later";

    // A cadence of 0 lets every attack of one frame fire: ten reach the maximum, more stay there.
    FirearmWeaponSetttings* quick = Record("Weapon.Pistol");
    quick->Cadence = 0;
    // Enough rounds for the twelve attacks; with fewer than ten the spread would stop growing
    // before its maximum.
    quick->m_InitialAmmo = 18;
    WeaponFirearm* fast = MakeFirearm("Templates/Weapons/Pistol", quick);
    for (int i = 0; i < 12; ++i)
        fast->Attack();
    EXPECT_EQ(fast->Dispersion(), FloatRange(1, 3));
    fast->OnArmAnimationFinished(Game::Settings::EWeaponAnimType::None);
    EXPECT_EQ(fast->Dispersion(), FloatRange(0, 0.5f)) << "arming resets it";

    // Equal ends never change; both 0 fly exactly along the aim.
    struct Case
    {
        FloatRange range;
    } cases[] = {{FloatRange(1, 1)}, {FloatRange(0, 0)}};
    for (const Case& c : cases)
    {
        FirearmWeaponSetttings* fixed = Record("Weapon.Pistol");
        fixed->m_MinDispersion = fixed->m_MaxDispersion = c.range;
        fixed->Cadence = 0;
        WeaponFirearm* weapon = MakeFirearm("Templates/Weapons/Pistol", fixed);
        // The aim has length 5, so the projectiles must fly along the normalised (0, 0.6, 0.8).
        Aim.Direction = {0, 3, 4};
        for (int i = 0; i < 3; ++i)
            weapon->Attack();
        EXPECT_EQ(weapon->Dispersion(), c.range) << c.range.ToString();
        // The exact direction is checked just for the range with both ends 0; a spread of 1 may
        // turn a shot away from the aim.
        if (c.range.IsEmpty())
        {
            for (Projectile* p : Flying())
                EXPECT_EQ(p->Direction(), Engine::Vector3(0, 0.6f, 0.8f).Normalized());
        }
        // Long enough for earlier shots to be gone, so that Flying in the next round finds the
        // shots of that round alone.
        Seconds(8);
    }
}

TEST_F(Firearms, AmmunitionIsClampedAndAnUnlimitedWeaponNeverOverflows)
{
    WeaponFirearm* pistol = MakeFirearm("Templates/Weapons/Pistol", WeaponRecord("Weapon.Pistol"));
    WeaponFirearm* guard = MakeFirearm("Templates/Weapons/GuardPistol", WeaponRecord("Weapon.GuardPistol"));
    ASSERT_NE(pistol, nullptr);
    ASSERT_NE(guard, nullptr);
    // The steps build on one another. The pistol stops at 18, falls to 0 and then holds 5. The
    // guard's weapon starts with 50, so adding 2147483647 would overflow a plain int sum; it stays
    // at that value, and taking the same number away leaves exactly 0.
    struct Step
    {
        WeaponFirearm* weapon;
        int load;
        int ammo;
    } steps[] = {
        {pistol, 100, 18}, {pistol, -100, 0}, {pistol, 5, 5},
        {guard, 2147483647, 2147483647}, {guard, 5, 2147483647}, {guard, -2147483647, 0},
    };
    EXPECT_EQ(guard->MaxAmmo(), 2147483647) << "a maximum of 0 is none";
    EXPECT_EQ(guard->Ammo(), 50);
    for (const Step& s : steps)
    {
        s.weapon->LoadAmmo(s.load);
        EXPECT_EQ(s.weapon->Ammo(), s.ammo) << s.load;
    }
    pistol->SetAmmo(-3);
    EXPECT_EQ(pistol->Ammo(), 0);
}

TEST_F(Firearms, ShellsArePreMadeByCadenceEjectedAndReturned)
{
    struct Case
    {
        float cadence;
        size_t shells;
    } cases[] = {{0.25f, 8}, {2, 2}, {0, 2}, {0.5f, 4}};
    // The counts fit two shells for each shot that goes into a second: 1 / 0.25 x 2 = 8 and 1 /
    // 0.5 x 2 = 4. A cadence of 2 or 0 still gives 2, and the 0 must not end up as a divisor.
    for (const Case& c : cases)
    {
        FirearmWeaponSetttings* record = Record("Weapon.Pistol");
        record->Cadence = c.cadence;
        WeaponFirearm* pistol = MakeFirearm("Templates/Weapons/Pistol", record);
        ASSERT_NE(pistol->ShellTemplate(), nullptr);
        EXPECT_EQ(pistol->CachedShells(), c.shells) << c.cadence;
    }
    WeaponFirearm* pistol = MakeFirearm("Templates/Weapons/Pistol", WeaponRecord("Weapon.Pistol"));
    // One of the four shells is thrown out and comes back by itself. The waits of 0.9 s and 1.1 s
    // in all enclose its lifetime of one second.
    pistol->Attack();
    EXPECT_EQ(pistol->CachedShells(), 3u);
    Seconds(0.9f);
    EXPECT_EQ(pistol->CachedShells(), 3u) << "a shell lasts a second";
    Seconds(0.2f);
    EXPECT_EQ(pistol->CachedShells(), 4u);

    // The baton-like guard pistol without a template would make none; a weapon without a spawn point
    // neither: the crossbow has no shells at all.
    WeaponFirearm* crossbow = MakeFirearm("Templates/Weapons/Crossbow", WeaponRecord("Weapon.Crossbow"));
    EXPECT_EQ(crossbow->CachedShells(), 0u);
    crossbow->Attack();
    EXPECT_EQ(crossbow->CachedShells(), 0u);
}

TEST_F(Firearms, AShellOrProjectileOutlivingItsWeaponComesBackHarmlessly)
{
    Aim.Position = {0, 1, 0};
    WeaponFirearm* pistol = MakeFirearm("Templates/Weapons/Pistol", WeaponRecord("Weapon.Pistol"));
    pistol->Attack();
    ASSERT_EQ(pistol->CachedShells(), 3u);
    ASSERT_EQ(Flying().size(), 1u);
    // The weapon goes while its shell and its bullet are both out. Waiting 1.5 s passes the
    // shell's lifetime, so its return runs with the weapon already destroyed.
    Engine::Destroy(pistol->GetSceneObject());
    Seconds(1.5f);
    EXPECT_EQ(Flying().size(), 1u) << "the shot flies on; the shell's return finds no weapon";
    // A projectile destroyed in flight gives its record back.
    Projectile* p = TakeProjectile("Projectile.Bullet");
    Launch(p, {0, 60, 0}, {0, 1, 0});
    // Counted after the launch, which has already taken a record out of the cache; the destroyed
    // projectile must then add exactly one.
    const size_t free = DamageData::CachedCount();
    Engine::Destroy(p->GetSceneObject());
    Frames(1);
    EXPECT_EQ(DamageData::CachedCount(), free + 1);
}

TEST_F(Firearms, ADryAttackSoundsOnceWhileItPlaysAndAShotDrawsTheGuardsToTheOwner)
{
    FirearmWeaponSetttings* record = Record("Weapon.Pistol");
    // With a single round the first attack fires and all later ones are dry.
    record->m_InitialAmmo = 1;
    Agent* owner = Shooter();
    owner->GetTransform().SetPosition({3, 0, 4});
    WeaponFirearm* pistol = MakeFirearm("Templates/Weapons/Pistol", record);
    Engine::AudioSource* audio = pistol->Audio();
    ASSERT_NE(audio, nullptr);
    pistol->Attack();
    ASSERT_NE(Noise->WeaponNoise(), nullptr);
    EXPECT_EQ(Noise->WeaponNoise()->Position(), Engine::Vector3(3, 0, 4)) << "the noise is at the shooter";
    // The dry click waits for the shot's own sound: half a second after the shot it is still
    // playing, at 0.7 s it is over and the clip is set.
    Seconds(0.5f);
    pistol->Attack();
    EXPECT_EQ(audio->ClipName(), "") << "the shot's sound still plays on the source";
    Seconds(0.2f);
    pistol->Attack();
    EXPECT_EQ(audio->ClipName(), "Audio/Weapons/Dry");
    EXPECT_TRUE(audio->IsPlaying());
    Seconds(0.1f);
    // A restart would put the playing time back to 0, so an equal time proves that the click ran
    // on.
    const float played = audio->Time();
    pistol->Attack();
    EXPECT_FLOAT_EQ(audio->Time(), played) << "not restarted while it plays";

    // Without the setting a shot makes no noise.
    FirearmWeaponSetttings* quiet = Record("Weapon.Pistol");
    quiet->m_AttractAI = false;
    // The old noise is moved to the origin and the owner elsewhere; a noise made by mistake would
    // turn up at (9, 0, 9).
    Noise->WeaponNoise()->GetTransform().SetPosition({0, 0, 0});
    owner->GetTransform().SetPosition({9, 0, 9});
    MakeFirearm("Templates/Weapons/Pistol", quiet)->Attack();
    EXPECT_EQ(Noise->WeaponNoise()->Position(), Engine::Vector3(0, 0, 0));
}

TEST_F(Firearms, OnlyThePlayersFirearmsAnnounceTheirAmmunition)
{
    SpawnPlayer({0, 0, -20});
    TestSupport::BusLog bus({"weapon.ammo.loaded"});
    WeaponFirearm* enemys = MakeFirearm("Templates/Weapons/GuardPistol", WeaponRecord("Weapon.GuardPistol"));
    // The enemy's weapon had no owner yet when its first load was announced. Once it is assigned,
    // neither its shot nor a further load adds a message.
    EXPECT_EQ(bus.Senders.size(), 1u) << "the initial load comes before the assignment";
    enemys->Attack();
    enemys->LoadAmmo(3);
    EXPECT_EQ(bus.Senders.size(), 1u);
    // Making the player's weapon adds one message and the two loads one each, which takes the
    // count from 1 to 4.
    WeaponFirearm* players = MakeFirearm("Templates/Weapons/Pistol", WeaponRecord("Weapon.Pistol"), Player);
    EXPECT_EQ(bus.Senders.size(), 2u);
    players->LoadAmmo(18);
    players->LoadAmmo(1);
    EXPECT_EQ(bus.Senders.size(), 4u) << "loading a full weapon still announces";
    EXPECT_EQ(bus.Senders.back(), players);
}

TEST_F(Firearms, APrespawnedProjectileIsShownOnTheWeaponAndLaunchedFirst)
{
    FirearmWeaponSetttings* record = Record("Weapon.Crossbow");
    // The held projectile counts as one of the three, so the shot takes two more and not three.
    record->m_NumberOfProjectiles = 3;
    record->m_MinDispersion = record->m_MaxDispersion = FloatRange(0, 0);
    Aim.Position = {0, 1, 0};
    WeaponFirearm* crossbow = MakeFirearm("Templates/Weapons/Crossbow", record);
    ASSERT_NE(crossbow, nullptr);
    // The projectile on display is created by the weapon's update, not when the weapon is made.
    crossbow->UpdateWeapon(DT);
    Projectile* held = crossbow->PrespawnedProjectile();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(held->IsSpawned());
    Seconds(0.5f);
    EXPECT_EQ(held->Position(), crossbow->AttackPosition()->Position()) << "held, it does not fly";
    crossbow->Attack();
    const std::vector<Projectile*> flying = Flying();
    EXPECT_EQ(flying.size(), 3u);
    EXPECT_EQ(std::set<Projectile*>(flying.begin(), flying.end()).count(held), 1u);
    EXPECT_EQ(held->GetSceneObject()->Parent(), nullptr) << "detached from the weapon";
    EXPECT_EQ(crossbow->Ammo(), 3);
    crossbow->UpdateWeapon(DT);
    EXPECT_EQ(crossbow->PrespawnedProjectile(), nullptr) << "the cadence holds the next one back";
    // After the cadence has run out, another update is still needed before a new projectile
    // appears on the weapon.
    Seconds(1.3f);
    crossbow->UpdateWeapon(DT);
    EXPECT_NE(crossbow->PrespawnedProjectile(), nullptr);
}

// ---- projectiles ----

TEST_F(Firearms, EachTestCoversTheNextFramesStretch)
{
    // At 30 m/s and 60 frames a second a test reaches 0.5 m ahead (plus the cast's radius).
    struct Case
    {
        float face;
        int frame;
    } cases[] = {{0.40f, 0}, {0.60f, 1}, {1.10f, 2}};
    // The launch itself covers 0 to 0.5 m, so a face at 0.40 is hit before any frame runs. The
    // first frame covers 0.5 to 1.0 m and finds 0.60, the second goes on to 1.5 m and finds 1.10.
    float x = 0;
    for (const Case& c : cases)
    {
        x += 5;
        // The box is 1 m deep, so its centre lies half a metre behind the face that is to be hit.
        // The shift of 5 m in x keeps the walls of the other cases out of the path.
        DamageLog* wall = MakeZone({x, 1, c.face + 0.5f}, 1);
        Projectile* p = TakeProjectile("Projectile.Bullet");
        Launch(p, {x, 1, 0}, {0, 0, 1});
        int frame = 0;
        // The limit of five frames ends the loop when the wall is missed, and the frame count then
        // fails the case.
        while (wall->Damage.empty() && frame < 5)
        {
            Frames(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.frame) << c.face;
        EXPECT_FALSE(p->IsSpawned()) << c.face;
    }
}

TEST_F(Firearms, AProjectileIntoTheOpenReturnsBeyondItsRange)
{
    Projectile* bolt = TakeProjectile("Projectile.Bolt");
    Launch(bolt, {0, 50, 0}, {0, 0, 1});
    // At 30 m/s this is 99 m; a tenth of a second later the bolt would be at 102 m and has to be
    // back in its pool.
    Seconds(3.3f);
    EXPECT_TRUE(bolt->IsSpawned()) << "99 m out";
    Seconds(0.1f);
    EXPECT_FALSE(bolt->IsSpawned());
    EXPECT_FALSE(bolt->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(bolt->Damage(), nullptr) << "the record went back";
    EXPECT_EQ(TakeProjectile("Projectile.Bolt"), bolt) << "back in its pool";
}

TEST_F(Firearms, TheNearerAcceptingZoneTakesTheHitAndTheFirstThingMetStopsIt)
{
    struct Case
    {
        const char* name;
        bool nearRefuses;
        size_t nearHits, farHits;
    } cases[] = {{"both accept", false, 1, 0}, {"the nearer refuses", true, 0, 1}};
    float x = 0;
    for (const Case& c : cases)
    {
        x += 5;
        // The boxes are 0.2 m deep, so their faces lie at 0.6 and 0.85 m. Both fall into the
        // stretch of the first frame, which makes one test choose between them.
        DamageLog* nearZone = MakeZone({x, 1, 0.7f}, 1, {1, 1, 0.2f});
        DamageLog* farZone = MakeZone({x, 1, 0.95f}, 1, {1, 1, 0.2f});
        nearZone->Refuse = c.nearRefuses;
        Projectile* p = TakeProjectile("Projectile.Bullet");
        Launch(p, {x, 1, 0}, {0, 0, 1});
        Frames(1);
        EXPECT_EQ(nearZone->Damage.size(), c.nearHits) << c.name;
        EXPECT_EQ(farZone->Damage.size(), c.farHits) << c.name;
        EXPECT_FALSE(p->IsSpawned()) << c.name;
    }

    // Without an accepting zone the nearest collider stops it and gets the effect, whatever the
    // order the physics reports them in.
    Engine::SceneObject* farWall = MakeBox("Far", {20, 1, 0.95f}, {1, 1, 0.2f}, "Wood");
    Engine::SceneObject* nearWall = MakeBox("Near", {20, 1, 0.7f}, {1, 1, 0.2f}, "Metal");
    (void)farWall;
    (void)nearWall;
    Projectile* p = TakeProjectile("Projectile.Bullet");
    Launch(p, {20, 1, 0}, {0, 0, 1});
    Frames(1);
    EXPECT_FALSE(p->IsSpawned());
    EffectManager::EffectData* metal = Effects->FindPool(Surfaces->GetImpactEffect("Metal"));
    EffectManager::EffectData* wood = Effects->FindPool(Surfaces->GetImpactEffect("Wood"));
    ASSERT_NE(metal, nullptr);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(metal->Used.size(), 1u) << "the nearer wall's surface";
    EXPECT_EQ(wood->Used.size(), 0u);
    // Ends the test when there is no effect, because the next line reads the first entry. The near
    // wall's face is at 0.7 - 0.1 = 0.6.
    ASSERT_EQ(metal->Used.size(), 1u);
    EXPECT_NEAR(metal->Used[0]->Position().z, 0.6f, 0.06f);
}

TEST_F(Firearms, AProjectileLaunchedInsideAColliderHitsItAtTheMuzzle)
{
    DamageLog* box = MakeZone({0, 1, 0}, 1, {2, 2, 2});
    Projectile* p = TakeProjectile("Projectile.Bullet");
    // The box reaches from -1 to 1 and the launch point lies inside it. A cast that starts inside
    // a collider has no face to report, so the effect belongs at the launch point. No frame is
    // run: the launch alone must find the hit.
    Launch(p, {0, 1, 0.2f}, {0, 0, 1});
    EXPECT_EQ(box->Damage.size(), 1u);
    EXPECT_FALSE(p->IsSpawned());
    // The box has no surface tag of its own, so the first row of the surface table supplies the
    // effect.
    EffectManager::EffectData* concrete = Effects->FindPool(Surfaces->GetImpactEffect(""));
    ASSERT_NE(concrete, nullptr);
    ASSERT_EQ(concrete->Used.size(), 1u);
    EXPECT_EQ(concrete->Used[0]->Position(), Engine::Vector3(0, 1, 0.2f)) << "not at the world origin";
}

TEST_F(Firearms, AnExplodingProjectileBlastsAtTheWallWithTheShooterAsOwner)
{
    SpawnPlayer({0, 0, 3});
    const float health = Player->Health();
    Agent* shooter = Shooter();
    shooter->GetSceneObject()->SetTag("Enemy");
    MakeBox("Wall", {0, 1, 5.5f}, {4, 2, 1});
    // The player stands in the line of flight, but the mask used by Launch passes him. The grenade
    // goes on to the wall, whose face is at 5.5 - 0.5 = 5 m, about 0.17 s away.
    Projectile* grenade = TakeProjectile("Projectile.Grenade");
    Launch(grenade, {0, 1, 0}, {0, 0, 1}, 30, shooter);
    Seconds(0.3f);
    EXPECT_FALSE(grenade->IsSpawned());
    std::vector<Explosion*> shown;
    // Explosions waiting in the pool are found as well; the active ones are those on show.
    for (Explosion* e : All<Explosion>())
        if (e->GetSceneObject()->ActiveSelf()) shown.push_back(e);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0]->Position().z, 4.9f, 0.11f) << "at the wall's face";
    EXPECT_FLOAT_EQ(Player->Health(), health - 5) << "an enemy's blast hurts the player";
    EXPECT_FLOAT_EQ(shooter->Health(), 50) << "and never an enemy";
}

TEST_F(Firearms, AnEnemysBulletHurtsThePlayerThroughHisBodyAndHisOwnMaskPassesHim)
{
    SpawnPlayer({0, 0, 3});
    TestSupport::BusLog bus({"player.damage.received"});
    struct Case
    {
        const char* name;
        int mask;
        float health;
    } cases[] = {{"the player's own mask", Utils::LayerMasks::TargetOfPlayersProjectiles, 100},
                 {"an enemy's mask", Utils::LayerMasks::TargetOfEnemyProjectiles, 85}};
    // The order matters because health carries over: the first shot passes through and leaves 100,
    // the second takes 15 and leaves 85.
    for (const Case& c : cases)
    {
        DamageData* record = DamageData::GetCachedDamageData();
        record->Damage = 15;
        record->Attacker.Reset(Shooter());
        Projectile* p = TakeProjectile("Projectile.Bullet");
        p->Spawn({0, 1.5f, 0}, {0, 0, 1}, c.mask, Director, record, 30);
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(Player->Health(), c.health) << c.name;
    }
    EXPECT_EQ(bus.Params.size(), 1u) << "one hit, reported once";
}

TEST_F(Firearms, AStuckProjectileStaysInWhatItHitAndMovesWithIt)
{
    Game::Settings::ProjectileSettings sticky;
    sticky.MaxRange = 100;
    sticky.DontDespawnOnImpact = true;
    // Made from the template instead of the pool, so the bolt can be given settings that keep it
    // in its target.
    Projectile* bolt = Instantiate("Templates/Projectiles/Bolt")->GetComponent<Projectile>();
    bolt->Initialize(Director, &sticky);
    Engine::SceneObject* crate = MakeBox("Crate", {0, 1, 3}, {1, 1, 1});
    // A kinematic body is not pushed by the hit or pulled down by gravity, so the crate moves just
    // when the test moves it.
    crate->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    Launch(bolt, {0, 1, 0}, {0, 0, 1});
    Seconds(0.2f);
    ASSERT_TRUE(bolt->IsSpawned());
    EXPECT_TRUE(bolt->IsDone());
    EXPECT_EQ(bolt->GetSceneObject()->Parent(), crate);
    // The bolt has become a child of the crate, so moving the crate 2 m in x must move it by
    // exactly as much, and its own flight must add nothing.
    const Engine::Vector3 stuck = bolt->Position();
    crate->GetTransform().SetPosition({2, 1, 3});
    Seconds(1);
    EXPECT_EQ(bolt->Position(), stuck + Engine::Vector3(2, 0, 0));
}

TEST_F(Firearms, TheSurfaceTableFallsBackToItsFirstRowAndAnEmptyOneGivesNothing)
{
    GameplayEffect* concrete = Surfaces->GetImpactEffect("Concrete");
    ASSERT_NE(concrete, nullptr);
    EXPECT_NE(Surfaces->GetImpactEffect("Wood"), concrete);
    // Two tags share one effect here, while a tag without a row, or an empty one, falls back to
    // the first row.
    EXPECT_EQ(Surfaces->GetImpactEffect("Shaft"), Surfaces->GetImpactEffect("Metal"));
    EXPECT_EQ(Surfaces->GetImpactEffect("Glass"), concrete) << "a tag no row lists";
    EXPECT_EQ(Surfaces->GetImpactEffect(""), concrete);
    SurfaceManager* empty = DirectorObject->CreateChild("Empty")->AddComponent<SurfaceManager>();
    empty->Initialize(Director);
    EXPECT_EQ(empty->GetImpactEffect("Concrete"), nullptr);
    SurfaceManager* broken = DirectorObject->CreateChild("Broken")->AddComponent<SurfaceManager>();
    ImpactData row;
    row.EffectPath = "Templates/Effects/Nowhere";
    row.Surfaces = {"Concrete"};
    // The row is added before Initialize. Its tag matches, yet without a loaded effect the lookup
    // must give null.
    broken->MutableRows().push_back(row);
    broken->Initialize(Director);
    EXPECT_EQ(broken->GetImpactEffect("Concrete"), nullptr) << "a row whose effect did not load";
}

// ---- explosions ----

TEST_F(Firearms, AnExplosionHurtsWhoeverItsOwnerMayHurtWithinItsRadius)
{
    SpawnPlayer({0, 0, 0});
    Game::Settings::ExplosionSettings grenade;
    grenade.Radius = 3;
    grenade.Damage = 40;
    grenade.DamageToOwner = 0.5f;
    // Each call makes a separate explosion outside the pool. The settings are passed by address
    // and have to outlive the blast.
    auto make = [&](const Game::Settings::ExplosionSettings* settings)
    {
        Explosion* e = Instantiate("Templates/Explosions/Stun")->GetComponent<Explosion>();
        e->Initialize(Director, settings);
        return e;
    };
    StubEnemy* atEdge = MakeEnemy({3, 0, 0});
    StubEnemy* outside = MakeEnemy({0, 0, 3.01f});
    StubEnemy* immune = MakeEnemy({-2, 0, 0});
    // The last entry belongs to the enemy made just before, so this line must follow the creation
    // of the immune one directly.
    EnemySettings.back()->Immunity = EDamageType::Explosion;
    // The damage does not fall off with distance: the enemy at exactly 3 m loses the full 40 and
    // keeps 10. The player owns the blast and takes 40 x 0.5 = 20.
    make(&grenade)->Explode(Player, {0, 0, 0});
    EXPECT_FLOAT_EQ(Player->Health(), 80) << "the owner takes its factor";
    EXPECT_FLOAT_EQ(atEdge->Health(), 10) << "3.0 m is inside";
    EXPECT_FLOAT_EQ(outside->Health(), 50) << "3.01 m is not";
    EXPECT_FLOAT_EQ(immune->Health(), 10) << "no hit zone, no immunity";

    Game::Settings::ExplosionSettings spare = grenade;
    spare.DamageToOwner = 0;
    make(&spare)->Explode(Player, {0, 0, 0});
    EXPECT_FLOAT_EQ(Player->Health(), 80) << "a factor of 0 spares the owner";
    // The 10 left minus 40 stops at 0; health does not go negative.
    EXPECT_FLOAT_EQ(atEdge->Health(), 0);
    make(&spare)->Explode(nullptr, {0, 0, 0});
    EXPECT_FLOAT_EQ(Player->Health(), 80) << "no owner, no factor: nobody";
    EXPECT_FLOAT_EQ(immune->Health(), 0) << "killed by the second blast, not touched by the third";
    // Without an owner the factor merely decides whether the player is hurt and does not scale the
    // damage: 80 - 40 = 40, not 60.
    make(&grenade)->Explode(nullptr, {0, 0, 0});
    EXPECT_FLOAT_EQ(Player->Health(), 40) << "no owner with a factor: the player takes the full damage";
}

TEST_F(Firearms, AnExplosionIsShownForItsLifetimeAndThenPooled)
{
    ExplosionManager* pool = Director->GetExplosionManager();
    Explosion* blast = pool->GetObject("Explosion.Stun");
    ASSERT_NE(blast, nullptr);
    ASSERT_FLOAT_EQ(blast->Lifetime(), 2);
    blast->Explode(nullptr, {1, 2, 3});
    EXPECT_EQ(blast->Position(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(blast->Audio()->OneShotCount(), 1u) << "its sound";
    // The checks at 1.95 s and 2.05 s enclose the lifetime of 2 s. Afterwards the pool must hand
    // out the same object instead of making a new one.
    Seconds(1.95f);
    EXPECT_TRUE(blast->GetSceneObject()->ActiveSelf());
    Seconds(0.1f);
    EXPECT_FALSE(blast->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(pool->GetObject("Explosion.Stun"), blast);
}
