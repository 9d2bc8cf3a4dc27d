// The level's one-off devices in a small level: teleporters, the bear, the cannon, the car ride, the
// vanishing, falling and jumping objects, the poker table and the promotional point, used as the player
// uses them.
#include <gtest/gtest.h>

#include <any>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"
#include "game/Gameplay/InteractiveObjects/PromoInteractiveObject.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;
using Game::MessageID;
using Game::GUI::ERadarItemType;

namespace
{

// Loads the device level afresh for each test and finds devices by their name under the director.
// The tests use them through the same Interact and StartInteraction calls and then let game time
// run where a device needs it.
class LevelDevices : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadAndSpawn("Devices.json")); }
    template <class T> T* Device(const std::string& name) { return Get<T>("Director/" + name); }
    /// Copies of an effect template in use.
    size_t EffectsInUse(const char* path)
    {
        // Registering the path gives back the template by which its pool is found. A missing pool
        // counts as no copies in use.
        EffectManager* effects = Director->GetEffectManager();
        GameplayEffect* t = effects->RegisterEffect(Engine::AssetRef<Engine::SceneTemplate>(path));
        EffectManager::EffectData* pool = effects->FindPool(t);
        return pool ? pool->Used.size() : 0;
    }
    Engine::Vector3 At(const std::string& path) { return Find(path)->GetTransform().Position(); }
    // Compares positions on the ground and leaves height out, so the height at which the player
    // stands over a point does not matter.
    static float Flat(Engine::Vector3 a, Engine::Vector3 b) { return Engine::Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

    TestSupport::LogCapture Log;
};

TEST_F(LevelDevices, TheTeleporterShadesAndPutsThePlayerAtItsActiveChildOrAListedPointEachOnce)
{
    auto* teleporter = Device<TeleportInteractiveObject>("Teleporter");
    ASSERT_EQ(teleporter->TeleportPoints().size(), 2u) << "the active child, then the listed point not yet among them";
    EXPECT_EQ(teleporter->TeleportPoints()[0].Get(), Device<TeleportPoint>("Teleporter/Near"));
    EXPECT_EQ(teleporter->TeleportPoints()[1].Get(), Device<TeleportPoint>("Far"));

    TestSupport::BusLog shades({std::string(MessageID::HUD::ScreenShade)});
    PlayerCamera* camera = Director->GetPlayerCamera();
    std::set<std::string> reached;
    // If both points are equally likely, 24 draws miss one of them about once in eight million
    // runs, so failing to reach both means the choice is not being drawn.
    for (int i = 0; i < 24; ++i)
    {
        // Moving back to the origin makes the position after the use come from this use and not
        // from an earlier one.
        Player->GetTransform().SetPosition({0, 0, 0});
        ASSERT_TRUE(teleporter->Interact(Player));
        const Engine::Vector3 p = Player->Position();
        const bool near = Flat(p, At("Director/Teleporter/Near")) < 0.01f;
        const bool far = Flat(p, At("Director/Far")) < 0.01f;
        ASSERT_TRUE(near || far) << "at " << p.x << ", " << p.z;
        reached.insert(near ? "near" : "far");
        EXPECT_FALSE(camera->IsChangingFOV()) << "without the field-of-view effect";
    }
    EXPECT_EQ(reached.size(), 2u) << "both points are drawn";
    ASSERT_EQ(shades.Senders.size(), 24u);
    EXPECT_EQ(shades.Senders[0], teleporter);
    EXPECT_GE(EffectsInUse("Templates/Effects/SpawnFlash"), 1u) << "the teleport effect at its position";
}

