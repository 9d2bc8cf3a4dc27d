#pragma once
// Lines and labels handed to a renderer for one frame: debugging aids drawn over the scene when the
// host asks for them. Nothing is drawn headless.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine
{

struct DebugLine
{
    Vector3 From;
    Vector3 To;
    Color LineColor = Color::White();
};

/// A text at a world point.
struct DebugLabel
{
    Vector3 Position;
    std::string Text;
    Color TextColor = Color::White();
};

class DebugList
{
public:
    void AddLine(Vector3 from, Vector3 to, Color color) { m_Lines.push_back({from, to, color}); }
    /// Three great circles around the centre.
    void AddWireSphere(Vector3 center, float radius, Color color)
    {
        constexpr int SEGMENTS = 24;
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < SEGMENTS; ++i)
            {
                const float a0 = static_cast<float>(i) / SEGMENTS * 2.0f * Mathf::PI;
                const float a1 = static_cast<float>(i + 1) / SEGMENTS * 2.0f * Mathf::PI;
                AddLine(center + Circle(axis, a0) * radius, center + Circle(axis, a1) * radius, color);
            }
    }
    void AddLabel(Vector3 position, std::string text, Color color)
    {
        m_Labels.push_back({position, std::move(text), color});
    }
    void Clear()
    {
        m_Lines.clear();
        m_Labels.clear();
    }
    const std::vector<DebugLine>& Lines() const { return m_Lines; }
    const std::vector<DebugLabel>& Labels() const { return m_Labels; }

private:
    static Vector3 Circle(int axis, float angle)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        if (axis == 0) return {0, c, s};
        if (axis == 1) return {c, 0, s};
        return {c, s, 0};
    }
    std::vector<DebugLine> m_Lines;
    std::vector<DebugLabel> m_Labels;
};

} // namespace Engine
