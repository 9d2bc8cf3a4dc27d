/*
 * Converts points between world, viewport and screen pixels, and keeps the list of enabled cameras
 * from which the main one is picked. World points go through camera space (z forward) to the
 * viewport's 0..1 range, then through `PixelRect` to pixels; the way back runs the same steps in
 * reverse. Perspective and orthographic cameras differ only in the viewport step. The pixel
 * results follow the current `Display` size, as nothing is cached.
 */
#include "engine/ui/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(Camera, "Engine.UI.Camera", Component);

namespace
{
// In the order the cameras were enabled, which decides between several main ones.
std::vector<Ref<Camera>>& Cameras()
{
    static std::vector<Ref<Camera>> list;
    return list;
}
constexpr float MIN_DEPTH = 1e-6f;
/// The widest angle the projection uses: at 180 degrees the view's tangent is infinite, so a camera
/// held there (the teleport flash) projects as at this angle, everything near the centre.
constexpr float MAX_PROJECTED_FOV = 179.9f;

/// Tangent of half the vertical field of view.
float HalfViewTan(float fov) { return std::tan(std::min(fov, MAX_PROJECTED_FOV) * 0.5f * Mathf::Deg2Rad); }
} // namespace

float Camera::ClampFieldOfView(float deg) { return Mathf::Clamp(deg, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW); }

void Camera::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_FieldOfView);
    // Clamped right after the visit, so a value read from outside the range never reaches the
    // projection.
    m_FieldOfView = ClampFieldOfView(m_FieldOfView);
    NJ_FIELD(v, m_NearClipPlane);
    NJ_FIELD(v, m_FarClipPlane);
    NJ_FIELD(v, m_Rect);
    NJ_FIELD(v, m_Orthographic);
    NJ_FIELD(v, m_OrthographicSize);
    NJ_FIELD(v, m_Depth);
    NJ_FIELD(v, m_IsMain);
}

void Camera::OnEnable() { Cameras().emplace_back(this); }

void Camera::OnDisable()
{
    std::erase_if(Cameras(), [this](const Ref<Camera>& r) { return r.IsNull() || r.Get() == this; });
}

bool Camera::IsMain() const
{
    return m_IsMain || (GetSceneObject() && GetSceneObject()->CompareTag("MainCamera"));
}

Camera* Camera::Main()
{
    auto& list = Cameras();
    // Dead references go first, because the loop below uses `r.Get()` without a null test.
    std::erase_if(list, [](const Ref<Camera>& r) { return r.IsNull(); });
    for (auto& r : list)
        if (Camera* c = r.Get(); c->IsActiveAndEnabled() && c->IsMain()) return c;
    return nullptr;
}

Rect Camera::PixelRect() const
{
    const Vector2 s = Display::Size();
    // `m_Rect` holds width and height in z and w. On a 1920x1080 screen {0.5, 0, 0.5, 1} gives x
    // 960, width 960 and height 1080.
    return {m_Rect.x * s.x, m_Rect.y * s.y, m_Rect.z * s.x, m_Rect.w * s.y};
}

float Camera::Aspect() const
{
    const Rect p = PixelRect();
    // A viewport without height counts as square instead of dividing by zero.
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector3 Camera::ToCameraSpace(Vector3 world) const
{
    const Transform& t = GetTransform();
    // Only position and rotation are undone, not scale, so the depth stays in world units even
    // under a scaled parent.
    return Quaternion::Inverse(t.Rotation()) * (world - t.Position());
}

Vector3 Camera::FromCameraSpace(Vector3 local) const
{
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    const Vector3 l = ToCameraSpace(world);
    const float aspect = Aspect();
    if (m_Orthographic)
    {
        // The size is half the view's height, so l.y = h lands on 1 and l.y = -h on 0, whatever
        // the depth.
        const float h = m_OrthographicSize;
        return {0.5f + 0.5f * l.x / (h * aspect), 0.5f + 0.5f * l.y / h, l.z};
    }
    // Divided by the depth as a projection does, so points behind come out mirrored; a point on
    // the camera plane is taken a hair in front instead of dividing by zero.
    float z = l.z;
    if (std::fabs(z) < MIN_DEPTH) z = z < 0 ? -MIN_DEPTH : MIN_DEPTH;
    const float t = HalfViewTan(m_FieldOfView);
    // With a 90 degree view t is 1: a point 5 up and 10 ahead gives y = 0.5 + 0.5 * 5 / 10 = 0.75.
    // The depth returned is the true one, not the one nudged off zero.
    return {0.5f + 0.5f * l.x / (z * t * aspect), 0.5f + 0.5f * l.y / (z * t), l.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const
{
    const Rect p = PixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const
{
    const Rect p = PixelRect();
    // An empty viewport gives 0 on that axis, so there is no division by zero.
    return {p.width != 0 ? (s.x - p.x) / p.width : 0, p.height != 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const
{
    // From 0..1 to -1..1 around the view's centre.
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    const float aspect = Aspect();
    if (m_Orthographic)
        return FromCameraSpace({nx * m_OrthographicSize * aspect, ny * m_OrthographicSize, v.z});
    const float t = HalfViewTan(m_FieldOfView);
    // Undoes the perspective divide: y 0.75 at depth 10 in a 90 degree view is 0.5 * 1 * 10 = 5
    // up. At depth 0 every viewport point falls on the camera's position.
    return FromCameraSpace({nx * t * aspect * v.z, ny * t * v.z, v.z});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector2 v) const
{
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    const float aspect = Aspect();
    const Transform& tr = GetTransform();
    Ray r;
    if (m_Orthographic)
    {
        // Orthographic rays are parallel: the viewport point moves the origin, not the direction.
        r.Origin =
            FromCameraSpace({nx * m_OrthographicSize * aspect, ny * m_OrthographicSize, m_NearClipPlane});
        r.Direction = tr.Rotation() * Vector3::Forward();
        return r;
    }
    const float t = HalfViewTan(m_FieldOfView);
    const Vector3 dir{nx * t * aspect, ny * t, 1.0f};
    // `dir` has z = 1, so scaling it by the near distance lands exactly on the near plane. It is
    // normalised only afterwards; a unit vector here would fall short of the plane away from the
    // centre.
    r.Origin = FromCameraSpace(dir * m_NearClipPlane);
    r.Direction = (tr.Rotation() * dir).Normalized();
    return r;
}

Ray Camera::ScreenPointToRay(Vector2 s) const
{
    const Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

} // namespace Engine::UI
