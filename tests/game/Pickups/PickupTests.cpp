/*
 * Checks pickups from initialisation to take: flights, refusals, highlighting, the special kinds,
 * the listener for taken items, the HUD's use button and the props that stand in for pickups. A
 * pickup is initialised with settings and the director, then spawned, then taken, and most tests
 * step frames to see what the take sets off. Make() does the first two steps and can leave out
 * Spawn() for tests that have something to set up before it. Tests that need a taker call
 * SpawnPlayer() themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/serialization/Json.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "engine/physics/Rigidbody.h"
#include "game/Gameplay/Objects/Money.h"
#include "game/Gameplay/Objects/PickupReplacement.h"
#include "game/Gameplay/Pickups/Ammo.h"
#include "game/Gameplay/Pickups/Booster.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Gameplay/Pickups/PickupListener.h"
#include "game/Gameplay/Pickups/PickupUnicorn.h"
#include "game/Gameplay/Pickups/PickupWashingMachine.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::Gameplay;
using Game::Settings::InventoryItemSettings;
using Game::Settings::ItemSettings;

namespace
{

// A spawn point without a list of allowed items, used for its collected callback.
class PointForItems : public ItemSpawnPointBase
{
public:
    const std::vector<std::string>* AllowedItems() const override { return nullptr; }
};

// Adds a ready-made pickup to the player fixture. Tests that need several renderers, or a pickup
// initialised while switched off, build theirs by hand.
class PickupTest : public TestSupport::PlayerTest
{
protected:
    /// A pickup of the kind on a small box collider, initialised and spawned at the position.
    template <class P = Pickup>
    P* Make(Engine::Vector3 at, const ItemSettings* settings = nullptr, bool spawn = true)
    {
        Engine::SceneObject* o = Scene->CreateObject("Pickup");
        o->SetLayer(Layers::Pickup);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        P* p = o->AddComponent<P>();
        // The collider is added before this call. Further components or settings have to wait for
        // spawn = false, after which the test calls Spawn() itself.
        p->Initialize(settings ? settings : &m_Vase, Director);
        if (spawn) p->Spawn(nullptr);
        return p;
    }
    using Layers = Game::Gameplay::Utils::Layers;
    // The default settings. Pickups are given its address, so it is a member that lasts as long as
    // the test body.
    ItemSettings m_Vase;
};

} // namespace

TEST_F(PickupTest, ASecondTakeIsRefusedAndChangesNothing)
{
    SpawnPlayer();
    Pickup* pickup = Make({0, 1, 3});
    int collected = 0;
    Engine::SceneObject* pointObject = Scene->CreateObject("Point");
    auto* point = pointObject->AddComponent<PointForItems>();
    point->SetCollected([&] { ++collected; });
    // Spawns the pickup again, this time at the point whose callback counts the collection.
    pickup->Spawn(point);
    EXPECT_TRUE(pickup->Take(Player));
    // A null taker would be accepted on a free pickup; here the refusal comes from the pickup
    // being taken already.
    EXPECT_FALSE(pickup->Take(nullptr));
    EXPECT_FALSE(pickup->CanTake());
    EXPECT_EQ(pickup->PickupOwner(), Player) << "the second taker is not remembered";
    // The refused take must not report to the spawn point a second time.
    EXPECT_EQ(collected, 1);
}

TEST_F(PickupTest, TheFlightEndsPastThePointBehindTheTakerNotOnIt)
{
    SpawnPlayer();
    Pickup* pickup = Make({0, 1, 4});
    Engine::Collider* collider = pickup->GetSceneObject()->GetComponent<Engine::Collider>();
    ASSERT_TRUE(pickup->Take(Player));
    EXPECT_TRUE(pickup->GetSceneObject()->ActiveSelf()) << "it flies first";
    Frames(1);
    EXPECT_FALSE(collider->Enabled()) << "colliders off for the flight";

    // Facing +z, the goal is one unit behind the target position and half a unit lower.
    const Engine::Vector3 goal =
        Player->TargetPosition() - Engine::Vector3{0, 0, 1} - Engine::Vector3{0, 0.5f, 0};
    // The step that finds it past the goal still moves it, back towards the goal; it ends a frame later.
    std::vector<float> z{pickup->Position().z};
    // Records z after every frame until the pickup is hidden, with a limit of 120 samples in case
    // the flight does not end.
    while (pickup->GetSceneObject()->ActiveSelf() && z.size() < 120)
    {
        Frames(1);
        z.push_back(pickup->Position().z);
    }
    ASSERT_FALSE(pickup->GetSceneObject()->ActiveSelf());
    // The checks below look back as far as the fourth sample from the end.
    ASSERT_GE(z.size(), 4u);
    // The last four samples tell the story: the first lies before the goal, the second past it,
    // the third has turned back and the fourth repeats the third because the flight ended without
    // moving. With the player at z 0 the goal would be at z -1, and the pickup comes from z 4, so
    // past the goal means a smaller z.
    const float past = z[z.size() - 3], back = z[z.size() - 2];
    EXPECT_LT(past, goal.z) << "it had passed the goal";
    EXPECT_GT(back, past) << "the step that found it past turned back";
    EXPECT_EQ(z.back(), back) << "and it ended without another move";
    EXPECT_GT(z[z.size() - 4], goal.z)
        << "one step earlier it had not yet passed: the goal itself ends nothing";
}

// The spawner builds a pickup switched off and initialises it before placing it: its colliders still
// count as its own, so the flight does not push the taker.
TEST_F(PickupTest, APickupInitialisedSwitchedOffStillFliesWithoutItsColliders)
{
    SpawnPlayer();
    Engine::SceneObject* o = Scene->CreateObject("Keycard");
    o->SetLayer(Layers::Pickup);
    o->GetTransform().SetPosition({0, 1, 3});
    auto* collider = o->AddComponent<Engine::BoxCollider>();
    collider->SetSize({0.4f, 0.2f, 0.3f});
    auto* pickup = o->AddComponent<Pickup>();
    // Switched off before Initialize(): a search limited to active objects would find no collider
    // here, and the collider would then stay on during the flight.
    o->SetActive(false);
    pickup->Initialize(&m_Vase, Director);
    o->SetActive(true);
    pickup->Spawn(nullptr);
    ASSERT_TRUE(pickup->Take(Player));
    Frames(1);
    EXPECT_FALSE(collider->Enabled());
}

TEST_F(PickupTest, AFlightWhoseTakerIsGoneEndsAndHidesThePickup)
{
    SpawnPlayer();
    // An enemy takes the pickup, so the taker can be destroyed while the player stays in the
    // scene.
    TestSupport::StubEnemy* taker = MakeEnemy({5, 0, 5});
    Pickup* pickup = Make({0, 1, 8});
    ASSERT_TRUE(pickup->Take(taker));
    // Long enough for the flight to be under way when its taker goes.
    Frames(2);
    Engine::Destroy(taker->GetSceneObject());
    Frames(2);
    // The flight has no target left, so the pickup must end it and hide and not hang in the air.
    EXPECT_FALSE(pickup->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(pickup->IsFlying());
}

TEST_F(PickupTest, TheUnicornStaysVisibleOneFramePlusASecondWithItsCollidersOn)
{
    SpawnPlayer();
    auto* unicorn = Make<PickupUnicorn>({0, 1, 3}, nullptr, false);
    Engine::SceneObject* first = unicorn->GetSceneObject()->CreateChild("Initial");
    Engine::SceneObject* second = unicorn->GetSceneObject()->CreateChild("Final");
    // The models have to be set before Spawn(), which shows the first and hides the second; the
    // take then swaps them.
    unicorn->SetModels(first, second);
    unicorn->Spawn(nullptr);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_TRUE(unicorn->CanShow());

    ASSERT_TRUE(unicorn->Take(Player));
    EXPECT_FALSE(unicorn->CanShow()) << "no hint while the take runs";
    Frames(1);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    // One frame and 0.95 s after the take the second is not yet over; the further 0.1 s below goes
    // past it.
    Seconds(0.95f);
    EXPECT_TRUE(unicorn->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(unicorn->GetSceneObject()->GetComponent<Engine::Collider>()->Enabled());
    // Compared exactly, because a pickup that does not fly keeps the very position it was given.
    EXPECT_EQ(unicorn->Position().z, 3) << "it does not fly";
    Seconds(0.1f);
    EXPECT_FALSE(unicorn->GetSceneObject()->ActiveSelf());
}

TEST_F(PickupTest, TheWashingMachineWashesThirtySecondsBeforeItCanBeTaken)
{
    SpawnPlayer();
    auto* machine = Make<PickupWashingMachine>({0, 1, 3}, nullptr, false);
    // Initialised before its audio source came: the source is found at initialisation only.
    Engine::AudioSource* audio = machine->GetSceneObject()->AddComponent<Engine::AudioSource>();
    machine->Initialize(&m_Vase, Director);
    machine->Spawn(nullptr);
    EXPECT_FALSE(audio->IsPlaying());

    // CanTake() is not a plain query here: the first call returns false and starts the timer.
    // Asking early therefore changes what later calls return.
    EXPECT_FALSE(machine->CanTake()) << "the first attempt starts the wash";
    EXPECT_EQ(machine->Timer(), 30);
    // A take during the wash is refused and leaves the machine free, as IsTaken() confirms below.
    EXPECT_FALSE(machine->Take(Player)) << "during the wash";
    Seconds(29.5f);
    EXPECT_FALSE(machine->CanTake());
    EXPECT_FALSE(machine->IsTaken());
    // Together with the 29.5 s before, this makes 30.1 s, just past the wash time of 30.
    Seconds(0.6f);
    EXPECT_EQ(machine->Timer(), 0);
    EXPECT_FALSE(audio->IsPlaying()) << "the wash's sound ends with it";
    EXPECT_TRUE(machine->Take(Player));
}

TEST_F(PickupTest, AWashEndingExactlyOnZeroIsOverAndSilent)
{
    auto* machine = Make<PickupWashingMachine>({0, 1, 3}, nullptr, false);
    Engine::AudioSource* audio = machine->GetSceneObject()->AddComponent<Engine::AudioSource>();
    // The source gets a clip, so that the test can see the sound start with the wash and stop with
    // it.
    audio->SetClip(Clip("Audio/Ambience/Wind"));
    machine->Initialize(&m_Vase, Director);
    machine->Spawn(nullptr);
    // A quarter of a second is exact in binary, so taking 0.25 from 0.25 leaves exactly zero and
    // the test hits the boundary itself.
    machine->SetPickupTime(0.25f);
    ASSERT_FALSE(machine->CanTake());
    EXPECT_TRUE(audio->IsPlaying());
    // Called directly with the whole time as one step, because a sum of frame times might miss
    // zero by a rounding error.
    machine->OnFrame(0.25f);
    EXPECT_EQ(machine->Timer(), 0);
    EXPECT_FALSE(audio->IsPlaying());
    // After the wash the same call returns true and does not start another one.
    EXPECT_TRUE(machine->CanTake());
}

TEST_F(PickupTest, IgnoringThePlayersCollisionsNeedsAPlayer)
{
    {
        TestSupport::LogCapture log;
        // This part has to run before SpawnPlayer(), while the director has no player to offer.
        Pickup* early = Make({0, 1, 3}, nullptr, false);
        early->SetIgnorePlayerCollision(true);
        early->Spawn(nullptr);
        EXPECT_TRUE(log.Contains("Player is NULL, can not ignore colliders"));
    }
    SpawnPlayer();
    Pickup* pickup = Make({0, 1, 3}, nullptr, false);
    // Set between Initialize() and Spawn(), which is why the pickup is made without being spawned.
    pickup->SetIgnorePlayerCollision(true);
    pickup->Spawn(nullptr);
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(
        Player->Collider(), pickup->GetSceneObject()->GetComponent<Engine::Collider>()));
}

TEST_F(PickupTest, EachPickupCollectsOnlyItsOwnHighlightMaterials)
{
    auto glowing = std::make_shared<Engine::Material>();
    // Having this property is what makes a material count for the highlight; the plain one lacks
    // it.
    glowing->SetFloat("IsHintEnabled", 0);
    auto plain = std::make_shared<Engine::Material>();
    auto make = [&](int renderers)
    {
        Engine::SceneObject* o = Scene->CreateObject("Pickup");
        for (int i = 0; i < renderers; ++i)
            o->CreateChild("Mesh")->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(
                {glowing, plain});
        Pickup* p = o->AddComponent<Pickup>();
        p->Initialize(&m_Vase, Director);
        return p;
    };
    Pickup* a = make(2);
    Pickup* b = make(1);
    // Two renderers with two materials each hold four, of which the two with the property are
    // collected.
    EXPECT_EQ(a->HighlightMaterials().size(), 2u);
    ASSERT_EQ(b->HighlightMaterials().size(), 1u);
    b->EnableHighlight(true);
    EXPECT_EQ(b->HighlightMaterials()[0]->GetFloat("IsHintEnabled"), 1);
    // Both pickups were given the same shared material, yet lighting up one leaves the other dark:
    // each works on materials of its own.
    EXPECT_EQ(a->HighlightMaterials()[0]->GetFloat("IsHintEnabled"), 0);
    // A free pickup accepts a take without a taker.
    ASSERT_TRUE(b->Take(nullptr));
    EXPECT_EQ(b->HighlightMaterials()[0]->GetFloat("IsHintEnabled"), 0) << "a take switches it off";
}

TEST_F(PickupTest, TheKindsReachTheirTakers)
{
    SpawnPlayer();
    // Records the two named messages in the order they are sent, so the test can check that the
    // general one comes before the gadget's.
    TestSupport::OrderLog bus({"pickup.collected", "player.gadget.collected"});
    auto* gadget = Make<PickupGadget>({0, 1, 2});
    EXPECT_TRUE(Player->TakeItem(gadget, false));
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"pickup.collected", "player.gadget.collected"}));

    auto* booster = Make<Booster>({0, 1, 2});
    ASSERT_TRUE(booster->Take(Player));
    // Starts empty, so anything found in it afterwards would have come from the booster.
    std::vector<Game::RPG::AttributeData*> contributions;
    booster->GetModifiers(contributions);
    EXPECT_TRUE(contributions.empty()) << "a booster changes no attribute";
}

TEST_F(PickupTest, TheListenerActsOnTheFirstMatchingEntryOfAnyTakenItem)
{
    SpawnPlayer();
    InventoryItemSettings keycard;
    keycard.m_FullID = "InventoryItem.Keycard";
    Engine::SceneObject* lamp = Scene->CreateObject("Lamp");
    Engine::SceneObject* second = Scene->CreateObject("Second");
    lamp->SetActive(false);
    second->SetActive(false);
    auto* listener = Scene->CreateObject("Listener")->AddComponent<PickupListener>();
    // An entry for another item comes first, to show that the search goes on past it to the match.
    PickupListener::ItemData other{"InventoryItem.Coin", {}};
    PickupListener::ItemData first{"InventoryItem.Keycard", {}};
    first.Activate.emplace_back();
    first.Activate.back().Set(lamp);
    first.Activate.emplace_back(); // an empty slot is skipped
    PickupListener::ItemData later{"InventoryItem.Keycard", {}};
    later.Activate.emplace_back();
    later.Activate.back().Set(second);
    // The entries are copied into the listener, so they have to be complete at this point, and
    // they are set before it is initialised.
    listener->Data() = {other, first, later};
    listener->Initialize(Director);

    // The item goes straight into the inventory without a pickup, so the listener reacts to the
    // inventory and not to a pickup in the scene.
    Player->Inventory()->AddGameplayItem(&keycard);
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf()) << "only the first match";

    listener->Deinitialize();
    // Switched off by hand, so that a reaction to the second keycard would show.
    lamp->SetActive(false);
    Player->Inventory()->AddGameplayItem(&keycard);
    EXPECT_FALSE(lamp->ActiveSelf());
}

// The HUD's use button takes a pickup with the button's sound and, by the player's chance, one of his
// voice lines; a refused take says nothing.
TEST_F(PickupTest, TheUseButtonPlaysThePickupSoundAndAVoiceLineByChance)
{
    // Of the expected sounds one is the button's click and one the voice line: a certain line
    // gives 2, no chance or an unknown clip leaves the click alone, and a refused take gives 0.
    struct Case
    {
        const char* name;
        // The player's sounds, as his scene data gives them; two lines each, as many as his template
        // has, since reading a list over a longer one keeps the longer one's tail.
        const char* sounds;
        // False means that the player takes the pickup before the button is used, so the button's
        // own take is refused.
        bool takeable;
        size_t oneShots; // what the frontend plays
    } cases[] = {
        {"a certain line", R"({"PickupSoundChance":1,"PickupSounds":["Sfx/Line","Sfx/Line"]})", true, 2},
        {"no chance", R"({"PickupSoundChance":0,"PickupSounds":["Sfx/Line","Sfx/Line"]})", true, 1},
        {"a line that is not in the manifest",
         R"({"PickupSoundChance":1,"PickupSounds":["Sfx/Nowhere","Sfx/Nowhere"]})", true, 1},
        {"a refused take", R"({"PickupSoundChance":1,"PickupSounds":["Sfx/Line","Sfx/Line"]})", false, 0},
    };
    Engine::AudioClip click, line;
    click.m_Name = "Sfx/Click";
    click.m_Length = 1;
    line.m_Name = "Sfx/Line";
    line.m_Length = 1;
    // Clips are registered by name, and the missing line's name is left out on purpose. The
    // register is static, so the test clears it at the end.
    Engine::AudioClips::Add(click);
    Engine::AudioClips::Add(line);
    SpawnPlayer();
    Engine::SceneObject* ui = Scene->CreateObject("UI");
    auto* audio = ui->AddComponent<Engine::AudioSource>();
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    frontend->Initialize(nullptr);
    auto* control =
        ui->CreateChild("HUDInteractionControl")->AddComponent<Game::GUI::HUDInteractionControl>();
    control->SetGameplayDirector(Director);
    control->SetPickupSound("Sfx/Click");
    control->Initialize(frontend);
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same seed before every case, so a case does not depend on the random numbers used by
        // the ones before it.
        Engine::Random::InitState(7);
        // Writes the case's sounds into the player who is already in the scene; the director and
        // the control stay as they are.
        ASSERT_TRUE(Engine::Json::Read(std::string(R"({"m_CustomSounds":)") + c.sounds + "}", *Player));
        // The clips last one second and a case runs for about half of that, so sounds of the
        // previous case could otherwise still be counted.
        audio->Stop();
        // Moves along x by 2 for each case, to 2, 4, 6 and 8, so a new pickup does not overlap an
        // earlier one.
        Pickup* pickup = Make({x += 2, 1, 2});
        if (!c.takeable)
        {
            ASSERT_TRUE(pickup->Take(Player));
        }
        // The cast matters: std::any gives a value back only as the exact type it was stored as,
        // and a Pickup pointer would be a different type from the interface pointer.
        control->Show(std::any(static_cast<IInteractiveObject*>(pickup)));
        control->ProcessInteraction();
        // True in every case: either the button has taken the pickup or the player had it before.
        EXPECT_EQ(pickup->IsTaken(), true);
        EXPECT_EQ(audio->OneShotCount(), c.oneShots);
        Frames(31); // past the half-second gate between two uses
    }
    Engine::AudioClips::Clear();
}

// ---- props that stand in for pickups ----

TEST_F(PickupTest, MoneyOnlyMovesWithoutForceAndIsTossedTiltedPastThePlayerWithOne)
{
    SpawnPlayer();
    // The money is placed half a unit above this position, hence the expected height of 1.5.
    Pickup* pickup = Make({2, 1, 3});
    struct Case
    {
        const char* name;
        bool body;
        float force;
        bool tossed;
    } cases[] = {{"force 0", true, 0, false}, {"no body", false, 5, false}, {"body and force", true, 0.5f, true}};
    for (const Case& c : cases)
    {
        Engine::SceneObject* o = Scene->CreateObject("Money");
        o->AddComponent<Engine::BoxCollider>()->SetSize({0.15f, 0.02f, 0.07f});
        Engine::Rigidbody* body = c.body ? o->AddComponent<Engine::Rigidbody>() : nullptr;
        if (body) body->SetMass(0.1f);
        auto* money = o->AddComponent<Game::Gameplay::Money>();
        // The tilt is random, so the tossed case is drawn 20 times to test its range; the others
        // have nothing random and need one pass.
        for (int draw = 0; draw < (c.tossed ? 20 : 1); ++draw)
        {
            // The same object is placed again on each draw, so rotation and velocity are cleared,
            // or the tilt and the speed of earlier tosses would mix into the checks.
            o->GetTransform().SetRotation(Engine::Quaternion::Identity());
            if (body) body->SetVelocity(Engine::Vector3::Zero());
            money->Place(pickup, 0.5f, c.force);
            EXPECT_EQ(money->Replacement(), pickup);
            EXPECT_EQ(money->Position(), Engine::Vector3(2, 1.5f, 3)) << c.name;
            const Engine::Vector3 euler = o->GetTransform().EulerAngles();
            if (!c.tossed)
            {
                EXPECT_EQ(o->GetTransform().Rotation(), Engine::Quaternion::Identity()) << c.name;
                // The remaining checks are for a toss, and in the case without a body there is no
                // velocity to read.
                continue;
            }
            // Tilted by 10 to 60 degrees about x and z and not at all about y. The small tolerance
            // covers the rounding on the way from rotation to angles.
            EXPECT_GE(euler.x, 10 - 1e-3f);
            EXPECT_LE(euler.x, 60 + 1e-3f);
            EXPECT_NEAR(euler.y, 0, 1e-3f);
            EXPECT_GE(euler.z, 10 - 1e-3f);
            EXPECT_LE(euler.z, 60 + 1e-3f);
            // The force acts as an impulse, so the speed is force divided by mass: 0.5 / 0.1 = 5.
            EXPECT_NEAR(body->Velocity().y, 5, 0.01f) << "0.5 upward on 0.1 kg";
        }
        // The money passes through the player only when it is tossed; money that was merely moved
        // still collides with him.
        EXPECT_EQ(Engine::Physics::GetIgnoreCollision(Player->Collider(), o->GetComponent<Engine::Collider>()),
                  c.tossed)
            << c.name;
    }
}

TEST_F(PickupTest, AReplacementTurnsOnlyAboutTheVerticalAxisWhenPlaced)
{
    Engine::SceneObject* o = Instantiate("Templates/Props/PickupReplacement");
    auto* replacement = o->GetComponent<Game::Gameplay::PickupReplacement>();
    ASSERT_NE(replacement, nullptr);
    // The template comes switched off, and Place() is what shows it.
    EXPECT_FALSE(o->ActiveSelf());
    // The turn is random, so it is drawn repeatedly to test the range of 0 to 90 degrees about y,
    // while x and z have to stay at 0.
    for (int i = 0; i < 20; ++i)
    {
        replacement->Place({1, 0, 2});
        EXPECT_TRUE(o->ActiveSelf());
        EXPECT_EQ(replacement->Position(), Engine::Vector3(1, 0, 2));
        const Engine::Vector3 euler = o->GetTransform().EulerAngles();
        EXPECT_NEAR(euler.x, 0, 1e-3f);
        EXPECT_NEAR(euler.z, 0, 1e-3f);
        EXPECT_GE(euler.y, -1e-3f);
        EXPECT_LE(euler.y, 90 + 1e-3f);
    }
}
