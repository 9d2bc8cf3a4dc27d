/*
 * Checks how a camera maps world points to pixels and back, ahead of it and behind it, moved,
 * turned and limited to part of the display. The fixture's display of 1000 by 500 and the 90
 * degree view keep the expected values simple enough to work out by hand. The last tests cover the
 * limits of the field of view, set in code and loaded from a scene file.
 */
#include "engine/ui/Camera.h"

#include <cmath>
#include <vector>

#include "engine/serialization/SceneFile.h"
#include "tests/engine/ui/UiFixture.h"

namespace UiTest
{

class CameraFixture : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The expected pixels below depend on this size: the centre is (500, 250) and the aspect
        // is 2.
        Display::SetSize(1000, 500);
        m_CameraObject = m_Scene->CreateObject("Camera");
        m_Camera = m_CameraObject->AddComponent<Camera>();
        m_Camera->SetFieldOfView(90.0f);
    }
    SceneObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
};

static void ExpectNear(Vector3 a, Vector3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(CameraFixture, WorldToScreenWithDepthInFrontAndBehind)
{
    // Field of view 90: at depth 10 the view is 20 high and 40 wide (aspect 2).
    struct Case
    {
        const char* What;
        Vector3 World;
        // The third value is the depth along the view direction in world units, negative behind
        // the camera.
        Vector3 Screen;
    } cases[] = {
        {"centre", {0, 0, 10}, {500, 250, 10}},
        {"right edge", {20, 0, 10}, {1000, 250, 10}},
        {"half up", {0, 5, 10}, {500, 375, 10}},
        {"behind, mirrored through the centre", {0, 5, -10}, {500, 125, -10}},
        {"behind and right", {10, 0, -10}, {250, 250, -10}},
    };
    // "Half up": at depth 10 the half height is 10, so y = 5 is half of it and gives 250 + 0.5 *
    // 250 = 375. At depth -10 the offset changes sign: 250 - 125 = 125. "Behind and right": 10 of
    // the half width 20 gives 500 - 0.5 * 500 = 250.
    for (const Case& c : cases)
        ExpectNear(m_Camera->WorldToScreenPoint(c.World), c.Screen, c.What);

    // Moved and turned: 90 degrees about Y looks along +X.
    m_CameraObject->GetTransform().SetPosition({1, 2, 3});
    m_CameraObject->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    // Ten units along +X from the camera at x = 1, with the same y and z, so the point lands in
    // the centre at depth 10.
    ExpectNear(m_Camera->WorldToScreenPoint({11, 2, 3}), {500, 250, 10}, "turned");
    ExpectNear(m_Camera->WorldToScreenPoint({-9, 2, 3}), {500, 250, -10}, "turned, behind");
}

TEST_F(CameraFixture, ScreenPointToRayPassesThroughTheProjectedPoint)
{
    m_CameraObject->GetTransform().SetPosition({3, 1, -2});
    m_CameraObject->GetTransform().SetRotation(Quaternion::Euler(10, 30, 0));
    const Vector3 target{7, 3, 12};
    const Vector3 s = m_Camera->WorldToScreenPoint(target);
    const Ray ray = m_Camera->ScreenPointToRay({s.x, s.y});
    const Vector3 toTarget = (target - ray.Origin).Normalized();
    // Two unit vectors have a dot product of 1 only if they point the same way.
    EXPECT_NEAR(Vector3::Dot(toTarget, ray.Direction), 1.0f, 1e-5f);
    // The ray starts between 0.1 and 0.5 units from the camera, not at its position.
    EXPECT_NEAR(Vector3::Distance(m_CameraObject->GetTransform().Position(), ray.Origin), 0.3f, 0.2f);
    // The depth in s.z makes the way back unique; the ray above uses only x and y.
    ExpectNear(m_Camera->ScreenToWorldPoint(s), target, "back from the screen");
}

TEST_F(CameraFixture, ViewportAndMainCamera)
{
    m_Camera->SetViewportRect({0.5f, 0, 0.5f, 1});
    // The rectangle is in fractions of the display: the right half spans 500 to 1000, so its
    // centre is 750.
    ExpectNear(m_Camera->WorldToScreenPoint({0, 0, 10}), {750, 250, 10}, "right half");
    EXPECT_EQ(Camera::Main(), nullptr);
    m_CameraObject->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), m_Camera);
    m_CameraObject->SetActive(false);
    // The tag alone is not enough: a camera on an inactive object is not the main one.
    EXPECT_EQ(Camera::Main(), nullptr);
}

