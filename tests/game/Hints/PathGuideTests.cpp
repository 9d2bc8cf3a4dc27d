// The path guide in a mission on a baked floor: runs from just ahead of the player to the active
// navigable objective, the 5 m minimum and the half-second retries, leaving the view, arriving and
// fading, the end of guidance when any objective ends, and targets off the mesh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Hints/NavigationAgent.h"
#include "game/Gameplay/Managers/NavigationManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Messages/Messages.h"
#include "tests/game/Hints/HintsTestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

/// An objective as the guide sees it; the scene sets its fields.
class GuideObjective : public Objectives::GameplayObjective
{
};
NJ_REGISTER_TYPE(GuideObjective, "Tests.GuideObjective", Game::BaseBehaviour);

class PathGuide : public TestSupport::FixtureMission
{
protected:
    PathGuide()
    {
        BuildFixture("PathGuideLevel.json");
        StartMission();
        Navigation = Director->GetGameplayManager<NavigationManager>();
        Guide = Navigation ? Navigation->Guide() : nullptr;
        Stand({0, 0, 0}, {0, 0, 1});
    }
    GuideObjective* Objective(const std::string& name) const
    {
        return DirectorObject->FindChild("Objectives/" + name)->GetComponent<GuideObjective>();
    }
    void Stand(Vector3 at, Vector3 forward)
    {
        Player* player = Director->GetPlayer();
        player->GetTransform().SetPosition(at);
        player->GetTransform().SetForward(forward);
    }
    static void Activated(GuideObjective* objective)
    {
        Game::Messages::Send("objective.activated", objective);
    }
    /// Frames until the guide runs, or -1 within the limit.
    int FramesUntilRunning(int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            Runtime.Tick(DT);
            if (Guide->IsActive()) return i;
        }
        return -1;
    }

    NavigationManager* Navigation = nullptr;
    NavigationAgent* Guide = nullptr;
};

TEST_F(PathGuide, ARunStartsFromAheadOfThePlayerToTheObjectiveAndTurnsToItsPath)
{
    ASSERT_NE(Guide, nullptr) << "the guide was made from its template";
    EXPECT_FALSE(Guide->GetSceneObject()->ActiveSelf());
    Stand({0, 0, -3}, {0, 0, 1});
    Activated(Objective("Near"));
    EXPECT_EQ(Navigation->TargetPosition(), Vector3(0, 0, 5));
    ASSERT_EQ(FramesUntilRunning(1), 1);
    EXPECT_TRUE(Guide->GetSceneObject()->ActiveSelf());
    EXPECT_NEAR(Guide->Position().z, -2, 0.3f) << "from 1 m ahead of the player";
    EXPECT_NEAR(Guide->TargetDestination().z, 5, 0.3f);
    Run(0.2f, DT);
    EXPECT_GT(Guide->Position().z, -1.9f);
    EXPECT_NEAR(Guide->GetTransform().Forward().z, 1, 1e-3f) << "the guide faces along its path";
}

TEST_F(PathGuide, AnObjectiveFourMetresAwayStartsNoRunAndTheAttemptRepeatsEveryHalfSecond)
{
    Activated(Objective("Near")); // 4 m from the point ahead of the player
    EXPECT_EQ(FramesUntilRunning(30), -1);
    Stand({0, 0, -2}, {0, 0, 1}); // now 6 m
    // The attempt after the refused one comes half a second after it, not before.
    const int frames = FramesUntilRunning(40);
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 22);
}

TEST_F(PathGuide, TurningAwaySwitchesTheGuideOffInTheSameFrameAndANewRunComesWithinHalfASecond)
{
    Stand({0, 0, -4}, {0, 0, 1});
    Activated(Objective("Near"));
    ASSERT_EQ(FramesUntilRunning(1), 1);
    // While a run is under way the view is checked every frame once the half-second attempt timer is out.
    Run(0.6f, DT);
    ASSERT_TRUE(Guide->IsActive());
    Stand({0, 0, -4}, {0, 0, -1});
    Runtime.Tick(DT);
    EXPECT_FALSE(Guide->IsActive());
    EXPECT_FALSE(Guide->GetSceneObject()->ActiveSelf());
    Stand({0, 0, -4}, {0, 0, 1});
    const int frames = FramesUntilRunning(60);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 51);
}

