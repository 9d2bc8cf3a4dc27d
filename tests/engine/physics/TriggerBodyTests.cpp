/*
 * Steps small levels and checks which trigger and collision callbacks arrive, and how bodies move,
 * rest, sleep and react to forces. One fixture watches a trigger zone through a Recorder while
 * kinematic balls or a character controller are placed in and out of it; the other drops crates.
 * Callbacks come out of the fixed steps, so a test changes something, runs frames and then reads
 * the logs. Where a log is read before any frame runs, the test checks that nothing is sent early.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestUtil.h"

namespace PhysicsTest
{

// The zone spans x and z from -1 to 1 and y from 0 to 2. It has no body of its own, so what enters
// must bring one or be a character controller.
class Triggers : public Level
{
protected:
    Recorder* zoneLog = nullptr;
    BoxCollider* zone = nullptr;
    void SetUp() override
    {
        Level::SetUp();
        zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, 0, true);
        zoneLog = zone->GetSceneObject()->AddComponent<Recorder>();
    }
    /// A kinematic ball (a body, like an agent) at x.
    SceneObject* Mover(const std::string& name, float x, bool trigger = false)
    {
        SphereCollider* s = Sphere(name, {x, 1, 0}, 0.3f, 0, trigger);
        // Without a body the ball would be one more static collider, and two of those never
        // report. Kinematic keeps it where the test puts it, free of gravity.
        auto* rb = s->GetSceneObject()->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        return s->GetSceneObject();
    }
};

TEST_F(Triggers, EnterStayExitReachBothObjects)
{
    SceneObject* ball = Mover("Ball", -5);
    auto* ballLog = ball->AddComponent<Recorder>();
    Frames(3);
    EXPECT_TRUE(zoneLog->events.empty());

    ball->GetTransform().SetPosition({0, 1, 0});
    Seconds(0.1f); // five fixed steps
    EXPECT_EQ(zoneLog->Count("Enter:Ball"), 1);
    // The first of the five steps sends the enter and the other four a stay each.
    EXPECT_EQ(zoneLog->Count("Stay:Ball"), 4);
    EXPECT_EQ(ballLog->Count("Enter:Zone"), 1);
    EXPECT_EQ(ballLog->Count("Stay:Zone"), 4);
    EXPECT_EQ(zoneLog->events.front(), "Enter:Ball");

    ball->GetTransform().SetPosition({5, 1, 0});
    Seconds(0.1f);
    EXPECT_EQ(zoneLog->Count("Exit:Ball"), 1);
    EXPECT_EQ(ballLog->Count("Exit:Zone"), 1);
    // Still 4: the steps after the ball has left add no stay.
    EXPECT_EQ(zoneLog->Count("Stay:Ball"), 4);
}

TEST_F(Triggers, TwoKinematicTriggersMeet)
{
    // Both balls cross the middle at y = 1, where the zone would otherwise take part.
    zone->SetEnabled(false);
    SceneObject* a = Mover("A", -3, true);
    SceneObject* b = Mover("B", 3, true);
    auto* la = a->AddComponent<Recorder>();
    auto* lb = b->AddComponent<Recorder>();
    // The balls start 6 m apart and close by 0.2 m a frame. With radius 0.3 each they touch at a
    // gap of 0.6, at i = 27, and have passed clear of each other after i = 33, so one enter and
    // one exit are due.
    for (int i = 0; i < 60; ++i)
    {
        a->GetTransform().SetPosition({-3 + i * 0.1f, 1, 0});
        b->GetTransform().SetPosition({3 - i * 0.1f, 1, 0});
        Frames(1);
    }
    EXPECT_EQ(la->Count("Enter:B"), 1);
    EXPECT_EQ(lb->Count("Enter:A"), 1);
    EXPECT_EQ(la->Count("Exit:B"), 1);
    EXPECT_EQ(lb->Count("Exit:A"), 1);
}

TEST_F(Triggers, ASolidMoverMeetsTriggersAloneOrAmongABodysCollidersButNoSolids)
{
    // A kinematic body made of a solid box and a trigger child, a lone solid box and the zone: the ball
    // passes through each in turn.
    zone->GetTransform().SetPosition({0, 1, 6});
    SceneObject* shelf = Object("Shelf", {0, 1, 0});
    shelf->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    shelf->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // A child without a body of its own belongs to the shelf's body, though it is a trigger while
    // the shelf's box is solid. Its local z of 2 is also its world z.
    SceneObject* sensor = shelf->CreateChild("Sensor");
    sensor->GetTransform().SetLocalPosition({0, 0, 2});
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->SetSize({1, 1, 1});
    sensorBox->SetIsTrigger(true);
    Box("Crate", {0, 1, 4}, {1, 1, 1});
    SceneObject* ball = Mover("Ball", -3);
    auto* ballLog = ball->AddComponent<Recorder>();
    struct Case
    {
        const char* what;
        Vector3 at;
        const char* other;
        bool reported;
    } cases[] = {
        {"the body's own solid box", {0, 1, 0}, "Shelf", false},
        {"the body's trigger child", {0, 1, 2}, "Sensor", true},
        {"a lone solid box", {0, 1, 4}, "Crate", false},
        {"a lone trigger", {0, 1, 6}, "Zone", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ball->GetTransform().SetPosition(c.at);
        Seconds(0.1f);
        // A kinematic ball gets no trigger enter from a solid box, whether that box is part of a
        // body or stands alone.
        EXPECT_EQ(ballLog->Count(std::string("Enter:") + c.other), c.reported ? 1 : 0);
        // Steps aside at the same z, clear of all the boxes, so that each case begins from
        // outside.
        ball->GetTransform().SetPosition({-3, 1, c.at.z});
        Seconds(0.1f);
    }
}

// The wall stands inside the zone, but neither has a body, so there is nothing to report.
TEST_F(Triggers, StaticCollidersNeverReport)
{
    Box("Wall", {0.5f, 1, 0}, {0.2f, 3, 3});
    Seconds(0.2f);
    EXPECT_TRUE(zoneLog->events.empty());
}

// Takes two balls out of the zone without moving them, one deactivated and one destroyed, and
// expects exactly one exit for each.
TEST_F(Triggers, DeactivatedOrDestroyedInsideProducesExit)
{
    SceneObject* a = Mover("A", 0);
    SceneObject* b = Mover("B", 0.2f);
    auto* la = a->AddComponent<Recorder>();
    Seconds(0.04f);
    ASSERT_EQ(zoneLog->Count("Enter:A"), 1);
    ASSERT_EQ(zoneLog->Count("Enter:B"), 1);

    a->SetActive(false);
    EXPECT_EQ(zoneLog->Count("Exit:A"), 0) << "the exit waits for the next fixed step";
    // One frame, shorter than a step, so it counts on time left over: the two frames before it
    // made 0.033 s, one step and a rest, and this one brings the total to 0.05 s, past the second
    // step at 0.04.
    Seconds(0.02f);
    EXPECT_EQ(zoneLog->Count("Exit:A"), 1);
    EXPECT_EQ(la->Count("Exit:Zone"), 0) << "the deactivated object's own components are off";
    Destroy(b);
    Frames(1);
    EXPECT_EQ(zoneLog->Count("Exit:B"), 1);
    Seconds(0.1f);
    // More steps must not send either exit a second time.
    EXPECT_EQ(zoneLog->Count("Exit:A"), 1);
    EXPECT_EQ(zoneLog->Count("Exit:B"), 1);

    // Back on: a fresh enter.
    a->SetActive(true);
    Seconds(0.04f);
    // The log was not cleared, so 2 is the first enter plus the new one.
    EXPECT_EQ(zoneLog->Count("Enter:A"), 2);
}

namespace
{
/// Places a controller somewhere else the way a respawn does: off, moved, on.
void Place(CharacterController* cc, Vector3 at)
{
    cc->SetEnabled(false);
    cc->GetTransform().SetPosition(at);
    cc->SetEnabled(true);
}

/// Places the controller that enters its zone, from inside the zone's own enter hook.
class PlaceOnEnter : public Component
{
public:
    Vector3 to;
    // Points at the list the zone's Recorder writes to, so that the order of both components'
    // lines can be checked. It has to be set before the first step that brings a controller in.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider* other) override
    {
        // Colliders of other kinds that enter the zone are left where they are.
        if (auto* cc = dynamic_cast<CharacterController*>(other))
        {
            Place(cc, to);
            log->push_back("Placed");
        }
    }
};
} // namespace

// Places a controller by switching it off, moving it and switching it on between two steps. Only
// where it stands at the next step counts: still inside sends nothing, outside sends one exit.
TEST_F(Triggers, SwitchingOffAndOnWithinAFrameChangesNothing)
{
    SceneObject* p = Object("Player", {0, 0.2f, 0});
    auto* cc = p->AddComponent<CharacterController>();
    cc->SetHeight(1.6f);
    cc->SetRadius(0.3f);
    // The centre is at y = 0.2 + 0.8 = 1 and half the height is 0.8, so the capsule covers y 0.2
    // to 1.8, inside the zone.
    cc->SetCenter({0, 0.8f, 0});
    Seconds(0.04f);
    ASSERT_EQ(zoneLog->events.front(), "Enter:Player");

    struct Case
    {
        const char* what;
        Vector3 to;
        bool leaves;
    };
    for (Case c : {Case{"placed inside the zone", {0.3f, 0.2f, 0.2f}, false},
                   Case{"placed back where it was", {0, 0.2f, 0}, false},
                   Case{"placed outside the zone", {6, 0.2f, 0}, true}})
    {
        SCOPED_TRACE(c.what);
        cc->GetTransform().SetPosition({0, 0.2f, 0});
        Seconds(0.04f);
        // Cleared only after the controller has settled in the middle again, so the counts below
        // come from this case's placement alone.
        zoneLog->events.clear();
        Place(cc, c.to);
        EXPECT_TRUE(zoneLog->events.empty()) << "nothing is sent at once";
        Seconds(0.04f);
        EXPECT_EQ(zoneLog->Count("Exit:Player"), c.leaves ? 1 : 0);
        EXPECT_EQ(zoneLog->Count("Enter:Player"), 0);
        // Coming back from outside must give one new enter. The cases that never left get the same
        // wait, to show that no late enter follows.
        if (c.leaves) Place(cc, {0, 0.2f, 0});
        Seconds(0.04f);
        EXPECT_EQ(zoneLog->Count("Enter:Player"), c.leaves ? 1 : 0);
    }

    // Moved out while off, and left off: the exit comes at the next step.
    zoneLog->events.clear();
    cc->SetEnabled(false);
    cc->GetTransform().SetPosition({6, 0.2f, 0});
    EXPECT_TRUE(zoneLog->events.empty());
    // A single frame, so a step falls in it only thanks to time carried over from the waits
    // before; changing those waits can shift it.
    Seconds(0.02f);
    // Compares the whole log: one exit and no other line.
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"Exit:Player"});

    // Its object switched off and on within the frame: still inside, nothing.
    cc->GetTransform().SetPosition({0, 0.2f, 0});
    cc->SetEnabled(true);
    Seconds(0.04f);
    zoneLog->events.clear();
    // Goes through the object this time, not the component, with no frame run in between.
    p->SetActive(false);
    p->SetActive(true);
    Seconds(0.04f);
    EXPECT_EQ(zoneLog->Count("Exit:Player"), 0);
    EXPECT_EQ(zoneLog->Count("Enter:Player"), 0);
}

TEST_F(Triggers, PlacementFromTheZonesOwnEnterSendsNoExit)
{
    // Added after the Recorder that SetUp put on the same object; the checks below expect the
    // Recorder's line first and this component's second.
    auto* placer = zone->GetSceneObject()->AddComponent<PlaceOnEnter>();
    // At x = 0.4 the controller is still within the zone, so being moved during the callback must
    // bring neither an exit nor a second enter.
    placer->to = {0.4f, 0.2f, 0};
    placer->log = &zoneLog->events;
    SceneObject* p = Object("Player", {0, 0.2f, 0});
    auto* cc = p->AddComponent<CharacterController>();
    cc->SetHeight(1.6f);
    cc->SetRadius(0.3f);
    cc->SetCenter({0, 0.8f, 0});
    Seconds(0.1f);
    EXPECT_EQ(zoneLog->Count("Enter:Player"), 1);
    EXPECT_EQ(zoneLog->Count("Placed"), 1);
    EXPECT_EQ(zoneLog->Count("Exit:Player"), 0);
    EXPECT_EQ(zoneLog->events[0], "Enter:Player");
    EXPECT_EQ(zoneLog->events[1], "Placed") << "no exit nested inside the enter";
}

TEST_F(Triggers, LayerMatrixAndIgnoredPairsSilenceTriggers)
{
    SceneObject* a = Mover("A", 0);
    a->SetLayer(8);
    SceneObject* b = Mover("B", 0);
    // A is silenced by its layer, since the zone is on layer 0, and B by the pair of colliders, so
    // each way is tested on its own ball.
    Physics::IgnoreLayerCollision(0, 8);
    Physics::IgnoreCollision(zone, b->GetComponent<Collider>());
    Seconds(0.1f);
    EXPECT_TRUE(zoneLog->events.empty());
    Physics::IgnoreLayerCollision(0, 8, false);
    Physics::IgnoreCollision(zone, b->GetComponent<Collider>(), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(zone, b->GetComponent<Collider>()));
    // Both balls have been inside all along. Lifting the rules is enough for their first enter to
    // arrive, without either of them moving.
    Seconds(0.04f);
    EXPECT_EQ(zoneLog->Count("Enter:A"), 1);
    EXPECT_EQ(zoneLog->Count("Enter:B"), 1);
}

class Bodies : public Level
{
protected:
    // A cube with an edge of 0.5 m, so on ground at y = 0 it rests with its centre at 0.25. The
    // mass of 2 halves every impulse when it becomes speed.
    Rigidbody* Crate(const std::string& name, Vector3 pos, int layer = 0)
    {
        BoxCollider* b = Box(name, pos, {0.5f, 0.5f, 0.5f}, layer);
        auto* rb = b->GetSceneObject()->AddComponent<Rigidbody>();
        rb->SetMass(2);
        return rb;
    }
};

TEST_F(Bodies, FallsAndRestsOnTheFloorWithCollisionEvents)
{
    BoxCollider* floor = Floor();
    auto* floorLog = floor->GetSceneObject()->AddComponent<Recorder>();
    Rigidbody* rb = Crate("Crate", {0, 3, 0});
    auto* crateLog = rb->GetSceneObject()->AddComponent<Recorder>();
    Seconds(0.2f);
    EXPECT_LT(rb->Position().y, 3.0f);
    EXPECT_LT(rb->Velocity().y, -1.0f);
    Seconds(2.5f);
    EXPECT_NEAR(rb->Position().y, 0.25f, 0.05f);
    // Counted over the whole fall and rest: settling on the floor must not start the collision
    // again.
    EXPECT_EQ(crateLog->Count("CEnter:Floor"), 1);
    EXPECT_EQ(floorLog->Count("CEnter:Crate"), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, &hit, 10));
    EXPECT_EQ(hit.GetRigidbody(), rb);

    // An upward impulse lifts it off.
    rb->AddForce({0, 20, 0}, EForceMode::Impulse);
    // Read before any frame runs, so an impulse changes the velocity at once: 20 / 2 = 10.
    EXPECT_NEAR(rb->Velocity().y, 10.0f, 1e-3f);
    Seconds(0.3f);
    EXPECT_GT(rb->Position().y, 1.0f);
    EXPECT_EQ(crateLog->Count("CExit:Floor"), 1);
}

TEST_F(Bodies, CarriedCollidersAreMetWhereTheyAreNotWhereTheirBoundsReach)
{
    // A shelf moved along a little every frame, as a character carries its bones (a kinematic body) and
    // its capsule (a collider without a body): what lands on it or looks for it meets its shape.
    Floor();
    for (bool kinematic : {true, false})
    {
        SCOPED_TRACE(kinematic ? "kinematic body" : "collider without a body");
        // The two passes use separate strips of the floor, because the first shelf and crate stay
        // in the level.
        const float z = kinematic ? -3.0f : 3.0f;
        BoxCollider* shelf = Box(kinematic ? "Shelf" : "Plank", {-3, 1, z}, {1, 0.2f, 1});
        if (kinematic) shelf->GetSceneObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
        // 60 frames of 0.05 m carry the shelf from x = -3 to x = 0, under the place where the
        // crate is then dropped.
        for (int i = 1; i <= 60; ++i)
        {
            shelf->GetSceneObject()->GetTransform().SetPosition({-3 + 0.05f * static_cast<float>(i), 1, z});
            Frames(1);
        }
        Rigidbody* crate = Crate(kinematic ? "CrateOnShelf" : "CrateOnPlank", {0, 3, z});
        Seconds(2);
        // The top is at 1 + 0.1 = 1.1, and half a crate more gives 1.35.
        EXPECT_NEAR(crate->Position().y, 1.35f, 0.05f) << "rests on the shelf's top";

        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.4f, 3, z}, {0, -1, 0}, &hit, 10));
        EXPECT_EQ(hit.m_Collider, shelf);
        // The shelf ends at x = 0.5, so the ray at 0.4 meets it and the one at 0.6 goes on to the
        // floor. Both pass beside the crate, which ends at 0.25.
        ASSERT_TRUE(Physics::Raycast({0.6f, 3, z}, {0, -1, 0}, &hit, 10)) << "a hand beside its edge";
        EXPECT_NE(hit.m_Collider, shelf);
        EXPECT_NEAR(hit.m_Point.y, 0, 1e-3f);
        std::vector<Collider*> found(4);
        // From 0.65 a radius of 0.1 reaches back to 0.55, short of the edge at 0.5; from 0.45 the
        // sphere is in the shelf.
        EXPECT_EQ(Physics::OverlapSphere({0.65f, 1, z}, 0.1f, found), 0);
        EXPECT_EQ(Physics::OverlapSphere({0.45f, 1, z}, 0.1f, found), 1);
        EXPECT_EQ(found[0], shelf);
    }
}

TEST_F(Bodies, AKindWrittenThroughReflectionTakesEffectAtTheNextStep)
{
    // As loaders and cloning write fields: no setter runs, yet the next step rebuilds the body.
    struct SetKinematic : FieldVisitor
    {
        // False unless set, so the visitor that releases the crate further down needs no
        // assignment.
        bool Value = false;
        void Visit(const char* name, bool& v) override
        {
            // Other bool fields come through the same overload and must keep their values.
            if (std::string(name) == "m_IsKinematic") v = Value;
        }
    };
    Floor();
    Rigidbody* rb = Crate("Crate", {0, 5, 0});
    Seconds(0.3f);
    SetKinematic freeze;
    freeze.Value = true;
    rb->Reflect(freeze);
    Seconds(0.1f);
    // Read only after 0.1 s, since the written field is picked up by a step and the crate still
    // falls until then.
    const float held = rb->Position().y;
    Seconds(0.5f);
    EXPECT_NEAR(rb->Position().y, held, 1e-4f) << "kinematic: it hangs where it was";
    SetKinematic release;
    rb->Reflect(release);
    Seconds(0.5f);
    EXPECT_LT(rb->Position().y, held - 0.5f) << "dynamic again: it falls";
}

TEST_F(Bodies, ARestingStackSleepsTogetherAndWakesWhenPushed)
{
    Floor();
    Rigidbody* bottom = Crate("Bottom", {0, 0.25f, 0});
    // Starts 0.01 above its resting height of 0.75, so the two crates do not overlap at the start.
    Rigidbody* top = Crate("Top", {0, 0.76f, 0});
    Rigidbody* apart = Crate("Apart", {5, 0.25f, 0});
    Seconds(4.0f);
    EXPECT_TRUE(bottom->IsSleeping());
    EXPECT_TRUE(top->IsSleeping());
    EXPECT_TRUE(apart->IsSleeping());
    EXPECT_NEAR(top->Position().y, 0.75f, 0.05f);

    // A push on the bottom crate wakes the crate it carries, not the one apart.
    bottom->AddForce({4, 0, 0}, EForceMode::Impulse);
    Seconds(0.1f);
    EXPECT_FALSE(bottom->IsSleeping());
    EXPECT_FALSE(top->IsSleeping());
    // This crate lies on the same floor as the pushed one, so sharing the floor must not be enough
    // to wake it.
    EXPECT_TRUE(apart->IsSleeping());
    EXPECT_GT(bottom->Position().x, 0.05f);
}

// Checks which modes are divided by the mass and which are spread over a step: Force gives 10 / 2
// * 0.02 = 0.1, Acceleration 0.2, Impulse 5 and VelocityChange 10.
TEST_F(Bodies, ForceModesScaleAsExpected)
{
    struct Case
    {
        EForceMode mode;
        float expectedVelocity; // after one fixed step of 0.02 s, force 10 along x, mass 2
    };
    const Case cases[] = {
        {EForceMode::Force, 10.0f / 2 * 0.02f},
        {EForceMode::Acceleration, 10.0f * 0.02f},
        {EForceMode::Impulse, 10.0f / 2},
        {EForceMode::VelocityChange, 10.0f},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        Rigidbody* rb = Crate("Crate" + std::to_string(i), {static_cast<float>(i * 3), 5, 0});
        ++i;
        // With gravity on, the check on the y velocity below could not hold.
        rb->SetUseGravity(false);
        rb->AddForce({10, 0, 0}, c.mode);
        Frames(1); // 1/60 s: at most one fixed step
        Seconds(0.02f);
        // The two frames make 0.033 s, which can hold one step or two, yet the speed expected is
        // that of one: a force added once counts for a single step.
        EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity, 1e-3f) << static_cast<int>(c.mode);
        EXPECT_NEAR(rb->Velocity().y, 0, 1e-5f);
    }
}

TEST_F(Bodies, ExplosionPushesAwayAndUpWithinItsRadius)
{
    Rigidbody* nearBody = Crate("Near", {2, 5, 0});
    Rigidbody* farBody = Crate("Far", {20, 5, 0});
    for (Rigidbody* rb : {nearBody, farBody})
        rb->SetUseGravity(false);
    // The arguments are the strength, the centre, the radius, the upward modifier and the mode.
    nearBody->AddExplosionForce(10, {0, 5, 0}, 10, 2, EForceMode::Impulse);
    farBody->AddExplosionForce(10, {0, 5, 0}, 10, 2, EForceMode::Impulse);
    Vector3 v = nearBody->Velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.y, 0) << "the upward modifier lifts";
    // The strength falls off with distance: 2 m out of a radius of 10 leaves 0.8, so 10 * 0.8 / 2
    // = 4. The upward modifier turns the push without changing its size.
    EXPECT_NEAR(v.Magnitude(), 10 * 0.8f / 2, 1e-3f);
    // At 20 m it is outside the radius and gets nothing at all.
    EXPECT_EQ(farBody->Velocity(), Vector3::Zero());
}

TEST_F(Bodies, PointImpulseSpinsAndKinematicSwitchFreezes)
{
    Rigidbody* rb = Crate("Crate", {0, 5, 0});
    rb->SetUseGravity(false);
    // Pushes along z at the crate's right face, 0.25 m off its centre, so the crate both moves and
    // turns.
    rb->AddForceAtPosition({0, 0, 1}, {0.25f, 5, 0}, EForceMode::Impulse);
    EXPECT_GT(rb->AngularVelocity().Magnitude(), 0.1f);
    EXPECT_GT(rb->Velocity().z, 0);

    rb->SetIsKinematic(true);
    // Gravity comes back while the body is kinematic and must not move it; it takes effect once
    // the body is dynamic again.
    rb->SetUseGravity(true);
    Vector3 before = rb->Position();
    Seconds(0.5f);
    EXPECT_EQ(rb->Position(), before);
    rb->SetIsKinematic(false);
    Seconds(0.5f);
    EXPECT_LT(rb->Position().y, before.y - 0.5f);
}

TEST_F(Bodies, IgnoredCollidersAndLayersPassThrough)
{
    BoxCollider* floor = Floor();
    Rigidbody* ignored = Crate("Ignored", {0, 1, 0});
    Rigidbody* onLayer = Crate("OnLayer", {3, 1, 0}, 8);
    Rigidbody* resting = Crate("Resting", {-3, 1, 0});
    Physics::IgnoreCollision(floor, ignored->GetComponent<Collider>());
    Physics::IgnoreLayerCollision(0, 8);
    Seconds(1.5f);
    // The floor is 1 m thick with its underside at y = -1, so these two have gone right through,
    // while the third crate shows that the floor still holds others.
    EXPECT_LT(ignored->Position().y, -1.0f);
    EXPECT_LT(onLayer->Position().y, -1.0f);
    EXPECT_NEAR(resting->Position().y, 0.25f, 0.05f);
}

TEST_F(Bodies, ContinuousDetectionStopsAFastBody)
{
    Box("Thin", {0, 1, 5}, {4, 4, 0.05f});
    Rigidbody* rb = Crate("Bullet", {0, 1, 0});
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(ECollisionDetectionMode::Continuous);
    // 4 m in a step of 0.02 s: tested only at its end positions, z = 0, 4 and 8, the crate would
    // never touch a wall 0.05 m thick at z = 5.
    rb->SetVelocity({0, 0, 200});
    Seconds(0.2f);
    EXPECT_LT(rb->Position().z, 5.0f);
}

namespace
{
/// Switches the other collider off when a collision starts, as a pickup or a breakable does, then
/// looks around with a query.
class DisableOtherOnEnter : public Component
{
public:
    bool found = false;
    void OnCollisionEnter(const Collision& c) override
    {
        c.m_Collider->SetEnabled(false);
        // Asks while callbacks are still being sent, so queries must work at that point. The
        // sphere is wide enough to reach the floor, which is still there after the other collider
        // is off.
        found = Physics::CheckSphere(c.m_Collider->GetSceneObject()->GetTransform().Position(), 1.0f);
    }
};
// Notes, for each collision that starts, how many contacts came with it and which of the body's
// own colliders took part.
class ContactLog : public Component
{
public:
    std::vector<size_t> contacts;
    std::vector<Collider*> self;
    void OnCollisionEnter(const Collision& c) override
    {
        contacts.push_back(c.m_Contacts.size());
        self.push_back(c.m_ThisCollider);
    }
};
} // namespace

// The floor switches the crate's collider off in its own callback, and the crate must still get
// its callback with the contacts of that hit.
TEST_F(Bodies, ColliderSwitchedOffInACollisionLeavesTheOtherSideItsContacts)
{
    BoxCollider* floor = Floor();
    auto* breaker = floor->GetSceneObject()->AddComponent<DisableOtherOnEnter>();
    Rigidbody* rb = Crate("Crate", {0, 0.5f, 0});
    auto* log = rb->GetSceneObject()->AddComponent<ContactLog>();
    Seconds(1.0f);
    // ASSERT, because the lines below read the first entry of each list.
    ASSERT_EQ(log->contacts.size(), 1u);
    EXPECT_GT(log->contacts[0], 0u) << "contacts are read before any callback can free them";
    EXPECT_EQ(log->self[0], rb->GetComponent<Collider>());
    EXPECT_TRUE(breaker->found);
}

TEST_F(Bodies, ChildCollidersShapeTheBody)
{
    // Two ledges with a gap between them: a bar whose own box fits the gap rests on them only when its
    // child boxes, out over the ledges, are part of its shape.
    Box("LedgeL", {-2, -0.5f, 0}, {1.5f, 1, 2});
    // The ledges' inner edges are at x = -1.25 and 1.25 and their tops at y = 0, which leaves a
    // gap of 2.5 m for a box 0.5 m wide.
    Box("LedgeR", {2, -0.5f, 0}, {1.5f, 1, 2});
    struct Case
    {
        const char* what;
        bool childTrigger;
        bool childBody;
        bool rests;
    };
    const Case cases[] = {
        {"solid children", false, false, true},
        {"trigger children", true, false, false},
        {"children with bodies of their own", false, true, false},
    };
    float z = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rigidbody* rb = Crate(std::string("Bar") + c.what, {0, 1, z});
        std::vector<BoxCollider*> ends;
        for (float x : {-2.0f, 2.0f})
        {
            SceneObject* end = rb->GetSceneObject()->CreateChild("End");
            end->GetTransform().SetLocalPosition({x, 0, 0});
            auto* box = end->AddComponent<BoxCollider>();
            box->SetSize({0.5f, 0.5f, 0.5f});
            box->SetIsTrigger(c.childTrigger);
            if (c.childBody) end->AddComponent<Rigidbody>();
            // Filled from left to right, so ends[0] is the box at x = -2 and ends[1] the one at x
            // = 2.
            ends.push_back(box);
        }
        auto* log = rb->GetSceneObject()->AddComponent<ContactLog>();
        Seconds(1.5f);
        if (c.rests)
        {
            EXPECT_NEAR(rb->Position().y, 0.25f, 0.05f);
            ASSERT_FALSE(log->self.empty());
            // The callback on the bar names the child's collider as its own side, not the box on
            // the bar itself.
            EXPECT_EQ(log->self[0]->GetSceneObject()->Name(), "End") << "the touching part reports itself";
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({2, 3, z}, {0, -1, 0}, &hit, 5));
            EXPECT_EQ(hit.GetCollider(), ends[1]);
            // The ray meets the child's collider, but the body it gives is the bar's, since the
            // child has none.
            EXPECT_EQ(hit.GetRigidbody(), rb);

            // An end switched off leaves the shape: the bar tips off the other ledge.
            ends[0]->SetEnabled(false);
            // Resting on one side only, the bar needs time to tip over and drop below the tops of
            // the ledges.
            Seconds(2.0f);
            EXPECT_LT(rb->Position().y, -0.5f);
        }
        else
            EXPECT_LT(rb->Position().y, -1.0f) << "the bar's own box falls through the gap";
        DestroyImmediate(rb->GetSceneObject());
        z += 4;
    }
}

TEST_F(Bodies, BodiesRemovedInAnyOrderLeaveTheRestSimulatedAndTheirCompoundsKept)
{
    // Enough bodies that removing most of them closes the list up; the ones left still fall and rest,
    // and a compound among them still changes shape when a member goes.
    Floor();
    std::vector<Rigidbody*> crates;
    // A grid of 20 by 10 with a spacing of 0.9, so crates 0.5 wide start 0.4 apart and rest
    // without touching. It ends at z = -0.9, clear of the bar at z = 5 and the late crate at z =
    // 3.
    for (int i = 0; i < 200; ++i)
        crates.push_back(Crate("Crate" + std::to_string(i), {static_cast<float>(i % 20) * 0.9f - 8.8f, 2,
                                                             static_cast<float>(i / 20) * 0.9f - 9}));
    Rigidbody* bar = Crate("Bar", {0, 4, 5});
    SceneObject* end = bar->GetSceneObject()->CreateChild("End");
    end->GetTransform().SetLocalPosition({1, 0, 0});
    auto* endBox = end->AddComponent<BoxCollider>();
    endBox->SetSize({0.5f, 0.5f, 0.5f});
    // Runs some steps with all the bodies present before most of them are removed.
    Seconds(0.1f);
    std::vector<Rigidbody*> kept;
    // Keeps indices 3, 10, 17 and so on up to 199, which is 29 crates, and destroys the 171
    // between them, so the survivors are spread over the whole list.
    for (size_t i = 0; i < crates.size(); ++i)
        if (i % 7 == 3)
            kept.push_back(crates[i]);
        else
            DestroyImmediate(crates[i]->GetSceneObject());
    // A body added after the removals has to fall and rest like those that were kept.
    Rigidbody* late = Crate("Late", {0, 3, 3});
    Seconds(2.5f);
    for (Rigidbody* rb : kept)
        EXPECT_NEAR(rb->Position().y, 0.25f, 0.05f) << rb->GetSceneObject()->Name();
    EXPECT_NEAR(late->Position().y, 0.25f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 5}, {0, -1, 0}, &hit, 5));
    EXPECT_EQ(hit.GetRigidbody(), bar) << "the end is part of the bar";
    // Only the child goes. The bar's own box reaches no further than x = 0.25, so the same ray at
    // x = 1 now passes it and finds the floor.
    DestroyImmediate(end);
    ASSERT_TRUE(Physics::Raycast({1, 3, 5}, {0, -1, 0}, &hit, 5));
    EXPECT_NE(hit.GetRigidbody(), bar) << "the end left the bar's shape";
}

} // namespace PhysicsTest
