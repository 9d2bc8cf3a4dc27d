// Item and chest spawners and the object pool, through the spawn manager as the director sets a
// mission up.
#include <gtest/gtest.h>

#include "game/Cache/ICacheableObject.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Spawn/ObjectManager.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;

namespace
{

class ItemSpawners : public TestSupport::MissionSetup
{
};

// Describes one spawn point of a case; its place in the list is the index that Expected refers to.
struct PointSpec
{
    bool Preferred;
    std::vector<std::string> Allowed;
};

struct SelectionCase
{
    const char* Name;
    std::vector<PointSpec> Points;
    std::vector<std::string> Items;
    /// Per item, the index of the point it lands at; -1 for none.
    std::vector<int> Expected;
};

TEST_F(ItemSpawners, ChooseAPreferredPointFirstAndGiveEachPointOneRandomItem)
{
    const std::string watch = "Item.GoldWatch", jewels = "Item.Jewels";
    // The choice among equal points is random, so the cases are built to leave one possible point
    // at every step. In the first case the watch goes to point 1 because it is preferred, the next
    // to point 0, and the third finds no free point and gives -1.
    const SelectionCase cases[] = {
        {"preferred first, then the other",
         {{false, {watch}}, {true, {watch}}},
         {watch, watch, watch},
         {1, 0, -1}},
        {"a point without the item is never chosen",
         {{false, {jewels}}, {false, {watch}}},
         {watch, watch},
         {1, -1}},
        {"a preferred point without the item does not count",
         {{true, {jewels}}, {false, {watch}}},
         {watch, jewels},
         {1, 0}},
        {"no point allows it", {{false, {jewels}}}, {watch}, {-1}},
    };
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new spawner per case, because taking a point removes it from the spawner's list.
        ItemSpawnManager<ItemSpawnPoint> spawner(Director, Scene->CreateObject("Loot"));
        std::vector<ItemSpawnPoint*> points;
        for (size_t i = 0; i < c.Points.size(); ++i)
        {
            auto* p = Point<ItemSpawnPoint>("P" + std::to_string(i), {static_cast<float>(i) * 10, 0, 0});
            p->SetIsPreferred(c.Points[i].Preferred);
            p->SetAllowedItems(c.Points[i].Allowed);
            points.push_back(p);
        }
        spawner.LoadSpawnPoints(points);
        for (size_t i = 0; i < c.Items.size(); ++i)
        {
            // The order of the items matters: each successful call uses up a point, so a later
            // item sees fewer of them.
            Pickup* pickup = spawner.SpawnItem(Item(c.Items[i]));
            if (c.Expected[i] < 0)
            {
                EXPECT_EQ(pickup, nullptr) << "item " << i;
                continue;
            }
            ASSERT_NE(pickup, nullptr) << "item " << i;
            EXPECT_EQ(pickup->SpawnPoint(), points[static_cast<size_t>(c.Expected[i])]) << "item " << i;
            EXPECT_EQ(pickup->Position(), points[static_cast<size_t>(c.Expected[i])]->Position());
            EXPECT_TRUE(pickup->GetSceneObject()->ActiveSelf());
            EXPECT_EQ(pickup->Settings(), Item(c.Items[i]));
        }
        // Destroyed at once so that the points of this case are gone from the scene before the
        // next one creates its own.
        for (ItemSpawnPoint* p : points)
            Engine::DestroyImmediate(p->GetSceneObject());
    }
}

TEST_F(ItemSpawners, AForcedPointStacksEveryAllowedItemAndMayStillTakeARandomOne)
{
    auto* forced = Point<InventoryItemSpawnPoint>("Forced", {3, 0, 4});
    forced->SetForceSpawn(true);
    forced->SetAllowedItems({"Item.GoldWatch", "Item.Jewels", "Item.Cash"});
    ItemSpawnManager<InventoryItemSpawnPoint> spawner(Director, Scene->CreateObject("InventoryItems"));
    spawner.LoadSpawnPoints(std::vector<SpawnPoint*>{forced});
    Item("Item.GoldWatch");
    Item("Item.Jewels");
    Item("Item.Cash");

    std::vector<Pickup*> pickups;
    // One forced point yields three pickups here, one for each allowed item, all at the same
    // position.
    spawner.SpawnForcedItems(pickups);
    ASSERT_EQ(pickups.size(), 3u);
    for (Pickup* p : pickups)
        EXPECT_EQ(p->Position(), Engine::Vector3(3, 0, 4));
    EXPECT_EQ(spawner.SpawnPoints().size(), 1u) << "a forced point stays in the list";
    EXPECT_NE(spawner.SpawnItem(Item("Item.Jewels")), nullptr) << "and can still receive a random item";
    // The random item uses the point up, which the forced spawn did not do, so the list is now
    // empty.
    EXPECT_TRUE(spawner.SpawnPoints().empty());
}

