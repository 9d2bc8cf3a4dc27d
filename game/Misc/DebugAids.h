#pragma once
// Small scene behaviours for level designers and debugging: a rotator, a lister of playing sounds,
// and markers that draw themselves through the gizmo sink.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class AudioSource;
class Transform;
} // namespace Engine

namespace Game
{

/// Turns its object by fixed angles every frame (degrees per frame, not per second).
class RotateObject : public BaseBehaviour
{
public:
    enum class ESpace : int
    {
        World = 0,
        Self = 1
    };

    ESpace _space = ESpace::World;
    float _rotationSpeedX = 0;
    float _rotationSpeedY = 0;
    float _rotationSpeedZ = 0;
    bool _rotateAlways = true;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFirstRun() override;
    void OnFrame(float dt) override;

private:
    Engine::Transform* _cachedTransform = nullptr;
};

/// Lists the playing sources of the scene when the A key is released.
class AudioDetective : public BaseBehaviour
{
public:
    void OnFirstRun() override;
    void OnFrame(float dt) override;

private:
    std::vector<Engine::Ref<Engine::AudioSource>> sources;
};

/// A marker drawn as a sphere for level designers.
class PointBase : public BaseBehaviour
{
public:
    Engine::Color m_Color = Engine::Color::Blue();
    float m_Radius = 0.25f;

    Engine::Vector3 LocalPosition() const;
    void Reflect(Engine::FieldVisitor& v) override;
    /// The marker's drawing: a sphere in its colour, then the colour back to white.
    void DrawGizmos() const;
    void OnDebugDraw() override { DrawGizmos(); }
};

/// A marker with a shape and an optional arrow, for level designers.
class GizmoTag : public BaseBehaviour
{
public:
    enum class EType : int
    {
        None = 0,
        Sphere = 1,
        Box = 2
    };

    EType m_Type = EType::None;
    Engine::Vector3 m_Size{0.5f, 0.5f, 0.5f};
    Engine::Vector3 m_Offset;
    float m_Radius = 0.25f;
    Engine::Color m_Color = Engine::Color::Blue();
    bool m_DrawArrow = false;
    float m_ArrowSize = 1;
    float m_ArrowHeight = 0;
    Engine::Color m_ArrowColor = Engine::Color::White();

    void Reflect(Engine::FieldVisitor& v) override;
};

} // namespace Game
