// Gadget objects and the use of loadout items: the player of the game's template with the profile of
// tests/fixtures/profiles/ActivableItems.json (decoys, a mine, night vision; medkits, a bandage, coffee and
// chocolate).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Gameplay/Gadgets/GadgetScan.h"
#include "game/Gameplay/Gadgets/GrenadeGadget.h"
#include "game/Gameplay/Gadgets/PlaceableGadget.h"
#include "game/Gameplay/Gadgets/ReusableGadget.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using Game::MessageID;
using Game::Messages;

namespace
{

/// A gadget that writes each hook it runs into a shared log.
class RecordingGadget : public ReusableGadget
{
public:
    // Not owned, and null until a test sets it. Hooks that run before then leave no line, so it
    // has to be set ahead of Initialize if "initialized" is to be logged.
    std::vector<std::string>* Log = nullptr;

protected:
    void OnInitialize() override { Note("initialized"); }
    void OnSpawned(Engine::Vector3) override { Note("spawned"); }
    void OnDespawned() override { Note("despawned"); }
    void OnUpdate(float) override { Note("update"); }

private:
    void Note(const char* line)
    {
        if (Log) Log->push_back(line);
    }
};

/// Logs the gadget messages into the same log as the hooks.
class GadgetBus : public Engine::Object
{
public:
    // The log is borrowed and written from message handlers, so it must outlive the bus. Declaring
    // the vector before the bus gives that, since locals are destroyed in reverse order.
    explicit GadgetBus(std::vector<std::string>* log) : m_Log(log)
    {
        Messages::Subscribe(MessageID::Player::GadgetActivated, this, &GadgetBus::OnActivated);
        Messages::Subscribe(MessageID::Player::GadgetDeactivated, this, &GadgetBus::OnDeactivated);
    }
    // Takes back both subscriptions with the same id, object and method they were made with. The
    // bus is a local of one test, and a message sent after its end would otherwise call into a
    // dead object.
    ~GadgetBus() override
    {
        Messages::Unsubscribe(MessageID::Player::GadgetActivated, this, &GadgetBus::OnActivated);
        Messages::Unsubscribe(MessageID::Player::GadgetDeactivated, this, &GadgetBus::OnDeactivated);
    }
    void OnActivated(Engine::Object*, const std::any&) { m_Log->push_back("player.gadget.activated"); }
    void OnDeactivated(Engine::Object*, const std::any&) { m_Log->push_back("player.gadget.deactivated"); }

private:
    std::vector<std::string>* m_Log;
};

// Shared ground for the tests below. The profile is loaded in the constructor, before a test body
// runs, but the player is not: a test calls SpawnPlayer itself, because some first change the
// mission or choose a spawn height. The helpers that go through Player need that call to have been
// made.
class Gadgets : public TestSupport::WeaponTest
{
protected:
    Gadgets() { LoadProfile("ActivableItems"); }

    // A missing record is reported with EXPECT, since the ASSERT macros cannot be used in a
    // function that returns a value. The test therefore goes on with a null pointer.
    template <class T> static const T* Record(const char* id)
    {
        const T* s = Game::Settings::SettingsManager::GetSettings<T>(id);
        EXPECT_NE(s, nullptr) << id;
        return s;
    }
    // Looks among the gadgets first and falls back to the consumables, so one helper serves both
    // kinds. For an id known to both, the gadget would win.
    IActivableItem* Item(const std::string& id) const
    {
        IActivableItem* item = Player->Gadgets()->GetItem(id);
        return item ? item : Player->Consumables()->GetItem(id);
    }
    /// A code-made gadget of the kind on the player, with a record of its own.
    template <class G> G* MakeGadget(Game::Settings::GadgetSettings* settings, int* returns = nullptr)
    {
        G* gadget = Scene->CreateObject("Gadget")->AddComponent<G>();
        // The callback stands in for a pool and merely counts. It captures the pointer and not the
        // count, so the caller's int has to live as long as the gadget can still be returned; with
        // the default null nothing is counted.
        gadget->Initialize(Player, settings, [returns](GadgetBase*) {
            if (returns) ++*returns;
        });
        return gadget;
    }
    float Speed() const { return Player->Attributes()->MovementSpeed()->Value(); }
    // Borrows a damage record from the shared cache and hands it back once TakeDamage is done, so
    // the record must not be used after that. Only Damage is set here; the other fields stay as
    // the cache gave them.
    void Hurt(float damage)
    {
        DamageData* record = DamageData::GetCachedDamageData();
        record->Damage = damage;
        Player->TakeDamage(*record);
        DamageData::ReturnToCache(record);
    }
};

} // namespace

