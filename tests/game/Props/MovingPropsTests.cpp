// Props that move or glint by themselves and the advert surface object, on small levels with the game's
// player: a follower on a straight path under each end rule, a patroller between its waypoints, a
// valuable that glints when looked at, difficulty-limited objects and an advert billboard whose use is
// the click-through.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/services/AdPlacement.h"
#include "engine/services/LocalAdPlacementService.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Gameplay/InteractiveObjects/AdPlacementInteractiveObject.h"
#include "game/Gameplay/Objects/MovingProps.h"
#include "game/Gameplay/Objects/ShiningObjects.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/GameSettings.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

// Loads the level only for its Director and player; the props under test are built in code by Add.
class MovingProps : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadAndSpawn("Props.json")); }
    // Creates the object under the Director and places it before the component is added. It does
    // not initialise it: the caller sets path, speeds or range first and then calls Initialize.
    template <class T> T* Add(const char* name, Engine::Vector3 position = Engine::Vector3::Zero())
    {
        Engine::SceneObject* o = DirectorObject->CreateChild(name);
        o->GetTransform().SetPosition(position);
        return o->AddComponent<T>();
    }
    // The angle between two rotations in degrees. The absolute value is taken because q and -q are
    // the same rotation, and the cap at 1 keeps a rounding error from turning acos into NaN. For a
    // quarter turn the dot product is 0.707, acos gives 45 degrees and doubling gives 90.
    static float Angle(Engine::Quaternion a, Engine::Quaternion b)
    {
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::fmin(1.0f, dot)) * 180.0f / 3.14159265f;
    }
};

} // namespace

TEST_F(MovingProps, AFollowerRidesItsPathHalfAMetreAFrameUnderEachEndRule)
{
    auto* path = Add<Engine::SplinePath>("Path");
    // A straight path from the origin along z makes the distance travelled equal to z.
    path->SetPoints({{0, 0, 0}, {0, 0, 10}});
    ASSERT_NEAR(path->Length(), 10, 0.05f);
    // The path is 10 m long, so 12 m is 2 m too far: Loop starts over and stands at 2, Reverse
    // comes back to 8, Stop stays at 10.
    const struct
    {
        Engine::EEndOfPathInstruction end;
        float z; // after 24 frames: 12 m travelled
    } cases[] = {{Engine::EEndOfPathInstruction::Loop, 2},
                 {Engine::EEndOfPathInstruction::Reverse, 8},
                 {Engine::EEndOfPathInstruction::Stop, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.end));
        // Placed beside the path, so that Reset can be seen to return the cart to where it was put
        // and not to the start of the path.
        auto* follower = Add<PathFollower>("Cart", {3, 0, 0});
        follower->SetPath(path);
        follower->SetSpeed(5);
        follower->SetEndOfPathInstruction(c.end);
        follower->Initialize(Director);
        Runtime.Tick(0.1f);
        EXPECT_NEAR(follower->TravelDistance(), 0.5f, 1e-5f);
        EXPECT_NEAR(follower->Position().z, 0.5f, 0.05f);
        // Starts at 1 because the first of the 24 frames has already run above.
        for (int i = 1; i < 24; ++i)
            Runtime.Tick(0.1f);
        EXPECT_NEAR(follower->Position().z, c.z, 0.1f);
        follower->Reset();
        EXPECT_EQ(follower->TravelDistance(), 0);
        EXPECT_NEAR((follower->Position() - Engine::Vector3{3, 0, 0}).Magnitude(), 0, 1e-4f);
        // The path outlives each case, so the cart is removed at once and does not listen or move
        // during the next one.
        Engine::DestroyImmediate(follower->GetSceneObject());
    }
}

TEST_F(MovingProps, AFollowerCarriesOnFromTheClosestPointWhenItsPathChanges)
{
    auto* path = Add<Engine::SplinePath>("Path");
    path->SetPoints({{0, 0, 0}, {0, 0, 10}});
    auto* follower = Add<PathFollower>("Cart");
    follower->SetPath(path);
    // With no speed, only the path's notification can change the travelled distance.
    follower->SetSpeed(0);
    follower->Initialize(Director);
    follower->GetSceneObject()->GetTransform().SetPosition({0, 0, 6});
    path->NotifyPathChanged();
    EXPECT_NEAR(follower->TravelDistance(), 6, 0.1f);
    follower->Deinitialize();
    // A follower still listening would now jump to 2, so keeping 6 proves that Deinitialize
    // unsubscribed it.
    follower->GetSceneObject()->GetTransform().SetPosition({0, 0, 2});
    path->NotifyPathChanged();
    EXPECT_NEAR(follower->TravelDistance(), 6, 0.1f) << "no longer listening";
    // The follower destroyed before its path: the path's change reaches nothing.
    follower->Initialize(Director);
    // It was initialised again just above, so it is subscribed at the moment it is destroyed;
    // otherwise the last notification would prove nothing.
    Engine::DestroyImmediate(follower->GetSceneObject());
    path->NotifyPathChanged();
}