TEST_F(LevelDevices, ATeleporterWithoutADestinationTeleportsNobodySendsNothingAndSaysSoOnce)
{
    auto* nowhere = Device<TeleportInteractiveObject>("Nowhere");
    EXPECT_TRUE(nowhere->TeleportPoints().empty()) << "its children are ignored";
    TestSupport::BusLog shades({std::string(MessageID::HUD::ScreenShade)});
    Player->GetTransform().SetPosition({1, 0, 1});
    // The use itself succeeds even though nobody is moved and no shade is sent, so the return
    // value does not tell whether a teleport took place.
    EXPECT_TRUE(nowhere->Interact(Player));
    EXPECT_TRUE(nowhere->Interact(Player));
    EXPECT_LT(Flat(Player->Position(), {1, 0, 1}), 0.01f);
    EXPECT_TRUE(shades.Senders.empty());
    // Two uses have happened, and the complaint may appear in the log once.
    int lines = 0;
    for (const std::string& l : Log.Lines)
        lines += l.find("no destination") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

// Runs the same hold once to its end and once stopped after a second. In both the particles stop
// looping when the hold ends, and the copy is given up two seconds later.
TEST_F(LevelDevices, TheToiletsEffectLoopsDuringTheHoldAndFadesTwoSecondsAfterItCompletedOrCancelled)
{
    auto* toilet = Device<ToiletTeleportInteractiveObject>("Toilet");
    EXPECT_TRUE(toilet->IgnoreWhenBlocked());
    struct Case
    {
        const char* Name;
        float Hold;
        bool Teleported;
    };
    const Case cases[] = {{"completed", 1.8f, true}, {"cancelled", 1.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The completed case leaves the player at the far point, so he is brought back before the
        // next hold.
        Player->GetTransform().SetPosition({6, 0, 3});
        Frames(1);
        ASSERT_TRUE(toilet->StartInteraction(Player));
        ASSERT_NE(toilet->ParticleEffect(), nullptr);
        ASSERT_NE(toilet->Particles(), nullptr);
        EXPECT_TRUE(toilet->Particles()->Loop());
        EXPECT_LT(Engine::Vector3::Distance(toilet->ParticleEffect()->Position(), At("Director/Toilet/Bowl")), 0.01f);
        Run(c.Hold, DT);
        EXPECT_TRUE(toilet->Particles()->Loop()) << "still holding";
        // The completed case needs no stop: its hold ends by itself during the 0.3 s that follow,
        // between 1.8 and 2.1 s after the start.
        if (!c.Teleported) toilet->StopInteraction();
        Run(0.3f, DT);
        EXPECT_EQ(Flat(Player->Position(), At("Director/Far")) < 0.01f, c.Teleported);
        ASSERT_NE(toilet->ParticleEffect(), nullptr) << "fading";
        EXPECT_FALSE(toilet->Particles()->Loop());
        // The copy is remembered here because the toilet drops its own pointer when the fade is
        // over, and the copy's object still has to be checked.
        GameplayEffect* effect = toilet->ParticleEffect();
        // After a cancel, 0.3 + 1.6 = 1.9 s have passed, just under the two seconds, and the next
        // 0.4 s go beyond them. A completed hold ended up to 0.3 s later than a cancelled one
        // would have, which still fits between the two checks.
        Run(1.6f, DT);
        EXPECT_NE(toilet->ParticleEffect(), nullptr);
        Run(0.4f, DT);
        EXPECT_EQ(toilet->ParticleEffect(), nullptr);
        EXPECT_FALSE(effect->GetSceneObject()->ActiveSelf());
    }
}

// The gadget and the hatch wait for the animator to leave the roar state and do not come with the
// use itself, so the test looks both during the roar and after it.
TEST_F(LevelDevices, TheBearSendsItsGadgetAndShowsItsHatchWhenTheRoarStateIsLeftOnEachRoar)
{
    TestSupport::BusLog gadgets({std::string(MessageID::Player::GadgetCollected)});
    auto* bear = Device<BearInteractiveObject>("Bear");
    auto* empty = Device<BearInteractiveObject>("EmptyBear");
    EXPECT_FALSE(Find("Director/Bear/Hatch")->ActiveSelf());
    ASSERT_TRUE(bear->Interact(Player));
    ASSERT_TRUE(empty->Interact(Player));
    Run(0.5f, DT);
    EXPECT_TRUE(gadgets.Senders.empty()) << "still roaring";
    EXPECT_FALSE(Find("Director/Bear/Hatch")->ActiveSelf());
    Run(2.0f, DT);
    ASSERT_EQ(gadgets.Senders.size(), 1u) << "the bear without a gadget record sends nothing";
    EXPECT_EQ(gadgets.Senders[0], bear);
    // The parameter holds a pointer to const settings, and the cast has to name exactly that type
    // or it throws.
    const auto* gadget = std::any_cast<const Game::Settings::GadgetSettings*>(gadgets.Params[0]);
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->ID(), "Gadget.Decoy");
    EXPECT_TRUE(Find("Director/Bear/Hatch")->ActiveSelf());
    EXPECT_TRUE(Find("Director/EmptyBear/Hatch")->ActiveSelf()) << "its hatch still opens";
    // The unknown gadget id is reported in the log, while that bear's roar and hatch go on as
    // usual.
    EXPECT_TRUE(Log.Contains("Gadget.NoSuchGadget"));

    ASSERT_TRUE(bear->Interact(Player));
    Run(2.5f, DT);
    EXPECT_EQ(gadgets.Senders.size(), 2u) << "each roar hands the gadget over again";
}

TEST_F(LevelDevices, TheCannonLetsThePlayerThroughUntilHeIsThreeMetresAway)
{
    auto* cannon = Device<CannonInteractiveObject>("Cannon");
    Engine::Collider* barrel = cannon->PhysicsCollider();
    ASSERT_NE(barrel, nullptr);
    // The distances named below put the cannon at z -5, so the player starts 2 m away, inside the
    // three metre limit.
    Player->GetTransform().SetPosition({0, 0, -3});
    ASSERT_TRUE(cannon->Interact(Player));
    // The physics pair and the cannon's own flag are two records of one state, so both are checked
    // when the ignoring ends.
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(Player->Collider(), barrel));
    WalkTo({0, 0, -2.5f});
    EXPECT_TRUE(cannon->IsPlayerCollisionIgnored()) << "2.5 m";
    WalkTo({0, 0, -1.9f});
    EXPECT_FALSE(cannon->IsPlayerCollisionIgnored()) << "3.1 m";
    EXPECT_FALSE(Engine::Physics::GetIgnoreCollision(Player->Collider(), barrel));

    // A barrel gone while ignoring ends the ignore at once.
    Player->GetTransform().SetPosition({0, 0, -4});
    ASSERT_TRUE(cannon->Interact(Player));
    Engine::Destroy(barrel->GetSceneObject());
    // The player stands 1 m away, well inside the limit, so only the missing barrel can have ended
    // the ignoring.
    Frames(2);
    EXPECT_FALSE(cannon->IsPlayerCollisionIgnored());
}

