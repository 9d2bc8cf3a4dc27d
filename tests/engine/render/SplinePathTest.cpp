/*
 * Checks the mapping between distances along a path and points in space, in both directions. The
 * fixture's path has two straight pieces of known length, so expected values can be worked out by
 * hand; the smooth curve is checked by bounds and by the points it must pass through. Further
 * tests cover change listeners, paths with too few or repeated points, and the range of a
 * resolution read from a scene file.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SplinePath.h"
#include "engine/serialization/SceneFile.h"

using namespace Engine;

namespace
{
// The tolerance holds for each axis on its own, not for the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class SplineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Object = m_Runtime.Scenes().CreateScene("Paths")->CreateObject("Path");
        m_Path = m_Object->AddComponent<SplinePath>();
        // An L: 10 along Z, then 5 along X, straight pieces so distances are exact.
        m_Path->SetSmooth(false);
        m_Path->SetPoints({{0, 0, 0}, {0, 0, 10}, {5, 0, 10}});
    }
    Runtime m_Runtime;
    SceneObject* m_Object = nullptr;
    SplinePath* m_Path = nullptr;
};
} // namespace

TEST_F(SplineFixture, PointAtDistanceUnderEachEndRule)
{
    EXPECT_FLOAT_EQ(m_Path->Length(), 15.0f);
    struct Case
    {
        float distance;
        EEndOfPathInstruction end;
        Vector3 point;
    };
    // The length is 15. Loop wraps: 19 becomes 4, and -1 becomes 14, which is 4 along the second
    // piece. Reverse runs back from the end: 17 becomes 30 - 17 = 13, and 27 becomes 3. Stop holds
    // the distance between 0 and 15.
    const Case cases[] = {
        {4, EEndOfPathInstruction::Loop, {0, 0, 4}},    {12, EEndOfPathInstruction::Loop, {2, 0, 10}},
        {19, EEndOfPathInstruction::Loop, {0, 0, 4}},   {-1, EEndOfPathInstruction::Loop, {4, 0, 10}},
        {17, EEndOfPathInstruction::Reverse, {3, 0, 10}}, {27, EEndOfPathInstruction::Reverse, {0, 0, 3}},
        {40, EEndOfPathInstruction::Stop, {5, 0, 10}},  {-3, EEndOfPathInstruction::Stop, {0, 0, 0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.distance);
        ExpectNear(m_Path->GetPointAtDistance(k.distance, k.end), k.point);
    }
    // Distance 12 lies on the second piece, which runs along X; the rotation turns the forward
    // axis the same way.
    ExpectNear(m_Path->GetDirectionAtDistance(12), {1, 0, 0});
    ExpectNear(m_Path->GetRotationAtDistance(12) * Vector3::Forward(), {1, 0, 0});
}

TEST_F(SplineFixture, ClosestDistanceAndTheObjectsPlacement)
{
    // The nearest point is (0, 0, 6) on the first piece. The next query falls on (3, 0, 10), at 10
    // + 3 = 13, and the last lies before the start and gives 0.
    EXPECT_NEAR(m_Path->GetClosestDistanceAlongPath({-3, 5, 6}), 6.0f, 1e-4f);
    EXPECT_NEAR(m_Path->GetClosestDistanceAlongPath({3, 0, 14}), 13.0f, 1e-4f);
    EXPECT_NEAR(m_Path->GetClosestDistanceAlongPath({0, 0, -8}), 0.0f, 1e-4f);
    // Points are in the object's space: moving the object moves the path.
    m_Object->GetTransform().SetPosition({100, 0, 0});
    ExpectNear(m_Path->GetPointAtDistance(4), {100, 0, 4});
    // The query point is in world space too, so it is shifted by the same 100.
    EXPECT_NEAR(m_Path->GetClosestDistanceAlongPath({100, 0, 7}), 7.0f, 1e-4f);
}

TEST_F(SplineFixture, SmoothPathPassesThroughItsPointsAndTellsOfChanges)
{
    int changes = 0;
    const int id = m_Path->AddPathChangedListener([&] { ++changes; });
    m_Path->SetSmooth(true);
    m_Path->SetPoints({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}});
    // One call for SetSmooth and one for SetPoints.
    EXPECT_EQ(changes, 2);
    // Three chords of 10 give the lower bound of 30.
    EXPECT_GT(m_Path->Length(), 30.0f - 1e-3f) << "a curve is at least as long as its chords";
    EXPECT_LT(m_Path->Length(), 34.0f);
    ExpectNear(m_Path->GetPointAtDistance(0), {0, 0, 0});
    ExpectNear(m_Path->GetPointAtDistance(m_Path->Length(), EEndOfPathInstruction::Stop), {10, 0, 0});
    // The corner's distance along the curve is not known beforehand, so the path is asked for it
    // and the answer is turned back into a point, with a looser tolerance.
    const float atCorner = m_Path->GetClosestDistanceAlongPath({0, 0, 10});
    ExpectNear(m_Path->GetPointAtDistance(atCorner), {0, 0, 10}, 1e-2f);
    m_Path->RemovePathChangedListener(id);
    // Closing the path changes it as well, but the listener is gone by now, so the count stays at
    // 2.
    m_Path->SetClosed(true);
    EXPECT_EQ(changes, 2);
    // Just short of the full length, so the end rule plays no part; a closed path ends where it
    // began.
    ExpectNear(m_Path->GetPointAtDistance(m_Path->Length() - 1e-3f), {0, 0, 0}, 1e-2f);
}

TEST(SplinePathEdges, FewPointsStayDefined)
{
    Runtime rt;
    auto* obj = rt.Scenes().CreateScene("S")->CreateObject("P");
    obj->GetTransform().SetPosition({1, 2, 3});
    auto* path = obj->AddComponent<SplinePath>();
    EXPECT_FLOAT_EQ(path->Length(), 0.0f);
    // With no points the object's own position is the answer for any distance.
    ExpectNear(path->GetPointAtDistance(5), {1, 2, 3});
    path->SetPoints({{0, 0, 1}});
    // A single point is still placed by the object: (1, 2, 3) + (0, 0, 1).
    ExpectNear(path->GetPointAtDistance(5), {1, 2, 4});
    EXPECT_FLOAT_EQ(path->GetClosestDistanceAlongPath({0, 0, 0}), 0.0f);
    // The first piece has no length and so no direction of its own; the result has to come from
    // the piece after it.
    path->SetPoints({{0, 0, 0}, {0, 0, 0}, {0, 0, 2}});
    ExpectNear(path->GetDirectionAtDistance(0), {0, 0, 1});
}

TEST(SplinePathEdges, ResolutionFromAFileKeepsToTheSettersRange)
{
    // A scene file's resolution is held to the range SetResolution allows, so a huge one cannot
    // make the path sample without end.
    Runtime rt;
    Scene* scene = rt.Scenes().CreateScene("S");
    const char* text = R"({"objects":[
        {"name":"Huge","components":[{"type":"Engine.SplinePath","fields":{"m_Resolution":2000000000}}]},
        {"name":"Zero","components":[{"type":"Engine.SplinePath","fields":{"m_Resolution":0}}]}]})";
    ASSERT_TRUE(SceneFiles::BuildFromText(text, "paths.json", *scene));
    // The range is 1 to 256, and values outside it move to the nearer end instead of failing the
    // load.
    EXPECT_EQ(scene->FindRoot("Huge")->GetComponent<SplinePath>()->Resolution(), 256);
    EXPECT_EQ(scene->FindRoot("Zero")->GetComponent<SplinePath>()->Resolution(), 1);
}
