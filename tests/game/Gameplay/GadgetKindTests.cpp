// The gadget kinds on guards and on the player: code-made gadgets with records of the test's own, the
// player of the game's template and stub guards on a flat floor.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialization/Json.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Components/ComponentFootSteps.h"
#include "game/Gameplay/Damage/DamageTypes.h"
#include "game/Gameplay/Gadgets/GadgetScan.h"
#include "game/Gameplay/Gadgets/GrenadeGadget.h"
#include "game/Gameplay/Gadgets/PersonalGadgets.h"
#include "game/Gameplay/Gadgets/PlacedGadgets.h"
#include "game/Gameplay/Gadgets/ReusableGadget.h"
#include "game/Gameplay/InteractiveObjects/HidingInteractiveObject.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Managers/TeleportManager.h"
#include "game/Gameplay/Noise/AttractiveObject.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;
using Game::MessageID;
using Game::Messages;
using TestSupport::StubEnemy;

namespace
{

/// Keeps the sender and parameter of every message of one identifier.
class Catch : public Engine::Object
{
public:
    // The identifier is copied into the object first and the copy is used for both calls, so the
    // unsubscribe matches the subscribe even when the caller's string is gone by then.
    explicit Catch(std::string_view id) : m_Id(id) { Messages::Subscribe(m_Id, this, &Catch::On); }
    ~Catch() override { Messages::Unsubscribe(m_Id, this, &Catch::On); }
    void On(Engine::Object* sender, const std::any& param)
    {
        Senders.push_back(sender);
        Params.push_back(param);
    }
    // The two lists grow together: entry i of each belongs to the same message. Senders are plain
    // pointers, to be followed only while the sender is still alive.
    std::vector<Engine::Object*> Senders;
    std::vector<std::any> Params;

private:
    std::string m_Id;
};

// Adds an attractive object manager to the weapon scene and sets it on the director, since
// explosions announce their noise through a marker object that the tests read back.
class Kinds : public TestSupport::WeaponTest
{
protected:
    Kinds()
    {
        Noise = DirectorObject->CreateChild("Noise")->AddComponent<AttractiveObjectManager>();
        Director->SetAttractiveObjectManager(Noise);
        Noise->Initialize(Director);
    }

    /// A code-made gadget of the kind owned by the player; `returns` counts its trips back to the pool.
    template <class G> G* Make(Game::Settings::GadgetSettings* settings, const char* fields = nullptr)
    {
        Engine::SceneObject* o = Scene->CreateObject("Gadget");
        G* gadget = o->AddComponent<G>();
        // The fields are read before Initialize because a gadget may build things from them there;
        // the portable hiding place has its place ready as soon as Make returns.
        if (fields) Engine::Json::Read(fields, *gadget);
        gadget->Initialize(Player, settings, [this](GadgetBase*) { ++Returns; });
        return gadget;
    }
    /// A guard at the point; resistant to stun when told.
    StubEnemy* Guard(Vector3 at, bool resistsStun = false)
    {
        StubEnemy* e = MakeEnemy(at);
        // The last settings record belongs to the enemy just made, so this must come directly
        // after MakeEnemy.
        if (resistsStun) EnemySettings.back()->Resists = EDebuffType::Stun;
        return e;
    }
    // Gives the distance between the two values, not a yes or no; callers compare it with their
    // own tolerance.
    static float Near(float a, float b) { return std::fabs(a - b); }

    AttractiveObjectManager* Noise = nullptr;
    int Returns = 0;
};

} // namespace

// ---- placed gadgets ----

