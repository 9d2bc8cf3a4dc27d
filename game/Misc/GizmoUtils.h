#pragma once
// Drawing aids for level designers: arrows, spheres and labels. Nothing draws headless; every shape goes to
// a sink that a window (or a test) may set.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace Game
{

struct GizmoShape
{
    enum class EKind : int
    {
        Line = 0,
        WireSphere = 1,
        Sphere = 2,
        /// A text at a world point (From).
        Label = 3,
        /// The edges of an axis-aligned box centred on From, its edge lengths in To.
        WireCube = 4
    };
    EKind Kind = EKind::Line;
    Engine::Vector3 From;
    /// End of a line; a cube's edge lengths; unused for spheres.
    Engine::Vector3 To;
    float Radius = 0;
    Engine::Color Color = Engine::Color::White();
    /// Drawn in the editor's scene view (gizmo) rather than as a debug line while the game runs.
    bool Gizmo = true;
    /// The text of a label.
    std::string Label;
};

class GizmoUtils
{
public:
    using Sink = std::function<void(const GizmoShape&)>;
    /// Where shapes go; none drops them.
    static void SetSink(Sink sink);
    /// The colour of the following gizmo shapes.
    static void SetColor(Engine::Color color);
    static Engine::Color GetColor();

    static void DrawArrowForGizmo(Engine::Vector3 position, Engine::Vector3 direction,
                                  float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
    static void DrawArrowForGizmo(Engine::Vector3 position, Engine::Vector3 direction, Engine::Color color,
                                  float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
    static void DrawArrowForDebug(Engine::Vector3 position, Engine::Vector3 direction,
                                  float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
    static void DrawArrowForDebug(Engine::Vector3 position, Engine::Vector3 direction, Engine::Color color,
                                  float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
    static void DrawWireSphere(Engine::Vector3 position, float radius, Engine::Color color);
    static void DrawSphere(Engine::Vector3 position, float radius);
    /// The edges of an axis-aligned box centred on the position.
    static void DrawWireCube(Engine::Vector3 position, Engine::Vector3 size, Engine::Color color);
    /// A text shown at a world point while the game runs.
    static void DrawLabel(Engine::Vector3 position, std::string text, Engine::Color color);

private:
    static void Arrow(Engine::Vector3 position, Engine::Vector3 direction, Engine::Color color, float length,
                      float angle, bool gizmo);
    static void Emit(const GizmoShape& shape);
};

} // namespace Game