TEST_F(MovingProps, APatrollerWalksToEachWaypointTurningAtMostThreeDegreesASecondWhileTheGameRuns)
{
    Engine::SceneObject* container = DirectorObject->CreateChild("Route");
    // The legs are 4 m each with a right-angle turn between them.
    for (Engine::Vector3 p : {Engine::Vector3{0, 0, 4}, Engine::Vector3{4, 0, 4}})
    {
        Engine::SceneObject* w = container->CreateChild("Waypoint");
        w->GetTransform().SetPosition(p);
        w->AddComponent<Waypoint>();
    }
    auto* drone = Add<SimplePatroller>("Drone", {0, 0, 0});
    drone->SetWaypointsContainer(container);
    // Two metres a second forward, three degrees a second of turning.
    drone->SetSpeeds(2, 3);
    drone->Initialize(Director);
    ASSERT_EQ(drone->Waypoints().size(), 2u);
    const Engine::Quaternion start = drone->Rotation();

    Director->SetIsGameRunning(false);
    Run(1, DT);
    EXPECT_NEAR(drone->Position().Magnitude(), 0, 1e-5f) << "still while the game is not running";
    Director->SetIsGameRunning(true);
    // Both waypoints are more than 2 m away, so the drone is still on its first leg and its
    // distance from the origin is the distance it travelled.
    Run(1, DT);
    EXPECT_NEAR(drone->Position().Magnitude(), 2, 0.01f) << "2 m in a second";
    EXPECT_LE(Angle(start, drone->Rotation()), 3.0f + 0.01f);
    Waypoint* first = drone->CurrentWaypoint();
    ASSERT_NE(first, nullptr);
    Run(6, DT);
    EXPECT_NE(drone->CurrentWaypoint(), nullptr);
    // Accepts either a new target or a drone that is still close to the old one, so the test does
    // not depend on the exact frame of the switch.
    EXPECT_TRUE(drone->CurrentWaypoint() != first || (drone->Position() - first->Position()).Magnitude() < 0.6f)
        << "the next waypoint within half a metre";
}

TEST_F(MovingProps, AValuableGlintsForOneFrameEveryFourSecondsWhileThePlayerLooksItsWay)
{
    // With the identity rotation he looks along +z, the axis the angles below are measured from.
    Player->GetTransform().SetPositionAndRotation({0, 0, 0}, Engine::Quaternion::Identity());
    // One value on each side of the 30 degree limit.
    const float degrees[] = {29.9f, 30.1f};
    for (float d : degrees)
    {
        SCOPED_TRACE(d);
        const float r = d * 3.14159265f / 180;
        // Twenty metres away at the given angle from +z: for 29.9 degrees about x = 9.97, z =
        // 17.34.
        auto* glint = Add<AnimatedShiningObject>("Valuable", {20 * std::sin(r), 0, 20 * std::cos(r)});
        auto* animator = glint->GetSceneObject()->AddComponent<Engine::Animator>();
        animator->SetControllerPath("Animators/Glint");
        glint->Initialize(Director);
        int glints = 0;
        // Eight seconds of 32 frames each, and two more so that the glint due at 8 s is inside the
        // loop.
        for (int i = 0; i < 8 * 32 + 2; ++i)
        {
            Runtime.Tick(DT);
            // Counts frames, not flashes: a flag that stayed on for two frames would raise the
            // total above three.
            glints += animator->GetBool("on") ? 1 : 0;
        }
        EXPECT_EQ(glints, d < 30 ? 3 : 0) << "at 0, 4 and 8 s; no distance limit";
        glint->SetIsEnabled(false);
        EXPECT_FALSE(animator->GetBool("on"));
        // Set by hand as a marker: an object still updating would clear it in the next frame.
        animator->SetBool("on", true);
        Runtime.Tick(DT);
        EXPECT_TRUE(animator->GetBool("on")) << "nothing is written while disabled";
        Engine::DestroyImmediate(glint->GetSceneObject());
    }
}

TEST_F(MovingProps, ADifficultyControlledObjectExistsOnlyWithinItsRange)
{
    using Game::Settings::EDifficulty;
    auto* item = Add<DifficultyControlledItem>("Crate");
    // Both ends belong to the range.
    item->SetRange(EDifficulty::Easy, EDifficulty::Normal);
    const struct
    {
        EDifficulty type;
        bool active;
    } cases[] = {{EDifficulty::Practice, false}, {EDifficulty::Easy, true}, {EDifficulty::Normal, true},
                 {EDifficulty::Hard, false}, {EDifficulty::Frenzia, false}};
    // The same crate goes through all cases, so the step from Practice to Easy also shows that an
    // inactive object can be switched on again.
    for (const auto& c : cases)
    {
        Game::Settings::DifficultySettings difficulty;
        difficulty.Type = c.type;
        item->SetDifficulty(difficulty);
        EXPECT_EQ(item->GetSceneObject()->ActiveSelf(), c.active) << static_cast<int>(c.type);
    }
}