TEST_F(Kinds, ADecoyCharmsByPostOrPositionAgainOnlyNearTheEndAndLeavesEachALoss)
{
    // The player stands 30 m away, beyond the radius of the gadgets tried near the origin, so only
    // the guards matter. The other tests that use this position do so for the same reason.
    SpawnPlayer({0, 0, -30});
    Game::Settings::PlaceableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestDecoy";
    settings.m_Radius = 10;
    settings.m_Duration = 5;
    struct Case
    {
        const char* name;
        // A post at the origin counts as having none, and the guard is then judged by where it
        // stands. That is why no case uses the origin as a real post.
        Vector3 post;
        Vector3 at;
        bool charmed;
    };
    // The radius is 10 m, and a post counts before the position. The first guard stands about 21.9
    // m away but its post is at 9 m, so it is charmed. The last stands about 1.4 m away, but its
    // post is at about 11.05 m, so it is not.
    const Case cases[] = {
        {"a post 9 m away, walked 20 m off it", {9, 0, 0}, {9, 0, 20}, true},
        {"no post, standing 9 m away", {0, 0, 0}, {0, 0, 9}, true},
        {"no post, standing 11 m away", {0, 0, 0}, {-11, 0, 0}, false},
        {"a post 11 m away, standing next to the decoy", {-11, 0, 1}, {1, 0, 1}, false},
    };
    std::vector<StubEnemy*> guards;
    for (const Case& c : cases)
    {
        guards.push_back(Guard(c.at));
        guards.back()->Blackboard()->GuardPosition = c.post;
    }
    auto* decoy = Make<DecoyPlaceableGadget>(&settings);
    ASSERT_EQ(decoy->Spawn({0, 0, 0}, Engine::Quaternion::Identity()), EItemActivationResult::Activated);
    // A very short step is enough for the first scan and uses up almost nothing of the 5 s
    // duration.
    decoy->UpdateGadget(0.01f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const Blackboard* board = guards[i]->Blackboard();
        if (cases[i].charmed)
        {
            // The charm time may lie anywhere from 1 to 3 s, so the test checks the bounds and not
            // one value.
            EXPECT_GE(board->CharmTime(), 1);
            EXPECT_LE(board->CharmTime(), 3);
            EXPECT_EQ(board->Decoy.Get(), static_cast<IDecoyObject*>(decoy));
        }
        else
            EXPECT_EQ(board->CharmTime(), 0);
    }
    ASSERT_EQ(decoy->Targets().size(), 2u);

    // A charm is renewed only once it has nearly run out, at the next scan a quarter second later.
    guards[0]->Blackboard()->SetCharmTime(0.3f);
    // The limit for renewing lies between these two values: 0.3 s left is kept, 0.25 s left is
    // replaced by a new charm of at least 1 s. Only the gadget is updated here, so the times do
    // not run down by themselves.
    guards[1]->Blackboard()->SetCharmTime(0.25f);
    decoy->UpdateGadget(0.25f);
    EXPECT_FLOAT_EQ(guards[0]->Blackboard()->CharmTime(), 0.3f);
    EXPECT_GE(guards[1]->Blackboard()->CharmTime(), 1);
    EXPECT_EQ(decoy->Targets().size(), 2u) << "a guard charmed twice is listed once";

    // The position is kept before the gadget ends, so the facts can be compared with where the
    // decoy stood, whatever becomes of it afterwards.
    const Vector3 at = decoy->Position();
    // With the 0.26 s already used, this step passes the 5 s duration, so the decoy returns and
    // lets go of its targets in a single update.
    decoy->UpdateGadget(5);
    EXPECT_EQ(Returns, 1);
    EXPECT_TRUE(decoy->Targets().empty());
    for (size_t i = 0; i < 2; ++i)
    {
        int own = 0;
        // Only losses sent by the guard itself are counted, since its list may also hold facts
        // from other senders. Each charmed guard must have exactly one, at the decoy's place and
        // without a visual, even the one charmed twice.
        for (const Fact* fact : guards[i]->Facts()->Facts())
            if (fact->Type == EFactType::TargetLost && fact->Sender.Get() == static_cast<IAIEntity*>(guards[i]))
            {
                ++own;
                EXPECT_LT((fact->Position - at).Magnitude(), 1e-4f);
                EXPECT_EQ(fact->TargetVisual.Get(), nullptr);
            }
        EXPECT_EQ(own, 1) << cases[i].name;
    }
    // True when the guard has no loss at all or when the one found came from somebody else. A loss
    // of another sender is allowed here; only one of its own would be wrong.
    EXPECT_EQ(guards[2]->Facts()->GetFact(EFactType::TargetLost) == nullptr ||
                  guards[2]->Facts()->GetFact(EFactType::TargetLost)->Sender.Get() !=
                      static_cast<IAIEntity*>(guards[2]),
              true)
        << "an uncharmed guard reports no loss of its own";
}

TEST_F(Kinds, FearIsRenewedEachFrameInsideItsRadiusAndLeftFullOutside)
{
    SpawnPlayer({0, 0, -30});
    Game::Settings::PlaceableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestFear";
    settings.m_Radius = 5;
    settings.m_Duration = 3;
    StubEnemy* inside = Guard({3, 0, 0});
    StubEnemy* outside = Guard({8, 0, 0});
    auto* fear = Make<FearPlaceableGadget>(&settings);
    fear->Spawn({0, 0, 0}, Engine::Quaternion::Identity());
    // Fear is already given by Spawn, at the full duration of 3 s and before any update.
    EXPECT_FLOAT_EQ(inside->Blackboard()->FearTime(), 3);
    EXPECT_EQ(outside->Blackboard()->FearTime(), 0);

    // The time is lowered by hand so that the next update has something to restore; left at 3, a
    // renewal would not show.
    inside->Blackboard()->SetFearTime(1);
    fear->UpdateGadget(0.5f);
    EXPECT_FLOAT_EQ(inside->Blackboard()->FearTime(), 3) << "back to full each frame";
    // At 6 m the guard is outside the 5 m radius. The gadget must neither renew its fear nor clear
    // it, so the 2.5 s set here stay as they are.
    inside->GetTransform().SetPosition({6, 0, 0});
    inside->Blackboard()->SetFearTime(2.5f);
    fear->UpdateGadget(0.5f);
    EXPECT_FLOAT_EQ(inside->Blackboard()->FearTime(), 2.5f) << "out of the radius it runs down on its own";
    EXPECT_EQ(Returns, 0);
    // The updates add up to 0.5 + 0.5 + 2 = 3 s, the whole duration, so the gadget goes back now
    // and not before.
    fear->UpdateGadget(2);
    EXPECT_EQ(Returns, 1) << "gone once its duration has run";
}

