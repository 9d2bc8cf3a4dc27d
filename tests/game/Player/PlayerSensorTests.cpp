/*
 * Places boxes, walls and enemies around a spawned player and checks what the interaction, sneak
 * attack and peek sensors report. A change to the scene is followed by a stretch of simulated time
 * before the sensor is read, because the sensors do not answer at once. Many distances and angles
 * lie just inside or just outside a limit, so small changes to them can turn a case around. Where
 * messages are logged, the tests also check that entering and leaving are each announced once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/Components/InteractiveObjectSensor.h"
#include "game/Components/PeekSensor.h"
#include "game/Components/SneakAttackSensor.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;
using Game::Gameplay::Utils::Layers;

namespace
{

class PlayerSensors : public TestSupport::PlayerTest
{
protected:
    /// A usable box whose near face is `distance` ahead of the standing player's eyes.
    InteractiveObject* Usable(float distance, float x = 0, const char* name = "Usable")
    {
        // The box is 0.2 deep, so its centre lies 0.1 behind the near face: a distance of 1.25
        // puts the centre at 1.35. The height of 1.6 is that of the standing head, and `x` moves
        // the box sideways.
        Engine::SceneObject* o =
            MakeBox(name, {x, 1.6f, distance + 0.1f}, {0.4f, 0.4f, 0.2f}, "", Layers::Interaction);
        InteractiveObject* object = o->AddComponent<InteractiveObject>();
        Director->AddInteractiveObject(object);
        return object;
    }
    InteractiveObjectSensor* Interaction() { return Player->InteractionSensor(); }
};

} // namespace

TEST_F(PlayerSensors, TheInteractionCastHonoursTheDistanceOverride)
{
    struct Case
    {
        float face; // the box face's distance; the cast's hit is 0.05 nearer (its radius)
        // Zero means no override, so the sensor's own scan distance applies: a face at 2.5 is
        // accepted and one at 3.1 is not.
        float override_;
        // A finished object is refused. A blocked one is still accepted, unless it also asks to be
        // ignored when blocked.
        bool finished, blocked, ignoreWhenBlocked;
        bool accepted;
    } cases[] = {
        {1.25f, 1.2f, false, false, false, true},  // hit at 1.2
        {1.26f, 1.2f, false, false, false, false}, // hit at 1.21
        {2.5f, 0, false, false, false, true},
        {3.1f, 0, false, false, false, false}, // beyond the scan distance
        {1.5f, 0, true, false, false, false},
        {1.5f, 0, false, true, false, true},
        {1.5f, 0, false, true, true, false},
    };
    SpawnPlayer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        InteractiveObject* o = Usable(c.face);
        o->SetDistanceOverride(c.override_);
        o->SetIsFinished(c.finished);
        o->SetIgnoreWhenBlocked(c.ignoreWhenBlocked);
        if (c.blocked) o->SetBlockingTest([] { return static_cast<EBlockingType>(1); });
        Seconds(0.3f);
        EXPECT_EQ(Interaction()->ActiveInteraction() == o, c.accepted);
        // The box goes and time passes before the next case, so that the sensor has let go of it
        // and it cannot cover the next one.
        Engine::Destroy(o->GetSceneObject());
        Seconds(0.3f);
    }
}

TEST_F(PlayerSensors, APickupIsAlwaysAcceptedAndLookingAcrossSendsOneEnterEach)
{
    SpawnPlayer();
    TestSupport::OrderLog bus({"interactiveObject.enter", "interactiveObject.leave"});
    // This pickup is neither initialised nor added to the director, and the sensor accepts it all
    // the same.
    Engine::SceneObject* p = MakeBox("Pickup", {0, 1.6f, 1.0f}, {0.2f, 0.2f, 0.2f}, "", Layers::Pickup);
    Pickup* pickup = p->AddComponent<Pickup>();
    Seconds(0.3f);
    EXPECT_EQ(Interaction()->ActiveInteraction(), pickup);
    Engine::Destroy(p);
    // Both boxes are made and the player is turned before any time passes, so the sensor goes
    // straight from the pickup to the left box without a moment of seeing nothing. That is why no
    // leave is expected.
    InteractiveObject* left = Usable(1.5f, -0.6f, "Left");
    InteractiveObject* right = Usable(1.5f, 0.6f, "Right");
    Player->GetTransform().SetForward({-0.6f, 0, 1.5f});
    Seconds(0.3f);
    EXPECT_EQ(Interaction()->ActiveInteraction(), left);
    Player->GetTransform().SetForward({0.6f, 0, 1.5f});
    Seconds(0.3f);
    EXPECT_EQ(Interaction()->ActiveInteraction(), right);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"interactiveObject.enter", "interactiveObject.enter",
                                                   "interactiveObject.enter"}))
        << "one enter for each new object, no leave in between";
    // Losing the right to interact clears it.
    Player->SetDeathCamera(false, false);
    Seconds(0.3f);
    EXPECT_EQ(Interaction()->ActiveInteraction(), nullptr);
    EXPECT_EQ(bus.Lines.back(), "interactiveObject.leave");
}

TEST_F(PlayerSensors, NearbyObjectsWithinThreeMetresAreMarked)
{
    SpawnPlayer();
    TestSupport::OrderLog bus({"hud.radar.show.item", "hud.radar.hide.item"});
    InteractiveObject* o = Usable(2.9f);
    // Its anchor exactly 3 m ahead of the camera, horizontally.
    o->GetTransform().SetPosition({0, 1.6f, 3.0f});
    Seconds(0.3f);
    ASSERT_EQ(Interaction()->NearbyInteractions().size(), 1u);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hud.radar.show.item"}));
    // Five centimetres past the 3 m limit, which the position before it met exactly, so the limit
    // itself still counts as near.
    o->GetTransform().SetPosition({0, 1.6f, 3.05f});
    Seconds(0.3f);
    EXPECT_TRUE(Interaction()->NearbyInteractions().empty());
    EXPECT_EQ(bus.Lines.back(), "hud.radar.hide.item");
    // Behind a wall, or behind the player: not marked.
    o->GetTransform().SetPosition({0, 1.6f, 2.5f});
    // The wall fills z from 1.4 to 1.6, between the player and the object at 2.5, which is
    // otherwise within range.
    Engine::SceneObject* wall = MakeBox("Wall", {0, 1.5f, 1.5f}, {3, 3, 0.2f});
    Seconds(0.3f);
    EXPECT_TRUE(Interaction()->NearbyInteractions().empty());
    // The object moves behind the player before time passes, so removing the wall never gives it a
    // chance to be marked. At 2 m it is near enough, and only the direction rules it out.
    Engine::Destroy(wall);
    o->GetTransform().SetPosition({0, 1.6f, -2.0f});
    Seconds(0.3f);
    EXPECT_TRUE(Interaction()->NearbyInteractions().empty());
    EXPECT_EQ(bus.Count("hud.radar.hide.item"), 1) << "only what was marked is unmarked";
}

TEST_F(PlayerSensors, ASneakAttackTargetIsCloseAndFacingAway)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    TestSupport::OrderLog bus({"player.sneak.attack.state.enter", "player.sneak.attack.state.leave"});
    // 2 m away, a dot of 0.6 (a hair above it: the rotation stores 0.6 one float step below).
    TestSupport::StubEnemy* enemy = MakeEnemy({0, Player->Position().y, 2}, {0.79999f, 0, 0.60001f});
    enemy->GetSceneObject()->GetComponent<Engine::CapsuleCollider>()->SetCenter({0, 1, 0});
    SneakAttackSensor* sensor = Player->SneakAttackSensor();

    Seconds(0.3f);
    EXPECT_EQ(sensor->Target(), nullptr) << "standing";
    // These two checks pin the enemy to the edge of both limits, 2 m and a dot of 0.6, so the
    // success after crouching shows that the edge still counts.
    EXPECT_FLOAT_EQ(Engine::Vector3::Distance(enemy->Position(), Player->Position()), 2);
    EXPECT_NEAR(Engine::Vector3::Dot(enemy->Forward().Normalized(),
                                     Camera->GetSceneObject()->GetTransform().Forward().Normalized()),
                0.6f, 2e-5f);
    Controller->Crouch();
    // Longer than the other waits, since the head has to come down before a scan can find the
    // target.
    Seconds(0.5f);
    EXPECT_TRUE(sensor->IsActive());
    EXPECT_EQ(sensor->Target(), enemy);
    EXPECT_GT(sensor->HitPosition().z, 1.0f);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"player.sneak.attack.state.enter"}));

    Controller->StandUp();
    Seconds(0.3f);
    EXPECT_EQ(sensor->Target(), nullptr);
    EXPECT_EQ(bus.Lines.back(), "player.sneak.attack.state.leave");

    // Each case breaks one condition and keeps the others: 2.05 is past the 2 m limit, an enemy
    // facing the player has a dot of -1, and 0.59 is just under 0.6.
    struct Case
    {
        const char* name;
        Engine::Vector3 at, forward;
        bool dizzy;
    } cases[] = {
        {"2.05 m", {0, 0, 2.05f}, {0, 0, 1}, false},
        {"facing the player", {0, 0, 1.5f}, {0, 0, -1}, false},
        {"dot 0.59", {0, 0, 1.5f}, {0.8074f, 0, 0.59f}, false},
        {"dizzy", {0, 0, 1.5f}, {0, 0, 1}, true},
    };
    Controller->Crouch();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        enemy->GetTransform().SetPosition(c.at);
        enemy->GetTransform().SetForward(c.forward);
        // The dizziness is set for ten seconds and nothing here clears it, so this case has to
        // stay last.
        if (c.dizzy) enemy->Blackboard()->SetDizzyTime(10);
        Seconds(0.3f);
        EXPECT_FALSE(sensor->IsActive());
        EXPECT_EQ(sensor->Target(), nullptr);
    }
}

TEST_F(PlayerSensors, APeekPointNeedsAFacedWallWithAnOpenSide)
{
    struct Case
    {
        const char* name;
        // Positive angles turn towards +x, where the front wall ends at 0.6; negative ones turn
        // along the wall, away from that edge. The limit lies between 59 and 61 degrees.
        float yaw; // degrees off the wall's normal
        bool sideWalls;
        bool canPeak;
    } cases[] = {
        {"59 degrees", 59, false, true},
        {"61 degrees", 61, false, false},
        {"straight on: no clear view within 0.75 m", 0, false, false},
        {"turned away from the edge", -59, false, false},
        {"corridor end", 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpawnPlayer();
        std::vector<Engine::SceneObject*> walls;
        walls.push_back(MakeBox("Front", {-1.2f, 1.5f, 0.6f}, {3.6f, 3, 0.2f})); // x -3 .. 0.6, face at 0.5
        if (c.sideWalls)
        {
            // With their inner faces at x -0.5 and 0.5, the side walls close both ways past the
            // front wall.
            walls.push_back(MakeBox("Left", {-0.6f, 1.5f, 0}, {0.2f, 3, 1}));
            walls.push_back(MakeBox("Right", {0.6f, 1.5f, 0}, {0.2f, 3, 1}));
        }
        // Degrees to radians; a yaw of 0 gives the direction (0, 0, 1), straight at the wall.
        const float r = c.yaw * 3.14159265f / 180;
        Player->GetTransform().SetForward({std::sin(r), 0, std::cos(r)});
        Seconds(0.3f);
        PeekSensor* sensor = Player->PeakSensor();
        EXPECT_EQ(sensor->CanPeak(), c.canPeak);
        if (c.canPeak)
        {
            const Engine::Vector3 p = sensor->PeakPoint();
            // The point is a sidestep from the player at x 0, in steps of 0.25 m up to 0.75 m. The
            // check accepts any of the three on either side, while z must stay on the player's own
            // line.
            const float out = std::abs(p.x);
            EXPECT_TRUE(std::abs(out - 0.25f) < 1e-3f || std::abs(out - 0.5f) < 1e-3f ||
                        std::abs(out - 0.75f) < 1e-3f)
                << out;
            EXPECT_NEAR(p.z, 0, 1e-3f);
        }
        for (Engine::SceneObject* w : walls)
            Engine::Destroy(w);
        // The spawn is inside the loop, so the player and its camera are removed with the walls
        // and a frame passes before the next case makes new ones.
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Frames(1);
    }
}