TEST_F(PathGuide, AGuideThatArrivesShrinksAwayOverASecondAndTheNextRunWaitsForItsTick)
{
    Stand({0, 0, -4}, {0, 0, 1});
    Activated(Objective("Near"));
    ASSERT_EQ(FramesUntilRunning(1), 1);
    const Vector3 destination = Guide->TargetDestination();
    int frames = 0;
    while (!Guide->IsFading() && frames < 400)
    {
        Runtime.Tick(DT);
        ++frames;
    }
    ASSERT_TRUE(Guide->IsFading()) << "arrived";
    EXPECT_LT(Vector3::Distance(Guide->Position(), destination), NavigationAgent::MIN_NAVIGATION_DISTANCE);
    Run(0.5f, DT);
    EXPECT_NEAR(Guide->GetTransform().LocalScale().x, 0.5f, 0.03f) << "half-way through its second";
    EXPECT_TRUE(Guide->IsActive()) << "still fading";
    int fade = 50;
    while (Guide->IsFading() && fade < 200)
    {
        Runtime.Tick(DT);
        ++fade;
    }
    EXPECT_NEAR(fade, 100, 2);
    EXPECT_FALSE(Guide->GetSceneObject()->ActiveSelf()) << "gone";
    EXPECT_EQ(Guide->GetTransform().LocalScale(), Vector3::One());
    // The attempt timer ran out during the run: the next run starts at the next frame, its trail afresh.
    EXPECT_EQ(FramesUntilRunning(60), 1);
    ASSERT_NE(Guide->Trail(), nullptr);
    EXPECT_LE(Guide->Trail()->PositionCount(), 1u);
}

TEST_F(PathGuide, TheGuideLeadsToThePathTargetAndAnyObjectiveEndingStopsNewRuns)
{
    Activated(Objective("Near"));
    Activated(Objective("Unguided")); // asks for no guide: the target stays
    EXPECT_EQ(Navigation->TargetPosition(), Vector3(0, 0, 5));
    Activated(Objective("Far"));
    EXPECT_EQ(Navigation->TargetPosition(), Vector3(6, 0, 12)) << "its path target, not itself";
    ASSERT_GT(FramesUntilRunning(2), 0);
    EXPECT_NEAR(Guide->TargetDestination().x, 6, 0.3f);

    // The first objective finishes while the second is still active: no new runs.
    Game::Messages::Send("objective.finished", Objective("Near"));
    EXPECT_EQ(Navigation->TargetPosition(), Vector3::Zero());
    EXPECT_TRUE(Guide->IsActive()) << "the run under way goes on";
    Run(4, DT);
    EXPECT_FALSE(Guide->IsActive());
    Run(1, DT);
    EXPECT_FALSE(Guide->IsActive());

    Activated(Objective("Far"));
    ASSERT_GT(FramesUntilRunning(60), 0);
    Game::Messages::Send("objective.failed", Objective("Unguided"));
    EXPECT_EQ(Navigation->TargetPosition(), Vector3::Zero());
}

TEST_F(PathGuide, ARunWithAnEndOffTheMeshIsRefused)
{
    TestSupport::LogCapture log;
    Activated(Objective("Roof")); // 9 m above the floor
    EXPECT_TRUE(log.Contains("Target Not Found"));
    EXPECT_EQ(Navigation->TargetPosition(), Vector3(0, 9, 8)) << "the target is set all the same";
    EXPECT_EQ(FramesUntilRunning(120), -1) << "never led to the world origin instead";

    Guide->GetSceneObject()->SetActive(true);
    const struct
    {
        Vector3 From, To;
        bool Runs;
    } cases[] = {
        {{0, 0, -6}, {0, 0, 6}, true},    {{0, 6, -6}, {0, 0, 6}, false}, // the start off the mesh
        {{0, 0, -6}, {40, 0, 6}, false},                                  // the end beyond the floor
        {{0, 0, 1}, {0, 0, 1.3f}, false},                                 // closer than 0.5 m
        {{0, 0, -2}, {0, 0, 2}, false},                                   // 4 m of path, below the minimum
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Guide->GoToPosition(c.From, c.To, NavigationManager::MIN_PATH_LENGTH), c.Runs)
            << c.From.y << " " << c.To.x << " " << c.To.z;
        Guide->Deactivate(true);
    }
}

TEST_F(PathGuide, TheGuideOutlivesNothingWhenTheManagerGoesFirst)
{
    Stand({0, 0, -4}, {0, 0, 1});
    Activated(Objective("Near"));
    ASSERT_EQ(FramesUntilRunning(1), 1);
    Engine::SceneObject* guide = Guide->GetSceneObject();
    guide->SetParent(nullptr);
    Engine::Destroy(Navigation->GetSceneObject());
    Run(3, DT);
    Activated(Objective("Near"));
    Run(0.1f, DT);
    SUCCEED();
}

} // namespace