// ---- the gadget base ----

TEST_F(Gadgets, SpawnAndDespawnRunTheirStepsInOrderAndTheBonusComesAndGoesWhole)
{
    SpawnPlayer();
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.Recording";
    // Two records for the same attribute, one without a time and one of 20 seconds. Together they
    // must add 10 + 5 = 15, and just the second may show up among the expirables.
    settings.m_AttributeData = {{"Attribute.MovementSpeed", 10, 0}, {"Attribute.MovementSpeed", 5, 20}};
    std::vector<std::string> log;
    GadgetBus bus(&log);
    int returns = 0;
    auto* gadget = Scene->CreateObject("Gadget")->AddComponent<RecordingGadget>();
    gadget->Log = &log;
    gadget->Initialize(Player, &settings, [&](GadgetBase*) { log.push_back("returned"); ++returns; });
    EXPECT_FALSE(gadget->GetSceneObject()->ActiveSelf()) << "made inactive";
    // Read after Initialize and before Spawn, so the difference measured below is due to Spawn
    // alone.
    const float before = Speed();

    EXPECT_EQ(gadget->Spawn({1, 0, 2}, Engine::Quaternion::Identity()), EItemActivationResult::Activated);
    EXPECT_TRUE(gadget->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(Speed(), before + 15) << "both records, the timed one as a running entry";
    EXPECT_EQ(Player->Attributes()->Expirables().size(), 1u);
    gadget->UpdateGadget(0.1f);
    // Only 0.1 of the 20 seconds have passed, so the timed entry cannot have run out by itself;
    // Despawn has to remove it.
    gadget->Despawn();
    EXPECT_FLOAT_EQ(Speed(), before) << "all of it goes";
    EXPECT_TRUE(Player->Attributes()->Expirables().empty());
    // The whole sequence is compared, so order counts as much as presence. On both ways the
    // gadget's own hook comes before the message, and the return callback comes last, after
    // listeners have heard of the deactivation.
    EXPECT_EQ(log, (std::vector<std::string>{"initialized", "spawned", "player.gadget.activated", "update", "despawned",
                                             "player.gadget.deactivated", "returned"}));

    // Without attribute data the owner's attributes are never touched.
    Game::Settings::SimpleGadgetSettings plain;
    plain.m_FullID = "Gadget.Plain";
    auto* other = MakeGadget<ReusableGadget>(&plain);
    other->Spawn({}, Engine::Quaternion::Identity());
    EXPECT_FLOAT_EQ(Speed(), before);
    other->Despawn();
}

// The player starts 6 units up, so the first attempt is made in the air. The failed use must leave
// no trace: unit, cooldown, used list and message are all checked.
TEST_F(Gadgets, APlacementWhileAirborneFailsAndTheMineGoesBackToThePool)
{
    SpawnPlayer({0, 6, 0});
    ASSERT_FALSE(Controller->IsGrounded());
    TestSupport::OrderLog bus({"player.gadget.activated"});
    IActivableItem* mine = Item("Gadget.SleepMine");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->Activate(), EItemActivationResult::Failed);
    EXPECT_EQ(mine->Amount(), 1) << "nothing used";
    EXPECT_EQ(mine->ReuseTime(), 0) << "no cooldown";
    EXPECT_TRUE(Player->Gadgets()->Used().empty());
    ASSERT_FALSE(Player->Gadgets()->Cache().empty());
    EXPECT_EQ(bus.Count("player.gadget.activated"), 0);

    Seconds(2); // landed
    ASSERT_TRUE(Controller->IsGrounded());
    // Succeeds without any reset in between, because the failed attempt left the unit and started
    // no cooldown.
    EXPECT_EQ(mine->Activate(), EItemActivationResult::Activated);
    ASSERT_EQ(Player->Gadgets()->Used().size(), 1u);
    EXPECT_NE(dynamic_cast<PlaceableGadget*>(Player->Gadgets()->Used()[0].Get()), nullptr);
    EXPECT_EQ(mine->Amount(), 0);
}