TEST_F(ItemSpawners, APickupTakesThePointsScaleOnlyWhenItIsNotOne)
{
    const struct
    {
        Engine::Vector3 PointScale;
        Engine::Vector3 Expected;
    } cases[] = {{{2, 2, 2}, {2, 2, 2}}, {{1, 1, 1}, {1, 1, 1}}, {{1, 3, 1}, {1, 3, 1}}};
    // The last row differs from one on a single axis, which is enough for the whole scale to be
    // carried over.
    for (const auto& c : cases)
    {
        auto* p = Point<ItemSpawnPoint>("Scaled");
        p->GetTransform().SetLocalScale(c.PointScale);
        p->SetAllowedItems({"Item.GoldWatch"});
        ItemSpawnManager<ItemSpawnPoint> spawner(Director, Scene->CreateObject("Loot"));
        spawner.LoadSpawnPoints(std::vector<SpawnPoint*>{p});
        Pickup* pickup = spawner.SpawnItem(Item("Item.GoldWatch"));
        ASSERT_NE(pickup, nullptr);
        EXPECT_EQ(pickup->GetTransform().LocalScale(), c.Expected);
    }
}

TEST_F(ItemSpawners, APickupTakesThePointsDelayAndParentAndTellsThePointWhenTaken)
{
    Engine::SceneObject* shelf = Scene->CreateObject("Shelf");
    auto* p = Point<ItemSpawnPoint>("OnShelf", {1, 2, 3});
    p->SetAllowedItems({"Item.GoldWatch"});
    p->SetPickupDelay(0.5f);
    p->SetParent(shelf);
    // Counts the calls of the callback. The lambda refers to this local, so the point must not
    // call it after the test body has ended.
    int collected = 0;
    p->SetCollected([&collected] { ++collected; });
    ItemSpawnManager<ItemSpawnPoint> spawner(Director, Scene->CreateObject("Loot"));
    spawner.LoadSpawnPoints(std::vector<SpawnPoint*>{p});
    Pickup* pickup = spawner.SpawnItem(Item("Item.GoldWatch"));
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->PickupDelay(), 0.5f);
    EXPECT_EQ(pickup->GetSceneObject()->Parent(), shelf);
    // Putting the pickup under the shelf changes its parent but must not move it: its world
    // position stays that of the point.
    EXPECT_EQ(pickup->Position(), Engine::Vector3(1, 2, 3)) << "the world placement is kept";
    EXPECT_TRUE(pickup->Take(nullptr));
    // The second call returns false and does not tell the point again, which is why the counter
    // below stays at 1.
    EXPECT_FALSE(pickup->Take(nullptr)) << "taken once";
    EXPECT_EQ(collected, 1);
}

TEST_F(ItemSpawners, AnItemWithoutATemplateSpawnsNothingButUsesUpItsPoint)
{
    auto* p = Point<ItemSpawnPoint>("P");
    p->SetAllowedItems({"Item.GoldWatch"});
    auto* watch =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>("Item.GoldWatch");
    ASSERT_NE(watch, nullptr);
    // Clears the path in the loaded record itself, so the item and its point are both valid and
    // the missing template alone stops the spawn.
    watch->TemplatePath = {};
    ItemSpawnManager<ItemSpawnPoint> spawner(Director, Scene->CreateObject("Loot"));
    spawner.LoadSpawnPoints(std::vector<SpawnPoint*>{p});
    EXPECT_EQ(spawner.SpawnItem(watch), nullptr);
    // The point is gone from the list even though no pickup came out of it, so a failed spawn
    // still lowers the number of places for later items.
    EXPECT_TRUE(spawner.SpawnPoints().empty());
}

