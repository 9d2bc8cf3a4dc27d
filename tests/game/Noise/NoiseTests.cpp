// Noise markers and pushable items in a small level: the marker pool and its weapon-noise marker,
// snapping to the navigation mesh, expiry and reset, guards hearing and inspecting a marker, and pushes
// reported by a character controller's hits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialization/SceneFile.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/Fact.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Noise/AttractiveObject.h"
#include "game/Gameplay/Noise/PushableItem.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

// An unreadable file gives an empty string rather than an error here, so a wrong fixture name has
// to be noticed by whoever uses the text.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(NIGHTJAR_FIXTURES) + "/scenes/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class NoiseLevel : public TestSupport::PlayerTest
{
protected:
    // Builds the level, hangs its noise manager under the director, and initialises it. The checks
    // are EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow; a failed build therefore does not stop the lines below.
    NoiseLevel()
    {
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(ReadFixture("NoiseLevel.json"), "NoiseLevel.json",
                                                      *Scene, &problems));
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
        // The mission's managers sit under the director, as in a mission scene.
        Scene->FindByPath("Mission/Noise")->SetParent(DirectorObject);
        // Comes after the noise object has moved to the director, so switching off the rest of the
        // mission does not take the manager with it.
        Scene->FindRoot("Mission")->SetActive(false);
        Noise = DirectorObject->FindChild("Noise")->GetComponent<AttractiveObjectManager>();
        Noise->Initialize(Director);
        Frames(1);
    }

    /// A guard with its own alert duration, spawned at the point.
    TestSupport::StubEnemy* Guard(Vector3 at)
    {
        Engine::SceneObject* o = Scene->CreateObject("Guard");
        o->SetLayer(Utils::Layers::Enemy);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::CapsuleCollider>();
        o->AddComponent<AIConfig>()->AlertState.Duration = {4, 4};
        o->AddComponent<TestSupport::StubSensors>();
        auto* guard = o->AddComponent<TestSupport::StubEnemy>();
        // The settings are held by pointer, so the address handed to Initialize stays good when
        // later guards make the vector grow.
        EnemySettings.push_back(std::make_unique<Game::Settings::EnemyAgentSettings>());
        EnemySettings.back()->Health = 50;
        guard->Initialize(Director, EnemySettings.back().get());
        guard->Spawn(nullptr);
        // The guard is made by hand and not through the spawn manager, so it is also entered by
        // hand in the list of spawned enemies.
        Spawns->SpawnedEnemies().push_back(guard);
        // Set once more after Spawn, which was given null, so the guard stands at the requested
        // point whatever spawning did to its position.
        guard->GetTransform().SetPosition(at);
        return guard;
    }
    Engine::SceneObject* Markers() const
    {
        // Looked up on each call. Pooled and placed markers are both children of this object, so
        // its child count is the size of the whole pool, used or not.
        return DirectorObject->FindChild("Noise")->FindChild("AttractiveObjects");
    }

    AttractiveObjectManager* Noise = nullptr;
};

// Ten markers are ready before the first noise. The eleventh finds the cache empty and gets a new
// object, so the children go from 10 to 11 while the cached count goes from 10 to 0.
TEST_F(NoiseLevel, ElevenNoisesUseTheTenPreparedMarkersAndMakeAnEleventh)
{
    ASSERT_NE(Markers(), nullptr);
    EXPECT_EQ(Markers()->ChildCount(), 10u);
    EXPECT_EQ(Noise->CachedCount(), 10u);
    TestSupport::BusLog heard({"noise.appeared"});
    std::vector<AttractiveObject*> placed;
    for (int i = 0; i < 11; ++i)
        placed.push_back(Noise->PlaceAttractiveObject({static_cast<float>(i), 0, 5}, 30, 0));
    EXPECT_EQ(Markers()->ChildCount(), 11u);
    EXPECT_EQ(Noise->CachedCount(), 0u);
    EXPECT_EQ(Noise->UsedCount(), 11u);
    // ASSERT rather than EXPECT, because the loop below indexes the senders by marker number.
    ASSERT_EQ(heard.Senders.size(), 11u);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        EXPECT_EQ(heard.Senders[i], placed[i]) << "each marker announces itself";
        EXPECT_TRUE(placed[i]->GetSceneObject()->ActiveSelf());
    }
}

