/*
 * Evaluates a float curve by finding the two keys around a time and blending their values and
 * slopes. The search needs the keys sorted by time, so construction, SetKeys and Reflect sort
 * them, and AddKey inserts at the right place.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>

namespace Engine
{

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Flat(const std::vector<std::pair<float, float>>& points)
{
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
    return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // Two keys at one time would divide by zero, so they get slope 0. From (0, 1) to (2, 5) the
    // slope is 2.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::Sort()
{
    // A stable sort keeps keys of equal time in the order given, which decides the value on each
    // side of a jump.
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.m_Time < b.m_Time; });
}

size_t AnimationCurve::AddKey(Keyframe key)
{
    // Finds the place after any keys of the same time, so the new key comes last among them.
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.m_Time,
                               [](float t, const Keyframe& k) { return t < k.m_Time; });
    it = m_Keys.insert(it, key);
    return static_cast<size_t>(it - m_Keys.begin());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys)
{
    m_Keys = std::move(keys);
    Sort();
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_Keys.empty()) return 0.0f;
    if (time <= m_Keys.front().m_Time) return m_Keys.front().m_Value;
    if (time >= m_Keys.back().m_Time) return m_Keys.back().m_Value;
    // First key strictly after the time; the segment starts at the one before it.
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.m_Time; });
    // The clamps above leave a time strictly inside the range, so there is a key on both sides.
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.m_Time - a.m_Time;
    if (dt <= 0.0f) return b.m_Value;
    const float u = (time - a.m_Time) / dt;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    // Slopes are per second while u runs from 0 to 1, hence the factor dt. For keys (0, 0) and (2,
    // 10) at time 0.5, flat tangents give 1.5625 and slopes of 5 give the straight line's 2.5.
    return h00 * a.m_Value + h10 * dt * a.m_OutTangent + h01 * b.m_Value + h11 * dt * b.m_InTangent;
}

void AnimationCurve::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Keys);
    // Data may list keys out of order.
    Sort();
}

} // namespace Engine
