#pragma once
// A path laid out in a level: a smooth curve through control points (local to its object), measured by
// distance along it. Followers ask for the point and rotation at a distance and the closest distance.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace Engine
{

/// What a distance past either end of the path means.
enum class EEndOfPathInstruction : int
{
    Loop = 0,
    Reverse = 1,
    Stop = 2
};

class SplinePath : public Component
{
public:
    const std::vector<Vector3>& Points() const { return m_Points; }
    /// Replaces the control points (in the object's space) and raises the path-changed event.
    void SetPoints(std::vector<Vector3> points);
    bool Closed() const { return m_Closed; }
    void SetClosed(bool closed);
    /// Whether the curve runs smoothly through the points (else straight between them).
    bool Smooth() const { return m_Smooth; }
    void SetSmooth(bool smooth);
    /// Straight pieces each curved span is measured with.
    int Resolution() const { return m_Resolution; }
    void SetResolution(int pieces);

    /// Length of the path in world units.
    float Length() const;
    Vector3 GetPointAtDistance(float distance, EEndOfPathInstruction end = EEndOfPathInstruction::Loop) const;
    /// Unit direction of travel at a distance.
    Vector3 GetDirectionAtDistance(float distance, EEndOfPathInstruction end = EEndOfPathInstruction::Loop) const;
    /// Facing along the path with the object's up.
    Quaternion GetRotationAtDistance(float distance, EEndOfPathInstruction end = EEndOfPathInstruction::Loop) const;
    /// Distance along the path of the point on it nearest to a world point.
    float GetClosestDistanceAlongPath(Vector3 worldPoint) const;
    Vector3 GetClosestPointOnPath(Vector3 worldPoint) const;

    /// Tells listeners the path changed; call after moving points in place.
    void NotifyPathChanged();
    int AddPathChangedListener(std::function<void()> listener);
    void RemovePathChangedListener(int id);

    void Reflect(FieldVisitor& v) override;

private:
    struct Sampled
    {
        std::vector<Vector3> Vertices; // world space
        std::vector<float> Distances;  // cumulative, same size
        float Length = 0;
    };
    const Sampled& Samples() const;
    float MapDistance(float d, EEndOfPathInstruction end) const;
    /// Segment index and fraction at a mapped distance.
    std::pair<size_t, float> Locate(float d) const;

    std::vector<Vector3> m_Points;
    bool m_Closed = false;
    bool m_Smooth = true;
    int m_Resolution = 16;

    std::vector<std::pair<int, std::function<void()>>> m_Listeners;
    int m_NextListener = 1;
    mutable Sampled m_Cache;
    mutable bool m_CacheValid = false;
    mutable Matrix4x4 m_CacheMatrix;
};

} // namespace Engine
