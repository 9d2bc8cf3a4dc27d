/*
 * Turns control points into a world-space polyline and answers questions by distance along it.
 * Samples builds the polyline with its running distances and caches it until the path or the
 * object's matrix changes. A point or direction query first maps its distance into the path's
 * length with MapDistance, then finds the piece with Locate. Code that changes the fields must
 * call NotifyPathChanged, or the old polyline stays in use.
 */
#include "engine/render/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/SceneObject.h"

namespace Engine
{

NJ_REGISTER_TYPE(SplinePath, "Engine.SplinePath", Component);

namespace
{
// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents. For 0,
// 1, 2, 3 and t = 0.5 it gives 1.5.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

/// Pieces per span: at least one, and few enough that sampling stays cheap.
int ClampResolution(int pieces) { return std::clamp(pieces, 1, 256); }
} // namespace

void SplinePath::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Points);
    NJ_FIELD(v, m_Closed);
    NJ_FIELD(v, m_Smooth);
    NJ_FIELD(v, m_Resolution);
    // The visitor may have written the fields directly, past the setters, so the range is enforced
    // and the cache dropped here. Listeners are not called.
    m_Resolution = ClampResolution(m_Resolution);
    m_CacheValid = false;
}

void SplinePath::SetPoints(std::vector<Vector3> points)
{
    m_Points = std::move(points);
    NotifyPathChanged();
}

void SplinePath::SetClosed(bool closed)
{
    m_Closed = closed;
    NotifyPathChanged();
}

void SplinePath::SetSmooth(bool smooth)
{
    m_Smooth = smooth;
    NotifyPathChanged();
}

void SplinePath::SetResolution(int pieces)
{
    m_Resolution = ClampResolution(pieces);
    NotifyPathChanged();
}

void SplinePath::NotifyPathChanged()
{
    m_CacheValid = false;
    // Runs over a copy, so a listener may add or remove listeners while being called. The cache is
    // already invalid by then, so a listener that measures the path sees the new one.
    for (auto& [id, fn] : std::vector(m_Listeners))
        if (fn) fn();
}

int SplinePath::AddPathChangedListener(std::function<void()> listener)
{
    // Ids count up from 1 and are not handed out again after a removal.
    const int id = m_NextListener++;
    m_Listeners.emplace_back(id, std::move(listener));
    return id;
}

void SplinePath::RemovePathChangedListener(int id)
{
    std::erase_if(m_Listeners, [id](const auto& p) { return p.first == id; });
}

const SplinePath::Sampled& SplinePath::Samples() const
{
    const Matrix4x4 m = GetSceneObject() ? GetTransform().LocalToWorldMatrix() : Matrix4x4{};
    // The vertices are in world space, so a moved, turned or scaled object needs new samples even
    // when its points are the same.
    if (m_CacheValid && std::memcmp(m.m, m_CacheMatrix.m, sizeof(m.m)) == 0) return m_Cache;
    m_CacheMatrix = m;
    m_CacheValid = true;
    Sampled& s = m_Cache;
    s = {};
    // Repeated points would make the curve double back on itself; they add nothing to the path.
    std::vector<Vector3> pts;
    for (const Vector3& p : m_Points)
        if (pts.empty() || (p - pts.back()).SqrMagnitude() > 1e-12f) pts.push_back(p);
    // A closed path whose last point repeats the first would get a closing span of no length; the
    // wrap in the lambda below already joins the ends.
    if (m_Closed && pts.size() > 2 && (pts.front() - pts.back()).SqrMagnitude() <= 1e-12f) pts.pop_back();
    const size_t n = pts.size();
    if (n == 0) return s;
    auto at = [&](long i) {
        const long count = static_cast<long>(n);
        // With 4 points, index -1 wraps to 3 and 5 to 1. An open path clamps instead, so its end
        // points stand in for the missing neighbours.
        if (m_Closed) return pts[static_cast<size_t>(((i % count) + count) % count)];
        return pts[static_cast<size_t>(std::clamp(i, 0L, count - 1))];
    };
    // Four points give 4 spans when closed and 3 when open. Two points give a single span either
    // way.
    const long spans = static_cast<long>(m_Closed && n > 2 ? n : n - 1);
    s.Vertices.push_back(m.MultiplyPoint(pts[0]));
    for (long i = 0; i < spans; ++i)
    {
        const int pieces = m_Smooth ? std::max(m_Resolution, 1) : 1;
        // Starts at 1 because the span's first vertex is already there from the span before. Three
        // spans of 16 pieces give 49 vertices.
        for (int k = 1; k <= pieces; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(pieces);
            const Vector3 local = m_Smooth ? CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t)
                                           : Vector3::LerpUnclamped(at(i), at(i + 1), t);
            s.Vertices.push_back(m.MultiplyPoint(local));
        }
    }
    s.Distances.resize(s.Vertices.size(), 0.0f);
    for (size_t i = 1; i < s.Vertices.size(); ++i)
        s.Distances[i] = s.Distances[i - 1] + Vector3::Distance(s.Vertices[i - 1], s.Vertices[i]);
    s.Length = s.Distances.back();
    return s;
}

