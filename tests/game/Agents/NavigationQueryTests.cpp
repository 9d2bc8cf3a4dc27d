#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Navigation/AIUtils.h"
#include "game/Gameplay/Navigation/NavMeshUtils.h"
#include "game/Gameplay/Navigation/OffMeshLinkDescriptor.h"
#include "game/Misc/Routines.h"
#include "tests/game/Agents/AgentTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

constexpr int ALL = Engine::Navigation::ALL_AREAS;

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(NIGHTJAR_FIXTURES) + "/scenes/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The agents' level: a floor split by a wall with a door at x = 0, a closed room in the north-west, a
/// 3 m window link over the wall at x = 6 and a teleport link in the east.
class AgentLevel : public TestSupport::AgentTest
{
protected:
    AgentLevel()
    {
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(ReadFixture("AgentLevel.json"), "AgentLevel.json",
                                                      *Scene, &problems));
        EXPECT_TRUE(problems.empty()) << problems.front();
        Runtime.Tick(1.0f / 60);
    }
    /// An initialised agent with a navigation agent, spawned at a point.
    TestSupport::JournalAgent* Walker(Vector3 at, float speed)
    {
        auto* agent = MakeAgent("Walker");
        agent->GetSceneObject()->AddComponent<Engine::NavMeshAgent>()->SetSpeed(speed);
        agent->Initialize(Director, Settings.get());
        agent->Spawn(MakePoint(at, {0, 0, 1}));
        Runtime.Tick(1.0f / 60);
        return agent;
    }
    /// Walks the agent to the window link and waits there.
    Engine::NavMeshAgent* ToTheWindow(TestSupport::JournalAgent* agent)
    {
        Engine::NavMeshAgent* nav = agent->NavMeshAgent();
        EXPECT_TRUE(nav->SetDestination({6, 0, 4}));
        for (int i = 0; i < 600 && !nav->IsOnOffMeshLink(); ++i)
            Runtime.Tick(1.0f / 60);
        EXPECT_TRUE(nav->IsOnOffMeshLink());
        return nav;
    }
    static void ExpectAtEnd(const Vector3& position, const Vector3& end)
    {
        EXPECT_NEAR(position.x, end.x, 1e-4f);
        EXPECT_NEAR(position.z, end.z, 1e-4f);
        EXPECT_NEAR(position.y, end.y, 0.2f);
    }
    /// Runs the crossing a frame at a time, `during` called after each frame it still runs; the frames it
    /// took, or -1 past the limit. The waiting navigation agent follows the object at every frame: it
    /// updates before routines run, so it stands where the object stood when the frame began.
    template <class During>
    int Cross(Agent* agent, const Engine::OffMeshLinkData& link, float dt, int limit, During during)
    {
        Engine::NavMeshAgent* nav = agent->NavMeshAgent();
        Engine::RoutineHandle crossing = agent->StartRoutine(AIUtils::TraverseOffMeshLink(agent, link));
        for (int frame = 1; frame <= limit; ++frame)
        {
            const Vector3 before = agent->Position();
            Runtime.Tick(dt);
            if (!crossing.IsRunning()) return frame;
            EXPECT_EQ(nav->NextPosition(), before) << "frame " << frame;
            if (before != link.m_EndPos)
            {
                EXPECT_NE(agent->Position(), before) << "the object is not held back, frame " << frame;
            }
            during(frame);
        }
        crossing.Stop();
        return -1;
    }
    int Cross(Agent* agent, const Engine::OffMeshLinkData& link, float dt, int limit)
    {
        return Cross(agent, link, dt, limit, [](int) {});
    }
};

