// The loot-scan hint in a mission whose loot the director spawned: nearest-first marks, the sphere's
// growth and pings, expiry, collection, cleaning, and marks made while a sphere runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/Agents/Player.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Managers/HintManager.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "tests/game/Hints/HintsTestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

// The single item definition gives every test a mission with exactly five pickups.
// ShowNearbyPickups takes a limit, a duration in seconds and whether to run the sphere. A limit of
// 0 marks every active pickup not yet marked, and a duration of 0 keeps a mark until its pickup is
// taken or the manager is cleaned.
class LootScan : public TestSupport::FixtureMission
{
protected:
    LootScan()
    {
        BuildFixture("LootScanLevel.json");
        Item("Item.GoldWatch");
        Mission.LootPrice = {0, 100000};
        Mission.Items = {{"Item.GoldWatch", 5, 5, true, false, 0, 0, nullptr, 0}};
        // The item and the loot fields must be set before this call, because the start of the
        // mission spawns the loot from them.
        StartMission();
        Hints = Director->GetGameplayManager<HintManager>();
    }
    /// The pickups, nearest to the player first.
    std::vector<Pickup*> ByDistance() const
    {
        // Sorting works on a local copy, so the director's own order, which TwoPickupsAt4And10
        // relies on by index, is left alone.
        std::vector<Pickup*> pickups = Director->Pickups();
        const Vector3 from = Director->GetPlayer()->Position();
        std::sort(pickups.begin(), pickups.end(),
                  [from](Pickup* a, Pickup* b) {
                      return Vector3::Distance(from, a->Position()) < Vector3::Distance(from, b->Position());
                  });
        return pickups;
    }
    /// Leaves only two pickups in play, 4 m and 10 m from the player.
    void TwoPickupsAt4And10(std::vector<Pickup*>& two)
    {
        // At least two pickups must exist, as the first two are indexed unchecked. The rest are
        // only deactivated: they stay in Pickups(), so a test can bring one back by its index.
        std::vector<Pickup*> all = Director->Pickups();
        const Vector3 from = Director->GetPlayer()->Position();
        all[0]->SetPosition(from + Vector3{4, 0, 0});
        all[1]->SetPosition(from + Vector3{0, 0, 10});
        for (size_t i = 2; i < all.size(); ++i)
            all[i]->GetSceneObject()->SetActive(false);
        two = {all[0], all[1]};
    }
    static bool IsPickupMark(const std::any& param)
    {
        // The pointer form of any_cast gives null for another payload type instead of throwing, so
        // a foreign parameter simply counts as no pickup mark.
        const auto* type = std::any_cast<Game::GUI::ERadarItemType>(&param);
        return type && *type == Game::GUI::ERadarItemType::Pickup;
    }

    HintManager* Hints = nullptr;
};

TEST_F(LootScan, TheThreeNearestAreMarkedThenTheNextTwo)
{
    ASSERT_NE(Hints, nullptr);
    ASSERT_EQ(Director->Pickups().size(), 5u) << "the director spawned the level's loot";
    const std::vector<Pickup*> nearest = ByDistance();
    EXPECT_EQ(Hints->GetNearbyItemsCount(), 5);

    TestSupport::BusLog shown({"hud.radar.show.item"});
    Hints->ShowNearbyPickups(3, 0, false);
    ASSERT_EQ(shown.Senders.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(shown.Senders[i], nearest[i]);
        EXPECT_TRUE(IsPickupMark(shown.Params[i]));
    }
    // Pickups already marked are passed over, so the same limit of 3 now yields 5 - 3 = 2 marks.
    Hints->ShowNearbyPickups(3, 0, false);
    ASSERT_EQ(shown.Senders.size(), 5u) << "only two were left";
    EXPECT_EQ(shown.Senders[3], nearest[3]);
    EXPECT_EQ(shown.Senders[4], nearest[4]);
    EXPECT_EQ(Hints->GetNearbyItemsCount(), 0) << "every active pickup is hinted";
    // A use is counted per call, not per mark: two calls made five marks.
    EXPECT_EQ(Director->MissionStatistics().HintLootUsed, 2);
}

TEST_F(LootScan, TheSphereGrowsTo15MetresIn015SecondsAndPingsEachPickupAsItReachesIt)
{
    std::vector<Pickup*> two;
    TwoPickupsAt4And10(two);
    TestSupport::BusLog shown({"hud.radar.show.item"});
    Hints->ShowNearbyPickups(3, 0, true);
    Engine::SceneObject* sphere = Hints->Effect();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->ActiveSelf());
    EXPECT_EQ(sphere->GetTransform().Position(), Director->GetPlayer()->Position());

    // Step n (the call's own frame is step 1) reaches a radius of n metres.
    std::vector<int> pingedAt(2, 0);
    std::vector<float> radii;
    for (int step = 1; step <= 16; ++step)
    {
        // The call itself already moved the sphere by one frame, so step 1 must not tick;
        // otherwise each radius would be one metre ahead of its step number.
        if (step > 1) Runtime.Tick(DT);
        // The sphere's scale is its radius in metres, and -1 records a frame in which it is
        // switched off.
        radii.push_back(sphere->ActiveSelf() ? sphere->GetTransform().LocalScale().x : -1);
        for (size_t i = 0; i < 2; ++i)
            if (!pingedAt[i] && std::count(shown.Senders.begin(), shown.Senders.end(), two[i]) > 0)
                pingedAt[i] = step;
    }
    EXPECT_EQ(pingedAt[0], 4) << "the 4 m pickup, in the frame the radius reaches 4 m";
    EXPECT_EQ(pingedAt[1], 10);
    // Index 14 is step 15, the last frame with a visible sphere; step 16 finds it off and its
    // scale back at zero.
    EXPECT_FLOAT_EQ(radii[14], 15) << "15 m after 0.15 s";
    EXPECT_EQ(radii[15], -1) << "then the sphere is gone";
    EXPECT_EQ(sphere->GetTransform().LocalScale(), Vector3::Zero());
    EXPECT_FALSE(Hints->IsScanning());
    EXPECT_EQ(shown.Senders.size(), 2u);
}

