/*
 * Runs the hiding places against a spawned player: cupboards he climbs into through Interact,
 * spots that take him when he enters their volume, and boxes he wears. Tests build their objects
 * through the fixture, drive the player or the object directly, and run frames where triggers,
 * animation or distance checks need them. An order log that records just the listed message ids
 * then shows which messages were sent, how often and in what order, so a log has to exist before
 * the action it should record.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Hiding/HidingMark.h"
#include "game/Gameplay/Hiding/HidingPlace.h"
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/HidingInteractiveObject.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{

// Adds builders for the two hiding objects that need several parts. Both put the object at its
// position with its colliders first and initialize it with the director last.
class HidingTest : public TestSupport::PlayerTest
{
protected:
    /// A cupboard at the position, 0.5 m wide, with its camera holder 1 m up looking along +z.
    HidingInteractiveObject* MakeContainer(Engine::Vector3 at, bool withMark = false, bool withVolume = false)
    {
        Engine::SceneObject* o = Scene->CreateObject("Cupboard");
        o->SetLayer(Game::Gameplay::Utils::Layers::Interaction);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::Animator>()->SetControllerPath("Animators/HidingContainer");
        o->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 2, 0.5f});
        Engine::SceneObject* holder = o->CreateChild("CameraHolder");
        holder->GetTransform().SetLocalPosition({0, 1, 0});
        if (withMark)
        {
            Engine::SceneObject* mark = o->CreateChild("HidingMark");
            mark->AddComponent<Engine::Animator>()->SetControllerPath("Animators/HidingMark");
            mark->CreateChild("Model");
            mark->AddComponent<HidingMark>();
        }
        if (withVolume)
        {
            // The volume in front where the player is offered the cupboard; the exit spot lies in it.
            Engine::SceneObject* volume = o->CreateChild("Volume");
            volume->GetTransform().SetLocalPosition({0, 1, 1.25f});
            auto* box = volume->AddComponent<Engine::BoxCollider>();
            box->SetSize({2, 2, 3});
            box->SetIsTrigger(true);
            volume->AddComponent<Trigger>()->Initialize(Director);
        }
        // Added after the optional mark and volume children, so that both are already in place
        // when Initialize runs. The camera holder is likewise handed over before that call.
        auto* container = o->AddComponent<HidingInteractiveObject>();
        container->SetCameraHolder(holder);
        container->Initialize(Director);
        return container;
    }
    HidingBox* MakeHidingBox(Engine::Vector3 at)
    {
        Engine::SceneObject* o = Scene->CreateObject("HidingBox");
        // Off the layers the stand-up test looks at, so the player can stand inside it.
        o->SetLayer(Game::Gameplay::Utils::Layers::Breakable);
        o->GetTransform().SetPosition(at);
        // The solid body goes on before the trigger. The collision test fetches the body with a
        // plain GetComponent for a BoxCollider, so swapping the two could hand it the trigger
        // instead.
        o->AddComponent<Engine::BoxCollider>()->SetSize({1, 1, 1});
        auto* trigger = o->AddComponent<Engine::BoxCollider>();
        trigger->SetSize({3, 2, 3});
        trigger->SetIsTrigger(true);
        auto* box = o->AddComponent<HidingBox>();
        box->Initialize(Director);
        return box;
    }
};

} // namespace

// Three kinds of place share one player, each with a fresh log, so messages from one block cannot
// satisfy the next. The ids include the area and interactive object messages too: a cupboard must
// also send its own leave, while a box must send neither of those.
TEST_F(HidingTest, EachKindSaysEnterAndLeaveExactlyOnce)
{
    SpawnPlayer({0, 0, -1});
    const std::vector<std::string> ids{"hidingPlace.player.enter", "hidingPlace.player.leave",
                                       "interactiveObject.leave", "hidingPlace.area.enter"};
    {
        SCOPED_TRACE("container");
        HidingInteractiveObject* cupboard = MakeContainer({0, 0, 2});
        TestSupport::OrderLog bus(ids);
        // Interact works as a toggle: the first call puts the player in, the second lets him out.
        ASSERT_TRUE(cupboard->Interact(Player));
        EXPECT_EQ(cupboard->Player(), Player);
        EXPECT_TRUE(Player->IsHidden());
        EXPECT_EQ(Player->InObject(), cupboard);
        ASSERT_TRUE(cupboard->Interact(Player));
        EXPECT_FALSE(Player->IsHidden());
        EXPECT_EQ(Player->InObject(), nullptr);
        EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hidingPlace.player.enter", "hidingPlace.player.leave",
                                                       "interactiveObject.leave"}));
        Engine::Destroy(cupboard->GetSceneObject());
    }
    {
        SCOPED_TRACE("spot");
        // Created before the spot, because the area enter message comes from the frames below and
        // belongs in the expected list.
        TestSupport::OrderLog bus(ids);
        Engine::SceneObject* o = Scene->CreateObject("DarkCorner");
        o->GetTransform().SetPosition(Player->Position());
        auto* trigger = o->AddComponent<Engine::BoxCollider>();
        trigger->SetSize({2, 3, 2});
        trigger->SetIsTrigger(true);
        auto* spot = o->AddComponent<HidingPlace>();
        spot->Initialize(Director);
        // The spot is built around the player where he stands, so he never walks in; it takes
        // frames for the trigger to report him.
        Frames(3);
        EXPECT_EQ(spot->Player(), Player) << "taken on entering the volume";
        Player->UseHidingPlace(spot);
        Player->LeaveHidingPlace(spot);
        EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hidingPlace.area.enter", "hidingPlace.player.enter",
                                                       "hidingPlace.player.leave"}));
        Engine::Destroy(o);
        Frames(2);
    }
    {
        SCOPED_TRACE("box");
        HidingBox* box = MakeHidingBox({5, 0.5f, 5});
        TestSupport::OrderLog bus(ids);
        Player->UseHidingPlace(box);
        EXPECT_TRUE(box->IsPlayerInside());
        Player->LeaveHidingPlace(box);
        // The repeated leave must be silent: the log below still holds a single leave.
        Player->LeaveHidingPlace(box);
        EXPECT_EQ(bus.Lines,
                  (std::vector<std::string>{"hidingPlace.player.enter", "hidingPlace.player.leave"}));
    }
}

// Every case climbs in and straight out again, then compares where the player ends up. With a
// usable exit he stands ahead of the cupboard at exitZ; without one he returns to the position he
// had before climbing in.
TEST_F(HidingTest, TheExitSearchFindsFreeFloorInFrontOrLeavesThePlayerWhereHeStood)
{
    struct Case
    {
        const char* name;
        bool wall;
        // Both zero means no ledge, as the loop tests ledgeTo > 0. A band from 0.5 to 0.8 accepts
        // the exit at 0.75, while one from 0.4 to 0.6 yields none, although 0.5 lies inside it.
        float ledgeFrom, ledgeTo; // the only floor ahead, when given
        bool moved;
        float exitZ;
    } cases[] = {
        {"free floor", false, 0, 0, true, 2.0f},
        {"a wall 1 m ahead", true, 0, 0, false, 0},
        {"free floor only between 0.5 and 0.8 m", false, 0.5f, 0.8f, true, 0.75f},
        {"free floor only at 0.5 m: never tried", false, 0.4f, 0.6f, false, 0},
    };
    SpawnPlayer({0, 0, -1});
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cupboards and walls of earlier cases stay in the scene; 10 m of spacing keeps them away
        // from the current search.
        x += 10;
        // The band case floats above the fixture's floor, out of reach of the 3 m downward test.
        const bool ledge = c.ledgeTo > 0;
        // The ledge is 1 m thick and centred 0.5 m below y, so its top is level with the
        // cupboard's base at 10. For the band 0.5 to 0.8 it is centred at z 0.65 and 0.3 deep.
        const float y = ledge ? 10 : 0;
        HidingInteractiveObject* cupboard = MakeContainer({x, y, 0});
        // 0.2 thick around z 1, so it fills z 0.9 to 1.1 and stands between the cupboard and the 2
        // m exit.
        if (c.wall) MakeBox("Wall", {x, 1, 1}, {3, 3, 0.2f});
        if (ledge)
            MakeBox("Ledge", {x, y - 0.5f, (c.ledgeFrom + c.ledgeTo) / 2}, {2, 1, c.ledgeTo - c.ledgeFrom});
        Player->TeleportTo(Engine::Vector3{x, 0, -1}, {0, 0, 1}, false, false);
        // Read back after the teleport, so the comparison uses the position the player really
        // took. In the ledge cases that is 10 m below the cupboard, which the direct Interact call
        // does not mind.
        const Engine::Vector3 stood = Player->Position();
        ASSERT_TRUE(cupboard->Interact(Player));
        ASSERT_TRUE(cupboard->Interact(Player));
        if (c.moved)
        {
            EXPECT_NEAR(Player->Position().z, c.exitZ, 1e-3f);
            EXPECT_NEAR(Player->Position().y, y + 0.05f, 1e-3f) << "on the floor, raised by 0.05";
        }
        else
        {
            EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), stood), 0, 1e-3f);
        }
        EXPECT_NEAR(Player->Forward().z, 1, 1e-3f) << "facing out";
    }
}

TEST_F(HidingTest, TheMarkShowsWithinTenMetresAndHidesAtOnceInside)
{
    SpawnPlayer({0, 0, -10});
    HidingInteractiveObject* cupboard = MakeContainer({0, 0, 0}, true);
    HidingMark* mark = cupboard->Mark();
    ASSERT_NE(mark, nullptr);
    // Before the first update the model is scaled to nothing and the state is -1, which differs
    // from both shown (1) and hidden (0).
    EXPECT_EQ(mark->Model()->GetTransform().LocalScale(), Engine::Vector3::Zero());
    EXPECT_EQ(mark->State(), -1);
    const float distance = Engine::Vector3::Distance(Player->Position(), cupboard->Position());
    ASSERT_NEAR(distance, 10, 1e-3f);
    // Uses the measured distance instead of a literal 10, so that the limit and the player's
    // distance match exactly and rounding cannot tip the boundary case.
    cupboard->SetMarkDistance(distance);
    cupboard->UpdateInteraction(DT);
    EXPECT_EQ(mark->State(), 1) << "at the distance exactly";
    EXPECT_EQ(mark->GetComponent<Engine::Animator>()->GetInteger("State"), 1);
    Frames(30); // the mark pops up
    ASSERT_TRUE(cupboard->Interact(Player));
    cupboard->UpdateInteraction(DT);
    EXPECT_EQ(mark->State(), 0) << "inside: at once, not at the next test";

    // The closing clip switches the model off at its end.
    Frames(60);
    EXPECT_FALSE(mark->Model()->ActiveSelf());
}

TEST_F(HidingTest, AnInvalidatedBoxStaysWornUntilLeftThenBreaks)
{
    SpawnPlayer();
    // Raised by half its 1 m height, so the box's underside is level with the player's position.
    HidingBox* box = MakeHidingBox(Player->Position() + Engine::Vector3{0, 0.5f, 0});
    Player->UseHidingPlace(box);
    ASSERT_TRUE(box->IsPlayerInside());
    EXPECT_EQ(box->GetSceneObject()->Parent(), Player->GetSceneObject());
    // Invalidating a worn box just marks it. The break waits for the leave, which also detaches it
    // from the player, switches off its colliders and clears its player.
    Player->InvalidateHidingPlace(false);
    EXPECT_TRUE(box->IsInvalidated());
    EXPECT_TRUE(box->IsPlayerInside()) << "still worn";
    // Started after the box was put on, so the first enter is not in it. Enter is still listed so
    // that a successful second use of the broken box would show up.
    TestSupport::OrderLog bus(
        {"hidingPlace.player.leave", "hidingPlace.area.leave", "hidingPlace.player.enter"});
    Player->LeaveHidingPlace(box);
    EXPECT_TRUE(box->IsDestroyed());
    EXPECT_EQ(box->GetSceneObject()->Parent(), nullptr) << "back where it came from";
    // Covers the solid body and the trigger alike: a trigger left on could still offer the broken
    // box.
    for (Engine::Collider* c : box->GetSceneObject()->GetComponents<Engine::Collider>())
        EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(box->Player(), nullptr);
    Player->UseHidingPlace(box);
    EXPECT_FALSE(box->IsPlayerInside()) << "a broken box cannot be worn";
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hidingPlace.player.leave", "hidingPlace.area.leave"}));
}

TEST_F(HidingTest, CollisionsWithThePlayerComeBackOnceHeIsFarEnough)
{
    SpawnPlayer();
    HidingBox* box = MakeHidingBox(Player->Position());
    Engine::Collider* body = box->GetSceneObject()->GetComponent<Engine::BoxCollider>();
    Player->UseHidingPlace(box);
    Player->LeaveHidingPlace(box);
    ASSERT_TRUE(box->IsPlayerCollisionIgnored());
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(body, Player->Collider()));
    // Width 1 + radius 0.25 + 0.1.
    const Engine::Vector3 at = box->Position();
    // The limit is 1 + 0.25 + 0.1 = 1.35 m, so 1.3 must keep the collisions ignored and 1.4 must
    // restore them. The offset is along x alone, which makes it the whole distance from the box.
    Player->TeleportTo(at + Engine::Vector3{1.3f, 0, 0}, {1, 0, 0}, false, false);
    // One frame is enough for the box to measure the distance again; the teleport alone is not
    // relied on.
    Frames(1);
    EXPECT_TRUE(box->IsPlayerCollisionIgnored());
    Player->TeleportTo(at + Engine::Vector3{1.4f, 0, 0}, {1, 0, 0}, false, false);
    Frames(1);
    EXPECT_FALSE(box->IsPlayerCollisionIgnored());
    EXPECT_FALSE(Engine::Physics::GetIgnoreCollision(body, Player->Collider()));
}

// No player is spawned and neither object is initialized, so the answer has to come from the kind
// of object passed in. Null is a valid argument and gives false.
TEST_F(HidingTest, FromInsideTheBoxOnlyDoorsAndOpenablesCanBeUsed)
{
    HidingBox* box = MakeHidingBox({0, 0.5f, 0});
    auto* door = Scene->CreateObject("Door")->AddComponent<DoorInteractiveObject>();
    auto* other = Scene->CreateObject("Other")->AddComponent<InteractiveObject>();
    EXPECT_TRUE(box->CanInteractWith(door));
    EXPECT_FALSE(box->CanInteractWith(other));
    EXPECT_FALSE(box->CanInteractWith(nullptr));
}

// Climbing out puts the player on the exit spot inside the cupboard's own volume: the volume neither
// loses nor gains him, so the only leave is the cupboard's own.
TEST_F(HidingTest, ClimbingOutInsideTheVolumeSendsNoSecondLeaveOrEnter)
{
    // Inside the volume, which reaches from z -0.25 to 2.75, but clear of the cupboard's own
    // collider, which ends at z 0.25.
    SpawnPlayer({0, 0, 0.5f});
    HidingInteractiveObject* cupboard = MakeContainer({0, 0, 0}, false, true);
    TestSupport::OrderLog bus({"interactiveObject.enter", "interactiveObject.leave",
                               "hidingPlace.player.enter", "hidingPlace.player.leave"});
    Frames(3);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"interactiveObject.enter"})) << "walked into the volume";
    ASSERT_TRUE(cupboard->Interact(Player));
    Frames(3);
    ASSERT_TRUE(cupboard->Interact(Player));
    EXPECT_NEAR(Player->Position().z, 2, 1e-3f) << "out on the spot 2 m ahead";
    // Gives the trigger time to report a stray leave or enter after the climb out, which the exact
    // list below would expose.
    Frames(10);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"interactiveObject.enter", "hidingPlace.player.enter",
                                                   "hidingPlace.player.leave", "interactiveObject.leave"}));

    // Walking out of the volume afterwards is still reported.
    Player->TeleportTo(Engine::Vector3{5, 0, 5}, {0, 0, 1}, false, false);
    Frames(3);
    // The last line alone would prove nothing, since the climb out already ended with the same
    // message. The count of five, four from before plus this one, shows that a new leave arrived.
    EXPECT_EQ(bus.Lines.back(), "interactiveObject.leave");
    EXPECT_EQ(bus.Lines.size(), 5u);
}