// Snapping changes the height and leaves x alone. A point 1.5 m up drops to the floor, one 4 m up
// stays at 4. The 0.3 tolerance leaves room for a mesh that does not lie exactly at floor height.
TEST_F(NoiseLevel, AMarkerMovesOntoTheMeshWithinTwoMetresAndExpires)
{
    const struct
    {
        Vector3 At;
        float ExpectedY;
    } cases[] = {
        {{3, 1.5f, 2}, 0}, // 1.5 m above the floor: onto the mesh
        {{3, 4, 2}, 4},    // too far from the mesh: where it was
        {{80, 0, 0}, 0},   // beyond the level's mesh, unchanged
    };
    for (const auto& c : cases)
    {
        AttractiveObject* marker = Noise->PlaceAttractiveObject(c.At, 2, 7);
        EXPECT_NEAR(marker->Position().y, c.ExpectedY, 0.3f) << c.At.y;
        EXPECT_FLOAT_EQ(marker->Position().x, c.At.x);
        EXPECT_FLOAT_EQ(marker->MaxDistance(), 7);
    }
    // The markers last 2 s and were placed without a frame between them, so all three are in use
    // at 1.9 s and gone at 2.1 s.
    Seconds(1.9f);
    EXPECT_EQ(Noise->UsedCount(), 3u);
    Seconds(0.2f);
    EXPECT_EQ(Noise->UsedCount(), 0u) << "all three ran out of time";
    EXPECT_EQ(Noise->CachedCount(), 10u);
    for (size_t i = 0; i < Markers()->ChildCount(); ++i)
    {
        auto* marker = Markers()->Child(i)->GetComponent<AttractiveObject>();
        EXPECT_FALSE(marker->GetSceneObject()->ActiveSelf());
        // A returned marker is cleared as well as hidden: its position and hearing distance go
        // back to zero.
        EXPECT_EQ(marker->Position(), Vector3::Zero());
        EXPECT_EQ(marker->MaxDistance(), 0);
    }
}

// Weapon noise has one marker of its own, which a new shot moves and restarts. The second shot
// comes at 10 s, so the marker is still there at 39.9 s and gone at 40.1 s; without the restart it
// would have ended at 30 s.
TEST_F(NoiseLevel, TwoShotsTenSecondsApartKeepOneMarkerUntilThirtySecondsAfterTheSecond)
{
    TestSupport::BusLog heard({"noise.appeared"});
    Noise->PlaceWeaponNoiseAttractiveObject({1, 3, 1});
    AttractiveObject* shot = Noise->WeaponNoise();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Position(), Vector3(1, 3, 1)) << "a shot is not snapped to the mesh";
    Seconds(10);
    Noise->PlaceWeaponNoiseAttractiveObject({2, 0, 2});
    EXPECT_EQ(Noise->WeaponNoise(), shot);
    EXPECT_EQ(Noise->UsedCount(), 1u);
    // Reusing the marker still announces it: two messages, both from the same sender.
    ASSERT_EQ(heard.Senders.size(), 2u);
    EXPECT_EQ(heard.Senders[1], shot);
    Seconds(29.9f);
    EXPECT_TRUE(shot->GetSceneObject()->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(shot->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Noise->WeaponNoise(), nullptr);
    EXPECT_EQ(Noise->UsedCount(), 0u);
}

