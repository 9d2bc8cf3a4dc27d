/*
 * Checks how a character's weapon component fills its slots, switches between them, shares out
 * ammunition and picks a target. Player tests spawn the player, gain weapons mostly through
 * inventory items, and let 0.6 s pass so that the hands' animation can carry a weapon to armed or
 * disarmed. Slot 0 stands for the empty hands and real weapons start at slot 1, so indices below
 * are read that way. Message logs made at a chosen moment record the order of events from then on.
 * The last tests turn to enemies, whose weapon comes from their record.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Objects/AnimatorEventsProvider.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using EState = Weapon::EWeaponState;

namespace
{

class WeaponSlots : public TestSupport::WeaponTest
{
protected:
    template <class T> static const T* Record(const char* id)
    {
        const T* s = Game::Settings::SettingsManager::GetSettings<T>(id);
        EXPECT_NE(s, nullptr) << id;
        return s;
    }
    void TakePistolItem()
    {
        // The weapon comes by way of the inventory, which the weapon component reacts to; the
        // tests do not add it to the slots themselves.
        Player->Inventory()->AddGameplayItem(
            Record<Game::Settings::InventoryItemSettings>("InventoryItem.Pistol"));
    }
    WeaponFirearm* Slot(int i) const
    {
        // Gives null for the empty hands and for a weapon that is no firearm. The index itself is
        // not checked, so the slot must exist.
        return dynamic_cast<WeaponFirearm*>(PlayerWeapons()->Weapons()[i].Get());
    }

    /// An enemy whose own capsule carries a hit zone, immune to the given damage flags.
    TestSupport::StubEnemy* MakeImmuneEnemy(Engine::Vector3 at, int immunity)
    {
        Engine::SceneObject* o = Scene->CreateObject("Target");
        o->SetLayer(Utils::Layers::Enemy);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::CapsuleCollider>();
        // The hit zone sits on the same object as the capsule, so a ray that meets the capsule
        // finds the zone there.
        o->AddComponent<HitZone>();
        o->AddComponent<TestSupport::StubSensors>();
        auto* e = o->AddComponent<TestSupport::StubEnemy>();
        // The settings are passed on as a plain pointer, so the list keeps them alive. Being held
        // by unique_ptr, they stay in place when later enemies lengthen it.
        EnemySettings.push_back(std::make_unique<Game::Settings::EnemyAgentSettings>());
        EnemySettings.back()->Health = 50;
        EnemySettings.back()->Immunity = static_cast<EDamageType>(immunity);
        e->Initialize(Director, EnemySettings.back().get());
        e->Spawn(nullptr);
        // Set once more because Spawn runs without a spawn point; the target then stands at the
        // given place whatever Spawn did to its position.
        e->GetTransform().SetPosition(at);
        return e;
    }
};

} // namespace

TEST_F(WeaponSlots, SlotZeroIsTheEmptyHandsAndTheLoadoutJoinsAtTheFirstSpawnOnly)
{
    // The profile must be loaded before the player spawns, as the loadout is handed out at the
    // first spawn.
    LoadProfile("GearSetLoadout");
    TestSupport::OrderLog bus({"player.weapon.assigned", "weapon.obtained"});
    SpawnPlayer();
    const auto& slots = PlayerWeapons()->Weapons();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].Get(), nullptr);
    ASSERT_NE(Slot(1), nullptr);
    EXPECT_EQ(Slot(1)->Settings()->ID(), "Weapon.Pistol");
    EXPECT_FALSE(Slot(1)->GetSceneObject()->ActiveSelf()) << "hidden until chosen";
    EXPECT_EQ(Slot(1)->GetSceneObject()->GetTransform().Parent(), Hands().WeaponHolder());
    EXPECT_EQ(PlayerWeapons()->CurrentWeapon(), nullptr);
    // The order of arrival, not the order in which the names were given to the log: the weapon is
    // announced as obtained before it is assigned to the player.
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"weapon.obtained", "player.weapon.assigned"}));
    Player->Respawn(nullptr);
    Frames(2);
    EXPECT_EQ(PlayerWeapons()->Weapons().size(), 2u) << "a respawn adds nothing";
}

TEST_F(WeaponSlots, AWeaponItemArmsAtOnceOnlyWithTheEmptyHands)
{
    SpawnPlayer();
    TestSupport::OrderLog bus({"weapon.changed", "weapon.arming", "weapon.armed"});
    TakePistolItem();
    // The slot exists as soon as the item is added, before any frame has run. Arming is what takes
    // time.
    ASSERT_EQ(PlayerWeapons()->Weapons().size(), 2u);
    Seconds(0.6f);
    EXPECT_EQ(PlayerWeapons()->WeaponIndex(), 1);
    EXPECT_EQ(Slot(1)->State(), EState::Armed);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"weapon.changed", "weapon.arming", "weapon.armed"}));

    TakePistolItem();
    Seconds(0.6f);
    EXPECT_EQ(PlayerWeapons()->Weapons().size(), 3u) << "the same item twice gives two weapons";
    EXPECT_EQ(PlayerWeapons()->WeaponIndex(), 1) << "only a slot gained";
    // State None means that this weapon has not been through arming at all, unlike Disarmed, which
    // one reaches by being put away.
    EXPECT_EQ(Slot(2)->State(), EState::None);

    // A taken item that names no weapon is ignored.
    Player->Inventory()->AddGameplayItem(
        Record<Game::Settings::InventoryItemSettings>("InventoryItem.Keycard"));
    // Checked without running a frame, since a weapon item would have added its slot within the
    // call.
    EXPECT_EQ(PlayerWeapons()->Weapons().size(), 3u);
}

TEST_F(WeaponSlots, SwitchingPastTheLastSlotPutsTheWeaponAwayAndArmsNothing)
{
    SpawnPlayer();
    TakePistolItem();
    Seconds(0.6f);
    WeaponFirearm* pistol = Slot(1);
    // Without an index the switch goes to the next slot: from 1 to 2, which is past the end with
    // two slots, and so to 0.
    PlayerWeapons()->SwitchWeapon();
    Seconds(0.6f);
    EXPECT_EQ(PlayerWeapons()->WeaponIndex(), 0);
    EXPECT_EQ(pistol->State(), EState::Disarmed);
    EXPECT_FALSE(pistol->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(PlayerWeapons()->IsSwitching());
    EXPECT_EQ(Hands().WeaponAnimType(), Game::Settings::EWeaponAnimType::None);
    // The wrap is no remainder: 7 % 2 would be 1 and arm the pistol, but the result is slot 0.
    PlayerWeapons()->SwitchWeapon(7);
    Seconds(0.6f);
    EXPECT_EQ(PlayerWeapons()->WeaponIndex(), 0) << "an index past the end wraps to the hands";
    PlayerWeapons()->SwitchWeapon(1);
    Seconds(0.6f);
    EXPECT_EQ(pistol->State(), EState::Armed);
}

TEST_F(WeaponSlots, TheLockIsHeldByOneObjectAndOnlyItFreesIt)
{
    SpawnPlayer();
    ComponentWeapons* weapons = PlayerWeapons();
    // Plain objects serve as lock holders, since only their identity matters.
    Engine::Object a, b;
    // The steps run in order on one component, each starting from the lock the previous one left.
    // The result is what the call returns, and locked is the state after it. The lock does not
    // count: after a second, refused request by its holder, a single Unlock still frees it.
    struct Step
    {
        const char* what;
        bool lock;
        Engine::Object* by;
        bool result, locked;
    } steps[] = {
        {"a takes it", true, &a, true, true},   {"a again", true, &a, false, true},
        {"b cannot", true, &b, false, true},    {"b cannot free it", false, &b, false, true},
        {"a frees it", false, &a, true, false}, {"a cannot free it twice", false, &a, false, false},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.lock ? weapons->Lock(s.by) : weapons->Unlock(s.by), s.result) << s.what;
        EXPECT_EQ(weapons->IsLocked(), s.locked) << s.what;
    }
}

TEST_F(WeaponSlots, SwitchesAndAttacksAreIgnoredWhileLockedOrWhileASwitchRuns)
{
    SpawnPlayer();
    // Two pistols fill slots 1 and 2; the first arms itself and the second waits, which leaves a
    // real target for a switch.
    TakePistolItem();
    TakePistolItem();
    Seconds(0.6f);
    ComponentWeapons* weapons = PlayerWeapons();
    ASSERT_EQ(weapons->WeaponIndex(), 1);
    Engine::Object locker;
    weapons->Lock(&locker);
    weapons->SwitchWeapon();
    Seconds(0.6f);
    EXPECT_EQ(weapons->WeaponIndex(), 1) << "locked";
    // An attack that goes through moves this time forward, so an unchanged value proves that no
    // shot was made.
    const float next = Slot(1)->NextAttackTime();
    weapons->Attack();
    EXPECT_EQ(Slot(1)->NextAttackTime(), next) << "no attack while locked";
    weapons->Unlock(&locker);

    weapons->SwitchWeapon();
    // One frame gets the switch under way, so that the next request meets a running one.
    Frames(1);
    ASSERT_TRUE(weapons->IsSwitching());
    weapons->SwitchWeapon(0);
    // Longer than the usual wait, as the first pistol has to be put away before the second is
    // drawn. Had the request for 0 been queued, the index would have ended at 0.
    Seconds(1.5f);
    EXPECT_EQ(weapons->WeaponIndex(), 2) << "the second request was dropped";
    EXPECT_EQ(Slot(2)->State(), EState::Armed);

    // Disarming stops a running switch where it stands.
    weapons->SwitchWeapon();
    Frames(1);
    weapons->Disarm();
    // Checked with no frame in between: Disarm ends the switch within its own call.
    EXPECT_FALSE(weapons->IsSwitching());
}

TEST_F(WeaponSlots, AmmunitionWaitsInTheReserveAndLoadsEveryFirearmThatTakesIt)
{
    SpawnPlayer();
    const auto* ammo = Record<Game::Settings::AmmoSettings>("Ammunition.PistolAmmo");
    const auto* bolts = Record<Game::Settings::AmmoSettings>("Ammunition.Bolts");
    PlayerWeapons()->LoadAmmo(ammo);
    PlayerWeapons()->LoadAmmo(ammo);
    // Two loads of one type stay two entries; the reserve does not merge them.
    EXPECT_EQ(PlayerWeapons()->AmmoReserve().size(), 2u);
    TakePistolItem();
    const int initial = Slot(1)->FirearmSettings()->m_InitialAmmo;
    EXPECT_EQ(Slot(1)->Ammo(), initial + 2 * ammo->Amount()) << "its initial rounds, and both wait and load";
    EXPECT_TRUE(PlayerWeapons()->AmmoReserve().empty());
    TakePistolItem();
    // The first pistol emptied the reserve, so the second starts with its initial rounds alone.
    EXPECT_EQ(Slot(2)->Ammo(), initial);
    PlayerWeapons()->LoadAmmo(ammo);
    EXPECT_EQ(Slot(1)->Ammo(), 18) << "up to the maximum";
    // The amount is not divided among the weapons: what the first pistol could not hold is not
    // taken from the second one's share.
    EXPECT_EQ(Slot(2)->Ammo(), initial + ammo->Amount()) << "each accepting firearm gets the full amount";
    // The first pistol is full at 18, so the need comes from the second, which still has room.
    EXPECT_TRUE(PlayerWeapons()->IsAmmoRequired());
    PlayerWeapons()->LoadAmmo(bolts);
    EXPECT_EQ(PlayerWeapons()->AmmoReserve().size(), 1u) << "no crossbow yet";
    // The first pistol is already full, so true tells that it takes this type of ammunition, not
    // that rounds were added.
    EXPECT_TRUE(Slot(1)->TryLoadAmmo(ammo));
    EXPECT_FALSE(Slot(1)->TryLoadAmmo(bolts));
}

TEST_F(WeaponSlots, TheAimRayMarksTheTargetEveryFifthOfASecondAndComparesImmunityExactly)
{
    SpawnPlayer({0, 0, 0});
    TakePistolItem();
    Seconds(0.6f);
    struct Case
    {
        // 34 is 32 + 2 and contains the flag that makes the second case invalid. It still leaves
        // the target valid, because the whole value is compared and not the single bit.
        int immunity;
        bool invalid;
    } cases[] = {{0, false}, {2, true}, {34, false}};
    float x = 0;
    for (const Case& c : cases)
    {
        TestSupport::StubEnemy* target = MakeImmuneEnemy({x, 1.6f, 6}, c.immunity);
        // Player and target share the same x, so each target stands 6 m ahead. Moving both by 10 m
        // per case keeps one case's target out of the next one's ray.
        Player->GetTransform().SetPosition({x, 0, 0});
        // Three ticks are 0.375 s, so at least one ray is cast after the target has been placed.
        for (int i = 0; i < 3; ++i)
            Runtime.Tick(0.125f);
        EXPECT_NE(PlayerWeapons()->CurrentTarget(), nullptr) << c.immunity;
        EXPECT_EQ(PlayerWeapons()->IsInvalidTarget(), c.invalid) << c.immunity;
        EXPECT_EQ(PlayerWeapons()->IsValidTarget(), !c.invalid);
        EXPECT_EQ(Slot(1)->CanAttack(), !c.invalid) << "an invalid target cannot be fired at";
        Engine::Destroy(target->GetSceneObject());
        x += 10;
    }

    // One ray, and one radar message for an attackable target, once the 0.2 s have passed: every second
    // frame of 0.125 s.
    MakeImmuneEnemy({x, 1.6f, 6}, 0);
    Player->GetTransform().SetPosition({x, 0, 0});
    Frames(1);
    TestSupport::OrderLog radar({"hud.radar.show.item"});
    for (int i = 0; i < 16; ++i)
        Runtime.Tick(0.125f);
    // 16 ticks are 2 s. A ray falls due after 0.25 s, and the 0.05 s beyond the interval is not
    // carried over: that gives 8 messages, where carrying it would give 10.
    EXPECT_EQ(radar.Count("hud.radar.show.item"), 8);
}

TEST_F(WeaponSlots, TheAttackDirectionAimsAtWhatTheCameraSeesOrFiftyMetresAhead)
{
    SpawnPlayer();
    TakePistolItem();
    Seconds(0.6f);
    Engine::Transform& camera = Camera->GetSceneObject()->GetTransform();
    // The point is found from the camera, but the direction runs from the attack position to it,
    // so the two lines meet at the target.
    auto expected = [&](Engine::Vector3 point)
    { return (point - PlayerWeapons()->GetAttackPosition()).Normalized(); };
    auto near = [](Engine::Vector3 a, Engine::Vector3 b) { return (a - b).Magnitude() < 1e-3f; };

    const Engine::Vector3 ahead = camera.Position() + camera.Forward().Normalized() * 50;
    EXPECT_TRUE(near(PlayerWeapons()->GetAttackDirection(), expected(ahead))) << "nothing in reach";

    Engine::SceneObject* wall = MakeBox("Wall", camera.Position() + camera.Forward() * 5.5f, {4, 4, 1});
    // Physics has to learn of the new box here, because no frame runs before the next cast.
    Engine::Physics::SyncTransforms();
    Engine::RaycastHit hit;
    // The test casts along the camera's view itself to learn the exact point on the wall, rather
    // than working it out from the box.
    ASSERT_TRUE(Engine::Physics::SphereCast(camera.Position(), 0.01f, camera.Forward(), hit, 20));
    EXPECT_TRUE(near(PlayerWeapons()->GetAttackDirection(), expected(hit.Point()))) << "the wall's point";
    Engine::Destroy(wall);
    // A frame lets the destruction take effect, so that the wall cannot be hit in the next part.
    Frames(1);

    // A collider around the camera is a start overlap without a point: the default aim point stands.
    MakeBox("Around", camera.Position(), {1, 1, 1});
    Engine::Physics::SyncTransforms();
    EXPECT_TRUE(near(PlayerWeapons()->GetAttackDirection(),
                     expected(camera.Position() + camera.Forward().Normalized() * 50)));
}

TEST_F(WeaponSlots, HidingPutsTheWeaponAwayAndLeavingArmsItAgain)
{
    SpawnPlayer();
    TakePistolItem();
    Seconds(0.6f);
    HidingBox* box = Scene->CreateObject("Box")->AddComponent<HidingBox>();
    Player->UseHidingPlace(box);
    // The state changes within the call. The wait that follows lets the weapon be fully put away
    // before the player leaves the box.
    EXPECT_EQ(Slot(1)->State(), EState::Disarming);
    Seconds(0.6f);
    Player->LeaveHidingPlace(box);
    EXPECT_EQ(Slot(1)->State(), EState::Arming);
    Seconds(0.6f);
    EXPECT_EQ(Slot(1)->State(), EState::Armed);
}

TEST_F(WeaponSlots, AnEnemysRangeIsDrawnPerSpawnAndItsLeftHandHoldsTheWeapon)
{
    SpawnPlayer();
    TestSupport::StubEnemy* guard = MakeArmedEnemy("Weapon.GuardPistol", {0, 0, 8});
    Weapon* pistol = guard->WeaponComponent()->CurrentWeapon();
    ASSERT_NE(pistol, nullptr);
    EXPECT_TRUE(pistol->GetSceneObject()->ActiveSelf()) << "shown at spawn";
    std::set<float> ranges;
    for (int spawn = 0; spawn < 5; ++spawn)
    {
        // Read at the top of the loop: the first value comes from the original spawn, the other
        // four from the spawns made at the end of earlier rounds.
        const float range = guard->Blackboard()->WeaponRange;
        EXPECT_GE(range, 0.7f * pistol->Range());
        EXPECT_LE(range, 0.9f * pistol->Range());
        ranges.insert(range);
        // Odd rounds respawn and even ones despawn and spawn, so both ways are covered.
        if (spawn % 2)
            guard->Respawn(nullptr);
        else
        {
            guard->Despawn();
            guard->Spawn(nullptr);
        }
    }
    // At least four different values in five draws, which lets two of them coincide by chance.
    EXPECT_GT(ranges.size(), 3u) << "drawn anew each spawn and respawn";

    TestSupport::StubEnemy* batonGuard = MakeArmedEnemy("Weapon.Baton", {3, 0, 8});
    batonGuard->Despawn();
    batonGuard->Spawn(nullptr);
    EXPECT_EQ(batonGuard->Blackboard()->WeaponRange, 0) << "never drawn for a melee weapon";

    // The left hand goes on the weapon's target, unless the guard is dizzy.
    Engine::Animator* animator = guard->Animator();
    ASSERT_NE(animator, nullptr);
    auto* events = guard->GetSceneObject()->GetComponentInChildren<AnimatorEventsProvider>(true);
    ASSERT_NE(events, nullptr);
    // Called by hand in place of the animator's own IK pass, so the result can be read at once.
    events->OnAnimatorIK(0);
    EXPECT_EQ(animator->GetIKPositionWeight(Engine::EAvatarIKGoal::LeftHand), 1);
    EXPECT_TRUE(
        (animator->GetIKPosition(Engine::EAvatarIKGoal::LeftHand) - pistol->LeftHandIKTarget()->Position())
            .Magnitude() < 1e-4f);
    // Cleared first, since the weight of 1 from the pass above would otherwise remain and hide
    // whether the dizzy guard's hand is left alone.
    animator->SetIKPositionWeight(Engine::EAvatarIKGoal::LeftHand, 0);
    guard->Blackboard()->SetDizzyTime(5);
    events->OnAnimatorIK(0);
    EXPECT_EQ(animator->GetIKPositionWeight(Engine::EAvatarIKGoal::LeftHand), 0);
}

TEST_F(WeaponSlots, AnEnemyWithoutAWeaponRecordGetsNoneAndIsNamed)
{
    SpawnPlayer();
    // Must exist before the enemy is made, as the message is written while the enemy is being set
    // up.
    TestSupport::LogCapture log;
    TestSupport::StubEnemy* guard = MakeArmedEnemy("Weapon.Missing", {0, 0, 8});
    // The enemy itself is still created; it merely has no weapon in hand.
    EXPECT_EQ(guard->WeaponComponent()->CurrentWeapon(), nullptr);
    EXPECT_TRUE(log.Contains("Guard")) << "the agent is named";
    EXPECT_TRUE(log.Contains("Weapon.Missing"));
}
