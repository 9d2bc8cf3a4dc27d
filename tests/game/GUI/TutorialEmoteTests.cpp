// The emote billboard of the tutorial, booted as a player starts it: it rides over the guard spawned at
// the hall's first patrol point, keeps over his head as he walks and faces as the camera does, goes out
// when the player (not a guard) steps into the hall, and waits at its point while no guard of the point is
// out.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/GUI/HUD/EmoteHUDControl.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

// An offset straight up, 2.3 m. It has no sideways part, so a guard turning about the vertical
// does not shift the point.
const Vector3 OVER_HEAD{0, 2.3f, 0};

class TutorialEmote : public TestSupport::TutorialBoot
{
protected:
    // Walks from the director to the spawn point GuardA and from its attachment to the emote
    // control. Each link is asserted because the next one dereferences it, and a fatal failure in
    // SetUp keeps the test body from running.
    void SetUp() override
    {
        // The guard's round runs once the briefing is tapped away.
        DismissBriefing = true;
        StartAtStartScene();
        Director = RunningDirector();
        ASSERT_NE(Director, nullptr);
        Hero = Director->GetPlayer();
        ASSERT_NE(Hero, nullptr);
        Engine::SceneObject* pointObject = Director->GetSceneObject()->FindChild("Guards/GuardA");
        ASSERT_NE(pointObject, nullptr);
        Point = pointObject->GetComponent<EnemySpawnPoint>();
        ASSERT_NE(Point, nullptr);
        ASSERT_NE(Point->Attachment(), nullptr);
        Emote = Point->Attachment()->GetComponent<Game::GUI::EmoteHUDControl>();
        ASSERT_NE(Emote, nullptr);
    }
    // Finds the living guard by the point he came from, not by name or index. The result is null
    // once he is despawned, and a pointer fetched earlier must not be used after that.
    Enemy* GuardOfPoint() const
    {
        for (Enemy* e : Director->GetSpawnManager()->SpawnedEnemies())
            if (e->SpawnPoint() == Point) return e;
        return nullptr;
    }
    // The object that changes parents: it hangs under the guard while he is out and under the
    // spawn point otherwise.
    Engine::SceneObject* Billboard() const { return Emote->GetSceneObject(); }

    GameplayDirector* Director = nullptr;
    Player* Hero = nullptr;
    EnemySpawnPoint* Point = nullptr;
    Game::GUI::EmoteHUDControl* Emote = nullptr;
};

} // namespace

TEST_F(TutorialEmote, TheBillboardRidesOverThePatrollingGuardAndGoesOutWhenThePlayerEntersTheHall)
{
    Enemy* guard = GuardOfPoint();
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(Billboard()->Parent(), guard->GetSceneObject());
    EXPECT_TRUE(Billboard()->ActiveInHierarchy());
    EXPECT_EQ(Emote->CurrentIcon(), "Sprites/Emotes/Question") << "the default set's first icon";
    Engine::Vector3 corners[4];
    // Corners 0 and 2 lie opposite each other, so their distance is the diagonal: 0.4 times the
    // root of 2, about 0.566.
    Billboard()->FindChild("Icon")->GetComponent<Engine::UI::RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(Vector3::Distance(corners[0], corners[2]), 0.4f * std::sqrt(2.0f), 1e-4f)
        << "a 0.4 m square icon";

    const Vector3 start = guard->Position();
    // The guard has to leave his starting place first; otherwise a billboard that stands still
    // would pass the distance check below.
    ASSERT_TRUE(RunUntil([&] { return Vector3::Distance(guard->Position(), start) > 1.5f; }, 600))
        << "the guard walks his round";
    EXPECT_LT(Vector3::Distance(Billboard()->GetTransform().Position(), guard->Position() + OVER_HEAD),
              1e-3f);
    const Engine::Transform& camera = Engine::UI::Camera::Main()->GetSceneObject()->GetTransform();
    // Compares directions, not positions: the billboard takes the camera's own forward vector and
    // does not turn towards the camera's location.
    EXPECT_LT((Billboard()->GetTransform().Forward() - camera.Forward()).Magnitude(), 1e-3f)
        << "parallel to the screen";

    // The corridor's end, before the hall's door: still shown.
    Hero->TeleportTo(Vector3{28, 0, 4.5f}, {1, 0, 0}, false, false);
    Frames(10);
    EXPECT_TRUE(Billboard()->ActiveSelf());
    // Only x changes, from 28 to 30.8, so the line that hides the billboard lies between these two
    // spots.
    Hero->TeleportTo(Vector3{30.8f, 0, 4.5f}, {1, 0, 0}, false, false);
    Frames(10);
    // ActiveSelf reads the billboard's own switch, so a switched-off parent could not be mistaken
    // for the hiding.
    EXPECT_FALSE(Billboard()->ActiveSelf()) << "the hall's entry hides it";
    EXPECT_EQ(Billboard()->Parent(), guard->GetSceneObject()) << "hidden, it stays with him";
}

TEST_F(TutorialEmote, ADespawnedGuardLeavesTheBillboardAtItsPointUntilTheNextGuardThereAsItWas)
{
    SpawnManager* spawner = Director->GetSpawnManager();
    Enemy* guard = GuardOfPoint();
    ASSERT_NE(guard, nullptr);
    // Despawning does two things to the billboard: it goes back under the point, and it is
    // switched off although nobody called Hide.
    spawner->DespawnAgent(guard);
    EXPECT_EQ(Billboard()->Parent(), Point->GetSceneObject());
    EXPECT_FALSE(Billboard()->ActiveSelf()) << "nothing to hang over";

    Enemy* next = spawner->SpawnEnemy(Point, true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Billboard()->Parent(), next->GetSceneObject());
    EXPECT_TRUE(Billboard()->ActiveSelf()) << "shown again, as it was";
    Frames(2);
    // Here the offset goes through the guard's transform, so the check also holds for a guard who
    // is turned.
    EXPECT_LT(Vector3::Distance(Billboard()->GetTransform().Position(),
                                next->GetTransform().TransformPoint(OVER_HEAD)),
              1e-3f);

    // This time the billboard is hidden by request before the guard goes. The next spawn has to
    // bring back the state from before the despawn, hidden here and shown above, and not simply
    // switch it on.
    Emote->Hide();
    spawner->DespawnAgent(next);
    Enemy* third = spawner->SpawnEnemy(Point, true);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Billboard()->Parent(), third->GetSceneObject());
    EXPECT_FALSE(Billboard()->ActiveSelf()) << "a hidden billboard stays hidden";
}
