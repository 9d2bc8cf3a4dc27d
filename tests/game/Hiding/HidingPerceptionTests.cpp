#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Hiding/HidingPlace.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/AI/AITestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// A hiding spot that counts what enemies do to it.
class CountingSpot : public HidingPlace
{
public:
    void Invalidate() override { ++Invalidations; }
    int Invalidations = 0;
};

class HidingPerception : public TestSupport::AITest
{
protected:
    // Tests the condition before each 0.01 s tick, so one that already holds returns 0 without
    // ticking. The result is the simulated time passed, or -1 on a timeout, which is why callers
    // compare with >= 0 rather than treating 0 as failure.
    float RunUntil(const std::function<bool()>& done, float seconds)
    {
        for (float t = 0; t <= seconds; t += 0.01f)
        {
            if (done()) return t;
            Runtime.Tick(0.01f);
        }
        return -1;
    }
};

} // namespace

TEST_F(HidingPerception, FullSuspicionInvalidatesTheHidingPlace)
{
    Enemy* guard = MakeGuard({0, 0, 0});
    TestSupport::StandInPlayer* player = MakePlayer({0, 0, 5});
    auto* spot = player->GetSceneObject()->CreateChild("Bush")->AddComponent<CountingSpot>();
    player->UseHidingPlace(spot);
    player->Hidden = true;
    player->Moving = true;
    // Stops at the first tick with full suspicion, so the count below is read before a later tick
    // can add to it.
    ASSERT_GE(RunUntil([&] { return guard->Blackboard()->Suspicion() >= 1; }, 3), 0);
    EXPECT_EQ(spot->Invalidations, 0) << "not before the suspicion is full";
    EXPECT_GE(RunUntil([&] { return spot->Invalidations > 0; }, 0.5f), 0) << "at the next scan";
}

TEST_F(HidingPerception, AnOccupiedHidingPlaceLetsTheViewThrough)
{
    Enemy* guard = MakeGuard({0, 0, 0});
    MakePlayer({0, 0, 8});
    Engine::SceneObject* cover = Scene->CreateObject("Bush");
    cover->SetTag("HidingPlace");
    cover->GetTransform().SetPosition({0, 1, 4});
    // Centred at z 4 and 0.5 deep, the slab fills z 3.75 to 4.25, right between the guard at 0 and
    // the player at 8.
    cover->AddComponent<Engine::BoxCollider>()->SetSize({2, 3, 0.5f});
    auto* spot = cover->AddComponent<HidingPlace>();
    SensorEyes* eyes = Eyes(guard);
    EXPECT_FALSE(eyes->IsValidLineOfSight(0.1f)) << "an empty hiding place hides what is behind it";
    spot->SetPlayer(static_cast<Game::Gameplay::Player*>(Director->GetPlayer()));
    EXPECT_TRUE(eyes->IsValidLineOfSight(0.1f));
    cover->SetTag("Untagged");
    EXPECT_FALSE(eyes->IsValidLineOfSight(0.1f)) << "only colliders tagged as hiding places";
}

TEST_F(HidingPerception, AWatchedEntryIsSeenUnlessThePlaceHidesOnEntry)
{
    struct Case
    {
        const char* name;
        bool box;
        bool seen;
    } cases[] = {{"a spot", false, true}, {"the box", true, false}};
    Enemy* guard = MakeGuard({0, 0, 0});
    TestSupport::StandInPlayer* player = MakePlayer({0, 0, 4});
    // The guard must already have the player as his target, or the entry would not count as
    // watched.
    ASSERT_GE(RunUntil([&] { return Eyes(guard)->Target() == player; }, 3), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since the first one leaves it true and would otherwise decide the
        // second.
        Eyes(guard)->CanSeeHiddenTarget = false;
        Engine::SceneObject* o = Scene->CreateObject("Place");
        Engine::Object* sender = c.box ? static_cast<Engine::Object*>(o->AddComponent<HidingBox>())
                                       : static_cast<Engine::Object*>(o->AddComponent<HidingPlace>());
        Game::Messages::Send(Game::MessageID::HidingPlace::PlayerEnter, sender);
        EXPECT_EQ(Eyes(guard)->CanSeeHiddenTarget, c.seen);
    }
}