TEST_F(Gadgets, ADespawnTimerOfTwoSecondsEndsAtTheFourthHalfSecondUpdate)
{
    SpawnPlayer();
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.Timed";
    settings.m_Duration = 2;
    int returns = 0;
    auto* gadget = MakeGadget<ReusableGadget>(&settings, &returns);
    gadget->Spawn({}, Engine::Quaternion::Identity());
    // The duration in the record is counted down from this call on. With steps of 0.5 the 2
    // seconds go 1.5, 1, 0.5, 0, so the return is due in the fourth update and not before.
    gadget->StartDespawnTimer();
    for (int update = 1; update <= 4; ++update)
    {
        EXPECT_TRUE(gadget->IsRunning()) << update;
        gadget->UpdateGadget(0.5f);
        EXPECT_EQ(returns, update == 4 ? 1 : 0) << update;
    }
    EXPECT_FALSE(gadget->IsRunning());
    // One more update after the end must not return the gadget a second time, or a pool would get
    // it twice.
    gadget->UpdateGadget(0.5f);
    EXPECT_EQ(returns, 1) << "a timer at 0 does not run";
}

TEST_F(Gadgets, SoundsGoToTheOwnSourceOrFlatThroughTheDirector)
{
    SpawnPlayer();
    struct Case
    {
        const char* name;
        bool ownSource;
        bool play2D;
        bool running; // a running sound set
        int flat;     // flat plays through the director
        // One-shots expected on the gadget's own source. Like the looping flag, it is checked only
        // in the cases that have a source.
        size_t oneShots;
        bool looping;
    } cases[] = {
        {"own source: activation as a one-shot", true, false, false, 0, 1, false},
        {"own source, 2D: through the director", true, true, false, 1, 0, false},
        {"own source: the running sound loops on it", true, false, true, 0, 1, true},
        {"no source: flat even without 2D", false, false, false, 1, 0, false},
        {"no source: the running sound plays once, flat", false, false, true, 2, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Game::Settings::SimpleGadgetSettings settings;
        settings.m_FullID = "Gadget.Sound";
        Engine::SceneObject* o = Scene->CreateObject("Gadget");
        Engine::AudioSource* source = c.ownSource ? o->AddComponent<Engine::AudioSource>() : nullptr;
        auto* gadget = o->AddComponent<ReusableGadget>();
        gadget->SetActivationSound("Audio/Gadgets/Activate");
        gadget->SetPlay2DActivationSound(c.play2D);
        if (c.running) gadget->SetRunningSound("Audio/Gadgets/Running");
        gadget->Initialize(Player, &settings, {});
        // The count of flat plays carries over from case to case, so each case measures its own
        // increase. In the last one the increase is 2: the activation sound and the running sound,
        // each played once.
        const int flatBefore = FlatPlays("Audio/Gadgets/Activate") + FlatPlays("Audio/Gadgets/Running");
        gadget->Spawn({}, Engine::Quaternion::Identity());
        EXPECT_EQ(FlatPlays("Audio/Gadgets/Activate") + FlatPlays("Audio/Gadgets/Running") - flatBefore, c.flat);
        if (source)
        {
            EXPECT_EQ(source->OneShotCount(), c.oneShots);
            EXPECT_EQ(source->Loop() && source->IsPlaying(), c.looping);
            gadget->Despawn();
            EXPECT_FALSE(source->IsPlaying()) << "a looping source stops on despawn";
        }
        Engine::Destroy(o);
        Frames(60);
    }
}

TEST_F(Gadgets, ParentedEffectsFollowTheOwnerAfterTheyStart)
{
    SpawnPlayer();
    for (const bool parented : {true, false})
    {
        SCOPED_TRACE(parented);
        Game::Settings::SimpleGadgetSettings settings;
        settings.m_FullID = "Gadget.Effect";
        Engine::SceneObject* o = Scene->CreateObject("Gadget");
        auto* gadget = o->AddComponent<ReusableGadget>();
        // The effect belongs to despawning, so the gadget has to go through Spawn and Despawn
        // before there is anything to look for.
        gadget->SetDespawnEffect("Templates/Effects/SpawnFlash");
        gadget->SetIsEffectParented(parented);
        gadget->Initialize(Player, &settings, {});
        gadget->Spawn(Player->Position(), Engine::Quaternion::Identity());
        gadget->Despawn();
        GameplayEffect* started = nullptr;
        // Searches below the player and not below the gadget, so an effect started without a
        // parent is not found and the pointer stays null.
        for (GameplayEffect* e : Player->GetSceneObject()->GetComponentsInChildren<GameplayEffect>())
            started = e;
        EXPECT_EQ(started != nullptr, parented) << "under the owner only when parented";
        if (started)
        {
            const Engine::Vector3 before = started->Position();
            // Moves the owner after the effect has started. A copy of the owner's position at the
            // start would pass the search above but fail here, where the effect has to move the
            // same 3 units.
            Player->GetTransform().SetPosition(Player->Position() + Engine::Vector3{3, 0, 0});
            EXPECT_NEAR(started->Position().x - before.x, 3, 1e-4);
            // The second pass expects no effect under the player, so the one from this pass is
            // ended first.
            started->Deactivate();
        }
        Engine::Destroy(o);
        Frames(2);
    }
}

// ---- using items ----

TEST_F(Gadgets, AToggleGoesOnFreeThenOffWithAUnitAndTheCooldown)
{
    SpawnPlayer();
    Game::Settings::SimpleGadgetSettings toggle;
    toggle.m_FullID = "Gadget.Toggle";
    toggle.m_IsToggle = true;
    toggle.m_ReuseTime = 10;
    toggle.m_TemplatePath.SetPath("Templates/Gadgets/NightVision");
    Player->Equipment()->AddExtraItem(typeid(GadgetEquipment), &toggle);
    IActivableItem* vision = Item("Gadget.Toggle");
    ASSERT_NE(vision, nullptr);
    // Going on costs nothing. The unit and the cooldown are charged when the toggle goes off, so
    // the amount drops from 1 to 0 and the reuse time rises from 0 to 10 at the second Activate.
    EXPECT_EQ(vision->Activate(), EItemActivationResult::ToggleOn);
    EXPECT_EQ(vision->Amount(), 1);
    EXPECT_EQ(vision->ReuseTime(), 0);
    EXPECT_EQ(vision->Activate(), EItemActivationResult::ToggleOff);
    EXPECT_EQ(vision->Amount(), 0);
    EXPECT_FLOAT_EQ(vision->ReuseTime(), 10);
    EXPECT_EQ(vision->Activate(), EItemActivationResult::Failed) << "in cooldown and at 0";
    EXPECT_TRUE(Director->MissionStatistics().GadgetsUsed.empty()) << "toggles never count";
}

TEST_F(Gadgets, AnItemAtZeroFailsAndANonStackingItemIsNeverUsedUp)
{
    SpawnPlayer();
    IActivableItem* decoy = Item("Gadget.Decoy");
    ASSERT_NE(decoy, nullptr);
    // No use has been made yet, so no cooldown is running and the empty amount is what makes
    // Activate fail.
    decoy->SetAmount(0);
    EXPECT_EQ(decoy->Activate(), EItemActivationResult::Failed);

    Game::Settings::SimpleGadgetSettings once;
    // The record takes the id of the equipped decoy and sets no template path. The object
    // therefore has to be one already pooled under that id.
    once.m_FullID = "Gadget.Decoy";
    once.m_CanStack = false;
    once.m_ReuseTime = 0;
    GadgetEquipment item(Player, &once);
    ComponentGadgets* gadgets = Player->Gadgets();
    // Set to 1 so that a unit wrongly taken from the equipped decoy, which shares the id, would
    // show as 0.
    decoy->SetAmount(1);
    EXPECT_EQ(gadgets->Use(&item), EItemActivationResult::Activated);
    EXPECT_EQ(item.Amount(), 1);
    EXPECT_EQ(decoy->Amount(), 1);
}

TEST_F(Gadgets, AMedkitHealsFortyOfAHundredAtOnceAndABandageOverSixSeconds)
{
    SpawnPlayer();
    IActivableItem* medkit = Item("Consumable.Medkit");
    ASSERT_NE(medkit, nullptr);
    // A use that would heal nothing is refused before a unit is spent, so both medkits are still
    // there.
    EXPECT_EQ(medkit->Activate(), EItemActivationResult::Failed) << "at full health";
    EXPECT_EQ(medkit->Amount(), 2);
    Hurt(60);
    ASSERT_FLOAT_EQ(Player->Health(), 40);
    // Health goes from 100 - 60 = 40 to 40 + 40 = 80, and one of the two medkits is used.
    EXPECT_EQ(medkit->Activate(), EItemActivationResult::Activated);
    EXPECT_FLOAT_EQ(Player->Health(), 80);
    EXPECT_EQ(medkit->Amount(), 1);
    EXPECT_EQ(Profile->Equipment().Consumables().Slots[0].Amount, 1) << "the profile's unit";
    // One entry, although Activate was called twice: the refused use at full health is not
    // counted.
    EXPECT_EQ(Director->MissionStatistics().ConsumablesUsed, std::vector<std::string>{"Consumable.Medkit"});

    // Brings health from 80 down to 30, the base for the bandage. Its 20 points come in six shares
    // of about 3.33, so the first use shows 33.33 and the end 50.
    Hurt(50);
    IActivableItem* bandage = Item("Consumable.Bandage");
    ASSERT_NE(bandage, nullptr);
    EXPECT_EQ(bandage->Activate(), EItemActivationResult::Activated);
    EXPECT_NEAR(Player->Health(), 30 + 20.0f / 6, 0.01f) << "only the first share at once";
    // A little more than six seconds, so that the last share is surely in when health is read.
    Seconds(6.2f);
    EXPECT_NEAR(Player->Health(), 50, 0.01f) << "20 % of 100 in all";
}

TEST_F(Gadgets, BoostersAreReplacedOrLengthenedByTheirFlag)
{
    SpawnPlayer();
    Game::RPG::AttributeManager* attributes = Player->Attributes();
    ComponentConsumables* consumables = Player->Consumables();

    // Coffee is replaceable: a second cup ends the first one's entry and starts its own.
    IActivableItem* coffee = Item("Consumable.Coffee");
    ASSERT_NE(coffee, nullptr);
    coffee->Activate();
    const float boosted = Speed();
    // Ends the cooldown by hand; otherwise the second cup would be refused and the test would see
    // just the first entry.
    coffee->SetReuseTime(0);
    // Lets the first entry age. If it were kept, it would be down to about 25 seconds, so the 30
    // read below can only come from a fresh one.
    Seconds(5);
    coffee->Activate();
    ASSERT_EQ(attributes->Expirables().size(), 1u);
    EXPECT_NEAR(attributes->Expirables()[0]->Expiration, 30, 0.05f) << "a fresh entry";
    EXPECT_FLOAT_EQ(Speed(), boosted) << "not stacked";

    // Chocolate is not: the second bar lengthens the running entries of the same attribute and value.
    IActivableItem* chocolate = Item("Consumable.Chocolate");
    ASSERT_NE(chocolate, nullptr);
    chocolate->Activate();
    Seconds(10);
    chocolate->SetReuseTime(0);
    chocolate->Activate();
    // Stacking the second bar would give five entries, and replacing the coffee as well would give
    // two.
    EXPECT_EQ(attributes->Expirables().size(), 3u) << "coffee and the two chocolate entries";

    // A replaceable booster of two attributes: every running entry is looked at once, none read past the end.
    Game::Settings::BoosterSettings twin;
    twin.m_FullID = "Consumable.Twin";
    twin.m_IsReplacable = true;
    twin.m_Attributes = {{"Attribute.Stamina", 5, 40}, {"Attribute.StaminaRegenSpeed", 5, 40}};
    Player->Equipment()->AddExtraItem(typeid(ConsumableEquipment), &twin);
    IActivableItem* first = consumables->GetItem("Consumable.Twin");
    ASSERT_NE(first, nullptr);
    first->SetAmount(2);
    EXPECT_EQ(first->Activate(), EItemActivationResult::Activated);
    // The three entries from coffee and chocolate plus one for each of the twin's two attributes.
    // After the second use a count of 7 would mean stacking, and less than 5 that foreign entries
    // were removed.
    ASSERT_EQ(attributes->Expirables().size(), 5u);
    first->SetReuseTime(0);
    EXPECT_EQ(first->Activate(), EItemActivationResult::Activated);
    EXPECT_EQ(attributes->Expirables().size(), 5u) << "both of its entries replaced, the others kept";
}

TEST_F(Gadgets, ATenSecondCooldownAtQuarterSecondFramesLeavesAfterForty)
{
    SpawnPlayer();
    // Leaves 30 health. The first medkit brings it to 70, still below full, so the last use of
    // this test cannot be refused for want of damage.
    Hurt(70);
    IActivableItem* medkit = Item("Consumable.Medkit");
    ComponentConsumables* consumables = Player->Consumables();
    ASSERT_EQ(medkit->Activate(), EItemActivationResult::Activated);
    ASSERT_EQ(consumables->InCooldown().size(), 1u);
    for (int frame = 1; frame <= 40; ++frame)
    {
        EXPECT_EQ(medkit->Activate(), EItemActivationResult::Failed) << frame;
        // Calls Update directly instead of running frames, so the time step is known. 0.25 is
        // exact in binary: after 39 steps 0.25 is left, and the 40th reaches 0 without a rounding
        // rest.
        consumables->Update(0.25f);
        EXPECT_EQ(consumables->InCooldown().empty(), frame == 40) << frame;
    }
    EXPECT_EQ(medkit->ReuseTime(), 0);
    EXPECT_EQ(medkit->Activate(), EItemActivationResult::Activated);
}

TEST_F(Gadgets, AGrenadeLeavesTheCameraForwardAtTwentyMetresASecond)
{
    SpawnPlayer();
    const auto* smoke = Record<Game::Settings::GadgetSettings>("Gadget.SmokeBomb");
    Player->Equipment()->AddExtraItem(typeid(GadgetEquipment), smoke);
    IActivableItem* item = Item("Gadget.SmokeBomb");
    ASSERT_NE(item, nullptr);
    TestSupport::OrderLog bus({"player.gadget.activated"});
    EXPECT_EQ(item->Activate(), EItemActivationResult::Activated);
    ASSERT_EQ(Player->Gadgets()->Used().size(), 1u);
    auto* grenade = dynamic_cast<GrenadeGadget*>(Player->Gadgets()->Used()[0].Get());
    ASSERT_NE(grenade, nullptr);
    // Position and velocity are read right after Activate with no frame in between, so gravity has
    // not yet bent the throw. The dot product of 0.999 allows about 2.5 degrees off the camera's
    // forward.
    EXPECT_LT(Engine::Vector3::Distance(grenade->Position(), Camera->Position()), 1e-3f);
    const Engine::Vector3 velocity = grenade->GetComponent<Engine::Rigidbody>()->Velocity();
    EXPECT_NEAR(velocity.Magnitude(), 20, 0.01f);
    EXPECT_GT(Engine::Vector3::Dot(velocity.Normalized(), Camera->Forward()), 0.999f);
    EXPECT_EQ(FlatPlays("Audio/Gadgets/Throw"), 1);
    EXPECT_EQ(Director->MissionStatistics().GadgetsUsed, std::vector<std::string>{"Gadget.SmokeBomb"});
}

TEST_F(Gadgets, APickupAddsAUnitToAnEquippedGadgetOrANewItem)
{
    SpawnPlayer();
    Equipment* loadout = Player->Equipment();
    const size_t items = loadout->Gadgets().size();
    const size_t pooled = Player->Gadgets()->Cache().size();
    TestSupport::OrderLog bus({"player.equip.changed"});
    auto* pickup = Scene->CreateObject("Pickup")->AddComponent<PickupGadget>();
    pickup->SetGadgetID("Gadget.Decoy");
    // The payload is the pickup itself, and the id is read from it. The results are checked on the
    // next lines without running a frame, so the message has to be handled within Send.
    Messages::Send(MessageID::Player::GadgetCollected, nullptr, pickup);
    EXPECT_EQ(loadout->Gadgets().size(), items);
    // The profile's two decoys plus the one picked up. The loadout keeps its size, because the id
    // is already equipped.
    EXPECT_EQ(Item("Gadget.Decoy")->Amount(), 3);
    pickup->SetGadgetID("Gadget.SmokeBomb");
    Messages::Send(MessageID::Player::GadgetCollected, nullptr, pickup);
    EXPECT_EQ(loadout->Gadgets().size(), items + 1);
    EXPECT_GE(bus.Count("player.equip.changed"), 1);
    EXPECT_EQ(Player->Gadgets()->Cache().size(), pooled + 2) << "an object per pickup";

    // An empty id and an id without a record are both ignored; the loadout stays at the size the
    // smoke bomb gave it.
    pickup->SetGadgetID("");
    Messages::Send(MessageID::Player::GadgetCollected, nullptr, pickup);
    pickup->SetGadgetID("Gadget.NoSuchGadget");
    Messages::Send(MessageID::Player::GadgetCollected, nullptr, pickup);
    EXPECT_EQ(loadout->Gadgets().size(), items + 1);
}

TEST_F(Gadgets, TheTutorialMakesNoGadgetObjectsAtTheStart)
{
    Game::Settings::MissionSettings tutorial;
    tutorial.m_ID = "Tutorial";
    tutorial.m_FullID = GameplayDirector::TUTORIAL_ID;
    // The mission has to be set, and the director initialized with it, before SpawnPlayer, because
    // whether gadget objects are made is settled when the player starts.
    Root.Record.SetSettings(&tutorial);
    Director->Initialize(&Root);
    SpawnPlayer();
    EXPECT_TRUE(Player->Gadgets()->Cache().empty());
    // A null record in the message must be ignored. The single cached object at the end can then
    // only come from the second message.
    Messages::Send(MessageID::Player::GadgetCollected, nullptr,
                   static_cast<const Game::Settings::ISettings*>(nullptr));
    // std::any gives back a value only as the exact type stored, so the cast to Engine::Object*
    // decides what a receiver can read. The const_cast is needed because Record returns a const
    // pointer.
    Messages::Send(MessageID::Player::GadgetCollected, nullptr,
                   std::any(static_cast<Engine::Object*>(const_cast<Game::Settings::GadgetSettings*>(
                       Record<Game::Settings::GadgetSettings>("Gadget.Decoy")))));
    EXPECT_EQ(Player->Gadgets()->Cache().size(), 1u) << "made on pickup";
}

// ---- decisions ----

TEST_F(Gadgets, AGadgetThatCannotBeMadeFailsTakesNothingAndIsNamed)
{
    SpawnPlayer();
    struct Case
    {
        const char* name;
        const char* templatePath;
    } cases[] = {
        {"no template", ""},
        {"a template file that is missing", "Templates/Gadgets/NoSuchGadget"},
        {"a grenade template for a placed record", "Templates/Gadgets/SmokeBomb"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A record for a placed gadget in all three cases. In the third the template does exist
        // but holds a gadget of another kind, which must fail just like a missing one.
        Game::Settings::PlaceableGadgetSettings settings;
        settings.m_FullID = "Gadget.Broken";
        settings.m_TemplatePath.SetPath(c.templatePath);
        GadgetEquipment item(Player, &settings);
        // Captured anew for each case, so the id has to be logged by the creation in this pass and
        // not by an earlier one.
        TestSupport::LogCapture log;
        EXPECT_EQ(Player->Gadgets()->CreateGadget(&settings), nullptr);
        EXPECT_TRUE(log.Contains("Gadget.Broken"));
        EXPECT_EQ(Player->Gadgets()->Use(&item), EItemActivationResult::Failed);
        EXPECT_EQ(item.Amount(), 1);
        EXPECT_EQ(item.ReuseTime(), 0);
    }
}

TEST_F(Gadgets, AGadgetThatDespawnsDuringTheWalkCostsTheNextNoUpdateAndIsPooledOnce)
{
    SpawnPlayer();
    Game::Settings::SimpleGadgetSettings settings;
    settings.m_FullID = "Gadget.Short";
    // Shorter than the 0.1 step used below, so the timer ends within a single update.
    settings.m_Duration = 0.01f;
    std::vector<std::string> log;
    ComponentGadgets* pool = Player->Gadgets();
    std::vector<RecordingGadget*> made;
    for (int i = 0; i < 2; ++i)
    {
        auto* g = Scene->CreateObject("Gadget")->AddComponent<RecordingGadget>();
        g->Log = &log;
        const Engine::Ref<ComponentGadgets> ref(pool);
        // When the timer ends, this runs from inside the pool's Update and takes the gadget out of
        // the used list while that list is being walked.
        g->Initialize(Player, &settings, [ref](GadgetBase* back) { ref->ReturnToCache(back); });
        made.push_back(g);
    }
    // Both out, the first with a timer that ends in the next update.
    for (RecordingGadget* g : made)
        pool->ReturnToCache(g);
    // The returned gadgets now wait in the cache under their id, so asking for it twice takes both
    // out again. The record has no template from which others could be made.
    ASSERT_NE(pool->GetOrCreateGadget("Gadget.Short"), nullptr);
    ASSERT_NE(pool->GetOrCreateGadget("Gadget.Short"), nullptr);
    ASSERT_EQ(pool->Used().size(), 2u);
    pool->Used()[0]->Spawn({}, Engine::Quaternion::Identity());
    pool->Used()[1]->Spawn({}, Engine::Quaternion::Identity());
    pool->Used()[0]->StartDespawnTimer();
    // Drops the lines from setting up, so that the count below covers this one Update.
    log.clear();
    // The first gadget is updated, despawns and leaves the used list. If the walk then stepped
    // over the element that moved into its place, the log would hold one update instead of two.
    pool->Update(0.1f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 2) << "the second still updated";
    EXPECT_EQ(pool->Used().size(), 1u);
    GadgetBase* back = pool->Cache().back().Get();
    const size_t pooled = pool->Cache().size();
    pool->ReturnToCache(back);
    EXPECT_EQ(pool->Cache().size(), pooled) << "a second return is ignored";
}

// The decoys are two from the profile and one picked up, which lasts for this mission only. The
// first use takes the total from 3 to 2 and leaves the profile at 2; the second brings the profile
// to 1.
TEST_F(Gadgets, AUseSpendsTheMissionOnlyUnitsBeforeTheProfiles)
{
    SpawnPlayer();
    auto* pickup = Scene->CreateObject("Pickup")->AddComponent<PickupGadget>();
    pickup->SetGadgetID("Gadget.Decoy");
    Messages::Send(MessageID::Player::GadgetCollected, nullptr, pickup);
    IActivableItem* decoy = Item("Gadget.Decoy");
    ASSERT_EQ(decoy->Amount(), 3);
    EXPECT_EQ(decoy->Activate(), EItemActivationResult::Activated);
    EXPECT_EQ(decoy->Amount(), 2);
    EXPECT_EQ(Profile->Equipment().Gadgets().Slots[0].Amount, 2) << "the picked-up unit went first";
    // Clears the cooldown of the first use, which would otherwise refuse the second.
    decoy->SetReuseTime(0);
    EXPECT_EQ(decoy->Activate(), EItemActivationResult::Activated);
    EXPECT_EQ(Profile->Equipment().Gadgets().Slots[0].Amount, 1);
}

TEST_F(Gadgets, AGadgetOutlivingItsPoolAndOwnerDespawnsSafely)
{
    SpawnPlayer();
    IActivableItem* decoy = Item("Gadget.Decoy");
    ASSERT_EQ(decoy->Activate(), EItemActivationResult::Activated);
    // Taken while the pool can still be asked. Once the player is destroyed, this reference is the
    // test's way to the gadget.
    const Engine::Ref<GadgetBase> out(Player->Gadgets()->Used()[0].Get());
    Engine::Destroy(Player->GetSceneObject());
    Frames(1);
    ASSERT_NE(out.Get(), nullptr) << "the gadget is in the world, not under the player";
    TestSupport::OrderLog bus({"player.gadget.deactivated"});
    // Owner and pool are gone by now, so despawning must cope without either and still send its
    // message exactly once.
    out->Despawn();
    EXPECT_EQ(bus.Count("player.gadget.deactivated"), 1);
}
