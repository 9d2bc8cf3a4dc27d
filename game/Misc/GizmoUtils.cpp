/*
 * Turns drawing calls into GizmoShape values and passes each one straight to a single process-wide
 * sink. The current colour is shared state too: gizmo calls that take a colour set it and leave it
 * set, and those without one read it. Debug arrows and labels neither read nor change it.
 */
#include "game/Misc/GizmoUtils.h"

namespace Game
{

namespace
{
// A function static is built on first use, so a call made during another file's static
// initialisation still finds a constructed sink.
GizmoUtils::Sink& SinkSlot()
{
    static GizmoUtils::Sink sink;
    return sink;
}
Engine::Color& ColorSlot()
{
    static Engine::Color color = Engine::Color::White();
    return color;
}
} // namespace

void GizmoUtils::SetSink(Sink sink) { SinkSlot() = std::move(sink); }
void GizmoUtils::SetColor(Engine::Color color) { ColorSlot() = color; }
Engine::Color GizmoUtils::GetColor() { return ColorSlot(); }

void GizmoUtils::Emit(const GizmoShape& shape)
{
    // Calling an empty std::function would throw, hence the test. The sink gets a reference to a
    // temporary, so it must copy a shape it wants to keep.
    if (SinkSlot()) SinkSlot()(shape);
}

void GizmoUtils::Arrow(Engine::Vector3 position, Engine::Vector3 direction, Engine::Color color, float length,
                       float angle, bool gizmo)
{
    // The direction's length is the shaft's length; the head's size comes from length alone and
    // does not scale with it.
    const Engine::Vector3 tip = position + direction;
    Emit({GizmoShape::EKind::Line, position, tip, 0, color, gizmo, {}});
    const Engine::Quaternion look = Engine::Quaternion::LookRotation(direction);
    // The head strokes point backwards from the tip, turned by the angle to either side. With 20
    // degrees the yaws are 200 and 160, and a length of 0.25 takes each stroke about 0.235 back
    // along the shaft and 0.086 sideways.
    const Engine::Vector3 right =
        look * Engine::Quaternion::Euler(0, 180 + angle, 0) * Engine::Vector3::Forward();
    const Engine::Vector3 left =
        look * Engine::Quaternion::Euler(0, 180 - angle, 0) * Engine::Vector3::Forward();
    Emit({GizmoShape::EKind::Line, tip, tip + right * length, 0, color, gizmo, {}});
    Emit({GizmoShape::EKind::Line, tip, tip + left * length, 0, color, gizmo, {}});
}

void GizmoUtils::DrawArrowForGizmo(Engine::Vector3 position, Engine::Vector3 direction, float arrowHeadLength,
                                   float arrowHeadAngle)
{
    Arrow(position, direction, GetColor(), arrowHeadLength, arrowHeadAngle, true);
}

void GizmoUtils::DrawArrowForGizmo(Engine::Vector3 position, Engine::Vector3 direction, Engine::Color color,
                                   float arrowHeadLength, float arrowHeadAngle)
{
    // Outlasts this call, so a following DrawSphere uses this colour as well.
    SetColor(color);
    Arrow(position, direction, color, arrowHeadLength, arrowHeadAngle, true);
}

void GizmoUtils::DrawArrowForDebug(Engine::Vector3 position, Engine::Vector3 direction, float arrowHeadLength,
                                   float arrowHeadAngle)
{
    Arrow(position, direction, Engine::Color::White(), arrowHeadLength, arrowHeadAngle, false);
}

void GizmoUtils::DrawArrowForDebug(Engine::Vector3 position, Engine::Vector3 direction, Engine::Color color,
                                   float arrowHeadLength, float arrowHeadAngle)
{
    Arrow(position, direction, color, arrowHeadLength, arrowHeadAngle, false);
}

void GizmoUtils::DrawWireSphere(Engine::Vector3 position, float radius, Engine::Color color)
{
    SetColor(color);
    Emit({GizmoShape::EKind::WireSphere, position, position, radius, color, true, {}});
}

void GizmoUtils::DrawSphere(Engine::Vector3 position, float radius)
{
    Emit({GizmoShape::EKind::Sphere, position, position, radius, GetColor(), true, {}});
}

void GizmoUtils::DrawWireCube(Engine::Vector3 position, Engine::Vector3 size, Engine::Color color)
{
    SetColor(color);
    Emit({GizmoShape::EKind::WireCube, position, size, 0, color, true, {}});
}

void GizmoUtils::DrawLabel(Engine::Vector3 position, std::string text, Engine::Color color)
{
    Emit({GizmoShape::EKind::Label, position, position, 0, color, false, std::move(text)});
}

} // namespace Game