// Two radii are at work: a guard within m_Radius (2 m) sets the mine off, and the blast then hurts
// those within m_DamageRadius (5 m). The guard at 3 m lies between them, the one at 6 m outside
// both.
TEST_F(Kinds, AMineGoesOffForAGuardInItsRadiusAndHitsEveryoneInTheBlast)
{
    SpawnPlayer({0, 0, -30});
    Game::Settings::PlaceableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestMine";
    settings.m_Radius = 2;
    settings.m_DamageRadius = 5;
    settings.m_Damage = 10;
    settings.m_DamageType = EDamageType::Explosion;
    Catch noise(MessageID::Noise::Appeared);
    StubEnemy* near = Guard({3, 0, 0});
    StubEnemy* far = Guard({0, 0, 6});
    auto* mine = Make<GadgetMine>(&settings);
    mine->Spawn({0, 0, 0}, Engine::Quaternion::Identity());
    Seconds(1);
    EXPECT_EQ(Returns, 0) << "3 m is outside a radius of 2";
    EXPECT_FLOAT_EQ(near->Health(), 50);

    // This guard appears 1.5 m from the mine, inside the trigger radius. Real frames are run and
    // Explode is not called, so the mine has to notice the guard by itself.
    StubEnemy* trigger = Guard({0, 0, 1.5f});
    Seconds(0.5f);
    EXPECT_EQ(Returns, 1);
    // Guards start at 50 health and the blast takes 10, with no difference between the guard that
    // set it off and the one only caught by it.
    EXPECT_FLOAT_EQ(near->Health(), 40) << "inside the blast though it did not set it off";
    EXPECT_FLOAT_EQ(trigger->Health(), 40);
    EXPECT_FLOAT_EQ(far->Health(), 50);
    ASSERT_EQ(noise.Senders.size(), 1u);
    // The sender of the noise message is the marker left at the blast, and its timer says how long
    // the noise goes on.
    const auto* marker = dynamic_cast<AttractiveObject*>(noise.Senders[0]);
    ASSERT_NE(marker, nullptr);
    EXPECT_GT(marker->Timer(), 29) << "a 30 s noise, run down by the frames since";

    // The trigger volume's operation ignores the dead.
    mine->Spawn({20, 0, 0}, Engine::Quaternion::Identity());
    trigger->Kill();
    mine->OnEnemyTriggerEnter(trigger);
    EXPECT_EQ(Returns, 1);
    // A living guard sets it off even though it is more than 20 m away: the distance is a matter
    // for the trigger volume, and this call does not check it again.
    mine->OnEnemyTriggerEnter(far);
    EXPECT_EQ(Returns, 2);
}

TEST_F(Kinds, AStunMineSkipsTheResistantAndTheFarAndLengthensWithTheBonus)
{
    SpawnPlayer({0, 0, -30});
    // The owner's stun bonus of 50 per cent, from a gadget that carries it.
    Game::Settings::SimpleGadgetSettings bonus;
    bonus.m_FullID = "Gadget.TestBonus";
    bonus.m_AttributeData = {{"Attribute.StunDuration", 50, 0}};
    // The bonus belongs to the owner, not to the mine: another gadget of the same player carries
    // it and is spawned first so that it is in effect when the mine explodes.
    Make<ReusableGadget>(&bonus)->Spawn({}, Engine::Quaternion::Identity());

    Game::Settings::PlaceableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestStunMine";
    settings.m_Radius = 3;
    settings.m_DamageRadius = 6;
    settings.m_Duration = 4;
    StubEnemy* plain = Guard({2, 0, 0});
    StubEnemy* resistant = Guard({0, 0, 2}, true);
    // At 4 m this guard is beyond m_Radius (3) but within m_DamageRadius (6), so its result shows
    // which of the two the stun uses.
    StubEnemy* beyond = Guard({0, 0, -4});
    auto* mine = Make<GadgetStunMine>(&settings);
    mine->Spawn({0, 0, 0}, Engine::Quaternion::Identity());
    mine->Explode();
    // The 4 s duration lengthened by 50 per cent: 4 * 1.5 = 6.
    EXPECT_FLOAT_EQ(plain->Blackboard()->DizzyTime(), 6);
    EXPECT_EQ(resistant->Blackboard()->DizzyTime(), 0);
    EXPECT_EQ(beyond->Blackboard()->DizzyTime(), 0) << "the stun reaches Radius, not DamageRadius";
    EXPECT_FLOAT_EQ(plain->Health(), 50) << "no damage";
}