TEST_F(AgentLevel, SafePositionsAreReachablePointsNearTheGoal)
{
    Vector3 result{9, 9, 9};
    // Open floor: the sampled point itself.
    ASSERT_TRUE(NavMeshUtils::GetSafeNavmeshPosition({3, 0.5f, -5}, ALL, result, 2));
    EXPECT_NEAR(result.x, 3, 0.05f);
    EXPECT_NEAR(result.z, -5, 0.05f);
    ASSERT_TRUE(NavMeshUtils::GetSafeNavmeshPosition({-6, 0, -5}, {5, 0, 5}, ALL, result, 2));
    EXPECT_NEAR(Vector3::Distance(result, {5, 0, 5}), 0, 0.15f) << "reached through the door";

    // No mesh within reach: false and zero.
    result = {9, 9, 9};
    EXPECT_FALSE(NavMeshUtils::GetSafeNavmeshPosition({3, 10, -5}, ALL, result, 2));
    EXPECT_EQ(result, Vector3::Zero());
    EXPECT_FALSE(NavMeshUtils::GetSafeNavmeshPosition({-6, 0, -5}, {30, 0, 30}, ALL, result, 2));
    EXPECT_FALSE(NavMeshUtils::GetLastCorner(result)) << "the shared path was cleared";

    // Inside the closed room: the path is partial and ends outside the room's wall.
    ASSERT_TRUE(NavMeshUtils::GetSafeNavmeshPosition({-6, 0, -5}, {-6, 0, 6}, ALL, result, 4));
    const float outside = Vector3::Distance(result, {-6, 0, 6});
    EXPECT_EQ(NavMeshUtils::SharedPath().Status(), Engine::ENavMeshPathStatus::PathPartial);
    EXPECT_GT(outside, 1.9f);
    EXPECT_LE(outside, 4.0f);
    Vector3 last;
    ASSERT_TRUE(NavMeshUtils::GetLastCorner(last));
    EXPECT_EQ(last, result);
    // Accepted only within the distance of the destination.
    EXPECT_FALSE(NavMeshUtils::GetSafeNavmeshPosition({-6, 0, -5}, {-6, 0, 6}, ALL, result, outside - 0.05f));
    EXPECT_TRUE(NavMeshUtils::GetSafeNavmeshPosition({-6, 0, -5}, {-6, 0, 6}, ALL, result, outside + 0.01f));

    // Path lengths.
    EXPECT_EQ(NavMeshUtils::GetTotalPathDistance(nullptr), 0);
    Engine::NavMeshPath none;
    EXPECT_EQ(NavMeshUtils::GetTotalPathDistance(&none), 0);
    Engine::NavMeshPath path;
    ASSERT_TRUE(Engine::Navigation::CalculatePath({-6, 0, -3}, {-6, 0, 3}, ALL, path));
    EXPECT_FLOAT_EQ(NavMeshUtils::GetTotalPathDistance(&path), path.Length());
}

TEST_F(AgentLevel, LinkDescriptorsComeFromTheLevelAndConfigureTheirEnds)
{
    auto* window = Scene->FindRoot("Window")->GetComponent<OffMeshLinkDescriptor>();
    auto* portal = Scene->FindRoot("Portal")->GetComponent<OffMeshLinkDescriptor>();
    EXPECT_EQ(window->Type(), OffMeshLinkDescriptor::EType::None);
    EXPECT_EQ(portal->Type(), OffMeshLinkDescriptor::EType::Teleport);

    Engine::SceneObject* object = window->GetSceneObject();
    object->FindChild("End")->GetTransform().SetLocalPosition({0, 0, 3.2f});
    ASSERT_TRUE(window->Configure());
    EXPECT_EQ(object->Child(0)->Name(), "Start");
    EXPECT_EQ(object->Child(1)->Name(), "End");
    EXPECT_EQ(object->GetComponent<Engine::OffMeshLink>()->EndPoint(), Vector3(0, 0, 3.2f));
    EXPECT_FALSE(portal->Configure()) << "no Start and End children";
}

TEST_F(AgentLevel, ACrossingAtSpeedZeroRunsAtTwoMetresASecond)
{
    auto* agent = Walker({6, 0, -4}, 3.5f);
    Engine::NavMeshAgent* nav = ToTheWindow(agent);
    Engine::OffMeshLinkData link = nav->CurrentOffMeshLinkData();
    ASSERT_TRUE(link.m_Valid);
    EXPECT_EQ(link.Owner()->GetComponent<OffMeshLinkDescriptor>()->Type(),
              OffMeshLinkDescriptor::EType::None);
    agent->SetPosition(link.m_StartPos);
    ASSERT_NEAR(Vector3::Distance(link.m_StartPos, link.m_EndPos), 3, 0.05f);

    nav->SetSpeed(0);
    const int frames = Cross(agent, link, 1.0f / 60, 600);
    EXPECT_NEAR(frames / 60.0f, 1.5f, 2.0f / 60) << "3 m at 2 m/s";
    // Completing the link stands the agent on the mesh at the end point (mesh heights are within 0.2 m).
    ExpectAtEnd(agent->Position(), link.m_EndPos);
    EXPECT_FALSE(nav->IsOnOffMeshLink()) << "the link is completed";
    EXPECT_TRUE(nav->UpdateRotation());
    EXPECT_NEAR(agent->Forward().z, 1, 1e-3f) << "facing the end";

    // The agent goes on along its path.
    nav->SetSpeed(3.5f);
    Run(2, 1.0f / 60);
    EXPECT_LT(Vector3::Distance(nav->NextPosition(), {6, 0, 4}), 0.3f);
}

TEST_F(AgentLevel, AFastCrossingAtALowFrameRateEnds)
{
    auto* agent = Walker({6, 0, -4}, 3.5f);
    Engine::NavMeshAgent* nav = ToTheWindow(agent);
    Engine::OffMeshLinkData link = nav->CurrentOffMeshLinkData();
    agent->SetPosition(link.m_StartPos);
    nav->SetSpeed(4);
    // 0.4 m a frame: a step past the end would come back 0.2 m short, for ever.
    const int frames = Cross(agent, link, 0.1f, 100);
    ASSERT_GT(frames, 0);
    EXPECT_LE(frames, 9);
    ExpectAtEnd(agent->Position(), link.m_EndPos);
    EXPECT_FALSE(nav->IsOnOffMeshLink());
}

