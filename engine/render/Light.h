#pragma once
// Lights, post-processing volumes and switches, and occlusion portals, as state a renderer reads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Math.h"

namespace Engine
{

enum class ELightType : int
{
    Spot = 0,
    Directional = 1,
    Point = 2,
    Area = 3
};

enum class ELightShadows : int
{
    None = 0,
    Hard = 1,
    Soft = 2
};

class Light : public Component
{
public:
    ELightType Type() const { return m_Type; }
    void SetType(ELightType t) { m_Type = t; }
    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float i) { m_Intensity = i < 0 ? 0 : i; }
    float Range() const { return m_Range; }
    void SetRange(float r) { m_Range = r < 0 ? 0 : r; }
    float SpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float a) { m_SpotAngle = a; }
    ELightShadows Shadows() const { return m_Shadows; }
    void SetShadows(ELightShadows s) { m_Shadows = s; }
    /// Lights the scene: enabled on an active object.
    bool IsLit() const { return IsActiveAndEnabled(); }

    void Reflect(FieldVisitor& v) override;

private:
    ELightType m_Type = ELightType::Point;
    Color m_Color = Color::White();
    float m_Intensity = 1;
    float m_Range = 10;
    float m_SpotAngle = 30;
    ELightShadows m_Shadows = ELightShadows::None;
};

/// A post-processing volume; `m_Kind` is a number the game gives it to pick volumes by kind.
class PostProcessVolume : public Component
{
public:
    int Kind() const { return m_Kind; }
    void SetKind(int kind) { m_Kind = kind; }
    bool IsGlobal() const { return m_IsGlobal; }
    void SetIsGlobal(bool v) { m_IsGlobal = v; }
    float Weight() const { return m_Weight; }
    void SetWeight(float w) { m_Weight = Mathf::Clamp01(w); }
    const std::string& Profile() const { return m_Profile; }
    /// In effect: enabled on an active object.
    bool IsActive() const { return IsActiveAndEnabled(); }

    void Reflect(FieldVisitor& v) override;

private:
    int m_Kind = 0;
    bool m_IsGlobal = true;
    float m_Weight = 1;
    std::string m_Profile;
};

/// The per-camera post-processing switch; sits on the camera's object.
class PostProcessLayer : public Component
{
public:
    /// Whether the camera draws with post-processing: this switch enabled on an active object.
    bool IsOn() const { return IsActiveAndEnabled(); }
    /// True when the camera on `object` post-processes.
    static bool IsOn(const SceneObject* object);
};

/// Stops visibility through an opening (a door) while closed.
class OcclusionPortal : public Component
{
public:
    bool Open() const { return m_Open; }
    void SetOpen(bool open) { m_Open = open; }

    void Reflect(FieldVisitor& v) override;

private:
    bool m_Open = true;
};

} // namespace Engine
