/*
 * Drives a spawned player through pickups, damage, healing, hiding, capture, death and respawn,
 * then checks both the resulting state and the messages sent on the way. Two small hiding places
 * count the calls the player makes on them, while the fixture builds item settings and pickups for
 * the loot tests. OrderLog keeps the listed messages in order of arrival, so a test creates it
 * after the setup or clears it before the step under test. Timed effects are carried forward with
 * Seconds before their end state is read.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::Gameplay;
using Game::Settings::AmmoSettings;
using Game::Settings::InventoryItemSettings;
using Game::Settings::ItemSettings;
using Game::Settings::LootItem;

namespace
{

/// A hiding spot that is not an enterable object (a dark corner).
class HidingSpot : public Engine::Component, public IHidingPlace
{
public:
    bool IsInvisibleAfterEnter() const override { return false; }
    bool CanMove() const override { return false; }
    // Stays true even while occupied, so nothing here refuses a second use; the Uses counter would
    // show it.
    bool CanUse() const override { return true; }
    Game::Gameplay::Player* Player() const override { return m_Player; }
    void Use(Game::Gameplay::Player* p) override
    {
        m_Player = p;
        ++Uses;
    }
    void Leave(Game::Gameplay::Player*) override
    {
        // Clears the occupant whoever is passed in, and counts the call even when nobody was
        // hiding, so a superfluous leave shows up in Leaves.
        m_Player = nullptr;
        ++Leaves;
    }
    void Invalidate() override { ++Invalidations; }
    int Uses = 0, Leaves = 0, Invalidations = 0;

private:
    Game::Gameplay::Player* m_Player = nullptr;
};

/// A hiding place the player is inside of (a wardrobe).
class Wardrobe : public HidingSpot, public IEnterableObject
{
public:
    // Derived from the occupant kept by HidingSpot, so the enterable side and the hiding side
    // cannot disagree about who is inside.
    bool IsPlayerInside() const override { return Player() != nullptr; }
    bool CanMove() const override { return false; }
    bool CanInteract() const override { return false; }
    Engine::Transform* Transform() const override { return &GetSceneObject()->GetTransform(); }
    Engine::Transform* CameraHolder() const override { return Transform(); }
    Game::Utils::FloatRange VerticalLookMax() const override { return {-30, 30}; }
    // Goes through Leave, so both ways out clear the occupant and raise the same counter. A player
    // that called Exit and Leave for one departure would give Leaves == 2.
    void Exit(Game::Gameplay::Player* p) override { Leave(p); }
    bool CanInteractWith(IInteractiveObject*) const override { return false; }
};

class PlayerAgent : public TestSupport::PlayerTest
{
protected:
    // Builds settings whose full ID is category and id joined by a dot: "Item" and "Vase" give
    // "Item.Vase", the form that LootItem::ItemID and the required item lists use. The fixture
    // owns the object; the returned pointer must not be deleted.
    template <class S> S* Item(const std::string& category, const std::string& id)
    {
        m_Items.push_back(std::make_unique<S>());
        // The vector holds base pointers, so the concrete type has to be restored for the caller.
        // Later growth moves the unique_ptrs and not the objects, which keeps earlier results
        // valid.
        S* s = static_cast<S*>(m_Items.back().get());
        s->m_ID = id;
        s->m_FullID = category + "." + id;
        return s;
    }
    // Puts the pickup on a scene object of its own, with settings and requirements in place before
    // the player sees it. P selects the component type, which lets a test swap in PickupGadget.
    template <class P = Pickup>
    P* MakePickup(const ItemSettings* settings, std::vector<std::string> required = {})
    {
        P* p = Scene->CreateObject("Pickup")->AddComponent<P>();
        p->SetSettings(settings);
        p->SetRequiredItems(std::move(required));
        return p;
    }
    // Keeps the settings alive for the whole test, since pickups are handed raw pointers to them.
    std::vector<std::unique_ptr<ItemSettings>> m_Items;
};

} // namespace

// Runs one player through a table of pickups. A refused pickup must stay untaken and send nothing,
// while a taken one sends the general message once plus the message of its kind, if it has one.
TEST_F(PlayerAgent, TakeItemFollowsTheItemsKind)
{
    struct Case
    {
        const char* name;
        enum Kind
        {
            Inventory,
            Ammo,
            Loot,
            Unlisted
        } kind;
        // In the rows these five flags come between the kind and the expected result. The row
        // "blocked, forced" reads false, false, true, true, false: no key involved, forced, with a
        // blocker that is not finished.
        bool requiresKey, holdsKey, force, blocked, blockerFinished;
        bool taken;
        const char* message; // the kind's own message, or none
    } cases[] = {
        {"inventory item", Case::Inventory, false, false, false, false, false, true,
         "player.inventory.item.taken"},
        {"ammunition", Case::Ammo, false, false, false, false, false, true, "player.ammo.collected"},
        {"loot", Case::Loot, false, false, false, false, false, true, "loot.collected"},
        {"loot with no entry", Case::Unlisted, false, false, false, false, false, true, nullptr},
        {"required key missing", Case::Loot, true, false, false, false, false, false, nullptr},
        {"required key held", Case::Loot, true, true, false, false, false, true, "loot.collected"},
        {"required key missing, forced", Case::Loot, true, false, true, false, false, true, "loot.collected"},
        {"blocked by an unfinished object", Case::Loot, false, false, false, true, false, false, nullptr},
        {"blocker finished", Case::Loot, false, false, false, true, true, true, "loot.collected"},
        {"blocked, forced", Case::Loot, false, false, true, true, false, true, "loot.collected"},
    };
    SpawnPlayer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        TestSupport::OrderLog bus({"pickup.collected", "player.inventory.item.taken", "player.ammo.collected",
                                   "loot.collected", "player.gadget.collected"});
        ItemSettings* settings = nullptr;
        switch (c.kind)
        {
        case Case::Inventory:
            settings = Item<InventoryItemSettings>("InventoryItem", "Coin");
            break;
        case Case::Ammo:
            settings = Item<AmmoSettings>("Ammunition", "Darts");
            break;
        case Case::Loot:
            settings = Item<ItemSettings>("Item", "Vase");
            break;
        case Case::Unlisted:
            settings = Item<ItemSettings>("Item", "Nowhere");
            break;
        }
        LootItem vase;
        vase.ItemID = "Item.Vase";
        vase.RealPrice = 40;
        // The list holds the vase alone, so "Item.Nowhere" has no entry. That pickup is still
        // taken, but it adds no value and leaves a log line instead of a loot message.
        SetLoot({vase});
        if (c.holdsKey)
            Player->Inventory()->AddGameplayItem(Item<InventoryItemSettings>("InventoryItem", "Key"));
        InteractiveObject* blocker = nullptr;
        if (c.blocked)
        {
            blocker = Scene->CreateObject("Blocker")->AddComponent<InteractiveObject>();
            blocker->SetBlockingItem(settings->ID());
            blocker->SetIsFinished(c.blockerFinished);
            Director->AddInteractiveObject(blocker);
        }
        // The player is shared by all rows and its loot value adds up, so each row compares the
        // difference: 40 for a credited vase, otherwise 0.
        const int lootBefore = Player->Inventory()->LootValue();
        // Drops whatever the setup sent, such as messages from adding the key, so that the counts
        // below belong to TakeItem alone.
        bus.Lines.clear();

        Pickup* pickup =
            MakePickup(settings, c.requiresKey ? std::vector<std::string>{"", "InventoryItem.Key"}
                                               : std::vector<std::string>{});
        EXPECT_EQ(Player->TakeItem(pickup, c.force), c.taken);
        EXPECT_EQ(pickup->IsTaken(), c.taken);
        EXPECT_EQ(bus.Count("pickup.collected"), c.taken ? 1 : 0);
        // Checks the other kinds as well as the expected one: the ammunition row wants one
        // "player.ammo.collected" and zero of the other two. A null message wants zero of all
        // three, and is tested before the string is built.
        for (const char* id : {"player.inventory.item.taken", "player.ammo.collected", "loot.collected"})
            EXPECT_EQ(bus.Count(id), c.message && std::string(c.message) == id ? 1 : 0) << id;
        EXPECT_EQ(Player->Inventory()->LootValue() - lootBefore,
                  c.message && std::string(c.message) == "loot.collected" ? 40 : 0);
        EXPECT_EQ(log.Contains("Collected Item Is Null Item.Nowhere"), c.kind == Case::Unlisted);
        // Several rows in a row use the vase. An unfinished blocker left standing would also hold
        // back the next row, which expects the same item to be taken.
        if (blocker) Engine::Destroy(blocker->GetSceneObject());
        Frames(1);
    }
}

TEST_F(PlayerAgent, EachLootCopyTicksItsOwnChecklistEntry)
{
    SpawnPlayer();
    ItemSettings* vase = Item<ItemSettings>("Item", "Vase");
    LootItem a, b;
    // Two entries share one ID but differ in price, so the total tells which of them was credited.
    a.ItemID = b.ItemID = "Item.Vase";
    a.RealPrice = 10;
    b.RealPrice = 30;
    SetLoot({a, b});
    // The checklist is copied at initialisation; build a new player that sees this list.
    Engine::Destroy(Player->GetSceneObject());
    Frames(1);
    SpawnPlayer();
    // Both copies must be on the checklist, not merged by ID; the countdown 2, 1, 0 below depends
    // on it.
    ASSERT_EQ(Player->RequiredItems().size(), 2u);
    EXPECT_TRUE(Player->TakeItem(MakePickup(vase), false));
    EXPECT_EQ(Player->RequiredItems().size(), 1u);
    EXPECT_TRUE(Player->TakeItem(MakePickup(vase), false));
    EXPECT_TRUE(Player->RequiredItems().empty());
    // 10 + 30 = 40, where crediting the first entry twice would give 20. With the checklist empty,
    // a third vase adds the first price again: 40 + 10 = 50.
    EXPECT_EQ(Player->Inventory()->LootValue(), 40) << "both entries, not the first twice";
    EXPECT_TRUE(Player->TakeItem(MakePickup(vase), false)) << "a third copy credits the list's first";
    EXPECT_EQ(Player->Inventory()->LootValue(), 50);
}

TEST_F(PlayerAgent, AmmunitionIsLoadedAndAGadgetAnnounced)
{
    SpawnPlayer();
    TestSupport::OrderLog bus({"player.gadget.collected", "player.ammo.collected", "pickup.collected"});
    // The settings are the same plain type used for loot; the component type, PickupGadget, is
    // what differs. The general message has to come before the gadget one.
    EXPECT_TRUE(Player->TakeItem(MakePickup<PickupGadget>(Item<ItemSettings>("Item", "Decoy")), false));
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"pickup.collected", "player.gadget.collected"}));
    // Force lifts requirements and blockers, but cannot make a null pickup succeed.
    EXPECT_FALSE(Player->TakeItem(nullptr, true));
}

TEST_F(PlayerAgent, MessageOrders)
{
    // Every block listens for the whole set, so comparing Lines also proves that the unlisted
    // messages stayed away, besides checking the order.
    const std::vector<std::string> ids = {
        "player.damage.received",    "player.died",   "agent.dead", "player.heal",
        "player.pulled.from.object", "player.catched"};
    {
        SCOPED_TRACE("lethal hit");
        SpawnPlayer();
        TestSupport::OrderLog bus(ids);
        // The record is borrowed from a cache and has to go back after the hit; it must not be
        // touched once returned.
        DamageData* record = DamageData::GetCachedDamageData();
        record->Damage = 500;
        Player->TakeDamage(*record);
        DamageData::ReturnToCache(record);
        EXPECT_EQ(bus.Lines,
                  (std::vector<std::string>{"player.damage.received", "player.died", "agent.dead"}));
        EXPECT_TRUE(Player->IsParalyzed);
        EXPECT_FALSE(Player->CanInteract());
        EXPECT_TRUE(Player->IsCameraAnimating());
        // Player and camera are removed together and a frame runs before the next block spawns its
        // own pair.
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Frames(1);
    }
    {
        SCOPED_TRACE("caught while hidden");
        SpawnPlayer();
        Wardrobe* wardrobe = Scene->CreateObject("Wardrobe")->AddComponent<Wardrobe>();
        Player->UseHidingPlace(wardrobe);
        ASSERT_EQ(Player->InObject(), wardrobe);
        TestSupport::StubEnemy* guard = MakeEnemy({0, 0, 3});
        TestSupport::OrderLog bus(ids);
        Player->Catch(guard);
        // Being caught brings health to 0 without "player.died" or "agent.dead", so listeners for
        // death are not told. The player is pulled out of the wardrobe before the capture is
        // announced.
        EXPECT_EQ(bus.Lines, (std::vector<std::string>{"player.pulled.from.object", "player.catched"}));
        EXPECT_EQ(Player->Health(), 0);
        EXPECT_EQ(Player->InObject(), nullptr);
        EXPECT_FALSE(Player->IsHidden());
        // Exactly one departure: Exit and Leave share this counter, so calling both would show 2.
        EXPECT_EQ(wardrobe->Leaves, 1);
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Frames(1);
    }
    {
        SCOPED_TRACE("3 s heal");
        SpawnPlayer();
        TestSupport::OrderLog bus(ids);
        Player->Heal(30, 3);
        // Half a second longer than the heal, so a fourth message would have time to appear and
        // fail the count.
        Seconds(3.5f);
        EXPECT_EQ(bus.Count("player.heal"), 3);
    }
}

TEST_F(PlayerAgent, HidingWidensTheCapsuleInABoxAndCountsOtherPlaces)
{
    SpawnPlayer();
    Engine::CharacterController* cc = Player->CharacterController();
    HidingBox* box = Scene->CreateObject("Box")->AddComponent<HidingBox>();
    HidingSpot* corner = Scene->CreateObject("Corner")->AddComponent<HidingSpot>();
    // A reference to the live statistic, so the later checks read the current value without
    // fetching it again.
    int& used = Director->MissionStatistics().HidingPlacesUsed;

    Player->UseHidingPlace(box);
    // The box doubles the capsule radius from 0.25 to 0.5 and is left out of the statistic, unlike
    // the corner further down.
    EXPECT_FLOAT_EQ(cc->Radius(), 0.5f);
    EXPECT_EQ(used, 0);
    EXPECT_TRUE(Player->IsHidden());
    EXPECT_EQ(Player->InObject(), box);
    EXPECT_NEAR((Player->TargetPosition() - Player->Position()).y, 0.8f, 1e-5f);

    // Using another place leaves the box first; leaving names any place and leaves the current one.
    Player->UseHidingPlace(corner);
    EXPECT_FLOAT_EQ(cc->Radius(), 0.25f);
    EXPECT_EQ(box->Player(), nullptr);
    // The corner is no enterable object, so the player is hidden there without being in an object.
    EXPECT_EQ(Player->InObject(), nullptr);
    EXPECT_EQ(used, 1);
    Player->LeaveHidingPlace(box);
    EXPECT_EQ(corner->Leaves, 1);
    EXPECT_FALSE(Player->IsHidden());
    // Nobody is hiding any more, so this must not reach the corner a second time; Leaves stays at
    // 1.
    Player->LeaveHidingPlace(nullptr);
    EXPECT_EQ(corner->Leaves, 1);

    Player->UseHidingPlace(corner);
    EXPECT_EQ(used, 2) << "once per use";
    // False tells the place and ends the hidden state but keeps the player there; true, below,
    // also makes the player leave. Being hidden and having a current place are therefore separate
    // facts.
    Player->InvalidateHidingPlace(false);
    EXPECT_EQ(corner->Invalidations, 1);
    EXPECT_FALSE(Player->IsHidden()) << "seen, but still in the place";
    EXPECT_EQ(Player->CurrentHidingPlace(), corner);
    Player->InvalidateHidingPlace(true);
    EXPECT_EQ(Player->CurrentHidingPlace(), nullptr);
    EXPECT_EQ(corner->Leaves, 2);
}

TEST_F(PlayerAgent, ACaughtPlayerTurnsToTheAttackerAtTwoHundredDegreesASecond)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    TestSupport::StubEnemy* guard = MakeEnemy({0, 0, -4}); // straight behind
    Player->Catch(guard);
    EXPECT_TRUE(Player->IsLookingAt());
    // At 200 degrees a second, half a second covers 100 of the 180 degrees. The turn may stop
    // within 10 degrees of the target, so it needs 170 / 200 = 0.85 s and is over after the second
    // half.
    Seconds(0.5f);
    EXPECT_TRUE(Player->IsLookingAt()) << "180 degrees take 0.85 s";
    Seconds(0.5f);
    EXPECT_FALSE(Player->IsLookingAt());
    EXPECT_LE(Engine::Vector3::Angle(Player->Forward(), {0, 0, -1}), 10.0f);
    // The end of the turn does not give control back.
    EXPECT_TRUE(Player->IsParalyzed);
}

TEST_F(PlayerAgent, TheDeathCameraFallsOnceAndStandsBackUp)
{
    SpawnPlayer();
    Player->SetDeathCamera(false, true);
    // Both flags hold from the call itself, before the fall has played out.
    EXPECT_TRUE(Player->IsHidden());
    EXPECT_TRUE(Player->IsInvincible());
    Seconds(1.5f);
    EXPECT_FALSE(Player->IsCameraAnimating());
    Engine::Transform& camera = Camera->GetSceneObject()->GetTransform();
    EXPECT_NEAR(camera.Position().y, Player->Position().y + 0.2f, 0.011f);
    Player->ReturnDeathCamera();
    // Were this accepted, the camera would fall again and the player would still be hidden and
    // invincible at the checks below.
    Player->SetDeathCamera(false, false); // ignored while standing up
    Seconds(1.5f);
    EXPECT_FALSE(Player->IsCameraAnimating());
    EXPECT_FALSE(Player->IsHidden());
    EXPECT_FALSE(Player->IsInvincible());
    EXPECT_TRUE(Player->CanInteract());
    // Compares squared length, so 1e-6 allows the camera to be one millimetre off its standing
    // place.
    EXPECT_NEAR((camera.LocalPosition()).SqrMagnitude(), 0, 1e-6f);
}

TEST_F(PlayerAgent, RespawnEndsHidingAndCleansTheBox)
{
    SpawnPlayer();
    HidingBox* box = Scene->CreateObject("Box")->AddComponent<HidingBox>();
    Player->UseHidingPlace(box);
    // Listed in the opposite order to the one expected, which makes plain that Lines follows
    // arrival and not this list.
    TestSupport::OrderLog bus({"hidingPlace.area.leave", "hidingPlace.player.leave"});
    Player->Respawn(nullptr);
    EXPECT_EQ(Player->InObject(), nullptr);
    EXPECT_FALSE(Player->IsHidden());
    EXPECT_EQ(box->Player(), nullptr);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hidingPlace.player.leave", "hidingPlace.area.leave"}));
    // The wider capsule belongs to the box, so respawning has to restore the normal radius too.
    EXPECT_FLOAT_EQ(Player->CharacterController()->Radius(), 0.25f);
}