TEST_F(AgentLevel, ACrossingWhoseFarEndIsRebuiltCompletesAndTheAgentArrives)
{
    auto* agent = Walker({6, 0, -4}, 3.5f);
    Engine::NavMeshAgent* nav = ToTheWindow(agent);
    Engine::OffMeshLinkData link = nav->CurrentOffMeshLinkData();
    agent->SetPosition(link.m_StartPos);
    auto* surface = Scene->FindRoot("Navigation")->GetComponent<Engine::NavMeshSurface>();
    const int generation = surface->Generation();
    // Halfway over, a crate is put down beside the far end: the mesh there is rebuilt.
    Engine::SceneObject* crate = Scene->CreateObject("Crate");
    crate->GetTransform().SetPosition({8, 0.5f, 2.5f});
    crate->AddComponent<Engine::NavMeshObstacle>()->SetSize({1, 1, 1});
    crate->SetActive(false);
    nav->SetSpeed(2);
    const int frames = Cross(agent, link, 1.0f / 60, 300, [&](int frame) {
        if (frame == 45) crate->SetActive(true);
    });
    ASSERT_GT(frames, 45);
    EXPECT_NE(surface->Generation(), generation) << "the far end's tile was rebuilt";
    ExpectAtEnd(agent->Position(), link.m_EndPos);
    EXPECT_FALSE(nav->IsOnOffMeshLink());

    Run(2, 1.0f / 60);
    EXPECT_LT(Vector3::Distance(nav->NextPosition(), {6, 0, 4}), 0.3f) << "arrived";
    EXPECT_LT(nav->RemainingDistance(), 0.05f);
}

TEST_F(AgentLevel, ACrossingEndsEarlyWhenTheLinkIsLeftOrNothingCanCross)
{
    auto* agent = Walker({6, 0, -4}, 3.5f);
    Engine::NavMeshAgent* nav = ToTheWindow(agent);
    Engine::OffMeshLinkData link = nav->CurrentOffMeshLinkData();
    nav->SetSpeed(0);
    Engine::RoutineHandle crossing = agent->StartRoutine(AIUtils::TraverseOffMeshLink(agent, link));
    Run(0.5f, 1.0f / 60);
    EXPECT_FALSE(nav->UpdateRotation()) << "turned by the crossing";
    ASSERT_TRUE(nav->Warp({6, 0, -4}));
    Run(2.0f / 60, 1.0f / 60);
    EXPECT_FALSE(crossing.IsRunning());
    EXPECT_TRUE(nav->UpdateRotation()) << "rotation given back";
    EXPECT_LT(agent->Position().z, 0) << "not put on the end";

    // Without an agent or a navigation agent the routine ends at once.
    auto* bare = MakeAgent("Bare");
    bare->Initialize(Director, Settings.get());
    bare->Spawn(Point);
    EXPECT_FALSE(bare->StartRoutine(AIUtils::TraverseOffMeshLink(bare, link)).IsRunning());
    EXPECT_FALSE(bare->StartRoutine(AIUtils::TraverseOffMeshLink(nullptr, link)).IsRunning());
}

TEST_F(AgentLevel, ACrossingWhoseAgentIsDestroyedEnds)
{
    auto* agent = Walker({6, 0, -4}, 3.5f);
    Engine::NavMeshAgent* nav = ToTheWindow(agent);
    // Run by a routine that outlives the agent.
    Engine::RoutineHandle crossing =
        Game::Routines::Start(AIUtils::TraverseOffMeshLink(agent, nav->CurrentOffMeshLinkData()));
    Run(0.2f, 1.0f / 60);
    ASSERT_TRUE(crossing.IsRunning());
    Engine::Destroy(agent->GetSceneObject());
    Run(0.2f, 1.0f / 60);
    EXPECT_FALSE(crossing.IsRunning());
}

TEST(CornerCap, PathsAreMeasuredOverTheirFirst128Corners)
{
    // 200 corners zigzagging 1 m sideways at each metre forward.
    std::vector<Vector3> corners;
    for (int i = 0; i < 200; ++i)
        corners.push_back({static_cast<float>(i), 0, i % 2 ? 1.0f : 0.0f});
    const Engine::NavMeshPath path = Engine::NavMeshPath::FromCorners(corners);
    ASSERT_EQ(path.Status(), Engine::ENavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.Corners().size(), 200u);
    float first128 = 0;
    for (size_t i = 1; i < 128; ++i)
        first128 += Vector3::Distance(corners[i - 1], corners[i]);
    EXPECT_FLOAT_EQ(NavMeshUtils::GetTotalPathDistance(&path), first128);
    EXPECT_LT(NavMeshUtils::GetTotalPathDistance(&path), path.Length() - 20);
}

} // namespace