TEST_F(Kinds, ThePortableHidingPlaceIsRefusedOverACrateAndTakesThePlayerInOtherwise)
{
    SpawnPlayer();
    Game::Settings::PlaceableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestHidingPlace";
    Catch enter(MessageID::InteractiveObject::Enter);
    // The place's template is a field of the gadget and not of its record, so it is passed as JSON
    // and read before Initialize makes the place.
    auto* gadget =
        Make<PortableHidingPlaceGadget>(&settings, R"({"m_HidingPlaceTemplates": ["Templates/Hiding/Crate"]})");
    HidingInteractiveObject* place = gadget->HidingPlace();
    ASSERT_NE(place, nullptr);
    // The place exists from the start but stays off until a spawn succeeds, so a refused spawn
    // leaves nothing standing in the world.
    EXPECT_FALSE(place->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(gadget->BoundsExtents().y, 0.6f);

    // The crate reaches from 0.4 to 1.4 m in front of the origin, where the hiding place would
    // have to stand.
    Engine::SceneObject* crate = MakeBox("Crate", {0, 0.5f, 0.9f}, {1, 1, 1});
    EXPECT_EQ(gadget->Spawn(Player->Position(), Player->Rotation()), EItemActivationResult::Failed);
    // A refusal must come before the player is asked to enter, so no Enter message may have gone
    // out.
    EXPECT_TRUE(enter.Senders.empty());

    crate->GetTransform().SetPosition({0, 0.5f, 5});
    // The crate was moved through its transform; these frames let physics take up the new position
    // before the next spawn looks for obstacles.
    Frames(2);
    EXPECT_EQ(gadget->Spawn(Player->Position(), Player->Rotation()), EItemActivationResult::Activated);
    EXPECT_TRUE(place->GetSceneObject()->ActiveSelf());
    ASSERT_EQ(enter.Senders.size(), 1u);
    EXPECT_EQ(enter.Senders[0], place);
    // Getting in takes time, so the player is checked for being hidden only after 3 s. The gadget
    // is not returned meanwhile, because its place is still in use.
    Seconds(3);
    EXPECT_TRUE(Player->IsHidden());
    EXPECT_EQ(Returns, 0) << "the place stays";
}

// The beacon remembers a place but not a direction. Switching it off puts the player at the place
// where it was set and leaves him facing as he does at that moment.
TEST_F(Kinds, TheBeaconBringsThePlayerBackFacingTheWayHeLookedAtSwitchOff)
{
    SpawnPlayer({3, 0, 0});
    Game::Settings::PlaceableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestBeacon";
    settings.m_IsToggle = true;
    auto* beacon = Make<TeleportingPlacableGadget>(&settings);
    ASSERT_EQ(beacon->ToggleOn(Player->Position(), Player->Rotation()), EItemActivationResult::ToggleOn);
    const Vector3 placed = beacon->Position();
    // The player is moved away and turned to (1, 0, 1), a direction he did not have at the beacon,
    // so the two can be told apart after the return.
    Player->TeleportTo({10, 0, 4}, {1, 0, 1}, false, false);
    Frames(3);
    EXPECT_EQ(beacon->ToggleOff(), EItemActivationResult::ToggleOff);
    EXPECT_EQ(Returns, 1);
    EXPECT_LT((Player->Position() - placed).Magnitude(), 0.05f);
    const Vector3 forward = Player->Forward();
    // The view direction is flattened: the player comes back upright, looking along about (0.71,
    // 0, 0.71).
    EXPECT_LT(std::fabs(forward.y), 1e-4f);
    EXPECT_LT((forward - Vector3(1, 0, 1).Normalized()).Magnitude(), 0.02f);
}

// ---- thrown gadgets ----

namespace
{
/// A grenade of the kind, as its template makes it: a kinematic body with a small sphere.
template <class G> G* MakeGrenade(Kinds* test, Engine::Scene* scene, Game::Settings::ThrowableGadgetSettings* s,
                                  Game::Gameplay::Player* owner, int* returns)
{
    Engine::SceneObject* o = scene->CreateObject("Grenade");
    // A kinematic body is not moved by the physics itself; the gadget's own Step drives the
    // grenade, which lets the tests advance it by exact amounts.
    o->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    o->AddComponent<Engine::SphereCollider>()->SetRadius(0.08f);
    G* g = o->AddComponent<G>();
    g->SetImpactSound("Audio/Gadgets/Impact");
    g->SetExplosionSound("Audio/Gadgets/Explosion");
    // The counter is passed as a pointer and kept in the callback, so it must live as long as the
    // grenade can still return.
    g->Initialize(owner, s, [returns](GadgetBase*) { ++*returns; });
    (void)test;
    return g;
}
} // namespace

TEST_F(Kinds, AGrenadeExplodesAtItsFuseOrAtTheSafetyTime)
{
    SpawnPlayer({0, 0, -30});
    struct Case
    {
        const char* name;
        bool onImpact;
        float fuse;
        // The time must be passed, not just reached. A 3 s fuse stands at exactly 3.0 after 6
        // steps and goes off on the 7th. The safety time works the same way at 6 s: 12 steps reach
        // it and the 13th passes it. An impact grenade ignores its fuse of 3 s, so it too lasts
        // until step 13.
        int explodesAtStep; // steps of 0.5 s
    };
    const Case cases[] = {
        {"a fuse of 3 s", false, 3, 7},
        {"an impact grenade that touches nothing", true, 3, 13},
        {"a fuse longer than the safety time", false, 10, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Game::Settings::ThrowableGadgetSettings settings;
        settings.m_FullID = "Gadget.TestGrenade";
        settings.m_ActivateOnImpact = c.onImpact;
        settings.m_ActivationTime = c.fuse;
        Returns = 0;
        auto* grenade = MakeGrenade<GrenadeGadget>(this, Scene, &settings, Player, &Returns);
        // High above the floor there is nothing to touch, so only time can set the grenade off.
        grenade->Spawn({0, 40, 0}, Engine::Quaternion::Identity());
        int step = 0;
        // The limit of 20 steps lies above the expected 13, so a grenade that never explodes fails
        // the comparison and does not hang the test.
        while (Returns == 0 && step < 20)
        {
            ++step;
            grenade->Step(0.5f);
        }
        EXPECT_EQ(step, c.explodesAtStep);
        Engine::Destroy(grenade->GetSceneObject());
    }
}

TEST_F(Kinds, AGrenadeAgainstAWallSoundsOnceAndAgainOnlyAfterLeavingIt)
{
    SpawnPlayer({0, 0, -30});
    Game::Settings::ThrowableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestGrenade";
    settings.m_ActivationTime = 3;
    // The wall is 1 m thick around x 0.6, so its near face is at x 0.1, right beside the grenade's
    // sphere of 0.08 m at x 0.
    Engine::SceneObject* wall = MakeBox("Wall", {0.6f, 1, 0}, {1, 2, 4});
    auto* grenade = MakeGrenade<GrenadeGadget>(this, Scene, &settings, Player, &Returns);
    grenade->Spawn({0, 1, 0}, Engine::Quaternion::Identity());
    // Contact lasts over five steps but is heard once: the grenade remembers the collider it last
    // touched and stays quiet while it is the same one.
    for (int i = 0; i < 5; ++i)
        grenade->Step(0.1f);
    EXPECT_EQ(FlatPlays("Audio/Gadgets/Impact"), 1);
    EXPECT_EQ(grenade->LastCollider(), wall->GetComponent<Engine::Collider>());

    wall->GetTransform().SetPosition({5, 1, 0});
    Frames(1);
    // A step without contact clears the remembered collider. Without that, the same wall would
    // never be heard a second time.
    grenade->Step(0.1f);
    EXPECT_EQ(grenade->LastCollider(), nullptr);
    wall->GetTransform().SetPosition({0.6f, 1, 0});
    Frames(1);
    grenade->Step(0.1f);
    EXPECT_EQ(FlatPlays("Audio/Gadgets/Impact"), 2);
    // Only 0.7 s have been stepped in all, well short of the 3 s fuse, so a return here could only
    // come from the touch.
    EXPECT_EQ(Returns, 0) << "a fuse grenade does not go off on touch";
}

TEST_F(Kinds, GrenadeBlastsHurtStunOrOnlyMakeNoiseByKind)
{
    SpawnPlayer({0, 0, -30});
    // With a radius of 5 m for the first two grenades, the guards at 2 and 3 m are inside and the
    // one at 7 m is outside. They are reused for all three kinds, so later checks build on the
    // health left by the first blast.
    StubEnemy* plain = Guard({2, 0, 0});
    StubEnemy* resistant = Guard({0, 0, 3}, true);
    StubEnemy* beyond = Guard({7, 0, 0});
    Catch noise(MessageID::Noise::Appeared);

    Game::Settings::ThrowableGadgetSettings frag;
    frag.m_FullID = "Gadget.TestFrag";
    frag.m_Radius = 5;
    frag.m_Damage = 10;
    frag.m_DamageType = EDamageType::Explosion;
    auto* fragGrenade = MakeGrenade<GrenadeGadget>(this, Scene, &frag, Player, &Returns);
    fragGrenade->Spawn({0, 0.5f, 0}, Engine::Quaternion::Identity());
    // Explode is called directly to test the blast alone, without waiting for a fuse or a touch.
    fragGrenade->Explode();
    EXPECT_FLOAT_EQ(plain->Health(), 40);
    EXPECT_FLOAT_EQ(resistant->Health(), 40) << "a frag grenade hurts the stun-resistant too";
    EXPECT_FLOAT_EQ(beyond->Health(), 50);
    EXPECT_EQ(Returns, 1);
    ASSERT_EQ(noise.Senders.size(), 1u);
    // No frame has run since the blast, so the noise timer is still close to its full 30 s.
    EXPECT_LT(Near(dynamic_cast<AttractiveObject*>(noise.Senders[0])->Timer(), 30), 0.1f);

    Game::Settings::ThrowableGadgetSettings stun;
    stun.m_FullID = "Gadget.TestStun";
    stun.m_Radius = 5;
    stun.m_Duration = 2;
    auto* stunGrenade = MakeGrenade<StunGrenadeGadget>(this, Scene, &stun, Player, &Returns);
    stunGrenade->Spawn({0, 0.5f, 0}, Engine::Quaternion::Identity());
    stunGrenade->Explode();
    // Nothing here carries a stun bonus, so the stun lasts exactly the record's 2 s.
    EXPECT_FLOAT_EQ(plain->Blackboard()->DizzyTime(), 2);
    EXPECT_EQ(resistant->Blackboard()->DizzyTime(), 0);
    EXPECT_FLOAT_EQ(plain->Health(), 40) << "no damage";
    EXPECT_EQ(noise.Senders.size(), 1u) << "no noise";
    EXPECT_EQ(Returns, 2);

    Game::Settings::ThrowableGadgetSettings loud;
    loud.m_FullID = "Gadget.TestNoise";
    // The duration is used twice by this kind: as the length of the noise and as the time the
    // grenade lies there before it returns.
    loud.m_Duration = 4;
    loud.m_ActivateOnImpact = true;
    auto* noiseGrenade = MakeGrenade<NoiseGrenadeGadget>(this, Scene, &loud, Player, &Returns);
    // The crate's near face is at z 10.1, right next to the grenade at z 10, so the first step
    // already finds a contact.
    MakeBox("Crate", {0, 0.5f, 10.6f}, {1, 1, 1});
    noiseGrenade->Spawn({0, 0.5f, 10}, Engine::Quaternion::Identity());
    noiseGrenade->Step(0.1f);
    EXPECT_TRUE(noiseGrenade->IsExploded()) << "an impact grenade goes off on touch";
    ASSERT_EQ(noise.Senders.size(), 2u);
    EXPECT_LT(Near(dynamic_cast<AttractiveObject*>(noise.Senders[1])->Timer(), 4), 0.1f);
    EXPECT_FLOAT_EQ(plain->Health(), 40);
    // Eight steps of 0.5 s reach the 4 s exactly, which is not enough; the ninth passes them and
    // the grenade returns. The other two kinds returned at the moment of their explosion.
    for (int i = 0; i < 8; ++i)
        noiseGrenade->Step(0.5f);
    EXPECT_EQ(Returns, 2) << "it lies there for its duration";
    noiseGrenade->Step(0.5f);
    EXPECT_EQ(Returns, 3);
}

// ---- personal gadgets ----

TEST_F(Kinds, AScanAnnouncesInTenthSecondStepsUpToItsRadiusFromThePlayersPosition)
{
    SpawnPlayer({0, 0, 0});
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.TestScan";
    settings.m_Radius = 30;
    settings.m_Duration = 5;
    const struct
    {
        float distance;
        // The scan grows by 5 m with each step of 0.1 s: 4 m is reached in step 1, 9 m in step 2,
        // 14 m in step 3 and 29 m in step 6. It stops at 30 m, so the guard at 31 m is never
        // found.
        int step; // 0: never
    } guards[] = {{4, 1}, {9, 2}, {14, 3}, {29, 6}, {31, 0}};
    std::vector<StubEnemy*> enemies;
    for (const auto& g : guards)
        enemies.push_back(Guard({g.distance, 0, 0}));
    Catch contact(MessageID::Scan::Contact);
    Catch lost(MessageID::Scan::ContactLost);
    Catch disabled(MessageID::Scan::Disabled);
    auto* scan = Make<GadgetScan>(&settings);
    scan->Spawn(Player->Position(), Engine::Quaternion::Identity());
    std::vector<int> foundAt(enemies.size(), 0);
    for (int step = 1; step <= 10; ++step)
    {
        scan->UpdateGadget(0.1f);
        // The list of contacts keeps growing, so every step sees the old ones again. Only the
        // first sighting is written down, while the entry is still 0.
        for (const std::any& p : contact.Params)
            for (size_t i = 0; i < enemies.size(); ++i)
                if (Messages::ParamObject<StubEnemy>(p) == enemies[i] && foundAt[i] == 0) foundAt[i] = step;
    }
    for (size_t i = 0; i < enemies.size(); ++i)
        EXPECT_EQ(foundAt[i], guards[i].step) << guards[i].distance << " m";
    EXPECT_EQ(contact.Senders.size(), 4u) << "each once";
    // The scan and the gadget end separately: the wave has stopped after its 30 m, but the gadget
    // stays out with its targets until the 5 s duration is over.
    EXPECT_FALSE(scan->IsScanRunning()) << "ended past its radius";
    EXPECT_EQ(scan->Targets().size(), 4u);

    scan->UpdateGadget(5);
    EXPECT_EQ(Returns, 1);
    // The end is announced once for the whole scan, with false as its parameter, and not as a lost
    // contact for each guard.
    ASSERT_EQ(disabled.Params.size(), 1u);
    EXPECT_FALSE(std::any_cast<bool>(disabled.Params[0]));
    EXPECT_TRUE(lost.Senders.empty());

    // A second scan measures from where the player stands now, not from where it started.
    contact.Params.clear();
    scan->Spawn(Player->Position(), Engine::Quaternion::Identity());
    // From x 35 the guard at 31 m is 4 m away and inside the first 5 m step, while the one at 29 m
    // is 6 m away and still outside. Measured from the start at the origin, the first step would
    // have found the guard at 4 m instead.
    Player->TeleportTo({35, 0, 0}, {0, 0, 1}, false, false);
    scan->UpdateGadget(0.1f);
    ASSERT_EQ(contact.Params.size(), 1u);
    EXPECT_EQ(Messages::ParamObject<StubEnemy>(contact.Params[0]), enemies[4]);
}

TEST_F(Kinds, TheScannerToolPulsesOnceAndStaysOutForItsDuration)
{
    SpawnPlayer();
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.TestScanner";
    settings.m_Radius = 15;
    settings.m_Duration = 2;
    auto* tool = Make<GadgetScannerTool>(&settings);
    tool->Spawn(Player->Position(), Engine::Quaternion::Identity());
    EXPECT_TRUE(tool->IsResizing());
    std::vector<bool> pulsing;
    for (int i = 0; i < 5; ++i)
    {
        tool->UpdateGadget(0.1f);
        pulsing.push_back(tool->IsResizing());
    }
    // The pulse grows by 5 m each step and reaches its 15 m on the third, so it still runs after
    // two steps and has stopped after three.
    EXPECT_EQ(pulsing, (std::vector<bool>{true, true, false, false, false})) << "15 m at 50 per second";
    EXPECT_EQ(Returns, 0);
    // This brings the updates to 0.5 + 1.5 = 2 s, the duration. The pulse ended long before, yet
    // the tool is returned only now.
    tool->UpdateGadget(1.5f);
    EXPECT_EQ(Returns, 1);
}

TEST_F(Kinds, InvisibilityMufflesWidensAndHidesThePlayerForItsDuration)
{
    SpawnPlayer();
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.TestInvisibility";
    settings.m_Duration = 3;
    Catch changed(MessageID::Player::InvisibilityChanged);
    auto* gadget = Make<GadgetInvisibility>(&settings);
    gadget->Spawn(Player->Position(), Engine::Quaternion::Identity());
    Engine::AudioSource* steps = Player->Footsteps()->Audio();
    ASSERT_NE(steps, nullptr);
    // The footsteps are muffled by lowering the pitch of the player's own source, which is why it
    // must be set back to 1 at the end.
    EXPECT_FLOAT_EQ(steps->Pitch(), 0.1f);
    EXPECT_TRUE(Player->IsInvisible);
    EXPECT_TRUE(Player->IsSilent);
    EXPECT_EQ(gadget->GetSceneObject()->Parent(), Player->GetSceneObject());
    // The camera widens gradually, so it gets a second to come near 90 before it is compared. The
    // way back is given the same time below.
    Seconds(1);
    EXPECT_LT(Near(Camera->FOV(), 90), 0.5f);
    ASSERT_EQ(changed.Params.size(), 1u);
    EXPECT_TRUE(std::any_cast<bool>(changed.Params[0]));

    gadget->UpdateGadget(3);
    EXPECT_EQ(Returns, 1);
    EXPECT_FLOAT_EQ(steps->Pitch(), 1);
    EXPECT_FALSE(Player->IsInvisible);
    EXPECT_FALSE(Player->IsSilent);
    // One message on each change and none in between: true at the start, false at the end.
    ASSERT_EQ(changed.Params.size(), 2u);
    EXPECT_FALSE(std::any_cast<bool>(changed.Params[1]));
    Seconds(1);
    EXPECT_LT(Near(Camera->FOV(), Camera->DefaultFOV), 0.5f);
}

TEST_F(Kinds, FakeDeathSendsItsHUDMessagesInOrderAndEndsWithARespawn)
{
    SpawnPlayer();
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.TestFakeDeath";
    settings.m_IsToggle = true;
    // Both the show and the hide messages are recorded, and the whole list is compared, so a wrong
    // order, a repeat or an opposite message would be noticed.
    TestSupport::OrderLog bus({std::string(MessageID::HUD::ShowVisionShade), std::string(MessageID::HUD::HideVisionShade),
                               std::string(MessageID::HUD::ShowGadgets), std::string(MessageID::HUD::HideGadgets),
                               std::string(MessageID::HUD::ShowMovementControls),
                               std::string(MessageID::HUD::HideMovementControls)});
    auto* gadget = Make<FakeDeathSimpleGadget>(&settings);
    EXPECT_EQ(gadget->ToggleOn(Player->Position(), Engine::Quaternion::Identity()), EItemActivationResult::ToggleOn);
    EXPECT_TRUE(Player->IsInvisible);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hud.show.vision.shade", "hud.hide.gadgets", "hud.hide.movement.controls"}));
    EXPECT_EQ(Messages::SubscriberCount(MessageID::Player::Respawned) > 0, true);
    // The log is emptied so that the next comparison sees only what switching off sends: the
    // opposite of each earlier message, in the same order.
    bus.Lines.clear();
    EXPECT_EQ(gadget->ToggleOff(), EItemActivationResult::ToggleOff);
    EXPECT_FALSE(Player->IsInvisible);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hud.hide.vision.shade", "hud.show.gadgets", "hud.show.movement.controls"}));
    EXPECT_EQ(Returns, 1);

    // A respawn while on takes it back and lowers the shade; a later use starts cleanly.
    const size_t listeners = Messages::SubscriberCount(MessageID::Player::Respawned);
    gadget->ToggleOn(Player->Position(), Engine::Quaternion::Identity());
    bus.Lines.clear();
    Messages::Send(MessageID::Player::Respawned, Player);
    EXPECT_EQ(Returns, 2);
    EXPECT_EQ(bus.Count("hud.hide.vision.shade"), 1);
    EXPECT_EQ(Messages::SubscriberCount(MessageID::Player::Respawned), listeners);
    // A second respawn with the gadget already back must do nothing; a listener left behind would
    // count another return.
    Messages::Send(MessageID::Player::Respawned, Player);
    EXPECT_EQ(Returns, 2) << "no longer listening";
    // The gadget is left on deliberately, so that the next step destroys it while it is listening.
    EXPECT_EQ(gadget->ToggleOn(Player->Position(), Engine::Quaternion::Identity()), EItemActivationResult::ToggleOn);

    // Destroyed while on, it stops listening: a later respawn reaches nothing of it.
    Engine::DestroyImmediate(gadget->GetSceneObject());
    EXPECT_EQ(Messages::SubscriberCount(MessageID::Player::Respawned), listeners);
    Messages::Send(MessageID::Player::Respawned, Player);
}

TEST_F(Kinds, TheTeleportsPickASafePointOrOneOfTheirKindAndCountWithoutOne)
{
    SpawnPlayer();
    auto* teleports = DirectorObject->CreateChild("Teleports")->AddComponent<TeleportManager>();
    struct Point
    {
        Vector3 at;
        bool safe;
        TeleportPoint::EType type;
    };
    // Each point differs in what rules it out: the first is safe and of no special type, the
    // second is safe but of type Hell, the third is not safe. A wrong filter would therefore end
    // at a different place.
    const Point points[] = {{{20, 0, 0}, true, TeleportPoint::EType::NotDefined},
                            {{-20, 0, 0}, true, TeleportPoint::EType::Hell},
                            {{0, 0, 20}, false, TeleportPoint::EType::NotDefined}};
    for (const Point& p : points)
    {
        Engine::SceneObject* o = DirectorObject->CreateChild("Point");
        o->GetTransform().SetPosition(p.at);
        auto* point = o->AddComponent<TeleportPoint>();
        point->SetIsSafeZone(p.safe);
        point->SetType(p.type);
    }
    // The points are made before the manager is initialized, so they are there for it to find.
    teleports->Initialize(Director);
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.TestTeleport";

    auto* safe = Make<TeleportingGadget>(&settings);
    safe->SetManager(teleports);
    safe->Spawn(Player->Position(), Engine::Quaternion::Identity());
    EXPECT_LT((Player->Position() - points[0].at).Magnitude(), 0.05f) << "the only safe point that is not Hell";

    // The kinds are given as numbers in the JSON; 1 is Hell, as the arrival at the second point
    // shows.
    auto* hell = Make<TeleportToGadget>(&settings, R"({"m_Types": [1]})");
    hell->SetManager(teleports);
    hell->Spawn(Player->Position(), Engine::Quaternion::Identity());
    EXPECT_LT((Player->Position() - points[1].at).Magnitude(), 0.05f);

    // No point of the kinds: nothing happens, the use still counts.
    auto* none = Make<TeleportToGadget>(&settings, R"({"m_Types": [0]})");
    // With a null manager there is nowhere to look for a point. The spawn must cope with that: it
    // leaves the player in place and still reports Activated, so the use is spent.
    none->SetManager(nullptr);
    const Vector3 before = Player->Position();
    EXPECT_EQ(none->Spawn(Player->Position(), Engine::Quaternion::Identity()), EItemActivationResult::Activated);
    EXPECT_LT((Player->Position() - before).Magnitude(), 0.05f);
}

// ---- the game's records ----

TEST_F(Kinds, EveryGadgetRecordMakesItsKindAndEveryTimedKindLasts)
{
    SpawnPlayer();
    std::vector<Game::Settings::GadgetSettings*> records;
    Game::Settings::SettingsManager::GetCategory("Gadget", records);
    // Guards against an empty category, with which the loop below would check nothing and pass.
    ASSERT_GE(records.size(), 20u);
    // The capture starts before any gadget is made, so a complaint about a missing template in any
    // turn of the loop is still in it at the end.
    TestSupport::LogCapture log;
    for (Game::Settings::GadgetSettings* record : records)
    {
        SCOPED_TRACE(record->ID());
        GadgetBase* gadget = Player->Gadgets()->CreateGadget(record);
        ASSERT_NE(gadget, nullptr) << "its template's kind takes a record of its class";
        // For these kinds the duration is the effect itself: how long it charms, frightens, stuns,
        // makes noise, scans or hides. A record with 0 would still load but do nothing for the
        // player.
        const bool timed = dynamic_cast<DecoyPlaceableGadget*>(gadget) || dynamic_cast<FearPlaceableGadget*>(gadget) ||
                           dynamic_cast<GadgetStunMine*>(gadget) || dynamic_cast<StunGrenadeGadget*>(gadget) ||
                           dynamic_cast<NoiseGrenadeGadget*>(gadget) || dynamic_cast<GadgetScan*>(gadget) ||
                           dynamic_cast<GadgetScannerTool*>(gadget) || dynamic_cast<GadgetInvisibility*>(gadget);
        if (timed)
        {
            EXPECT_GT(record->Duration(), 0);
        }
    }
    EXPECT_FALSE(log.Contains("no gadget template"));
    // The tool has no radius of its own here; its record names a gadget record, and the 15 m are
    // read from that. It is the radius used for the pulse test of the scanner tool.
    const auto* tool = Game::Settings::SettingsManager::GetSettings<Game::Settings::ToolSettings>("Tool.Scanner");
    ASSERT_NE(tool, nullptr);
    const auto* scanner = Game::Settings::SettingsManager::GetSettings<Game::Settings::SimpleGadgetSettings>(tool->GadgetID());
    ASSERT_NE(scanner, nullptr);
    EXPECT_FLOAT_EQ(scanner->Radius(), 15);
}

TEST_F(Kinds, AThrownFragGrenadeFliesBouncesOffAWallAndHurtsTheGuardByIt)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    const auto* frag = Game::Settings::SettingsManager::GetSettings<Game::Settings::GadgetSettings>("Gadget.FragGrenade");
    ASSERT_NE(frag, nullptr);
    // The grenade is collected through the same message a pickup would send, so the player's
    // gadgets have to make and store the item themselves before it can be looked up.
    Messages::Send(MessageID::Player::GadgetCollected, nullptr, frag);
    IActivableItem* item = Player->Gadgets()->GetItem("Gadget.FragGrenade");
    ASSERT_NE(item, nullptr);
    // The wall's near face is at z 6.8, across the player's line of throw along z. The first guard
    // stands in front of it at z 5, the second 12 m behind the player.
    MakeBox("Wall", {0, 2, 7}, {10, 4, 0.4f});
    StubEnemy* guard = Guard({1, 0, 5});
    StubEnemy* far = Guard({0, 0, -12});
    Catch noise(MessageID::Noise::Appeared);
    EXPECT_EQ(item->Activate(), EItemActivationResult::Activated);
    Seconds(1);
    EXPECT_FLOAT_EQ(guard->Health(), 50) << "the fuse runs 3 s";
    // This makes 3.5 s since the throw, past the 3 s fuse. The damage comes from the game's record
    // and depends on no number set here, so the health is only checked to have dropped.
    Seconds(2.5f);
    EXPECT_LT(guard->Health(), 50);
    EXPECT_FLOAT_EQ(far->Health(), 50);
    EXPECT_EQ(noise.Senders.size(), 1u);
    EXPECT_TRUE(Player->Gadgets()->Used().empty()) << "back in the pool";
}

// Killing a guard makes this listener change the list of spawned enemies while the explosion is
// still working through the guards. Erasing moves the later entries down by one, so a blast that
// walked the list itself could skip the next guard.
TEST_F(Kinds, ABlastThatTakesAKilledGuardOutOfTheListStillReachesTheNext)
{
    SpawnPlayer({0, 0, -30});
    // Each guard killed leaves the spawned list at once, as a despawn on death would.
    struct Remover : Engine::Object
    {
        SpawnManager* Spawns = nullptr;
        void On(Engine::Object* sender, const std::any&)
        {
            // A sender that is not an enemy becomes null in the cast and matches no guard in the
            // list.
            std::erase(Spawns->SpawnedEnemies(), dynamic_cast<Enemy*>(sender));
        }
    } remover;
    remover.Spawns = Spawns;
    Messages::Subscribe(MessageID::Agent::Dead, &remover, &Remover::On);
    Game::Settings::PlaceableGadgetSettings settings;
    settings.m_FullID = "Gadget.TestMine";
    settings.m_Radius = 2;
    settings.m_DamageRadius = 5;
    // More than a guard's 50 health, so each hit kills and each kill shortens the list.
    settings.m_Damage = 100;
    // All three stand 1 m from the mine, well inside the 5 m blast, so any survivor was skipped
    // and not merely out of reach.
    std::vector<StubEnemy*> guards = {Guard({1, 0, 0}), Guard({0, 0, 1}), Guard({-1, 0, 0})};
    auto* mine = Make<GadgetMine>(&settings);
    mine->Spawn({0, 0, 0}, Engine::Quaternion::Identity());
    mine->Explode();
    // The listener is taken off the bus while it still exists and before the checks, so later
    // deaths no longer reach it.
    Messages::Unsubscribe(MessageID::Agent::Dead, &remover, &Remover::On);
    for (StubEnemy* g : guards)
        EXPECT_FALSE(g->IsAlive());
    // An empty list shows that the listener really ran for each death; otherwise the test would
    // pass without the list ever having changed.
    EXPECT_TRUE(Spawns->SpawnedEnemies().empty());
}