struct FieldOfViewCase
{
    float set;
    float held;
};

TEST_F(CameraFixture, FieldOfViewHoldsUpTo180AndStillProjects)
{
    // Values inside the range are kept as they are, 180 included. Above it 250 becomes 180, and 0
    // and -5 are raised to the minimum.
    for (const auto& k : std::vector<FieldOfViewCase>{{60, 60},
                                                      {179.5f, 179.5f},
                                                      {180, 180},
                                                      {250, 180},
                                                      {0, Camera::MIN_FIELD_OF_VIEW},
                                                      {-5, Camera::MIN_FIELD_OF_VIEW}})
    {
        m_Camera->SetFieldOfView(k.set);
        EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), k.held) << k.set;
    }

    // At 180 a point ahead and to the right stays ahead and to the right, near the centre, and a ray
    // through a screen point is finite and points forward.
    m_Camera->SetFieldOfView(180);
    // The tangent of half of 180 degrees has no finite value, so the projection needs a limit. The
    // scale becomes tiny and the point falls within ten pixels of the centre, while its depth
    // stays exact.
    const Vector3 s = m_Camera->WorldToScreenPoint({5, 5, 10});
    EXPECT_GT(s.x, 500.0f);
    EXPECT_LT(s.x, 510.0f);
    EXPECT_GT(s.y, 250.0f);
    EXPECT_LT(s.y, 260.0f);
    EXPECT_FLOAT_EQ(s.z, 10.0f);
    const Ray ray = m_Camera->ScreenPointToRay({900, 400});
    EXPECT_TRUE(std::isfinite(ray.Direction.x) && std::isfinite(ray.Origin.x));
    EXPECT_GT(ray.Direction.x, 0.9f) << "almost sideways at the edge of a half-sphere view";
    EXPECT_GT(ray.Direction.z, 0.0f);
}

TEST(CameraFile, FieldOfViewFromASceneFileIsHeldToTheRange)
{
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Cameras");
    const char* text = R"({"objects": [
        {"name": "Flash", "components": [{"type": "Engine.UI.Camera", "fields": {"m_FieldOfView": 180}}]},
        {"name": "Wide", "components": [{"type": "Engine.UI.Camera", "fields": {"m_FieldOfView": 400}}]},
        {"name": "Shut", "components": [{"type": "Engine.UI.Camera", "fields": {"m_FieldOfView": -1}}]}]})";
    // Fatal, because the lookups below use the built objects without checking for null. The text
    // sets m_FieldOfView by name, a second way in beside SetFieldOfView, and the same limits must
    // hold there: 400 comes out as 180 and -1 as the minimum.
    ASSERT_TRUE(SceneFiles::BuildFromText(text, "Scenes/Cameras.json", *scene));
    EXPECT_FLOAT_EQ(scene->FindByPath("Flash")->GetComponent<Camera>()->FieldOfView(), 180.0f);
    EXPECT_FLOAT_EQ(scene->FindByPath("Wide")->GetComponent<Camera>()->FieldOfView(), 180.0f);
    EXPECT_FLOAT_EQ(scene->FindByPath("Shut")->GetComponent<Camera>()->FieldOfView(),
                    Camera::MIN_FIELD_OF_VIEW);
}

} // namespace UiTest