TEST_F(LevelDevices, TheVanishingFallingAndJumpingObjectsDoTheirOneThing)
{
    ASSERT_TRUE(Device<DestroyInteractiveObject>("Vase")->Interact(Player));
    EXPECT_FALSE(Find("Director/Vase")->ActiveSelf());
    // The level is fresh, so the single copy in use is the one the vase started.
    EXPECT_EQ(EffectsInUse("Templates/Effects/SpawnFlash"), 1u);

    struct Case
    {
        const char* Name;
        bool Falls;
    };
    for (const Case& c : {Case{"Lamp", true}, Case{"Sign", false}})
    {
        SCOPED_TRACE(c.Name);
        auto* hanging = Device<HangingInteractiveObject>(c.Name);
        ASSERT_TRUE(hanging->Interact(Player));
        // The lamp's body is released to gravity by the use, while the sign's stays kinematic and
        // hangs on.
        EXPECT_EQ(!hanging->Body()->IsKinematic(), c.Falls);
        EXPECT_EQ(hanging->Body()->UseGravity(), c.Falls);
        const float y = hanging->Position().y;
        Run(0.5f, DT);
        // The 0.1 m margin tells a real fall from a tiny change in height.
        EXPECT_EQ(hanging->Position().y < y - 0.1f, c.Falls);
    }

    auto* springboard = Device<JumpingInteractiveObject>("Springboard");
    EXPECT_EQ(springboard->Pad(), nullptr);
    EXPECT_TRUE(springboard->Interact(Player)) << "without a pad, only the base's use";
}

TEST_F(LevelDevices, ThePokerTableHidesItsChestAtSpawnAndShowsItWhenUsed)
{
    auto* table = Device<PokerTableInteractiveObject>("Poker");
    ASSERT_NE(table->Chest(), nullptr);
    // Nothing has been used yet: the chest was hidden by the spawn during the set-up.
    EXPECT_FALSE(Find("Director/Poker/Chest")->ActiveSelf()) << "hidden on \"player.spawned\"";
    ASSERT_TRUE(table->Interact(Player));
    EXPECT_TRUE(Find("Director/Poker/Chest")->ActiveSelf());
    EXPECT_EQ(EffectsInUse("Templates/Effects/SpawnFlash"), 1u);
}

// The point answers for one radar type only and reports itself as read-only, and that reason is
// enough to refuse the player's use.
TEST_F(LevelDevices, ThePromotionalPointIsOnlyAPromoMarkerAndNeverOffered)
{
    auto* promo = Device<PromoInteractiveObject>("Billboard");
    EXPECT_EQ(promo->PromoText(), "Visit the casino");
    EXPECT_EQ(promo->PrefferedRadarItemType(), ERadarItemType::Promo);
    EXPECT_TRUE(promo->CanDisplay(ERadarItemType::Promo));
    for (ERadarItemType other : {ERadarItemType::Interaction, ERadarItemType::Exit, ERadarItemType::Pickup})
        EXPECT_FALSE(promo->CanDisplay(other));
    EXPECT_EQ(promo->GetBlockingReason(), EBlockingType::ReadOnly);
    EXPECT_FALSE(promo->CanInteract(Player));
    EXPECT_FALSE(promo->Interact(Player));
}