float SplinePath::Length() const { return Samples().Length; }

float SplinePath::MapDistance(float d, EEndOfPathInstruction end) const
{
    const float length = Length();
    // A path without length would make fmod divide by zero and return NaN.
    if (length <= 0) return 0;
    switch (end)
    {
    case EEndOfPathInstruction::Loop:
    {
        float r = std::fmod(d, length);
        return r < 0 ? r + length : r;
    }
    case EEndOfPathInstruction::Reverse:
    {
        // For length 10, 13 comes back as 7, 23 as 3 and -3 as 3.
        float r = std::fmod(d, 2 * length);
        if (r < 0) r += 2 * length;
        return r > length ? 2 * length - r : r;
    }
    case EEndOfPathInstruction::Stop: return std::clamp(d, 0.0f, length);
    }
    return 0;
}

std::pair<size_t, float> SplinePath::Locate(float d) const
{
    const Sampled& s = Samples();
    if (s.Vertices.size() < 2) return {0, 0.0f};
    // Finds the first vertex beyond d and steps back one. With distances 0, 2, 5 and d = 3 that is
    // segment 1, a third of the way along; d = 5 is held to segment 1 with fraction 1.
    auto it = std::upper_bound(s.Distances.begin(), s.Distances.end(), d);
    size_t seg = it == s.Distances.begin() ? 0 : static_cast<size_t>(it - s.Distances.begin()) - 1;
    seg = std::min(seg, s.Vertices.size() - 2);
    const float span = s.Distances[seg + 1] - s.Distances[seg];
    const float f = span > 0 ? Mathf::Clamp01((d - s.Distances[seg]) / span) : 0.0f;
    return {seg, f};
}

Vector3 SplinePath::GetPointAtDistance(float distance, EEndOfPathInstruction end) const
{
    const Sampled& s = Samples();
    if (s.Vertices.empty()) return GetSceneObject() ? GetTransform().Position() : Vector3::Zero();
    if (s.Vertices.size() == 1) return s.Vertices[0];
    auto [seg, f] = Locate(MapDistance(distance, end));
    return Vector3::LerpUnclamped(s.Vertices[seg], s.Vertices[seg + 1], f);
}

Vector3 SplinePath::GetDirectionAtDistance(float distance, EEndOfPathInstruction end) const
{
    const Sampled& s = Samples();
    if (s.Vertices.size() < 2) return GetSceneObject() ? GetTransform().Forward() : Vector3::Forward();
    auto [seg, f] = Locate(MapDistance(distance, end));
    (void)f;
    // Skip pieces of zero length (repeated points) so the direction stays defined.
    for (size_t i = seg; i + 1 < s.Vertices.size(); ++i)
    {
        const Vector3 d = s.Vertices[i + 1] - s.Vertices[i];
        if (d.SqrMagnitude() > 1e-12f) return d.Normalized();
    }
    for (size_t i = seg; i > 0; --i)
    {
        const Vector3 d = s.Vertices[i] - s.Vertices[i - 1];
        if (d.SqrMagnitude() > 1e-12f) return d.Normalized();
    }
    return Vector3::Forward();
}

Quaternion SplinePath::GetRotationAtDistance(float distance, EEndOfPathInstruction end) const
{
    const Vector3 up = GetSceneObject() ? GetTransform().Up() : Vector3::Up();
    return Quaternion::LookRotation(GetDirectionAtDistance(distance, end), up);
}

float SplinePath::GetClosestDistanceAlongPath(Vector3 p) const
{
    const Sampled& s = Samples();
    if (s.Vertices.size() < 2) return 0;
    float best = std::numeric_limits<float>::max();
    float bestDistance = 0;
    for (size_t i = 0; i + 1 < s.Vertices.size(); ++i)
    {
        const Vector3 a = s.Vertices[i], ab = s.Vertices[i + 1] - a;
        const float len2 = ab.SqrMagnitude();
        // Projects p onto the piece and holds it between the ends. For a piece from 0 to 4 on x
        // and p = (1, 3, 0), t is 0.25 and the squared distance 9.
        const float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
        const float d2 = (a + ab * t - p).SqrMagnitude();
        if (d2 < best)
        {
            best = d2;
            bestDistance = s.Distances[i] + (s.Distances[i + 1] - s.Distances[i]) * t;
        }
    }
    return bestDistance;
}

Vector3 SplinePath::GetClosestPointOnPath(Vector3 p) const
{
    // Stop, not Loop: the end of the path lies at exactly its length, which Loop would wrap to the
    // start.
    return GetPointAtDistance(GetClosestDistanceAlongPath(p), EEndOfPathInstruction::Stop);
}

} // namespace Engine
