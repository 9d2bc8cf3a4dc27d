#pragma once
// A keyframed float curve: cubic Hermite segments between keys, clamped before the first and after the last.
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine
{

struct Keyframe
{
    float m_Time = 0;
    float m_Value = 0;
    /// Slopes (value per second) arriving at and leaving the key.
    float m_InTangent = 0;
    float m_OutTangent = 0;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Time);
        NJ_FIELD(v, m_Value);
        NJ_FIELD(v, m_InTangent);
        NJ_FIELD(v, m_OutTangent);
    }
};

class AnimationCurve
{
public:
    AnimationCurve() = default;
    /// Keys in any order; they are kept sorted by time.
    AnimationCurve(std::vector<Keyframe> keys);
    /// Keys with flat tangents at (time, value) pairs.
    static AnimationCurve Flat(const std::vector<std::pair<float, float>>& points);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    /// 0 without keys; the first or last value outside the keys' times.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    size_t Length() const { return m_Keys.size(); }
    /// Adds a key keeping the order; returns its index.
    size_t AddKey(Keyframe key);
    void SetKeys(std::vector<Keyframe> keys);
    /// Time of the first and last keys (0 without keys).
    float StartTime() const { return m_Keys.empty() ? 0.0f : m_Keys.front().m_Time; }
    float EndTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().m_Time; }

    void Reflect(FieldVisitor& v);

private:
    void Sort();
    std::vector<Keyframe> m_Keys;
};

} // namespace Engine