namespace
{

// Puts a local advert service in the registry for the length of one test. The destructor clears
// the entry before the Service member is destroyed, so the registry never holds a dead pointer.
class AdvertObject : public MovingProps
{
protected:
    AdvertObject() { Engine::ServiceRegistry::SetAdPlacements(&Service); }
    ~AdvertObject() override { Engine::ServiceRegistry::SetAdPlacements(nullptr); }
    AdPlacementInteractiveObject* Billboard(bool loadedFirst)
    {
        Engine::SceneObject* o = DirectorObject->CreateChild("Billboard");
        Placement = o->AddComponent<Engine::AdPlacement>();
        // Set before the object is initialised, so the object cannot learn of the content from a
        // later event and has to look at the placement's current state.
        if (loadedFirst) Placement->SetContentState(Engine::EAdContentState::Loaded);
        auto* billboard = o->AddComponent<AdPlacementInteractiveObject>();
        billboard->Initialize(Director);
        return billboard;
    }
    // Counts Leave messages while it lives; it unsubscribes by itself at the end of the test body.
    struct LeaveLog : Engine::Object
    {
        LeaveLog() { Game::Messages::Subscribe(Game::MessageID::InteractiveObject::Leave, this, &LeaveLog::On); }
        ~LeaveLog() override
        {
            Game::Messages::Unsubscribe(Game::MessageID::InteractiveObject::Leave, this, &LeaveLog::On);
        }
        void On(Engine::Object*, const std::any&) { ++Count; }
        int Count = 0;
    };

    Engine::LocalAdPlacementService Service;
    Engine::AdPlacement* Placement = nullptr;
};

} // namespace

TEST_F(AdvertObject, ABillboardIsUsableOnlyWhileItShowsContentAndRestsThreeSecondsAfterAUse)
{
    AdPlacementInteractiveObject* billboard = Billboard(false);
    EXPECT_FALSE(Placement->HandlesClicks()) << "uses reach the advert only through the object";
    EXPECT_EQ(billboard->GetBlockingReason(), EBlockingType::Script);
    EXPECT_FALSE(billboard->CanInteract(Player));

    Service.Initialize();
    Placement->SetContentState(Engine::EAdContentState::Loaded);
    EXPECT_EQ(billboard->GetBlockingReason(), EBlockingType::None);
    ASSERT_TRUE(billboard->CanInteract(Player));
    // Created just before the use, so only messages caused by Interact are counted.
    LeaveLog leaves;
    const int before = Service.ClickThroughs();
    EXPECT_TRUE(billboard->Interact(Player));
    EXPECT_EQ(Service.ClickThroughs() - before, 1) << "the advert's click-through";
    EXPECT_EQ(leaves.Count, 1) << "the HUD drops the interaction buttons";
    EXPECT_EQ(billboard->GetBlockingReason(), EBlockingType::Script) << "resting";
    // Slightly longer than the three seconds of rest, so rounding of the frame time does not
    // matter.
    Run(3.1f, DT);
    EXPECT_EQ(billboard->GetBlockingReason(), EBlockingType::None);

    Service.FailContent(*Placement);
    EXPECT_EQ(billboard->GetBlockingReason(), EBlockingType::Script) << "failed after loading";
    // Content is loaded again below, so the refusal can only come from this block.
    billboard->SetIsInteractionBlocked(true);
    Placement->SetContentState(Engine::EAdContentState::Loaded);
    EXPECT_FALSE(billboard->CanInteract(Player));
}

TEST_F(AdvertObject, ContentThatArrivedBeforeInitialisationCountsAndTheObjectLeavesThePlacementsLists)
{
    AdPlacementInteractiveObject* billboard = Billboard(true);
    EXPECT_TRUE(billboard->IsAdLoaded());
    // Exactly one entry: Initialize subscribed the object once, even though the content was
    // already there.
    EXPECT_EQ(Placement->ContentLoaded.Count(), 1u);
    billboard->Deinitialize();
    EXPECT_EQ(Placement->ContentLoaded.Count(), 0u);
    EXPECT_EQ(Placement->ContentFailed.Count(), 0u);
    // Subscribed again, so the destruction below has something to remove from the lists.
    billboard->Initialize(Director);
    // Destroyed before its placement: the lists no longer hold it.
    Engine::Destroy(billboard);
    Runtime.Tick(DT);
    EXPECT_EQ(Placement->ContentLoaded.Count(), 0u);
    // Raises a state change with no listener left, which must not reach the destroyed component.
    Placement->SetContentState(Engine::EAdContentState::Failed);
}