TEST_F(NoiseLevel, AResetReturnsEveryMarkerTheWeaponNoiseToo)
{
    Noise->PlaceAttractiveObject({1, 0, 1}, 30, 0);
    Noise->PlaceAttractiveObject({2, 0, 1}, 30, 0);
    Noise->PlaceWeaponNoiseAttractiveObject({3, 0, 1});
    ASSERT_EQ(Noise->UsedCount(), 3u);
    Noise->ResetGameplay();
    EXPECT_EQ(Noise->UsedCount(), 0u);
    EXPECT_EQ(Noise->CachedCount(), 10u);
    // The manager has to forget its weapon marker on a reset. If it kept the pointer, the next
    // shot would move a marker that already lies in the pool.
    EXPECT_EQ(Noise->WeaponNoise(), nullptr);
    Noise->PlaceWeaponNoiseAttractiveObject({4, 0, 1});
    ASSERT_NE(Noise->WeaponNoise(), nullptr) << "the next shot takes a marker again";
    EXPECT_EQ(Noise->UsedCount(), 1u);
    EXPECT_FLOAT_EQ(Noise->WeaponNoise()->Timer(), AttractiveObjectManager::WEAPON_NOISE_DURATION);
}

// The near guard stands 1 m from the marker and the far one about 53 m away, against a hearing
// distance of 5 m. Hearing shows up as a fact whose target is the marker.
TEST_F(NoiseLevel, AGuardHearsAMarkerAndIsAlertedWhenItReachesIt)
{
    TestSupport::StubEnemy* near = Guard({2, 0, 2});
    TestSupport::StubEnemy* far = Guard({40, 0, 40});
    Frames(1);
    AttractiveObject* marker = Noise->PlaceAttractiveObject({3, 0, 2}, 30, 5);
    auto heardIt = [marker](TestSupport::StubEnemy* guard)
    {
        for (Fact* fact : guard->Facts()->Facts())
            if (fact->TargetObject.Get() == marker) return true;
        return false;
    };
    EXPECT_TRUE(heardIt(near));
    EXPECT_FALSE(heardIt(far)) << "beyond the marker's 5 m, and another guard is nearer";

    // Added after the marker was placed and more than 10 m from it, so the alert below can only
    // come from Inspect.
    TestSupport::StubEnemy* inspector = Guard({10, 0, 10});
    ASSERT_FALSE(inspector->IsAlerted());
    marker->Inspect(inspector);
    EXPECT_TRUE(inspector->IsAlerted());
    marker->Inspect(nullptr); // no agent: nothing
}

TEST_F(NoiseLevel, AMarkerDespawnedAfterItsManagerIsGoneReturnsNowhere)
{
    AttractiveObject* marker = Noise->PlaceAttractiveObject({1, 0, 1}, 1, 0);
    Engine::SceneObject* markerObject = marker->GetSceneObject();
    // Taken out of the manager's branch first, so that the marker lives on by itself when the
    // manager goes.
    markerObject->SetParent(nullptr);
    Engine::Destroy(Noise);
    // The manager is gone after this frame, well before the marker's 1 s is up. Noise must not be
    // used from here on.
    Frames(1);
    Seconds(1.5f);
    EXPECT_FALSE(markerObject->ActiveSelf()) << "it despawned, and its handler found no manager";
}

// ---- pushing ----

class Pushing : public NoiseLevel
{
protected:
    Pushing()
    {
        Carrier = Scene->FindRoot("Carrier");
        Push = Carrier->GetComponent<PushableItem>();
        Crate = Scene->FindRoot("Crate")->GetComponent<Engine::Rigidbody>();
        Frames(1);
    }
    // Makes the hit a controller would report against the crate, with a fixed move length. Callers
    // may replace the collider afterwards.
    Engine::ControllerColliderHit HitOnCrate(Vector3 direction) const
    {
        Engine::ControllerColliderHit hit;
        hit.m_Controller = Carrier->GetComponent<Engine::CharacterController>();
        hit.m_Collider = Crate->GetSceneObject()->GetComponent<Engine::BoxCollider>();
        hit.m_MoveDirection = direction;
        hit.m_MoveLength = 0.1f;
        return hit;
    }
    Engine::SceneObject* Carrier = nullptr;
    PushableItem* Push = nullptr;
    Engine::Rigidbody* Crate = nullptr;
};

