#include "engine/ui/Camera.h"
#include "tests/engine/ui/UiFixture.h"

namespace UiTest
{

class CameraFixture : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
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
        Vector3 Screen;
    } cases[] = {
        {"centre", {0, 0, 10}, {500, 250, 10}},
        {"right edge", {20, 0, 10}, {1000, 250, 10}},
        {"half up", {0, 5, 10}, {500, 375, 10}},
        {"behind, mirrored through the centre", {0, 5, -10}, {500, 125, -10}},
        {"behind and right", {10, 0, -10}, {250, 250, -10}},
    };
    for (const Case& c : cases)
        ExpectNear(m_Camera->WorldToScreenPoint(c.World), c.Screen, c.What);

    // Moved and turned: 90 degrees about Y looks along +X.
    m_CameraObject->GetTransform().SetPosition({1, 2, 3});
    m_CameraObject->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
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
    EXPECT_NEAR(Vector3::Dot(toTarget, ray.Direction), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(m_CameraObject->GetTransform().Position(), ray.Origin), 0.3f, 0.2f);
    ExpectNear(m_Camera->ScreenToWorldPoint(s), target, "back from the screen");
}

TEST_F(CameraFixture, ViewportAndMainCamera)
{
    m_Camera->SetViewportRect({0.5f, 0, 0.5f, 1});
    ExpectNear(m_Camera->WorldToScreenPoint({0, 0, 10}), {750, 250, 10}, "right half");
    EXPECT_EQ(Camera::Main(), nullptr);
    m_CameraObject->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), m_Camera);
    m_CameraObject->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

} // namespace UiTest
