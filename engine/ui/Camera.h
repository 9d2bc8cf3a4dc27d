#pragma once
// A camera's projection between the world and screen pixels (origin bottom left, y up). Headless
// nothing is drawn; markers, picking and the HUD use the projection.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine::UI
{

struct Ray
{
    Vector3 Origin;
    /// Unit length.
    Vector3 Direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

class Camera : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The first enabled camera on an active object marked main (or tagged "MainCamera"), or null.
    static Camera* Main();

    static constexpr float MIN_FIELD_OF_VIEW = 1e-5f;
    static constexpr float MAX_FIELD_OF_VIEW = 180.0f;
    /// Vertical field of view in degrees, held to MIN_FIELD_OF_VIEW..MAX_FIELD_OF_VIEW (also when read
    /// from a scene file).
    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float deg) { m_FieldOfView = ClampFieldOfView(deg); }
    float NearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float d) { m_NearClipPlane = d; }
    float FarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float d) { m_FarClipPlane = d; }
    bool Orthographic() const { return m_Orthographic; }
    void SetOrthographic(bool v) { m_Orthographic = v; }
    /// Half the view's height in world units, for orthographic cameras.
    float OrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float s) { m_OrthographicSize = s; }
    bool IsMain() const;
    void SetIsMain(bool v) { m_IsMain = v; }
    float Depth() const { return m_Depth; }
    void SetDepth(float d) { m_Depth = d; }

    /// The normalised viewport (0..1 of the screen).
    Rect ViewportRect() const { return {m_Rect.x, m_Rect.y, m_Rect.z, m_Rect.w}; }
    void SetViewportRect(Rect r) { m_Rect = {r.x, r.y, r.width, r.height}; }
    /// The viewport in screen pixels.
    Rect PixelRect() const;
    float Aspect() const;

    /// Screen pixels and, as z, the depth in world units in front of the camera (negative behind it:
    /// such points project mirrored through the centre).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Viewport coordinates (0..1) and depth.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    /// The world point at depth z (world units in front of the camera) under a screen point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    /// From the near plane through the screen point.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

private:
    static float ClampFieldOfView(float deg);
    Vector3 ToCameraSpace(Vector3 world) const;
    Vector3 FromCameraSpace(Vector3 local) const;

    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    Vector4 m_Rect{0, 0, 1, 1};
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    bool m_IsMain = false;
};

} // namespace Engine::UI
