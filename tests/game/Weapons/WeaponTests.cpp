/*
 * Drives weapons through arming, attacking, sounding and being destroyed on a simulated clock,
 * then reads back states, counters and logged messages. The player's pistol arms through the
 * hands' animator, so its state changes take time and post messages. Weapons assigned without an
 * owner are armed at once, which lets the attack tests skip the hands and aim through a stub
 * director. Tests move time with Seconds, Frames or Runtime.Tick, so the checks between two such
 * calls all see the same moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Gameplay/Weapons/WeaponComponent.h"
#include "game/Gameplay/Weapons/WeaponMelee.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using EState = Weapon::EWeaponState;

namespace
{

/// Counts its attacks and refusals.
class RecordingWeapon : public Weapon
{
public:
    int Attacks = 0;
    int Refused = 0;

protected:
    // Neither override calls the base class, so an attack leaves only a count behind and the tests
    // see just the decision Weapon::Attack made: go ahead or refuse.
    void OnAttack() override { ++Attacks; }
    void OnAttackFailed() override { ++Refused; }
};

// OrderLog listens for these, and its lines are compared as whole vectors, so a test checks the
// order and the absence of extra messages as well as their presence.
const std::vector<std::string> WEAPON_MESSAGES = {"weapon.obtained", "weapon.arming", "weapon.armed",
                                                  "weapon.disarming", "weapon.disarmed"};

class Weapons : public TestSupport::WeaponTest
{
protected:
    /// The player's pistol, shown in the hands.
    Weapon* GivePistol()
    {
        // Assignment alone leaves the state at None; the caller still has to call Arm. Showing the
        // weapon matters to the sound test, because a hidden weapon plays elsewhere.
        Weapon* pistol = PlayerWeapons()->AssignWeapon(WeaponRecord("Weapon.Pistol"));
        EXPECT_NE(pistol, nullptr);
        if (pistol) pistol->SetActive(true);
        return pistol;
    }
    /// A weapon of the recording kind, armed as an enemy's is, aimed by the stub.
    RecordingWeapon* MakeRecordingWeapon(const std::string& id = "Weapon.Baton")
    {
        Engine::SceneObject* o = Scene->CreateObject("Recording");
        o->AddComponent<Engine::AudioSource>();
        auto* weapon = o->AddComponent<RecordingWeapon>();
        weapon->Initialize(WeaponRecord(id), &Aim, nullptr);
        // Assigning with no owner arms the weapon at once. Without this call its state stays None
        // and every attack is refused, as the unarmed weapon in the cadence test shows.
        weapon->Assing(nullptr);
        return weapon;
    }
    // Weapons receive the address of this member, so a test can change the aim or its validity
    // between attacks without initialising the weapon again.
    TestSupport::StubAttackDirector Aim;
};

} // namespace

TEST_F(Weapons, ThePlayersWeaponArmsAndDisarmsAtTheHandsStateExits)
{
    SpawnPlayer();
    // The log starts before the pistol is given, otherwise the obtained message would be missed.
    TestSupport::OrderLog bus(WEAPON_MESSAGES);
    Weapon* pistol = GivePistol();
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->State(), EState::None);
    EXPECT_EQ(bus.Lines, std::vector<std::string>{"weapon.obtained"});

    pistol->Arm();
    EXPECT_EQ(pistol->State(), EState::Arming);
    EXPECT_EQ(Hands().WeaponAnimType(), Game::Settings::EWeaponAnimType::Pistol);
    // The first wait ends at 0.3 s, inside the 0.4 s arm state, and the next at 0.5 s, just past
    // it. Together they show that the end of the hands' state completes the arming, not the call
    // to Arm.
    Seconds(0.3f);
    EXPECT_EQ(pistol->State(), EState::Arming) << "the arm state (0.4 s) still runs";
    Seconds(0.2f);
    EXPECT_EQ(pistol->State(), EState::Armed);
    EXPECT_TRUE(Hands().IsArmed());

    pistol->Disarm();
    EXPECT_EQ(pistol->State(), EState::Disarming);
    // Disarming is bracketed the same way: still running at 0.3 s and finished by 0.6 s.
    Seconds(0.3f);
    EXPECT_EQ(pistol->State(), EState::Disarming);
    Seconds(0.3f);
    EXPECT_EQ(pistol->State(), EState::Disarmed);
    EXPECT_FALSE(Hands().IsArmed());
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"weapon.obtained", "weapon.arming", "weapon.armed",
                                                   "weapon.disarming", "weapon.disarmed"}));
}

TEST_F(Weapons, ArmingAnArmedWeaponOrDisarmingAnUnarmedOneCompletesAtOnceAndSilently)
{
    SpawnPlayer();
    Weapon* pistol = GivePistol();
    ASSERT_NE(pistol, nullptr);
    // Started after the pistol is given, so the obtained message is not in this log and any line
    // found later comes from Arm or Disarm.
    TestSupport::OrderLog bus(WEAPON_MESSAGES);
    pistol->Disarm();
    EXPECT_EQ(pistol->State(), EState::Disarmed) << "never armed";
    pistol->Disarm();
    EXPECT_EQ(pistol->State(), EState::Disarmed);
    EXPECT_TRUE(bus.Lines.empty());

    pistol->Arm();
    Seconds(0.6f);
    ASSERT_EQ(pistol->State(), EState::Armed);
    // The real arming has just logged its messages; clearing them leaves only what the second Arm
    // might add.
    bus.Lines.clear();
    pistol->Arm();
    EXPECT_EQ(pistol->State(), EState::Armed) << "kept: no arm state would end an Arming";
    // Waiting longer than an arm state would bring out a delayed state change or a late message.
    Seconds(0.6f);
    EXPECT_EQ(pistol->State(), EState::Armed);
    EXPECT_TRUE(bus.Lines.empty());
}

TEST_F(Weapons, AnEnemysWeaponIsArmedFromAssignmentAndSilent)
{
    SpawnPlayer();
    TestSupport::OrderLog bus(WEAPON_MESSAGES);
    TestSupport::StubEnemy* guard = MakeArmedEnemy("Weapon.Baton", {0, 0, 5});
    Weapon* baton = guard->WeaponComponent()->CurrentWeapon();
    ASSERT_NE(baton, nullptr);
    EXPECT_NE(dynamic_cast<WeaponMelee*>(baton), nullptr);
    EXPECT_TRUE(baton->IsEnemyOwner());
    EXPECT_TRUE(baton->IsArmed());
    // An enemy's weapon stays armed through Disarm, and the following Arm starts no timed change
    // either, so half a second later both the state and the log are as before.
    baton->Disarm();
    EXPECT_TRUE(baton->IsArmed());
    baton->Arm();
    Seconds(0.5f);
    EXPECT_TRUE(baton->IsArmed());
    EXPECT_TRUE(bus.Lines.empty());
}

TEST_F(Weapons, CadenceRefusesASecondAttackWithinItsSeconds)
{
    Aim.Valid = true;
    RecordingWeapon* weapon = MakeRecordingWeapon("Weapon.Pistol");
    ASSERT_FLOAT_EQ(weapon->AttackSpeed(), 0.5f);
    // Eighty ticks of 0.125 s make 10 s. A step of 0.125 is exact in binary floating point, so the
    // clock lands precisely on 10.375 and 10.5 and the comparison at the boundary is not blurred
    // by rounding.
    for (int i = 0; i < 80; ++i)
        Runtime.Tick(0.125f);
    ASSERT_FLOAT_EQ(Engine::Time::TimeSinceLevelLoad(), 10.0f);
    // The counts are running totals. With 0.5 s between attacks, the one at 10.0 makes the next
    // due at 10.5. The try at 10.375 is refused and doesn't push that time back; the one at
    // exactly 10.5 goes through and makes the next due at 11.0.
    struct Step
    {
        float clock;
        int attacks, refused;
    } steps[] = {{10.0f, 1, 0}, {10.375f, 1, 1}, {10.5f, 2, 1}};
    for (const Step& s : steps)
    {
        while (Engine::Time::TimeSinceLevelLoad() < s.clock)
            Runtime.Tick(0.125f);
        weapon->Attack();
        EXPECT_EQ(weapon->Attacks, s.attacks) << s.clock;
        EXPECT_EQ(weapon->Refused, s.refused) << s.clock;
    }
    EXPECT_FLOAT_EQ(weapon->NextAttackTime(), 11.0f);

    // Neither an invalid target nor an unarmed weapon attacks.
    Aim.Valid = false;
    // The clock goes from 10.5 to 11.5, past the due time of 11.0, so the refusal can only come
    // from the invalid target.
    Runtime.Tick(1);
    weapon->Attack();
    EXPECT_EQ(weapon->Refused, 2);
    Aim.Valid = true;
    // Initialised but never assigned, and with the target valid again, so its state is the reason
    // for the refusal.
    Engine::SceneObject* o = Scene->CreateObject("Unarmed");
    auto* unarmed = o->AddComponent<RecordingWeapon>();
    unarmed->Initialize(WeaponRecord("Weapon.Pistol"), &Aim, nullptr);
    unarmed->Attack();
    EXPECT_EQ(unarmed->Refused, 1) << "state None";
}

TEST_F(Weapons, SoundsPlayOnTheWeaponsSourceWhileShownAndFlatWhileHidden)
{
    SpawnPlayer();
    Weapon* pistol = GivePistol();
    ASSERT_NE(pistol, nullptr);
    ASSERT_NE(pistol->Audio(), nullptr);
    auto clip = Clip("Audio/Weapons/PistolShot");
    pistol->PlaySound(clip);
    EXPECT_EQ(pistol->Audio()->OneShotCount(), 1u);
    EXPECT_EQ(FlatPlays("Audio/Weapons/PistolShot"), 0);
    pistol->SetActive(false);
    pistol->PlaySound(clip);
    EXPECT_EQ(FlatPlays("Audio/Weapons/PistolShot"), 1) << "a hidden weapon is heard flat";
    // No time passes in this test after the flat shot, so that shot still counts as running. The
    // total must stay at 1 when a null clip is played.
    pistol->PlaySound(std::shared_ptr<const Engine::AudioClip>());
    EXPECT_EQ(FlatPlays("Audio/Weapons/PistolShot"), 1);

    // Before it has an owner, a hidden weapon has nowhere to play.
    RecordingWeapon* loose = MakeRecordingWeapon();
    loose->Setup(loose->Settings(), nullptr);
    loose->SetActive(false);
    // The 1 expected here is still the pistol's shot; the loose weapon adds nothing to it.
    loose->PlaySound(clip);
    EXPECT_EQ(FlatPlays("Audio/Weapons/PistolShot"), 1);
}

TEST_F(Weapons, MeleeHitsOnlyThePlayersLayerAndSoundsItsHitOnARefusedZone)
{
    // The player has to exist before MakeTarget, which hands it to each zone as owner. At z -10 it
    // stands well away from the targets at z 1.2.
    SpawnPlayer({0, 0, -10});
    // One sound is the swing alone, two are the swing and the hit. A zone that refuses damage
    // counts no hit but was still struck, so it gives 0 hits and 2 sounds; a box on the enemy
    // layer is not struck at all.
    struct Case
    {
        const char* name;
        int layer;
        bool refuse;
        int hits;
        size_t sounds;
    } cases[] = {
        {"player layer", Utils::Layers::Player, false, 1, 2},
        {"enemy layer", Utils::Layers::Enemy, false, 0, 1},
        {"refused by the zone", Utils::Layers::Player, true, 0, 2},
    };
    float x = 0;
    for (const Case& c : cases)
    {
        // Targets are not removed between cases, so each one gets its own place, at x 5, 10 and
        // 15.
        x += 5;
        TestSupport::HitTarget* target = MakeTarget({x, 1, 1.2f}, c.layer);
        target->Refuse = c.refuse;
        Engine::SceneObject* o = Instantiate("Templates/Weapons/Baton", Scene->CreateObject("Hand"));
        auto* baton = o->GetComponent<WeaponMelee>();
        ASSERT_NE(baton, nullptr);
        Aim.Position = {x, 1, 0};
        // The length is 7 rather than 1, so the swing is also tried with an aim that is not a unit
        // vector.
        Aim.Direction = {0, 0, 7};
        baton->Initialize(WeaponRecord("Weapon.Baton"), &Aim, nullptr);
        baton->Assing(nullptr);
        baton->Attack();
        EXPECT_EQ(target->Hits, c.hits) << c.name;
        EXPECT_EQ(baton->Audio()->OneShotCount(), c.sounds) << c.name << ": swing, then the hit";
    }
}

TEST_F(Weapons, TheRotatorTurnsByTheExcessInItsLastFrame)
{
    // Both results fit a speed of 250 degrees per second towards a target of 90. Frames of 0.1 s
    // turn 25 each: three give 75, the fourth would reach 100, and only the excess of 10 is
    // applied, making 85. Frames of 0.125 s turn 31.25 each: two give 62.5, the third would reach
    // 93.75, and the excess of 3.75 makes 66.25.
    struct Case
    {
        float dt;
        int frames;
        float turned;
    } cases[] = {{0.1f, 4, 85}, {0.125f, 3, 66.25f}};
    for (const Case& c : cases)
    {
        RecordingWeapon* weapon = MakeRecordingWeapon();
        Engine::SceneObject* drum = weapon->GetSceneObject()->CreateChild("Drum");
        auto* rotator = drum->AddComponent<RotatorWeaponComponent>();
        // The drum was added after the first initialisation, so the weapon is initialised again to
        // collect the rotator. Otherwise Attack would have no component to set turning.
        weapon->Initialize(weapon->Settings(), &Aim, nullptr);
        ASSERT_EQ(weapon->WeaponComponents().size(), 1u);
        Runtime.Tick(5);
        weapon->Attack();
        EXPECT_EQ(rotator->TargetRotation(), 90);
        for (int i = 0; i < c.frames; ++i)
            Runtime.Tick(c.dt);
        EXPECT_EQ(rotator->TargetRotation(), 0) << c.dt;
        // The turn is measured as the angle between the right axis before and after, which avoids
        // reading Euler angles back from the rotation.
        const Engine::Vector3 right = drum->GetTransform().Rotation() * Engine::Vector3::Right();
        EXPECT_NEAR(Engine::Vector3::Angle(Engine::Vector3::Right(), right), c.turned, 0.01f) << c.dt;
        Runtime.Tick(c.dt);
        EXPECT_NEAR(Engine::Vector3::Angle(Engine::Vector3::Right(),
                                           drum->GetTransform().Rotation() * Engine::Vector3::Right()),
                    c.turned, 0.01f)
            << "stopped";
        weapon->Disarm();
        EXPECT_NEAR(Engine::Vector3::Angle(Engine::Vector3::Right(),
                                           drum->GetTransform().Rotation() * Engine::Vector3::Right()),
                    0, 0.01f)
            << "disarming turns it back";
    }
}

TEST_F(Weapons, AWeaponGoneWhileItsHandsStateRunsIsNotReachedAfterwards)
{
    SpawnPlayer();
    Weapon* pistol = GivePistol();
    ASSERT_NE(pistol, nullptr);
    pistol->Arm();
    // Lets the hands enter the arm state, so that the pistol disappears in the middle of it. The
    // pointer must not be used after the Destroy call.
    Frames(2);
    Engine::Destroy(pistol->GetSceneObject());
    // Long enough for the 0.4 s state to end without its weapon; the hands still finish as armed.
    Seconds(0.6f);
    EXPECT_TRUE(Hands().IsArmed()) << "the arm state ended with nobody to tell";
    RecordingWeapon* weapon = MakeRecordingWeapon();
    {
        // The inner scope ends the director's life while the weapon still refers to it. The weapon
        // has to notice this on its next attack and refuse, rather than call into a destroyed
        // object.
        TestSupport::StubAttackDirector gone;
        weapon->Initialize(weapon->Settings(), &gone, nullptr);
    }
    Runtime.Tick(1);
    weapon->Attack();
    EXPECT_EQ(weapon->Refused, 1) << "a director that is gone aims nothing";
}