TEST_F(LootScan, MarksShownAtOnceWhileTheSphereRunsAreNotShownAgain)
{
    std::vector<Pickup*> two;
    TwoPickupsAt4And10(two);
    // This is one of the pickups the helper switched off, so the first scan cannot see it. At 6 m
    // it lies between the other two, in the path of the running sphere.
    Pickup* late = Director->Pickups()[2];
    late->SetPosition(Director->GetPlayer()->Position() + Vector3{-6, 0, 0});
    TestSupport::BusLog shown({"hud.radar.show.item"});
    Hints->ShowNearbyPickups(0, 0, true);
    late->GetSceneObject()->SetActive(true);
    Hints->ShowNearbyPickups(0, 0, true);
    EXPECT_EQ(std::count(shown.Senders.begin(), shown.Senders.end(), late), 1) << "shown at once";
    // Twice the sphere's 0.15 s, so it has certainly passed 4, 6 and 10 m. The total of three is
    // the two swept pickups plus the late one.
    Run(0.3f, DT);
    EXPECT_EQ(std::count(shown.Senders.begin(), shown.Senders.end(), late), 1)
        << "the sphere passed 6 m without a second show or ping";
    EXPECT_EQ(shown.Senders.size(), 3u);
    EXPECT_EQ(Director->MissionStatistics().HintLootUsed, 2);
}

TEST_F(LootScan, MarksLastTheirDurationOrUntilTheItemIsTaken)
{
    const std::vector<Pickup*> nearest = ByDistance();
    Hints->ShowNearbyPickups(1, 0, false); // until taken
    // The nearest pickup is already marked, so these two marks go to the second and third nearest.
    Hints->ShowNearbyPickups(2, 5, false); // five seconds
    TestSupport::BusLog hidden({"hud.radar.hide.item"});
    Run(4.9f, DT);
    EXPECT_TRUE(hidden.Senders.empty());
    // This brings the total to 6 s, which leaves room for a whole check interval after the marks
    // run out at 5 s.
    Run(1.1f, DT);
    ASSERT_EQ(hidden.Senders.size(), 2u) << "gone at the first once-a-second check at or after 5 s";
    EXPECT_EQ(Hints->HintedPickups().size(), 1u);

    // Taking the lasting one removes its mark at once.
    ASSERT_TRUE(Director->GetPlayer()->TakeItem(nearest[0], true));
    ASSERT_EQ(hidden.Senders.size(), 3u);
    EXPECT_EQ(hidden.Senders[2], nearest[0]);
    EXPECT_TRUE(IsPickupMark(hidden.Params[2]));
    EXPECT_TRUE(Hints->HintedPickups().empty());
    // Both ways of ending a mark, expiry and collection, must give its record back, or the pool
    // would end up short.
    EXPECT_EQ(Hints->FreeRecords(), static_cast<size_t>(HintManager::PRE_CACHED_RECORDS));
}

TEST_F(LootScan, CleanRemovesEveryMark)
{
    Hints->ShowNearbyPickups(99, 0, false);
    TestSupport::BusLog hidden({"hud.radar.hide.item"});
    Hints->Clean();
    EXPECT_EQ(hidden.Senders.size(), 5u);
    // Cleaning also makes the pickups markable again, so all five count as nearby once more.
    EXPECT_EQ(Hints->GetNearbyItemsCount(), 5);
}

TEST_F(LootScan, AScanThatFindsNothingCountsAUseAndStartsNoSphere)
{
    for (Pickup* p : Director->Pickups())
        p->GetSceneObject()->SetActive(false);
    TestSupport::BusLog shown({"hud.radar.show.item"});
    Hints->ShowNearbyPickups(3, 0, true);
    EXPECT_TRUE(shown.Senders.empty());
    EXPECT_FALSE(Hints->IsScanning());
    EXPECT_FALSE(Hints->Effect()->ActiveSelf());
    EXPECT_EQ(Director->MissionStatistics().HintLootUsed, 1);
}

TEST_F(LootScan, AManagerDestroyedWhileItsSphereRunsStopsIt)
{
    Hints->ShowNearbyPickups(0, 5, true);
    ASSERT_TRUE(Hints->IsScanning());
    Engine::Destroy(Hints->GetSceneObject());
    // The first run outlasts the sphere's 0.15 s and the second the once-a-second expiry check, so
    // a callback left behind by the destroyed manager would get its chance to fire.
    Run(0.2f, DT);
    Run(1.5f, DT);
    EXPECT_EQ(Director->GetGameplayManager<HintManager>(), nullptr);
}

} // namespace