// Takes the ride through its states: inactive, active, inside, active again when the player gets
// out, inside once more, and inactive when the time runs out. The player's object, the camera's
// parent and the leave message have to change together at each step.
TEST_F(LevelDevices, TheCarRideSeatsThePlayerLetsHimOutAndPutsHimOutWhenTheRideEnds)
{
    using EState = CarRideInteractiveObject::EState;
    auto* car = Device<CarRideInteractiveObject>("Car");
    PlayerCamera* camera = Director->GetPlayerCamera();
    Engine::Transform* seat = &Find("Director/Car/Seat")->GetTransform();
    TestSupport::BusLog leaves({std::string(MessageID::InteractiveObject::Leave)});

    EXPECT_EQ(car->State(), EState::Inactive);
    ASSERT_TRUE(car->Interact(Player));
    EXPECT_EQ(car->State(), EState::Active) << "the first use starts the ride";
    // The first use only started the ride, so a second one is needed to get in.
    ASSERT_TRUE(car->Interact(Player));
    EXPECT_EQ(car->State(), EState::Inside);
    EXPECT_TRUE(car->IsPlayerInside());
    EXPECT_EQ(Player->InObject(), car);
    EXPECT_EQ(camera->GetSceneObject()->Parent(), seat->GetSceneObject()) << "the camera sits on the car's holder";
    Run(0.1f, DT);
    // After 0.1 s the view has narrowed by 15 degrees, from 90 to 75. The tolerance of 2.5 is what
    // it changes in a sixtieth of a second.
    EXPECT_NEAR(camera->FOV(), 90 - 150 * 0.1f, 2.5f) << "towards 60 at 150 degrees a second";
    Run(0.3f, DT);
    // The 30 degrees take 0.2 s, so after 0.4 s the view has arrived and must stop at 60 without
    // going past it.
    EXPECT_FLOAT_EQ(camera->FOV(), 60);
    EXPECT_FALSE(car->CanInteract()) << "the car cannot be used from inside";
    EXPECT_FALSE(car->CanMove());
    EXPECT_EQ(car->VerticalLookMax().Max, 40);

    // Although CanInteract just said no, the use from inside is accepted, because that is how the
    // player gets out.
    ASSERT_TRUE(car->Interact(Player));
    EXPECT_EQ(car->State(), EState::Active) << "the next use lets him out";
    EXPECT_EQ(Player->InObject(), nullptr);
    // The camera goes back to its own holder. Left on the seat, it would go on following the car.
    EXPECT_EQ(camera->GetSceneObject()->Parent(), camera->Holder()->GetSceneObject());
    ASSERT_EQ(leaves.Senders.size(), 1u);
    EXPECT_EQ(leaves.Senders[0], car);

    ASSERT_TRUE(car->Interact(Player));
    ASSERT_EQ(car->State(), EState::Inside);
    // The player stays seated this time, so the end of the ride has to put him out by itself, with
    // the same clean-up as when he leaves on his own.
    Run(10.2f, DT);
    EXPECT_EQ(car->State(), EState::Inactive) << "the ride's time is over";
    EXPECT_EQ(Player->InObject(), nullptr);
    EXPECT_EQ(camera->GetSceneObject()->Parent(), camera->Holder()->GetSceneObject());
    EXPECT_EQ(leaves.Senders.size(), 2u) << "the whole exit, so the HUD drops its buttons";
    ASSERT_TRUE(car->Interact(Player));
    EXPECT_EQ(car->State(), EState::Active) << "it can start again";
}

TEST_F(LevelDevices, DevicesDestroyedMidwayLeaveNoCallbackBehind)
{
    // The toilet's effect runs on, the bear's roar state is still to be left, the car holds the player.
    auto* toilet = Device<ToiletTeleportInteractiveObject>("Toilet");
    ASSERT_TRUE(toilet->StartInteraction(Player));
    // Kept because the toilet is about to be destroyed, and the effect has to be ended after that.
    GameplayEffect* effect = toilet->ParticleEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(Device<BearInteractiveObject>("Bear")->Interact(Player));
    auto* car = Device<CarRideInteractiveObject>("Car");
    ASSERT_TRUE(car->Interact(Player));
    ASSERT_TRUE(car->Interact(Player));
    ASSERT_EQ(Player->InObject(), car);
    TestSupport::BusLog gadgets({std::string(MessageID::Player::GadgetCollected)});
    for (const char* name : {"Director/Toilet", "Director/Bear", "Director/Car"})
        Engine::Destroy(Find(name));
    Frames(1);
    // Ending the copy by hand is the moment at which it would call back to the toilet that started
    // it.
    effect->Deactivate();
    // Longer than the 2.5 s within which a living bear's roar ends and its gadget is sent, so an
    // empty log means the callback went with the bear.
    Run(3.0f, DT);
    EXPECT_TRUE(gadgets.Senders.empty());
    // Destroying the car also frees its passenger, so the player keeps no pointer to it.
    EXPECT_EQ(Player->InObject(), nullptr);
}

} // namespace
