/*
 * Checks what each kind of objective waits for: collected items, money, the player's posture, an
 * interaction, a place, or a tutorial measure. The fixture gives the director a scene and mission
 * record but no objectives manager, so tests set up an objective and then call Initialize and
 * Activate on it, usually through Start. Progress is driven in two ways. Messages and triggers act
 * at once, inside the call, while positions, posture and camera angles are read as frames run, so
 * those tests advance at least one frame before checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Gameplay/Objectives/ObjectiveCollectItems.h"
#include "game/Gameplay/Objectives/ObjectiveEarnMoney.h"
#include "game/Gameplay/Objectives/ObjectiveGoTo.h"
#include "game/Gameplay/Objectives/ObjectiveKinds.h"
#include "game/Gameplay/Objectives/Tutorial/TutorialObjective.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/MissionContext/MissionContext.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;
using namespace Game::Gameplay::Objectives;
using EState = GameplayObjective::EState;

namespace
{

class ObjectiveKindsTest : public TestSupport::PlayerTest
{
protected:
    // The record keeps the address of Mission, so a test can change the mission's loot table later
    // and the director sees the change.
    ObjectiveKindsTest()
    {
        Mission.m_ID = "Docks";
        Mission.m_FullID = "Mission.Docks";
        Root.Record.SetSettings(&Mission);
        Director->SetScene(&Root);
        ManagerObject = DirectorObject->CreateChild("Objectives");
    }
    // The list holds plain pointers to pickups that live in the scene, so it is emptied before the
    // base class takes the scene down.
    ~ObjectiveKindsTest() override { Director->Pickups().clear(); }

    // Returned without being initialised, so that a test can set items, distances or limits before
    // starting it.
    template <class T> T* Add(const std::string& name)
    {
        auto* objective = ManagerObject->CreateChild(name)->AddComponent<T>();
        return objective;
    }
    /// Initialises the objective as its manager would, then activates it.
    template <class T> T* Start(T* objective)
    {
        objective->Initialize(Director);
        objective->Activate();
        return objective;
    }
    // Makes a pickup and enters it in the director's list by hand, which is where a group
    // objective finds the copies placed. The check names the item, so an unknown ID is easy to
    // see.
    Pickup* PlacePickup(const std::string& itemID)
    {
        auto* pickup = Scene->CreateObject("Pickup")->AddComponent<Pickup>();
        pickup->SetSettings(
            Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>(itemID));
        EXPECT_NE(pickup->Settings(), nullptr) << itemID;
        Director->Pickups().push_back(pickup);
        return pickup;
    }
    // The item goes into the inventory before the message is sent, because objectives look at the
    // inventory when the message arrives. Needs a spawned player.
    void CollectLoot(const std::string& itemID, int price = 0)
    {
        Game::Settings::LootItem item;
        item.ItemID = itemID;
        item.RealPrice = price;
        Player->Inventory()->CollectLoot(item);
        Game::Messages::Send(Game::MessageID::Loot::Collected);
    }

    Game::Settings::MissionSettings Mission;
    TestSupport::SceneStub Root;
    Engine::SceneObject* ManagerObject = nullptr;
};

const std::string PAINTING = "Item.Painting";

} // namespace

// The amount is the share of the copies actually placed: half of 4 is 2, and all of 4 is 4 even
// where the loot table lists 5. A missing table entry changes nothing, so all of 3 is still 3.
TEST_F(ObjectiveKindsTest, AGroupAsksForItsShareOfTheCopiesPlaced)
{
    SpawnPlayer();
    const struct
    {
        const char* Name;
        float Share;
        int Available; // -1: the loot table has no entry for the item
        int Spawned;
        int ToCollect;
    } cases[] = {
        {"half of 5, 4 placed", 0.5f, 5, 4, 2},
        {"all of 5, 4 placed", 1, 5, 4, 4},
        {"none placed", 1, 5, 0, 0},
        {"no loot-table entry", 1, -1, 3, 3},
        {"half, no loot-table entry", 0.5f, -1, 4, 2},
    };
    for (const auto& c : cases)
    {
        // The loot table and the pickup list outlive a pass, so both are emptied; otherwise copies
        // from earlier cases would be counted.
        Mission.Items.clear();
        if (c.Available >= 0)
        {
            Game::Settings::LootItem entry;
            entry.ItemID = PAINTING;
            entry.Available = c.Available;
            Mission.Items.push_back(entry);
        }
        Director->Pickups().clear();
        for (int i = 0; i < c.Spawned; ++i)
            PlacePickup(PAINTING);
        auto* group = Add<ObjectiveCollectItemsGroup>(c.Name);
        group->SetItemID(PAINTING);
        group->SetAmountPercentual(c.Share);
        // Initialised and activated in separate steps, so that IsValid can be checked in between.
        group->Initialize(Director);
        EXPECT_EQ(group->IsValid(), c.ToCollect > 0)
            << c.Name << ": before its activation, by what it will ask for";
        group->Activate();
        EXPECT_EQ(group->ToCollect(), c.ToCollect) << c.Name;
        EXPECT_EQ(group->IsCompleted(), c.ToCollect == 0)
            << c.Name << ": nothing to collect completes at once";
    }
}

TEST_F(ObjectiveKindsTest, AGroupCompletesWhenItsShareIsCollected)
{
    SpawnPlayer();
    Game::Settings::LootItem entry;
    entry.ItemID = PAINTING;
    entry.Available = 5;
    Mission.Items.push_back(entry);
    for (int i = 0; i < 4; ++i)
        PlacePickup(PAINTING);
    auto* group = Add<ObjectiveCollectItemsGroup>("Group");
    group->SetItemID(PAINTING);
    group->SetAmountPercentual(0.5f);
    int changes = 0;
    // Attached before the start, so a change raised during the activation would be counted as
    // well.
    group->Changed().AddListener([&] { ++changes; });
    Start(group);
    // A different item does not count towards the group. Half of the 4 paintings is 2, so the
    // group is still active after the first painting and completes on the second.
    CollectLoot("Item.Jewels");
    CollectLoot(PAINTING);
    EXPECT_EQ(group->State(), EState::Active);
    EXPECT_TRUE(group->IsValid());
    CollectLoot(PAINTING);
    EXPECT_TRUE(group->IsCompleted());
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(group->IsValid());
}

TEST_F(ObjectiveKindsTest, CollectObjectivesCompleteOnceEveryItemIsHeld)
{
    SpawnPlayer();
    auto* loot = Add<ObjectiveCollectItems>("Loot");
    loot->SetItems({PAINTING, "Item.Jewels"});
    Start(loot);
    CollectLoot(PAINTING);
    EXPECT_EQ(loot->State(), EState::Active);
    CollectLoot("Item.Jewels");
    EXPECT_TRUE(loot->IsCompleted());

    auto* already = Add<ObjectiveCollectItems>("Already");
    // The painting from the first half of the test is still in the inventory, so this objective
    // has nothing left to do and is not valid even before it is activated.
    already->SetItems({PAINTING});
    already->Initialize(Director);
    EXPECT_FALSE(already->IsValid());
    already->Activate();
    EXPECT_TRUE(already->IsCompleted()) << "items taken before the activation complete it at once";
}

// The 150 already held is above the minimum of 100, yet activation does not look at it. The test
// is made on a collection message, and one that brings no new loot is enough.
TEST_F(ObjectiveKindsTest, EarnMoneyWaitsForTheNextCollection)
{
    SpawnPlayer();
    Director->SetMinLootPrice(100);
    CollectLoot(PAINTING, 150);
    auto* earn = Add<ObjectiveEarnMoney>("Earn");
    Start(earn);
    EXPECT_EQ(earn->State(), EState::Active) << "it does not test at once";
    Game::Messages::Send(Game::MessageID::Chest::Collected);
    EXPECT_TRUE(earn->IsCompleted());
}

// Validity follows the player's present posture: while standing only the crouch objective is worth
// offering, and after crouching only the other one. Neither needs to be active for that answer.
TEST_F(ObjectiveKindsTest, CrouchAndStandUpFollowThePlayer)
{
    SpawnPlayer();
    auto* crouch = Add<ObjectiveCrouch>("Crouch");
    auto* stand = Add<ObjectiveStandUp>("Stand");
    crouch->Initialize(Director);
    stand->Initialize(Director);
    EXPECT_TRUE(crouch->IsValid());
    EXPECT_FALSE(stand->IsValid());
    crouch->Activate();
    Frames(2);
    EXPECT_EQ(crouch->State(), EState::Active);
    Controller->Crouch();
    Frames(2);
    EXPECT_TRUE(crouch->IsCompleted());
    EXPECT_TRUE(stand->IsValid());
    Seconds(1); // the crouch settles
    stand->Activate();
    EXPECT_EQ(stand->State(), EState::Active);
    Controller->StandUp();
    Seconds(1);
    EXPECT_TRUE(stand->IsCompleted());
}

TEST_F(ObjectiveKindsTest, InteractCompletesOnItsObjectOrWithinAMetre)
{
    SpawnPlayer({0, 0, 0});
    auto* own = Scene->CreateObject("Door")->AddComponent<InteractiveObject>();
    auto* other = Scene->CreateObject("Other")->AddComponent<InteractiveObject>();
    auto* interact = Add<ObjectiveInteract>("Use");
    interact->SetInteractiveObject(own);
    // Placed 10 m from the player, so the first half can only complete through the message and not
    // by nearness.
    interact->SetPosition({0, 0, 10});
    EXPECT_EQ(interact->RadarItemType(), Game::GUI::ERadarItemType::Objective);
    EXPECT_EQ(interact->GetNavigationTarget(), &own->GetSceneObject()->GetTransform());
    Start(interact);
    // The same message from another object has to be ignored; the sender decides.
    Game::Messages::Send(Game::MessageID::InteractiveObject::Activated, other);
    Frames(1);
    EXPECT_EQ(interact->State(), EState::Active);
    Game::Messages::Send(Game::MessageID::InteractiveObject::Activated, own);
    EXPECT_TRUE(interact->IsCompleted());

    auto* walk = Add<ObjectiveInteract>("Walk");
    walk->SetPosition(Player->Position() + Engine::Vector3(0, 0, 0.9f));
    Start(walk);
    // Nearness is measured as frames run, unlike the message above, which completed the objective
    // inside Send.
    Frames(1);
    EXPECT_TRUE(walk->IsCompleted()) << "walking up to it is enough";
}

// Walks a route of three waypoints, taken in the order in which they were created, each left by
// its own rule: the first by its trigger, the second within 5 m, the third within the default 2 m.
// Two objectives without waypoints follow.
TEST_F(ObjectiveKindsTest, GoToFollowsTriggersAndDistances)
{
    // A bare player: its position is all a go-to reads.
    auto* walker = Scene->CreateObject("Walker")->AddComponent<Game::Gameplay::Player>();
    Director->SetPlayer(walker);
    walker->SetPosition({0, 0, 0});

    auto* route = Add<ObjectiveGoTo>("Route");
    Engine::SceneObject* first = route->GetSceneObject()->CreateChild("First");
    first->GetTransform().SetPosition({10, 0, 0});
    first->AddComponent<Waypoint>();
    auto* gate = first->CreateChild("Gate")->AddComponent<Trigger>();
    Engine::SceneObject* second = route->GetSceneObject()->CreateChild("Second");
    second->GetTransform().SetPosition({20, 0, 0});
    second->AddComponent<Waypoint>()->SetCheckDistance(5);
    Engine::SceneObject* third = route->GetSceneObject()->CreateChild("Third");
    third->GetTransform().SetPosition({30, 0, 0});
    third->AddComponent<Waypoint>();

    Start(route);
    EXPECT_EQ(route->CurrentWaypoint()->GetSceneObject(), first);
    EXPECT_EQ(route->GetNavigationPosition(), Engine::Vector3(10, 0, 0));
    walker->SetPosition({10, 0, 0});
    Frames(2);
    EXPECT_EQ(route->CurrentWaypoint()->GetSceneObject(), first)
        << "a waypoint with a trigger needs the trigger";
    // No frame is needed: the trigger moves the route on within the call.
    gate->InvokeAgentEnter(walker);
    EXPECT_EQ(route->CurrentWaypoint()->GetSceneObject(), second);
    walker->SetPosition({14.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(route->CurrentWaypoint()->GetSceneObject(), second) << "5.5 m is beyond its own 5 m";
    // 4.9 m from the second waypoint at x = 20, just inside its 5 m.
    walker->SetPosition({15.1f, 0, 0});
    Frames(1);
    EXPECT_EQ(route->CurrentWaypoint()->GetSceneObject(), third);
    // The route stands at its last waypoint now, so a gate that was still heard would complete it
    // here.
    gate->InvokeAgentEnter(walker);
    walker->SetPosition({27.9f, 0, 0});
    Frames(1);
    EXPECT_EQ(route->State(), EState::Active) << "the old trigger is no longer heard; 2.1 m is beyond 2 m";
    // The limit is inclusive: exactly 2 m from x = 30 counts as arrived.
    walker->SetPosition({28, 0, 0});
    Frames(1);
    EXPECT_TRUE(route->IsCompleted()) << "the third, at exactly the default 2 m";

    // Without waypoints: the objective's first trigger, else its own position.
    auto* door = Add<ObjectiveGoTo>("Door");
    auto* doorTrigger = door->GetSceneObject()->CreateChild("Volume")->AddComponent<Trigger>();
    // The walker stands on the objective before it starts, which shows that an objective with a
    // trigger does not go by distance.
    walker->SetPosition(door->Position());
    Start(door);
    Frames(1);
    EXPECT_EQ(door->State(), EState::Active) << "standing there is not entering";
    doorTrigger->InvokeAgentEnter(walker);
    EXPECT_TRUE(door->IsCompleted());

    auto* place = Add<ObjectiveGoTo>("Place");
    place->SetPosition({-40, 0, 0});
    Start(place);
    Frames(1);
    EXPECT_EQ(place->State(), EState::Active);
    // 1.5 m from x = -40, inside the default 2 m that also holds for an objective's own position.
    walker->SetPosition({-38.5f, 0, 0});
    Frames(1);
    EXPECT_TRUE(place->IsCompleted());
}

// The distance has to be exceeded, not just reached. Four steps of 1 m give 4 of 4 and a progress
// of 1 while the objective is still active; the next 0.5 m completes it.
TEST_F(ObjectiveKindsTest, AMoveOfExactlyTheRequiredDistanceDoesNotComplete)
{
    auto* walker = Scene->CreateObject("Walker")->AddComponent<Game::Gameplay::Player>();
    Director->SetPlayer(walker);
    // Made before the start so that it catches the opening message. At the end the tutorial's own
    // message comes before the general one.
    TestSupport::OrderLog log({"tutorial.started", "tutorial.finished", "objective.finished"});
    auto* move = Add<MoveTutorialObjective>("Move");
    move->SetValueRequired(4);
    Start(move);
    EXPECT_EQ(move->Progress(), 0);
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
    {
        walker->SetPosition({x, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(move->State(), EState::Active) << "4 m of 4 m";
    EXPECT_FLOAT_EQ(move->Progress(), 1);
    walker->SetPosition({4, 0, 0.5f});
    Frames(1);
    EXPECT_TRUE(move->IsCompleted());
    EXPECT_EQ(log.Lines,
              (std::vector<std::string>{"tutorial.started", "tutorial.finished", "objective.finished"}));
}

// With a requirement of 0 the progress cannot be a plain quotient: it reads 0 until something is
// measured and 1 afterwards. Standing still measures nothing, so it takes a small step to complete
// the objective.
TEST_F(ObjectiveKindsTest, TutorialProgressReadsOneWithoutARequirement)
{
    auto* walker = Scene->CreateObject("Walker")->AddComponent<Game::Gameplay::Player>();
    Director->SetPlayer(walker);
    auto* move = Add<MoveTutorialObjective>("Move");
    move->SetValueRequired(0);
    Start(move);
    Frames(1);
    EXPECT_EQ(move->Progress(), 0) << "nothing measured yet";
    walker->SetPosition({0.25f, 0, 0});
    Frames(1);
    EXPECT_TRUE(move->IsCompleted());
    EXPECT_EQ(move->Progress(), 1);
}

// Turns are added by size, whatever their direction: 40, 40 back and 10 make 90, where a signed
// sum would be 10. As with the move, 90 of 90 is not enough, and the last 5 degrees complete it.
TEST_F(ObjectiveKindsTest, ALookAddsTurnsEitherWayAndLocksWalkingMeanwhile)
{
    SpawnPlayer();
    Engine::SceneObject* view = Scene->CreateObject("View");
    // Set before the start, so the turning is measured from the view's initial angle.
    Director->SetPlayerCameraObject(view);
    auto* look = Add<LookTutorialObjective>("Look");
    look->SetValueRequired(90);
    Start(look);
    EXPECT_TRUE(Controller->IsMoveLocked());
    for (float yaw : {40.0f, 0.0f, 10.0f})
    {
        view->GetTransform().SetEulerAngles({0, yaw, 0});
        Frames(1);
    }
    EXPECT_EQ(look->State(), EState::Active) << "40 there, 40 back and 10: 90 degrees, not more";
    EXPECT_NEAR(look->Value(), 90, 0.01f);
    view->GetTransform().SetEulerAngles({0, 5, 0});
    Frames(1);
    EXPECT_TRUE(look->IsCompleted());
    EXPECT_FALSE(Controller->IsMoveLocked());
}

// Walking is locked while a look objective is active and has to be freed however it ends, or the
// player would stay stuck. Here it ends by running out of time and by an alert, neither of which
// completes it.
TEST_F(ObjectiveKindsTest, ALookThatEndsUncompletedFreesWalking)
{
    SpawnPlayer();
    Director->SetPlayerCameraObject(Scene->CreateObject("View"));
    auto* timed = Add<LookTutorialObjective>("Timed");
    timed->SetValueRequired(90);
    timed->SetTimeLimit(1);
    Start(timed);
    EXPECT_TRUE(Controller->IsMoveLocked());
    Seconds(1.1f);
    EXPECT_EQ(timed->State(), EState::Inactive);
    EXPECT_FALSE(timed->IsCompleted());
    EXPECT_FALSE(Controller->IsMoveLocked()) << "ran out of time";

    auto* watched = Add<LookTutorialObjective>("Watched");
    watched->SetValueRequired(90);
    watched->SetFailOnAlert(true);
    Start(watched);
    // The lock is checked again because the first objective had released it; otherwise the last
    // check would prove nothing.
    EXPECT_TRUE(Controller->IsMoveLocked());
    Game::Messages::Send(Game::MessageID::Enemy::Alerted);
    EXPECT_FALSE(Controller->IsMoveLocked()) << "failed on an alert";
}

TEST_F(ObjectiveKindsTest, AGoToDestroyedBeforeItsTriggerIsNotCalled)
{
    auto* walker = Scene->CreateObject("Walker")->AddComponent<Game::Gameplay::Player>();
    Director->SetPlayer(walker);
    Engine::SceneObject* volume = Scene->CreateObject("Volume");
    auto* trigger = volume->AddComponent<Trigger>();
    auto* route = Add<ObjectiveGoTo>("Route");
    Engine::SceneObject* point = route->GetSceneObject()->CreateChild("Point");
    point->AddComponent<Waypoint>();
    // Put under the waypoint before the start, so that the route takes it as that waypoint's
    // trigger and listens to it.
    trigger->GetSceneObject()->SetParent(point, true);
    Start(route);
    ASSERT_EQ(route->ActiveTrigger(), trigger);
    trigger->GetSceneObject()->SetParent(nullptr, true); // the trigger outlives the objective
    Engine::Destroy(route->GetSceneObject());
    Frames(1);
    // A listener left on the trigger would now call into the destroyed objective.
    trigger->InvokeAgentEnter(walker);
    // There is no value to compare: the test passes by getting this far without a crash.
    SUCCEED();
}