TEST_F(ItemSpawners, ChestsGoToEveryPreferredPointThenToTheRestOfTheAmount)
{
    const struct
    {
        const char* Name;
        int Amount;
        int Points;
        int Preferred;
        int ExpectedChests;
        // Chests present after the same data is spawned a second time. For 3 of 5 with 2
        // preferred, the first call fills both preferred points and one other; the second asks for
        // 3 but finds 2 free, giving 5. For amount 1 with 2 preferred, the first call gives 2, and
        // the second adds one on a plain point, giving 3.
        int AfterSecondEntry;
    } cases[] = {
        {"3 of 5 with 2 preferred", 3, 5, 2, 3, 5},
        {"amount 1 with 2 preferred gives 2", 1, 5, 2, 2, 3},
        {"more asked than points", 9, 4, 0, 4, 4},
        {"amount 0", 0, 3, 1, 0, 0},
    };
    Chest("LootChest.Small");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Engine::SceneObject* group = DirectorObject->CreateChild("Group");
        std::vector<SpawnPoint*> points;
        for (int i = 0; i < c.Points; ++i)
        {
            auto* p = Point<ChestSpawnPoint>("C" + std::to_string(i), {static_cast<float>(i), 0, 0}, group);
            p->SetAllowedItems({"LootChest.Small"});
            // The first points of the list are the preferred ones: with 2 of 5, that is C0 and C1.
            p->SetIsPreferred(i < c.Preferred);
            points.push_back(p);
        }
        ChestSpawnManager spawner(Director, Scene->CreateObject("Chests"));
        spawner.LoadSpawnPoints(points);
        const std::vector<ChestSpawnData> data{{"LootChest.Small", c.Amount, 0, false}};
        spawner.Spawn(&data);
        const std::vector<LootChestInteractiveObject*> chests = spawner.SpawnedChest();
        ASSERT_EQ(static_cast<int>(chests.size()), c.ExpectedChests);
        int onPreferred = 0;
        for (LootChestInteractiveObject* chest : chests)
        {
            EXPECT_TRUE(chest->IsInitialized());
            ASSERT_NE(chest->SpawnPoint(), nullptr);
            EXPECT_EQ(chest->Position(), chest->SpawnPoint()->Position());
            onPreferred += chest->SpawnPoint()->IsPreferred() ? 1 : 0;
        }
        // The minimum covers amount 0, where the preferred point stays empty as well: min(1, 0) is
        // 0. With amount 1 and 2 preferred it is min(2, 2), so both are filled although one chest
        // was asked for.
        EXPECT_EQ(onPreferred, std::min(c.Preferred, c.ExpectedChests)) << "every preferred point has one";
        spawner.Spawn(&data);
        EXPECT_EQ(static_cast<int>(spawner.SpawnedChest().size()), c.AfterSecondEntry)
            << "a point takes one chest for the whole mission";
        // The points are children of this group, so removing it removes them all before the next
        // case.
        Engine::DestroyImmediate(group);
    }
}

/// A pooled object that counts as made for an identifier.
class PooledThing : public Engine::Component, public Game::ICacheableObject
{
public:
    const std::string& ID() const override { return m_ID; }
    void SetReturnToCache(Game::ReturnToCacheDelegate callback) override { m_Return = std::move(callback); }
    // Hands the object back through the callback that the pool installed, so it works only on an
    // object that came from a pool.
    void Return() { m_Return(this); }

    std::string m_ID;
    Game::ReturnToCacheDelegate m_Return;
};

class ThingPool : public ObjectManager<PooledThing, Game::Settings::ItemSettings>
{
public:
    using ObjectManager::ObjectManager;
    // Counts the objects built by CreateObject, which tells a reused object from a new one.
    int Made = 0;

protected:
    const char* HolderName() const override { return "Things"; }
    // The pool calls this when it needs another object. The new object is a child of the holder
    // and carries the identifier it was made for, which ID() then reports.
    Game::ICacheableObject* CreateObject(const std::string& id) override
    {
        ++Made;
        auto* thing = Holder()->CreateChild(id)->AddComponent<PooledThing>();
        thing->m_ID = id;
        return thing;
    }
};

TEST_F(ItemSpawners, RegisteringTopsThePoolUpToTheAskedAmount)
{
    const struct
    {
        int Have;
        int Ask;
        // Objects the second Register has to add, which is Ask minus Have but not below 0: 10 over
        // 4 makes 6, while 2 over 4 makes none and takes none away.
        int Made;
    } cases[] = {{4, 10, 6}, {4, 5, 1}, {4, 4, 0}, {0, 3, 3}, {4, 2, 0}};
    for (const auto& c : cases)
    {
        ThingPool pool(Director);
        pool.Register("Item.GoldWatch", c.Have);
        // Forgets the objects made by the first call, so that the check sees the second one alone.
        pool.Made = 0;
        pool.Register("Item.GoldWatch", c.Ask);
        EXPECT_EQ(pool.Made, c.Made) << c.Have << " over " << c.Ask;
        EXPECT_EQ(pool.Count("Item.GoldWatch"), std::max(c.Have, c.Ask));
    }
    ThingPool pool(Director);
    pool.Register("", 5);
    EXPECT_EQ(pool.Made, 0) << "an empty identifier registers nothing";
}

TEST_F(ItemSpawners, APoolGrowsFiveAtATimeAndTakesReturnedObjectsUnderItsHolder)
{
    ThingPool pool(Director);
    PooledThing* first = pool.GetObject("Item.Cash");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.Made, 6) << "the one asked for and five spare";
    Engine::SceneObject* elsewhere = Scene->CreateObject("Elsewhere");
    // Moves the object out of the holder first; otherwise the parent check after Return would pass
    // without the pool doing anything.
    first->GetSceneObject()->SetParent(elsewhere);
    first->Return();
    EXPECT_EQ(first->GetSceneObject()->Parent()->Name(), "Things");
    // Five spares are waiting as well, so getting this very object back shows that the pool hands
    // out the latest return first.
    EXPECT_EQ(pool.GetObject("Item.Cash"), first) << "the one returned last is taken first";
}

} // namespace