TEST_F(Pushing, TheControllersHitsPushTheCrateAndMakeANoise)
{
    TestSupport::BusLog heard({"noise.appeared"});
    auto* controller = Carrier->GetComponent<Engine::CharacterController>();
    // Walks at most 60 steps of 0.05 m, 3 m in all, and stops at the first noise.
    for (int i = 0; i < 60 && heard.Senders.empty(); ++i)
    {
        controller->Move({0.05f, 0, 0});
        Frames(1);
    }
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_FALSE(heard.Senders.empty()) << "the walk into the crate reached the pushable item";
    // The pushable item itself is the sender here, not a marker from the pool.
    EXPECT_EQ(heard.Senders.front(), Push);
    EXPECT_GT(Crate->Velocity().x, 0);
    EXPECT_TRUE(Push->AudioSource()->IsPlaying());
}

// A push gives the crate 3 times the horizontal direction: (0.6, -0.3, 0.8) becomes (1.8, 0, 2.4).
// A steeper -0.5 pushes nothing. The chance decides only about the noise, so at 0 the crate still
// moves and its sound still plays.
TEST_F(Pushing, EachHitFollowsItsDirectionBodyAndChance)
{
    const struct
    {
        const char* Name;
        Vector3 Direction;
        float Chance;
        bool Kinematic;
        Vector3 Velocity;
        int Noises;
    } cases[] = {
        {"sideways", {1, 0, 0}, 1, false, {3, 0, 0}, 1},
        {"sideways and a little down", {0.6f, -0.3f, 0.8f}, 1, false, {1.8f, 0, 2.4f}, 1},
        {"straight down onto it", {0, -0.5f, 0.5f}, 1, false, {0, 0, 0}, 0},
        {"noises off", {0, 0, 1}, 0, false, {0, 0, 3}, 0},
        {"a kinematic body", {1, 0, 0}, 1, true, {0, 0, 0}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Crate->SetIsKinematic(c.Kinematic);
        // The cases share one crate and one audio source, so the velocity and sound of the
        // previous case are cleared first.
        Crate->SetVelocity(Vector3::Zero());
        Push->AudioSource()->Stop();
        Push->SetAttractEnemyChance(c.Chance);
        TestSupport::BusLog heard({"noise.appeared"});
        // Twenty hits without a frame between them. The velocity ends at 3 and not 60, so a push
        // sets it rather than adding to it, and with a chance of 1 each hit makes one noise.
        for (int i = 0; i < 20; ++i)
            Push->OnControllerColliderHit(HitOnCrate(c.Direction));
        // For the kinematic case the velocity is not read from the body, so that case checks only
        // that there is no noise and no sound.
        const Vector3 v = c.Kinematic ? Vector3::Zero() : Crate->Velocity();
        EXPECT_NEAR(v.x, c.Velocity.x, 1e-4f);
        EXPECT_NEAR(v.y, c.Velocity.y, 1e-4f);
        EXPECT_NEAR(v.z, c.Velocity.z, 1e-4f);
        EXPECT_EQ(static_cast<int>(heard.Senders.size()), c.Noises * 20);
        EXPECT_EQ(Push->AudioSource()->IsPlaying(), c.Velocity != Vector3::Zero());
    }
    Crate->SetIsKinematic(false);

    // Without a body on the hit collider nothing happens.
    Engine::ControllerColliderHit wall = HitOnCrate({1, 0, 0});
    // Same direction as the first case and the chance is still 1, so only the missing body can
    // explain the silence.
    wall.m_Collider = Floor->GetComponent<Engine::BoxCollider>();
    TestSupport::BusLog heard({"noise.appeared"});
    Push->OnControllerColliderHit(wall);
    EXPECT_TRUE(heard.Senders.empty());
}

} // namespace
